#pragma once

#include "kit/ui/View.h"
#include "kit/ui/WebEngine.h"

#include <functional>
#include <memory>

namespace kit::ui {

// A web page in the tree. The page itself comes from a pluggable engine;
// the host places the engine's native widget over this view's rectangle.
// Without an engine, loads fail at once with an error.
class WebView : public View, private WebEngineClient {
public:
    enum NavigationType { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = 5 };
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

    // Delegate hooks (empty: allowed / nothing).
    std::function<bool(WebView&, const QUrl&, int navigationType)> shouldStartLoad;
    std::function<void(WebView&)> didStartLoad;
    std::function<void(WebView&)> didFinishLoad;
    std::function<void(WebView&, const QString& error)> didFailLoad;

private:
    bool engineShouldStartLoad(const QUrl& url, int navigationType) override;
    void engineDidStartLoad() override;
    void engineDidFinishLoad() override;
    void engineDidFailLoad(const QString& error) override;
    std::unique_ptr<WebEngine> engine_;
    bool scales_ = false;
};

}  // namespace kit::ui
