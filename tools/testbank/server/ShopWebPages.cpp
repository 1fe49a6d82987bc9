/*
 * Serves three small web pages and one picture for trying the bridge between a page and the app
 * that shows it. install registers one handler per path, and each page is a BridgeTestPage with
 * its own script put in, which raises numbered events. The product and payee pages name the
 * function that is to take an answer; it puts the answer on the page and passes it to
 * recordCallback. The handlers share no changing state.
 */
#include "tools/testbank/server/ShopWebPages.h"

#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/TestBank.h"

namespace testbank {

namespace {

// A bridge page with the page's own part before its end.
std::string bridgePage(const std::string& heading, const std::string& part)
{
    // Three folders below the base: the callbacks go up to it.
    std::string html = BridgeTestPage::html(heading, "../../../bridge/callback");
    // The last closing tag is taken, so an earlier mention of it inside a script does not attract
    // the part. The page must contain the tag: without it rfind gives npos and insert throws.
    html.insert(html.rfind("</body>"), part);
    return html;
}

const char* const kStyle = R"HTML(<style>
.card{margin:8px;padding:8px;background:#fff;border-radius:6px}
.card img{width:64px;height:64px;float:left;margin-right:8px}
button{margin:4px 8px;padding:8px 12px;font-size:15px}
input{display:block;margin:4px 8px;padding:6px;font-size:15px;width:260px}
</style>)HTML";

}  // namespace

// The product page pastes this text into its script as a literal, so it has to be valid JavaScript
// as well as JSON. A variant's attributes are attributeId:attributeValueId pairs joined by
// semicolons: 11:101;12:201 is 月白 in 350ml. Stock and markPrice are strings in the first variant
// and numbers in the second, so a reader meets both forms.
std::string ShopWebPages::productJson()
{
    return R"JSON({"productName":"青岫 保温杯",
"str":[{"attributeId":"11","attributeName":"颜色","tolvAttributeValueVOList":[
  {"attributeValueId":"101","attributeValueName":"月白"},{"attributeValueId":"102","attributeValueName":"墨黑"}]},
 {"attributeId":"12","attributeName":"容量","tolvAttributeValueVOList":[
  {"attributeValueId":"201","attributeValueName":"350ml"},{"attributeValueId":"202","attributeValueName":"500ml"}]}],
"skuList":[
 {"attributes":"11:101;12:201","stock":"5","markPrice":"89.00","productId":"P-101-201","skuPhoto":"page/tolv/shop/cup.png"},
 {"attributes":"11:102;12:202","stock":2,"markPrice":99.5,"productId":"P-102-202","skuPhoto":"page/tolv/shop/cup.png"}]})JSON";
}

std::string ShopWebPages::photo()
{
    static const char bytes[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x50\x00\x00\x00\x50"
    "\x08\x02\x00\x00\x00\x01\x73\x65\xfa\x00\x00\x00\x8c\x49\x44\x41\x54\x78\xda\xed\xda\x51\x0d\xc0"
    "\x20\x0c\x05\x40\xd4\xa0\x65\x06\x26\x06\x2b\x08\x98\xaa\x29\xe1\x0b\x0f\x84\x86\x00\xd7\x3c\x03"
    "\xd7\x8f\x26\x6d\x9a\xf2\x57\xaf\x4a\x02\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06"
    "\x06\x06\x06\x06\x06\x06\xde\x1c\x5c\xde\x27\x22\xc0\xc0\xc0\xc0\xc0\xc0\x23\x69\x31\x05\x0c\x7c"
    "\x18\x38\xa8\x1d\xc0\xc0\xc0\x6b\x86\x16\x30\x30\x30\x30\x30\x30\x30\x30\x30\x30\x30\xb0\x6d\x09"
    "\x18\xb8\xb9\x5a\x02\x03\x03\x03\x03\x03\x03\x1f\x08\xfe\xd7\x15\x30\x30\xb0\xe7\x52\x60\x60\x60"
    "\x60\x60\x60\x60\x60\x60\xe0\x59\xe9\xf8\x39\x11\xef\x04\x9e\x07\xef\x00\x00\x00\x00\x49\x45\x4e"
    "\x44\xae\x42\x60\x82";
    // The bytes contain NULs, so the length comes from the array and not from a search for the
    // end; the 1 taken off is the literal's own terminator.
    return std::string(bytes, sizeof bytes - 1);
}

void ShopWebPages::install(TestBank& bank)
{
    // buyNow adds its callback to a copy made through JSON, so the page's product stays the same
    // from one click to the next. The price shown is the first variant's, 89.00.
    bank.handle(productService, [](const RecordedRequest&) {
        return Reply::text(bridgePage("青岫商城 shop", std::string(kStyle) + R"HTML(
<div class="card"><img src="cup.png"><b id="name"></b><div id="price"></div><div style="clear:both"></div></div>
<button id="cart" onclick="addToCart()">加入购物车</button>
<button id="buy" onclick="buyNow()">立即购买</button>
<button id="where" onclick="whereAmI()">我的位置</button>
<div id="answer" class="card">-</div>
<script>
var product = )HTML" + productJson() + R"HTML(;
document.getElementById("name").textContent = product.productName;
document.getElementById("price").textContent = "￥" + product.skuList[0].markPrice;
function addToCart() { raiseWebkitEvent("32", JSON.stringify({callback: "cartQuantity"}), false); }
function buyNow() {
  var d = JSON.parse(JSON.stringify(product));
  d.callback = "buyNowChoice";
  raiseWebkitEvent("33", JSON.stringify(d), false);
}
function whereAmI() { raiseWebkitEvent("34", JSON.stringify({callback: "myPosition"}), false); }
function show(kind, answer) {
  document.getElementById("answer").textContent = kind + ": " + JSON.stringify(answer);
  recordCallback(kind, typeof answer, answer);
}
function cartQuantity(num) { show("cart", num); }
function buyNowChoice(choice) { show("buy", choice); }
function myPosition(position) { show("position", position); }
</script>)HTML"));
    });
    // The event carries the id of the phone field, and fillContact needs that id back as its first
    // argument to know which field gets the number. The name goes to payeeName whatever the id.
    bank.handle(payeeService, [](const RecordedRequest&) {
        return Reply::text(bridgePage("收款人 payee", std::string(kStyle) + R"HTML(
<input id="payeeName" placeholder="收款人姓名">
<input id="payeePhone" placeholder="手机号码">
<button onclick="pickContact()">通讯录</button>
<button onclick="share('T_INVITE')">分享</button>
<script>
function pickContact() {
  raiseWebkitEvent("11", JSON.stringify({callback: "fillContact", id: "payeePhone"}), false);
}
function fillContact(id, name, number) {
  document.getElementById(id).value = number;
  document.getElementById("payeeName").value = name;
  recordCallback(id, name, number);
}
function share(id) { raiseWebkitEvent("31", JSON.stringify({id: id}), false); }
</script>)HTML"));
    });
    // Here the event's second argument is a script expression and not JSON: the bar's description
    // exists only once o2oBar() is evaluated in the page.
    bank.handle(merchantsService, [](const RecordedRequest&) {
        return Reply::text(bridgePage("优惠商户 merchants", R"HTML(
<script>
function o2oBar() {
  return JSON.stringify({title: "searchSelectO2O", leftButton: {exist: "false"},
                         rightButton: {exist: "true", name: "search", func: "recordCallback"}});
}
raiseWebkitEvent("02", "o2oBar()", false);
</script>)HTML"));
    });
    // Reply::text just carries the bytes; the content type is what makes them a picture.
    bank.handle(photoService, [](const RecordedRequest&) { return Reply::text(photo(), 200, "image/png"); });
}

}  // namespace testbank
