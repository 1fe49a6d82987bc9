#pragma once

#include <string>

namespace testbank {

class TestBank;

// A bank page with the three secure-keyboard fields, served at
// "page/tolv/keyboard/fields.html" below the base (the bridge page's script
// included): touching a field raises its keyboard command
//   #amt   command 12, type "1"  (the page computes the request: amountField())
//   #pwd   command 12, type "2", max "8", min "6"  (passwordField())
//   #code  command 13, type "6", leng "6"
// and every answer goes to keyboardTyped(id, text[, length]), which puts the
// text into the field and appends the arguments to the page's own ordered
// list: keyboardCalls() gives it as a JSON text.
class KeyboardFieldsPage {
public:
    static constexpr const char* service = "page/tolv/keyboard/fields.html";

    static void install(TestBank& bank);
    static std::string html();
};

}  // namespace testbank
