#pragma once

#include <string>

namespace testbank {

class TestBank;

// The menus of the shell: "common/bankMenu.do" answers the bank's menu
// definition ({"status": "1", "result": {"dataList": [...]}}) with the bank
// tab's menus (parent "0", some with sub-menus), the life-assistant menus
// (parent "1", one of them hidden) and the default favourites;
// "common/Image.do?imgName=<name>" answers the menu icons (PNG), 404 for a
// name it does not have.
class MenuServices {
public:
    static void install(TestBank& bank);

    // `host` is the bank's own "host:port", for the menus that carry a whole address.
    static std::string menuReply(const std::string& host);
    // The icon's PNG bytes; "" when there is no such icon.
    static std::string icon(const std::string& name);
};

}  // namespace testbank
