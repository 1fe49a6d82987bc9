/*
 * Forwards page operations to a replaceable engine and passes the engine's reports on to the
 * delegate, if there is one. The constructor takes an engine from the shared factory when one is
 * set, and setEngine makes this view its client. Without an engine, loads and scripts still answer
 * through the main run loop, while the other calls do nothing or return false or an empty URL.
 */
#include "kit/ui/WebView.h"

#include "kit/core/RunLoop.h"

namespace kit::ui {

namespace {
std::function<std::unique_ptr<WebEngine>()>& factory()
{
    static std::function<std::unique_ptr<WebEngine>()> f;
    return f;
}
}  // namespace

void WebView::setEngineFactory(std::function<std::unique_ptr<WebEngine>()> f) { factory() = std::move(f); }

WebView::WebView(const QRectF& frame) : View(frame)
{
    setBackgroundColor(Qt::white);
    // A view made before a factory is set stays without an engine until setEngine is called.
    if (factory())
        setEngine(factory()());
}

WebView::~WebView()
{
    // The engine is a member and outlives this body, so it is detached first and cannot report to
    // a half-destroyed view.
    if (engine_)
        engine_->setClient(nullptr);
}

void WebView::setEngine(std::unique_ptr<WebEngine> engine)
{
    if (engine_)
        engine_->setClient(nullptr);
    engine_ = std::move(engine);
    if (engine_)
        engine_->setClient(this);
}

void WebView::loadRequest(const QUrl& url)
{
    if (engine_) {
        engine_->load(url);
        return;
    }
    // The failure is posted, so the delegate hears of it after loadRequest has returned. The view
    // may die before then, hence the weak reference.
    auto self = weak();
    kit::core::RunLoop::main().post([self] {
        if (auto* v = static_cast<WebView*>(self.get()))
            v->engineDidFailLoad(QStringLiteral("no web engine"));
    });
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl)
{
    // Without an engine the HTML is ignored, and loadRequest is used only for its posted failure.
    if (engine_)
        engine_->loadHtml(html, baseUrl);
    else
        loadRequest(baseUrl);
}

void WebView::evaluateScript(const QString& script, std::function<void(const QString&)> done)
{
    if (engine_) {
        engine_->evaluateScript(script, std::move(done));
        return;
    }
    // Posted as well, so done does not run inside this call; the empty string is also what a
    // script that throws gives.
    if (done)
        kit::core::RunLoop::main().post([done] { done(QString()); });
}

void WebView::stopLoading()
{
    if (engine_)
        engine_->stopLoading();
}
void WebView::reload()
{
    if (engine_)
        engine_->reload();
}
void WebView::goBack()
{
    if (engine_)
        engine_->goBack();
}
bool WebView::canGoBack() const { return engine_ && engine_->canGoBack(); }
bool WebView::isLoading() const { return engine_ && engine_->isLoading(); }
QUrl WebView::url() const { return engine_ ? engine_->url() : QUrl(); }

bool WebView::engineShouldStartLoad(const QUrl& url, int type)
{
    // An engine's number we do not know is "other".
    const bool known = type >= int(NavigationType::LinkClicked) && type <= int(NavigationType::Other);
    WebViewDelegate* d = delegate();
    return !d || d->webViewShouldStartLoad(*this, url, known ? NavigationType(type) : NavigationType::Other);
}
void WebView::engineDidStartLoad()
{
    if (WebViewDelegate* d = delegate())
        d->webViewDidStartLoad(*this);
}
void WebView::engineDidFinishLoad()
{
    if (WebViewDelegate* d = delegate())
        d->webViewDidFinishLoad(*this);
}
void WebView::engineDidFailLoad(const QString& error)
{
    if (WebViewDelegate* d = delegate())
        d->webViewDidFailLoad(*this, error);
}

}  // namespace kit::ui
