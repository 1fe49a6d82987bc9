#pragma once

#include <string>

namespace testbank {

class TestBank;

// The QR-code service "code/TwoDimensionCodeNoSession.do?method=deleteCard":
// with a JSON body {"content": <code>} it voids that cash order, without a
// body it deletes the account name card. Replies {"STATUS", "MSG"}: "1" when
// done, "0" for a body that is no object with a non-empty "content" text, or
// for an order voided already.
class QRCodeServices {
public:
    static void install(TestBank& bank);
    static std::string deleteCardReply(const std::string& requestBody);
};

}  // namespace testbank
