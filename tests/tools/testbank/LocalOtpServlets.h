#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"

#include <QRegularExpression>
#include <QUrl>

namespace qmxtest {

// The one-time-code servlets on the shared local bank, installed on first use
// with the stretch start of the client's default settings (link testbank_otp).
inline testbank::OtpServlets& localOtpServlets()
{
    static testbank::OtpServlets* s = [] {
        auto* servlets = new testbank::OtpServlets(20);
        testbank::OtpServices::install(LocalBank::shared(), *servlets);
        return servlets;
    }();
    return *s;
}

// The newest code sent to `user`, read from the bank's outbox page over TLS as
// a person running the demo reads it; "<no page>" or "<no code>" otherwise.
inline QString codeFromOutbox(const QString& user)
{
    const QUrl base(LocalBank::baseUrl());
    auto request = QMXHTTPRequest::requestWithURL(
        QStringLiteral("https://%1:%2/__testbank/outbox").arg(base.host()).arg(base.port()));
    request->setRequestMethod("GET");
    bool ended = false;
    request->setCompletionBlock([&](QMXHTTPRequest*) { ended = true; });
    request->setFailureBlock([&](QMXHTTPRequest*) { ended = true; });
    request->start();
    if (!LocalBank::runUntil([&] { return ended; }, 15))
        return QStringLiteral("<no page>");
    const QRegularExpression row(QStringLiteral("<td>%1</td><td>(\\d{6})</td>").arg(user));
    const auto m = row.match(request->responseString().value_or(QString()));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<no code>");
}

}  // namespace qmxtest
