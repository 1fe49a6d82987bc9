#pragma once

#include <QString>
#include <QUrl>

namespace kit::ui {

// What a page engine reports to its web view.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;
    // Asked before each navigation; false cancels it.
    virtual bool engineShouldStartLoad(const QUrl& url, int navigationType) = 0;
    virtual void engineDidStartLoad() = 0;
    virtual void engineDidFinishLoad() = 0;
    virtual void engineDidFailLoad(const QString& error) = 0;
};

}  // namespace kit::ui
