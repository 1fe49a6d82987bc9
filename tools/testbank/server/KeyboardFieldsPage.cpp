/*
 * Splices three read-only fields and their script into the common bridge test page and serves the
 * result. Touching a field raises an event that carries its keyboard request, and the answer comes
 * back as a call of keyboardTyped, which logs the arguments and fills the field. The callback
 * address gets a handler of its own, registered together with the page.
 */
#include "tools/testbank/server/KeyboardFieldsPage.h"

#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/TestBank.h"

namespace testbank {

std::string KeyboardFieldsPage::html()
{
    // Three folders below the base: the callbacks go up to it.
    std::string page = BridgeTestPage::html("安全键盘 keyboard fields", "../../../bridge/callback");
    const std::string fields = R"HTML(<style>label{display:block;margin:12px 8px 2px;color:#123}
input{margin:0 8px;width:280px;height:30px;font-size:16px}</style>
<label for="amt">转账金额</label><input id="amt" readonly onclick="raiseWebkitEvent('12', 'amountField()')">
<label for="pwd">交易密码</label><input id="pwd" type="password" readonly
  onclick="raiseWebkitEvent('12', 'passwordField()')">
<label for="code">动态验证码</label><input id="code" readonly
  onclick="raiseWebkitEvent('13', JSON.stringify({id: 'code', callback: 'keyboardTyped', type: '6', leng: '6'}))">
<script>
var keyboardLog = [];
function amountField() { return JSON.stringify({id: 'amt', callback: 'keyboardTyped', type: '1'}); }
function passwordField() {
  return JSON.stringify({id: 'pwd', callback: 'keyboardTyped', type: '2', max: '8', min: '6'});
}
function keyboardTyped() {
  var args = Array.prototype.slice.call(arguments);
  keyboardLog.push(args);
  var field = document.getElementById(args[0]);
  if (field) field.value = args[1];
  return "typed";
}
function keyboardCalls() { return JSON.stringify(keyboardLog); }
</script>
)HTML";
    // Searching from the end finds the page's closing body tag even if the text occurs earlier in
    // a script. The base page must contain that tag: without it rfind gives npos and insert throws
    // std::out_of_range.
    page.insert(page.rfind("</body>"), fields);
    return page;
}

void KeyboardFieldsPage::install(TestBank& bank)
{
    // The page is put together anew for each request, so no state is kept between loads.
    bank.handle(service, [](const RecordedRequest&) { return Reply::text(html()); });
    bank.handle(BridgeTestPage::callbackService,
                [](const RecordedRequest&) { return Reply::text("ok", 200, "text/plain;charset=UTF-8"); });
}

}  // namespace testbank
