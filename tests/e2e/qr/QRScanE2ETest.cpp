// The page scanner and the pay-code scanner shown by the offscreen host on
// the real run loop: the camera films pictures of codes made by the client's
// QR maker, the album holds a saved code, and the overlay is written to the
// screens folder.
#include "tests/support/Screens.h"

#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRPayScanViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"
#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/core/UrlOpener.h"
#include "kit/host/HostWindow.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/media/ImageFrameSource.h"
#include "kit/services/PhotoPickerController.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using kit::media::ImageFrameSource;

namespace {

// Upper limit handed to every wait in this fixture. Waits end as soon as their condition holds, so
// a generous value costs time only when a test is about to fail.
constexpr double kWait = 20;

// A camera picture: a grey desk with the code held in the middle.
QImage filmedCode(const QString& text)
{
    CreatQRImageModel maker;
    maker.creatQRImageByData(text);
    QImage frame(640, 1136, QImage::Format_RGB32);
    QLinearGradient desk(0, 0, 0, frame.height());
    desk.setColorAt(0, QColor(70, 74, 80));
    desk.setColorAt(1, QColor(140, 136, 128));
    QPainter p(&frame);
    p.fillRect(frame.rect(), desk);
    // Also guards against a text the maker produced no image for; the frame then stays a plain
    // desk.
    if (!text.isEmpty() && !maker.qrImageDefault().isNull()) {
        // The card spans x 150 to 490, so 150 pixels of desk remain on each side of the 640 wide
        // frame. The 20 pixel inset below leaves 300 by 300 for the code and a white border around
        // it; a QR reader needs that light margin to tell the code from the grey.
        const QRect card(150, 480, 340, 340);
        p.fillRect(card, Qt::white);
        p.drawImage(card.adjusted(20, 20, -20, -20), maker.qrImageDefault());
    }
    return frame;
}

// Depth-first search that tests the root itself before its subviews and compares the whole text.
// The first match wins, and nullptr means no label in the tree carries the text.
kit::ui::Label* findLabel(kit::ui::View& root, const QString& text)
{
    if (auto* label = dynamic_cast<kit::ui::Label*>(&root); label && label->text() == text)
        return label;
    for (std::size_t i = 0; i < root.subviewCount(); ++i)
        if (kit::ui::Label* found = findLabel(*root.subviewAt(i), text))
            return found;
    return nullptr;
}

class QRScanE2ETest : public ::testing::Test {
protected:
    QTemporaryDir home;
    // Read by the member initialiser, which runs before the constructor body changes the home
    // folder. The destructor puts this value back.
    QString previousHome = kit::core::Paths::home();
    kit::ui::Window window{QRectF(0, 0, 320, 568)};
    QMXNavigationController* nav = nullptr;
    std::unique_ptr<kit::host::HostWindow> host;
    // Optional so that recording starts at the end of the constructor, once the window and host
    // are up. The destructor body leaves it alone, so it ends with the members.
    std::optional<kit::test::RecordingAlertScope> alerts;
    // The pictures the camera plays. The factory reads the list when it makes a source, so a test
    // must fill it before opening a scanner.
    QList<QImage> frames;
    // Runs on across all sources of one test and is not set back, so tests compare it with a value
    // taken earlier.
    int framesFilmed = 0;
    // Holds one frame observation for each source the factory has made, so that counting goes on
    // after the factory returns.
    std::vector<kit::core::Subscription> counting;
    std::vector<QString> scanned;
    std::vector<QString> opened;

    QRScanE2ETest()
    {
        kit::ui::Application::shared().resetForTesting();
        kit::host::QtTextMetrics::install();
        // From here on the client's home is the temporary directory, which QTemporaryDir removes
        // with the fixture.
        kit::core::Paths::setHome(home.path());
        QMXMBankGlobal::sharedData().reset();
        // The factory captures this fixture, so it must be taken out again before the fixture is
        // gone; the destructor does that.
        kit::media::FrameSource::setFactory([this]() -> std::unique_ptr<kit::media::FrameSource> {
            auto source = std::make_unique<ImageFrameSource>(frames, 0.05);
            counting.push_back(source->observeFrames([this](const QImage&) { ++framesFilmed; }));
            return source;
        });
        auto root = QMXViewController::create<QMXBaseViewController>();
        root->setTitle(QStringLiteral("手机银行"));
        auto stack = std::make_unique<QMXNavigationController>(std::move(root));
        // Taken before the move below hands ownership to the window; nav does not own the stack.
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        host = std::make_unique<kit::host::HostWindow>(window);
        host->show();
        alerts.emplace();
    }
    ~QRScanE2ETest() override
    {
        // The host is built on the window, so it goes first, while the window member still exists.
        // The frame subscriptions and the factory follow, as both refer to this fixture's
        // counters.
        host.reset();
        counting.clear();
        kit::media::FrameSource::setFactory(nullptr);
        QMXMBankGlobal::sharedData().reset();
        kit::core::Paths::setHome(previousHome);
        kit::ui::Application::shared().resetForTesting();
    }

    static bool runUntil(const std::function<bool()>& pred) { return kit::core::RunLoop::main().runUntil(pred, kWait); }
    kit::test::RecordingAlertPresenter& shown() { return alerts->alerts(); }

    // The texts the scanner reports are collected in scanned. The returned pointer is only
    // borrowed: the navigation stack owns the screen, so it must not be used once the scanner has
    // been popped.
    QRCaptureScanViewController* openPageScanner(const QVariant& backFlag)
    {
        auto screen = QRCaptureScanViewController::openForPage(backFlag, QStringLiteral("scanDone"),
                                                               [this](const QString& t) { scanned.push_back(t); });
        QRCaptureScanViewController* raw = screen.get();
        nav->pushViewController(std::move(screen), true);
        return raw;
    }
    QRPayScanViewController* openPayScanner()
    {
        auto screen = QMXViewController::create<QRPayScanViewController>();
        screen->setTitle(QStringLiteral("扫一扫"));
        // Replaces the opening of a page by a note of its path, so a test can check the address
        // without loading a form.
        screen->setPageOpener([this](const QString& path) { opened.push_back(path); });
        QRPayScanViewController* raw = screen.get();
        nav->pushViewController(std::move(screen), true);
        return raw;
    }
    // Checks the transition as well as the count, so that the next push starts from a stack at
    // rest.
    bool backAtRoot() const { return nav->viewControllers().size() == 1 && !nav->isTransitioning(); }
};

TEST_F(QRScanE2ETest, TheCameraEndsThePageScanWithTheMakersTextOncePerAppearance)
{
    const QString text = QStringLiteral("true 6Zi/5L2V 请到链接地址下载 https://bank.example");
    // The bare desk comes first, so the scanner has to pass over a frame without a code before it
    // reads one.
    frames = {filmedCode(QString()), filmedCode(text)};
    QRCaptureScanViewController* screen = openPageScanner(QStringLiteral("0"));
    host->tick();
    ASSERT_NE(findLabel(*screen->view(), QStringLiteral("二维码扫描")), nullptr) << "the bar shows the title";
    ASSERT_TRUE(runUntil([&] { return !scanned.empty(); }));
    EXPECT_EQ(scanned, std::vector<QString>{text});
    // Of the four words separated by spaces, only the second, 6Zi/5L2V, reaches the page script;
    // the first word, the download sentence and the link are left out.
    EXPECT_EQ(QRCaptureScanViewController::pageAnswerScript("scanDone", scanned.front()),
              QStringLiteral("scanDone('6Zi/5L2V','0');"));
    ASSERT_TRUE(runUntil([&] { return backAtRoot(); }));

    // A new appearance reads again, once.
    const int before = framesFilmed;
    QRCaptureScanViewController* again = openPageScanner(QStringLiteral("1"));
    host->tick();
    // The title follows the back flag: "0" gave 二维码扫描 above, "1" gives this one.
    EXPECT_NE(findLabel(*again->view(), QStringLiteral("电子回单扫描")), nullptr);
    ASSERT_TRUE(runUntil([&] { return scanned.size() == 2; }));
    EXPECT_EQ(scanned.back(), text);
    EXPECT_GT(framesFilmed, before);
    ASSERT_TRUE(runUntil([&] { return backAtRoot(); }));
    // Checked again after the pop: the film still contained the code, so a second report from the
    // same appearance would have made this 3.
    EXPECT_EQ(scanned.size(), 2u);
}

TEST_F(QRScanE2ETest, AnAlbumPictureIsReadWithZBarsDefaults)
{
    // The camera sees only the empty desk, so the text that arrives can have come from the album
    // alone.
    frames = {filmedCode(QString())};
    CreatQRImageModel maker;
    maker.creatQRImageByData(QStringLiteral("album 相册 2026"));
    ASSERT_TRUE(QMXPhotoAlbum::saveImage(maker.qrImageDefault()));
    QRCaptureScanViewController* screen = openPageScanner(QStringLiteral("0"));
    // The push has to finish before the picker is opened on top of it.
    ASSERT_TRUE(runUntil([&] { return !nav->isTransitioning(); }));
    screen->getQRcodeFromPhoto();
    kit::services::PhotoPickerController* picker = screen->photoPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->items().size(), 1);
    ASSERT_TRUE(runUntil([&] { return !nav->isTransitioning(); }));
    host->tick();
    EXPECT_TRUE(qmxtest::Screens::write(host->grabWindow(), QStringLiteral("qr_album_picker")));
    picker->pickItem(0);
    ASSERT_TRUE(runUntil([&] { return !scanned.empty(); }));
    EXPECT_EQ(scanned.front(), QStringLiteral("album 相册 2026"));
    // The flag given when the scanner was opened is still in the shared data after an album
    // reading.
    EXPECT_EQ(QMXMBankGlobal::sharedData().backFlag(), QStringLiteral("0"));
}

TEST_F(QRScanE2ETest, ThePayScannerRoutesAddressesPayCodesAndJunk)
{
    kit::core::UrlOpener::setShared(std::make_unique<kit::test::RecordingUrlOpener>(true));
    // The cast is valid because the line above installed exactly this type. The reference ends
    // with setShared(nullptr) at the end of the test.
    auto& urls = static_cast<kit::test::RecordingUrlOpener&>(kit::core::UrlOpener::shared());
    QMXMBankGlobal::sharedData().setLoginSession(QMXLoginSession::initWithDict({}));

    frames = {filmedCode(QStringLiteral("http://bank.example/promo?id=7"))};
    openPayScanner();
    ASSERT_TRUE(runUntil([&] { return shown().top() != nullptr; }));
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("是否跳转到页面:http://bank.example/promo?id=7"));
    // The scanner leaves on its own while the question is still open; the address is opened only
    // by the answer below.
    ASSERT_TRUE(runUntil([&] { return backAtRoot(); }));
    ASSERT_TRUE(shown().tap(QStringLiteral("确定")));
    EXPECT_EQ(urls.opened, QStringList{"http://bank.example/promo?id=7"});

    frames = {filmedCode(QStringLiteral("quvbank 01 付款 a&b"))};
    QRPayScanViewController* pay = openPayScanner();
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    // The whole code text goes into one query value: spaces become %20, the Chinese characters
    // their UTF-8 bytes, and & becomes %26, as a bare & would end the content parameter after "a".
    EXPECT_EQ(opened.front(), QStringLiteral("/page/trans/qrcode/pay/form.html?content=quvbank%2001%20%E4%BB%98%E6%AC%BE%20a%26b"));
    EXPECT_EQ(nav->topViewController(), pay) << "the opener pushes the form; the scanner stays";
    // The scanner does not leave by itself in this case. It is popped here so that backAtRoot can
    // come true in the next part.
    nav->popViewController(false);

    // Drops the earlier alert, so that the wait for top() below can be ended only by the new one.
    shown().clear();
    frames = {filmedCode(QStringLiteral("nothing of ours"))};
    openPayScanner();
    ASSERT_TRUE(runUntil([&] { return shown().top() != nullptr; }));
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("无效"));
    ASSERT_TRUE(runUntil([&] { return backAtRoot(); }));
    // Still only the pay code's page: the unknown text opened none.
    EXPECT_EQ(opened.size(), 1u);
    kit::core::UrlOpener::setShared(nullptr);
}

TEST_F(QRScanE2ETest, TheScannerOverlaysAreWrittenToTheScreensFolder)
{
    frames = {filmedCode(QString())};
    QRCaptureScanViewController* screen = openPageScanner(QStringLiteral("0"));
    // Past the push and into the line's first sweep, with a frame in the preview.
    const int before = framesFilmed;
    // Three more frames are needed, for example 3 when before is 0, so the preview has a picture
    // before the screen is grabbed.
    ASSERT_TRUE(runUntil([&] { return !nav->isTransitioning() && framesFilmed > before + 2; }));
    host->tick();
    EXPECT_TRUE(qmxtest::Screens::write(host->grabWindow(), QStringLiteral("qr_capture_scan_overlay")));
    EXPECT_TRUE(qmxtest::Screens::write(*screen->view(), QStringLiteral("qr_capture_scan_view")));
    // Popped without animation, so the pay scanner can be pushed straight away.
    nav->popViewController(false);

    QRPayScanViewController* pay = openPayScanner();
    const int payBefore = framesFilmed;
    ASSERT_TRUE(runUntil([&] { return !nav->isTransitioning() && framesFilmed > payBefore + 2; }));
    host->tick();
    EXPECT_TRUE(qmxtest::Screens::write(host->grabWindow(), QStringLiteral("qr_pay_scan_overlay")));
    EXPECT_TRUE(pay->preview() != nullptr);
}

}  // namespace
