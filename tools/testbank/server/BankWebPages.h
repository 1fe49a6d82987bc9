#pragma once

#include <string>

namespace testbank {

class TestBank;

// The pages the bank web screen's session commands open, each a bridge page
// (BridgeTestPage's script, callbacks to "bridge/callback"):
//   page/tolv/qybank/mainLists.html   the enterprise main list page
//   page/tolv/bankweb/return.html     a page to come back to after a login
//   page/tolv/bankweb/sign.html       signing: callbacks to "bankweb/sign/verify.do"
//   page/tolv/bankweb/envelope.html   envelopes: callbacks to "bankweb/envelope/open.do"
//   page/tolv/bankweb/qrcode.html     name cards, cash orders and scans
//   page/tolv/bankweb/smscode.html    a page that asks for an SMS code (27)
//                                     and answers it (28): requestSmsCode(
//                                     custName, serial), submitSmsCode(code);
//                                     its callbacks onSmsChallenge and
//                                     onSmsResult post their name and values,
//                                     and smsCalls() lists them in call order
// Their GETs are in the bank's record (getCount of the whole path).
class BankWebPages {
public:
    static constexpr const char* mainListService = "page/tolv/qybank/mainLists.html";
    static constexpr const char* returnService = "page/tolv/bankweb/return.html";
    // Signing, QR and envelope pages (PageSignServices checks what they post).
    static constexpr const char* signService = "page/tolv/bankweb/sign.html";
    static constexpr const char* envelopeService = "page/tolv/bankweb/envelope.html";
    static constexpr const char* qrCodeService = "page/tolv/bankweb/qrcode.html";
    static constexpr const char* smsCodeService = "page/tolv/bankweb/smscode.html";

    static void install(TestBank& bank);
};

}  // namespace testbank
