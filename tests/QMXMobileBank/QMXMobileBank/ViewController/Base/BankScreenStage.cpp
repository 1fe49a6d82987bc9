/*
 * Stages bank web screens in a 320 by 568 window, with fake web engines in place of a browser.
 * Construction resets the shared bank state and installs the engine factory, show sets the root
 * and starts recording alerts, push adds a screen, and close takes it all down. Every engine the
 * factory makes passes its scripts to the same page object for an answer. Using nav or alerts
 * before show or after close ends the process with a message.
 */
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Base/BankScreenStage.h"

#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/ui/WebView.h"

#include <QRectF>
#include <QtGlobal>

BankScreenStage::BankScreenStage() : window_(QRectF(0, 0, 320, 568))
{
    QMXMBankGlobal::sharedData().reset();
    QMXMBankGlobal::sharedData().setIsUseCacheModel(false);
    QMXMBankGlobal::sharedData().setIsUseCryptRedirect(false);
    // The factory captures this stage, so close has to remove it before the stage is destroyed.
    kit::ui::WebView::setEngineFactory([this]() -> std::unique_ptr<kit::ui::WebEngine> {
        auto made = std::make_unique<kit::test::FakeWebEngine>();
        made->setScriptAnswerer([this](const QString& script) { return page_.answer(script); });
        // A plain pointer only: the caller of the factory owns the engine, and the entry is not
        // removed when that engine goes.
        engines_.push_back(made.get());
        return made;
    });
}

BankScreenStage::~BankScreenStage() { close(); }

QMXNavigationController& BankScreenStage::show()
{
    auto stack = std::make_unique<QMXNavigationController>(QMXViewController::create<QMXBaseViewController>());
    QMXNavigationController& made = *stack;
    return show(std::move(stack), made);
}

QMXNavigationController& BankScreenStage::show(std::unique_ptr<kit::ui::ViewController> root,
                                               QMXNavigationController& stack)
{
    nav_ = &stack;
    window_.setRootViewController(std::move(root));
    window_.makeKeyAndVisible();
    alerts_.emplace();
    return stack;
}

QMXBankWebViewController* BankScreenStage::push(std::unique_ptr<QMXBankWebViewController> screen, bool animated)
{
    QMXBankWebViewController* raw = screen.get();
    nav().pushViewController(std::move(screen), animated);
    return raw;
}

void BankScreenStage::close()
{
    if (closed_)
        return;
    // Set first, so that the destructor's call after an explicit close does nothing.
    closed_ = true;
    alerts_.reset();
    window_.setRootViewController(nullptr);
    nav_ = nullptr;
    kit::ui::WebView::setEngineFactory(nullptr);
    QMXMBankGlobal::sharedData().reset();
}

QMXNavigationController& BankScreenStage::nav()
{
    if (!nav_)
        qFatal("BankScreenStage::nav: the stage is not shown");
    return *nav_;
}

kit::test::RecordingAlertPresenter& BankScreenStage::alerts()
{
    if (!alerts_)
        qFatal("BankScreenStage::alerts: alerts are recorded once the stage is shown");
    return alerts_->alerts();
}

kit::test::FakeWebEngine& BankScreenStage::engine() const
{
    if (engines_.empty())
        qFatal("BankScreenStage::engine: no web view was made");
    // The newest engine, which belongs to the web view made last.
    return *engines_.back();
}
