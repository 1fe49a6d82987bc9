#pragma once

#include "kit/ui/View.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebViewDelegate.h"

#include <functional>
#include <memory>

namespace kit::ui {

// A web page in the tree. The page itself comes from a pluggable engine;
// the host places the engine's native widget over this view's rectangle.
// Without an engine, loads fail at once with an error.
class WebView : public View, private WebEngineClient {
public:
    using NavigationType = WebViewNavigationType;
    explicit WebView(const QRectF& frame = QRectF());
    ~WebView() override;
    QString className() const override { return QStringLiteral("UIWebView"); }

    void setEngine(std::unique_ptr<WebEngine> engine);
    WebEngine* engine() const { return engine_.get(); }
    // Makes engines for new web views (the host installs Chromium's).
    static void setEngineFactory(std::function<std::unique_ptr<WebEngine>()> factory);

    void loadRequest(const QUrl& url);
    void loadHTMLString(const QString& html, const QUrl& baseUrl);
    void evaluateScript(const QString& script, std::function<void(const QString&)> done);
    void stopLoading();
    void reload();
    void goBack();
    bool canGoBack() const;
    bool isLoading() const;
    QUrl url() const;
    bool scalesPageToFit() const { return scales_; }
    void setScalesPageToFit(bool s) { scales_ = s; }

    // Not owned; none (or a dead one): every load allowed, nothing told.
    void setDelegate(WebViewDelegate* d) { delegate_ = d ? d->delegateWeakPtr() : nullptr; }
    WebViewDelegate* delegate() const { return delegate_.get(); }

private:
    bool engineShouldStartLoad(const QUrl& url, int navigationType) override;
    void engineDidStartLoad() override;
    void engineDidFinishLoad() override;
    void engineDidFailLoad(const QString& error) override;
    std::unique_ptr<WebEngine> engine_;
    core::WeakPtr<WebViewDelegate> delegate_;
    bool scales_ = false;
};

}  // namespace kit::ui
