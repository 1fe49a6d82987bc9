#pragma once

namespace testbank {

class OtpServlets;
class TestBank;

// Puts the one-time-code servlets on the bank: POST
// "<base>/getChallengeServlet?kemble_data=..." and
// "<base>/sendResponseServlet?kemble_data=...". The servlets must outlive the bank.
class OtpServices {
public:
    static void install(TestBank& bank, OtpServlets& servlets);
};

}  // namespace testbank
