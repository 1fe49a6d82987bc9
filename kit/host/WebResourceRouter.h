#pragma once

#include <QByteArray>
#include <QUrl>

namespace kit::host {

// Hands the sub-resources that the installed kit::ui::WebResourceProvider
// takes from Chromium to that provider. Qt WebEngine does not let the
// application answer http(s) requests, so a request interceptor redirects each
// taken request to a custom scheme (secure, CORS-enabled, host and port kept)
// whose handler asks the provider for the bytes and their content type; the
// page sees the reply as the resource it asked for, and the server never sees
// the request. Only the provider decides what is taken: without one, every
// request goes to the network as usual.
class WebResourceRouter {
public:
    // The custom scheme's name.
    static QByteArray schemeName();

    // Before the application object exists (Qt WebEngine reads its schemes
    // once, when it starts). Calling it twice does nothing more.
    static void registerScheme();
    // Once the application object exists: the interceptor and the scheme
    // handler on the default web profile (the one every ChromiumEngine page
    // uses). Calling it twice does nothing more.
    static void install();
    // install() once a provider is installed (at once when one is): the
    // program does not start Chromium before a page needs it.
    static void installWhenProvided();

    // The custom-scheme address for an https address, and back; an empty
    // address for anything else.
    static QUrl routed(const QUrl& https);
    static QUrl original(const QUrl& routed);

private:
    class Interceptor;
    class SchemeHandler;
};

}  // namespace kit::host
