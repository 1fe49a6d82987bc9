#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>
#include <QUrl>

namespace kit::ui {

class WebView;

// What started a navigation (the numbers the engines report).
enum class WebViewNavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,
};

// Not owned by the web view; a delegate that dies is skipped. Every
// operation is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // false cancels the navigation.
    virtual bool webViewShouldStartLoad(WebView&, const QUrl&, WebViewNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoad(WebView&, const QString& /*error*/) {}

    // The web view holds its delegate through this.
    core::WeakPtr<WebViewDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    core::WeakPtrFactory<WebViewDelegate> weakFactory_{this};
};

}  // namespace kit::ui
