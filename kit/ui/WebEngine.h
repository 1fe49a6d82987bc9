#pragma once

#include "kit/ui/WebEngineClient.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace kit::ui {

// The page behind a WebView: Chromium in the host, a scripted fake in unit
// tests. Script results arrive later, in the order asked, as text
// ("" for undefined or a throw).
class WebEngine {
public:
    virtual ~WebEngine() = default;
    virtual void setClient(WebEngineClient* client) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void loadHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void evaluateScript(const QString& script, std::function<void(const QString&)> done) = 0;
    virtual void stopLoading() = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual QUrl url() const = 0;
    virtual bool isLoading() const = 0;
};

}  // namespace kit::ui
