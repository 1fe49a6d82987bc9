#pragma once

#include <string>

namespace testbank {

class TestBank;

// Pages of the web shop and the payee form, each a bridge page
// (BridgeTestPage's script, callbacks to "bridge/callback") that raises its
// own events from its buttons, the way the bank's pages do:
//   page/tolv/shop/product.html    a product with two attributes and two
//                                  variants: addToCart() raises 32, buyNow()
//                                  33 with the product, whereAmI() 34; each
//                                  answer is posted as ("cart" | "buy" |
//                                  "position", typeof answer, answer)
//   page/tolv/shop/payee.html      a payee form: pickContact() raises 11 for
//                                  the phone field, whose answer fills the
//                                  phone and name fields and posts (id,
//                                  name, number); share(id) raises 31
//   page/tolv/shop/merchants.html  the merchant search: at load it asks for
//                                  the O2O bar (code 02 with "o2oBar()")
//   page/tolv/shop/cup.png         the variants' photo
// GETs are in the bank's record (getCount of the whole path).
class ShopWebPages {
public:
    static constexpr const char* productService = "page/tolv/shop/product.html";
    static constexpr const char* payeeService = "page/tolv/shop/payee.html";
    static constexpr const char* merchantsService = "page/tolv/shop/merchants.html";
    static constexpr const char* photoService = "page/tolv/shop/cup.png";

    static void install(TestBank& bank);
    // The product the product page sends with 33 (without its "callback").
    static std::string productJson();
    // An 80 x 80 PNG.
    static std::string photo();
};

}  // namespace testbank
