#pragma once

#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/WebEngine.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>


class QWebEngineCertificateError;
class QWebEngineLoadingInfo;

namespace kit::host {

// A web view's page on Qt WebEngine (Chromium). Scripts are answered in the
// order asked: each result is computed in the page as String(value), "" for
// undefined or a throw, and "" when the page has not answered within the
// time-out (kit's clock); an answer that comes after its time-out is dropped.
// TLS: a certificate Chromium does not trust itself is accepted only for the
// configured server host and only when the chain verifies against the
// session's trust anchors (kit::net::NetworkSession). The host window places
// widget() over the web view's rectangle.
class ChromiumEngine final : public kit::ui::WebEngine {
public:
    struct Options {
        // The one host whose certificates we judge ourselves; asked at each
        // decision, so a changed setting applies at once. None: no host.
        std::function<QString()> serverHost;
        double scriptTimeoutSeconds = 10;
    };

    explicit ChromiumEngine(Options options);
    ~ChromiumEngine() override;
    ChromiumEngine(const ChromiumEngine&) = delete;
    ChromiumEngine& operator=(const ChromiumEngine&) = delete;

    // Makes every new WebView use this engine, and the pages' cookies
    // Chromium's (ChromiumCookieStore).
    static void install(Options options);

    // The page's widget (a QWebEngineView).
    QWidget* widget() const { return view_; }
    // Scripts asked and not yet answered.
    std::size_t pendingScripts() const { return pending_.size(); }

    void setClient(kit::ui::WebEngineClient* client) override { client_ = client; }
    void load(const QUrl& url) override;
    void loadHtml(const QString& html, const QUrl& baseUrl) override;
    void evaluateScript(const QString& script, std::function<void(const QString&)> done) override;
    void stopLoading() override;
    void reload() override;
    bool canGoBack() const override;
    void goBack() override;
    QUrl url() const override;
    bool isLoading() const override { return loading_; }

    // The page-side wrapper that turns any script's value into its text.
    static QString wrappedScript(const QString& script);

private:
    class Page;
    struct Pending {
        std::uint64_t sequence = 0;
        std::function<void(const QString&)> done;
        bool answered = false;
        QString result;
        kit::core::RunLoop::TaskId timeout = 0;
    };
    struct Lifeline;

    bool shouldStartLoad(const QUrl& url, int navigationType, bool mainFrame);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onCertificateError(QWebEngineCertificateError& error);
    void answer(std::uint64_t sequence, const QString& result);
    void deliverAnswered();

    Options options_;
    kit::ui::WebEngineClient* client_ = nullptr;
    QPointer<QWidget> view_;
    Page* page_ = nullptr;
    std::shared_ptr<Lifeline> lifeline_;
    std::deque<Pending> pending_;
    std::uint64_t nextSequence_ = 1;
    // HTML text loads as a data: address; its navigation is asked about
    // under the base address given with it.
    QUrl htmlBase_;
    bool loading_ = false;
    bool stopping_ = false;
    kit::core::WeakPtrFactory<ChromiumEngine> weakFactory_{this};
};

}  // namespace kit::host
