#pragma once

#include <string>

namespace testbank {

class OtpServlets;
class TestBank;

// Puts the one-time-code servlets on the bank: POST
// "<base>/getChallengeServlet?kemble_data=..." and
// "<base>/sendResponseServlet?kemble_data=...", the bind notice
// "common/bindSuccNoticeServer.do" (status "1" only after a verified response
// in the same session: the session cookie, or none for both), and the
// loopback-only page "/__testbank/outbox" with every code sent. The servlets
// must outlive the bank.
class OtpServices {
public:
    static constexpr const char* kBindNotice = "common/bindSuccNoticeServer.do";
    static constexpr const char* kNotVerified = "请先完成短信验证";

    static void install(TestBank& bank, OtpServlets& servlets);
    // The outbox as a small HTML page, newest first.
    static std::string outboxPage(const OtpServlets& servlets);
};

}  // namespace testbank
