#pragma once

#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"

#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace qmxtest {

// The scripted bank with the one-time-code servlets on the run loop's clock,
// for tests of the client's one-time-code exchanges: a fresh device home and
// attempt, the client pointed at the bank, the root wait view's showing and
// hiding recorded. A fixture member after the settings scope (link
// qmx_scripted_bank, testbank_otp, Kemble_encrypt).
class ScriptedOtpBank {
public:
    ScriptedOtpBank()
    {
        kit::core::Paths::setHome(home_.path());
        scripted_.configureClient();
        scripted_.reset();
        kit::core::Settings::shared().set("kemble.keyStretchStart", 20);
        Kemble_Encrypt::resetAttempt();
        servlets_.setClock([] { return kit::core::RunLoop::main().clock().now(); });
        testbank::OtpServices::install(scripted_.bank(), servlets_);
        QMXHTTPRequest::setRootWaitViewHooks([this] { waitView_.push_back("show"); },
                                             [this] { waitView_.push_back("hide"); });
    }
    ~ScriptedOtpBank() { QMXHTTPRequest::setRootWaitViewHooks(nullptr, nullptr); }
    ScriptedOtpBank(const ScriptedOtpBank&) = delete;
    ScriptedOtpBank& operator=(const ScriptedOtpBank&) = delete;

    ScriptedBank& scripted() { return scripted_; }
    testbank::TestBank& bank() { return scripted_.bank(); }
    testbank::OtpServlets& servlets() { return servlets_; }
    // "show" and "hide" of the root wait view, in order.
    std::vector<std::string>& waitView() { return waitView_; }
    // The newest code sent to the user, "" for none.
    QString lastCode(const QString& user) const
    {
        return QString::fromStdString(servlets_.lastCode(user.toStdString()).value_or(""));
    }

    // A value of a servlet request's kemble_data message; "<no message>" or
    // "<absent>" when there is none.
    static QString messageValue(const testbank::RecordedRequest& r, const QString& name)
    {
        const auto xml = testbank::OtpServlets::decodeUrl(r.param("kemble_data"));
        if (!xml)
            return "<no message>";
        const QRegularExpression re(QStringLiteral("<key name=\"%1\">([^<]*)</key>").arg(name));
        const auto m = re.match(QString::fromStdString(*xml));
        if (!m.hasMatch())
            return "<absent>";
        return QString::fromStdString(testbank::OtpServlets::decodeUrl(m.captured(1).toStdString()).value_or("<bad>"));
    }

private:
    QTemporaryDir home_;
    ScriptedBank scripted_;
    testbank::OtpServlets servlets_{20};
    std::vector<std::string> waitView_;
};

}  // namespace qmxtest
