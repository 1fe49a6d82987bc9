/*
 * Runs the bank client inside a test against the local bank, from a fresh global state to taps and
 * answered alerts. The constructor resets the shared state and points the home folder at a
 * temporary one; show() then puts a screen into the window, with or without a host window. Waiting
 * goes through the bank's loop, with the layout brought up to date before each check. close()
 * undoes the setup in a fixed order, and the destructor calls it too.
 */
#include "tests/support/E2eClient.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/ChromiumEngine.h"
#include "kit/host/HostWindow.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebCookieStore.h"
#include "kit/ui/WebView.h"
#include "tests/tools/testbank/LocalBank.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <QEvent>
#include <QUrl>

namespace qmxtest {

void E2eClient::installChromium()
{
    // The host is worked out each time it is asked for, so it follows the bank's current address.
    kit::host::ChromiumEngine::install({[] { return QUrl(LocalBank::baseUrl()).host(); }});
}

void E2eClient::removeChromium()
{
    kit::ui::WebView::setEngineFactory(nullptr);
    kit::ui::WebCookieStore::install(nullptr);
}

// The old home is saved before the body replaces it, so close() can put it back.
E2eClient::E2eClient() : previousHome_(kit::core::Paths::home())
{
    kit::ui::Application::shared().resetForTesting();
    kit::core::Paths::setHome(home_.path());
    kit::core::UserDefaults::resetStandard();
    QMXMBankGlobal::sharedData().reset();
    LocalBank::configureClient();
    LocalBank::reset();
    kit::host::QtTextMetrics::install();
}

E2eClient::~E2eClient() { close(); }

void E2eClient::servePagesPlain()
{
    QMXMBankGlobal::sharedData().setIsUseCacheModel(false);
    QMXMBankGlobal::sharedData().setIsUseCryptRedirect(false);
}

void E2eClient::showWaitViews()
{
    WaittingView::installAsRootWaitView();
    // Remembered so that close() removes the hooks only if they were installed here.
    waitViews_ = true;
}

void E2eClient::show(std::unique_ptr<kit::ui::ViewController> root, Display display)
{
    window_.setRootViewController(std::move(root));
    window_.makeKeyAndVisible();
    // Only a host display records alerts; otherwise they appear in the window, where alert() and
    // answer() find them.
    if (display == Display::Host) {
        host_ = std::make_unique<kit::host::HostWindow>(window_);
        host_->show();
        alerts_.emplace();
    }
}

QMXNavigationController* E2eClient::showStack(std::unique_ptr<kit::ui::ViewController> top, Display display)
{
    auto stack = std::make_unique<QMXNavigationController>(std::move(top));
    // The window takes ownership in show(), so the caller gets a plain pointer that is valid while
    // the stack stays the root.
    QMXNavigationController* raw = stack.get();
    show(std::move(stack), display);
    return raw;
}

kit::host::HostWindow& E2eClient::host()
{
    if (!host_)
        qFatal("E2eClient::host: the window is not shown on a host (Display::Host)");
    return *host_;
}

kit::test::RecordingAlertPresenter& E2eClient::alerts()
{
    if (!alerts_)
        qFatal("E2eClient::alerts: alerts are recorded only on a host (Display::Host)");
    return alerts_->alerts();
}

bool E2eClient::waitFor(const std::function<bool()>& pred, double seconds)
{
    return LocalBank::runUntil(
        [&] {
            window_.layoutIfNeededTree();
            return pred();
        },
        seconds);
}

void E2eClient::tap(const kit::ui::View& view)
{
    // Brings the frames up to date, so that the tap lands where the view is now.
    window_.layoutIfNeededTree();
    touch_.tap(view, 0);
}

kit::ui::AlertView* E2eClient::alert(double seconds)
{
    // A timeout is not reported here: the caller gets null and must check for it.
    waitFor([&] { return window_.topAlert() != nullptr; }, seconds);
    return window_.topAlert();
}

void E2eClient::answer(const QString& button)
{
    kit::ui::AlertView* a = alert();
    ASSERT_NE(a, nullptr) << button.toStdString();
    const int index = static_cast<int>(a->buttonTitles().indexOf(button));
    ASSERT_GE(index, 0) << button.toStdString();
    tap(*a->buttonAt(index));
    // Waits for this alert to go, not for an empty window, so a follow-up alert also counts as
    // answered.
    ASSERT_TRUE(waitFor([&] { return window_.topAlert() != a; }));
}

void E2eClient::close()
{
    if (closed_)
        return;
    // Set before the work, so the destructor does nothing after an explicit close.
    closed_ = true;
    // The recording scope puts the shared presenter back itself.
    const bool recorded = alerts_.has_value();
    alerts_.reset();
    // The screens go first, while the host window and the shared state they may use still exist.
    window_.setRootViewController(nullptr);
    host_.reset();
    if (waitViews_)
        QMXHTTPRequest::setRootWaitViewHooks(nullptr, nullptr);
    if (!recorded)
        kit::core::AlertPresenter::setShared(nullptr);
    kit::ui::Application::shared().resetForTesting();
    QMXMBankGlobal::sharedData().reset();
    kit::core::UserDefaults::resetStandard();
    kit::core::Paths::setHome(previousHome_);
    // Closed pages go on the next turn of the loop: let them go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace qmxtest
