#pragma once

#include <string>

namespace testbank {

class TestBank;
struct RecordedRequest;

// The menus of the shell: "common/bankMenu.do" answers the bank's menu
// definition ({"status": "1", "result": {"dataList": [...]}}) with the bank
// tab's menus (parent "0", some with sub-menus), the life-assistant menus
// (parent "1", one of them hidden) and the default favourites;
// "common/Image.do?imgName=<name>" answers the menu icons (PNG) and the
// pictures of the adverts and merchants (JPEG), 404 for a name it does not
// have.
class MenuServices {
public:
    static void install(TestBank& bank);

    // `host` is the bank's own "host:port", for the menus that carry a whole address.
    static std::string menuReply(const std::string& host);
    // The icon's PNG bytes; "" when there is no such icon.
    static std::string icon(const std::string& name);
    // An advert's or a merchant's JPEG bytes; "" when there is no such picture.
    static std::string picture(const std::string& name);
    // The bank's own "host:port" as the request names it.
    static std::string hostOf(const RecordedRequest& request);
    // The whole address "common/Image.do" serves `name` at, on `host`.
    static std::string imageAddress(const std::string& host, const std::string& name);
};

}  // namespace testbank
