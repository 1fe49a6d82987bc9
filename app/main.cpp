// The client program: settings, then the root controller (which switches the
// library's log off and seeds the server choice before its tabs are built),
// the window shown; then the deposit-rate prefetch, the first exchange with
// the bank.
#include "app/ClientOptions.h"
#include "app/ClientTour.h"
#include "app/ControlChannel.h"
#include "app/DemoMenu.h"
#include "app/KeyJackStreams.h"
#include "app/KitNaming.h"
#include "app/ReachabilityFeed.h"

#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/Window/QMXWindow.h"
#include "QMXMobileBank/QMXMobileBank/AppDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"
#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "ZozurEvoLib/QWVdoSignViewController.h"
#include "kembleKeyBoard/lib/KRQ_Settings.h"
#include "kit/core/Device.h"
#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"
#include "kit/host/ChromiumEngine.h"
#include "kit/host/HostWindow.h"
#include "kit/host/Snapshot.h"
#include "kit/host/WebResourceRouter.h"
#include "kit/media/PulseAudioRouteSource.h"
#include "kit/media/ImageFrameSource.h"
#include "kit/media/QtFrameSource.h"
#include "kit/media/QtSoundPlayer.h"
#include "kit/ui/NavigationController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <thread>

namespace {

// Opens URLs in the desktop's own applications.
class DesktopUrlOpener final : public kit::core::UrlOpener {
public:
    bool open(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
};

// The tour opens nothing outside the client: the address is logged, the
// opening refused.
class RefusingUrlOpener final : public kit::core::UrlOpener {
public:
    bool open(const QString& url) override
    {
        std::fprintf(stderr, "QMXMobileBank: not opened during the tour: %s\n", qPrintable(url));
        return false;
    }
};

// The default video input, or, for the demo, the pictures of a folder filmed
// one after another.
void installCamera(const QString& framesFolder)
{
    if (framesFolder.isEmpty()) {
        kit::media::QtFrameSource::install();
        return;
    }
    QStringList paths;
    const QDir dir(framesFolder);
    for (const QString& name : dir.entryList({"*.png", "*.jpg", "*.jpeg"}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    kit::media::FrameSource::setFactory(
        [paths]() -> std::unique_ptr<kit::media::FrameSource> { return kit::media::ImageFrameSource::fromFiles(paths); });
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt WebEngine shares the GUI's GL contexts: asked before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web-resource cache's scheme: Qt WebEngine reads its schemes once, as it starts.
    kit::host::WebResourceRouter::registerScheme();
    QApplication app(argc, argv);
    kit::core::Paths::setNaming(kitNaming());
    QString error;
    auto options = ClientOptions::parse(app.arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "QMXMobileBank: %s\n", qPrintable(error));
        return 2;
    }
    if (!options->home.isEmpty())
        kit::core::Paths::setHome(options->home);
    if (!options->settingsFile.isEmpty() && !kit::core::Settings::shared().loadOverrides(options->settingsFile)) {
        std::fprintf(stderr, "QMXMobileBank: cannot read settings %s\n", qPrintable(options->settingsFile));
        return 2;
    }
    // Whole-number settings are checked once, here: a bad file stops the start
    // with a message instead of failing later inside a library.
    QList<kit::core::Settings::IntegerRange> integers = KRQ_Settings::integers();
    integers << Kemble_Encrypt::keyStretchStartSetting();
    integers << QMXWebCacheModel::memoryCacheSetting();
    const QStringList refused = kit::core::Settings::shared().refusedIntegers(integers);
    for (const QString& message : refused)
        std::fprintf(stderr, "QMXMobileBank: %s\n", qPrintable(message));
    if (!refused.isEmpty())
        return 2;
    if (options->tour.isEmpty())
        kit::core::UrlOpener::setShared(std::make_unique<DesktopUrlOpener>());
    else
        kit::core::UrlOpener::setShared(std::make_unique<RefusingUrlOpener>());
    kit::media::SoundPlayer::setShared(std::make_unique<kit::media::QtSoundPlayer>());
    installCamera(options->cameraFrames);
    ReachabilityFeed reachability;
    // The signing key on the headset jack, for the process's life: its route
    // from the sound server, the transport over the default sound card; or,
    // for the demo, the jack on named pipes to the simulated key.
    kit::media::PulseAudioRouteSource audioRoute;
    std::unique_ptr<KeyJackStreams> keyJack;
    if (options->keyToPipe.isEmpty()) {
        monitor::setRouteSource(&audioRoute);
    } else {
        keyJack = KeyJackStreams::open(options->keyToPipe, options->keyFromPipe, &error);
        if (!keyJack) {
            std::fprintf(stderr, "QMXMobileBank: %s\n", qPrintable(error));
            return 2;
        }
    }
    QWVAudioManager::setLoopThread(std::this_thread::get_id());
    QWVAudioTransport keyTransport;
    QWVKeyTransport::setTransport(QWVKeyTransport::Audio, &keyTransport);
    QWVKeyTransport::setStopTransmit([] { stopTransmit(); });
    QWVKeyTransport::setTransmitType(QWVKeyTransport::Audio);
    QWVAudioTransport::reportPresenceFromJack();

    // Web pages over TLS: the server's own host, judged by our trust anchors.
    kit::host::ChromiumEngine::install(
        {[] { return QUrl(kit::core::Settings::shared().string(QStringLiteral("server.productionBase"))).host(); }});
    // Pages' sub-resources reach the web-resource cache once the bank web
    // screen's initWebCache has started it; until then all go to the network.
    kit::host::WebResourceRouter::installWhenProvided();
    // The key library signs through its PIN dialog and confirmation flow.
    QWVdoSignViewController::registerAsSignFlow();

    const auto& profile = kit::core::Device::profile();
    QMXWindow window(QRectF(0, 0, profile.screenWidth, profile.screenHeight));
    // The home screen's fish swims and its label shines.
    QMXFavoriteViewController::setDecorationsShown(true);
    // The run's first activity advert pops up over the home screen.
    // The activity pop-up covers the home tab until tapped; whole-program
    // tests that drive the tabs turn it off.
    QMXFavoriteViewController::setActivityPopupArmed(
        kit::core::Settings::shared().boolean(QStringLiteral("home.activityPopup"), true));
    // The shell sits at the bottom of a stack without a bar of its own, so
    // that screens such as the device binding go over the whole shell.
    auto shell = std::make_unique<kit::ui::NavigationController>(std::make_unique<QMXRootViewController>());
    shell->setNavigationBarHidden(true, false);
    window.setRootViewController(std::move(shell));
    AppDelegate delegate;
    delegate.didFinishLaunching();
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate.applicationDidBecomeActive();
        else if (state == Qt::ApplicationInactive)
            delegate.applicationWillResignActive();
    });
    window.makeKeyAndVisible();
    WaittingView::installAsRootWaitView();
    kit::host::HostWindow host(window);
    host.setWindowTitle(QStringLiteral("手机银行"));
    DemoMenu::install(host, keyJack.get(), options->outbox);
    host.show();

    auto& global = QMXMBankGlobal::sharedData();
    global.sendGetRateTypeDeposit();
    bool finished = false;
    bool ended = false;
    if (QMXHTTPRequest* request = global.DepositRequest()) {
        auto completed = request->completionBlock();
        request->setCompletionBlock([&, completed](QMXHTTPRequest* r) {
            if (completed)
                completed(r);
            finished = global.DepositDict().has_value();
            ended = true;
        });
        auto failed = request->failureBlock();
        request->setFailureBlock([&, failed](QMXHTTPRequest* r) {
            if (failed)
                failed(r);
            ended = true;
        });
    }

    // Test-only driver: a same-user local socket, only when asked for.
    std::unique_ptr<ControlChannel> control;
    if (!options->control.isEmpty()) {
        control = std::make_unique<ControlChannel>(host, options->control);
        if (!control->listen(&error)) {
            std::fprintf(stderr, "QMXMobileBank: control socket %s: %s\n", qPrintable(options->control), qPrintable(error));
            return 2;
        }
        control->setKeyJack(keyJack.get());
    }

    if (!options->tour.isEmpty()) {
        kit::core::RunLoop::main().runUntil([&] { return ended; }, options->snapshotAfter);
        ClientTour tour(host, window, options->tour);
        tour.setKeyOnJack(keyJack != nullptr);
        const bool walked = tour.run();
        if (!walked)
            std::fprintf(stderr, "QMXMobileBank: tour stopped at %s\n", qPrintable(tour.failure()));
        std::printf("QMXMobileBank: tour %s, %d screens in %s\n", walked ? "done" : "FAILED", tour.shots(),
                    qPrintable(options->tour));
        // The pages of the screens the walk closed go before their profile:
        // no loop runs their deferred deletions after the walk.
        window.setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return walked ? 0 : 1;
    }
    if (options->snapshot.isEmpty())
        return app.exec();

    // Headless runs (tests, screenshots): wait for the exchange, draw, quit.
    kit::core::RunLoop::main().runUntil([&] { return ended; }, options->snapshotAfter);
    host.tick();
    const bool written = host.grabWindow().save(options->snapshot, "PNG");
    std::printf("QMXMobileBank: start-up exchange %s, snapshot %s\n", finished ? "done" : "not done",
                written ? "written" : "failed");
    return finished && written ? 0 : 1;
}
