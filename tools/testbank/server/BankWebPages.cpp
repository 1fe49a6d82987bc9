/*
 * Registers the bank web screen's pages and the service that answers their callbacks. Each page is
 * built per request from BridgeTestPage's template with its own heading and callback address, so
 * they all share one event queue script. The SMS page alone gets a second script on top of it.
 */
#include "tools/testbank/server/BankWebPages.h"

#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/TestBank.h"

namespace testbank {

// A callback address is relative to its page: from page/tolv/bankweb/sign.html three steps up
// reach the base, and bankweb/sign/verify.do follows from there. A page moved to another depth
// needs another number of steps.
void BankWebPages::install(TestBank& bank)
{
    // Both pages sit three folders below the base: the callbacks go up to it.
    bank.handle(mainListService, [](const RecordedRequest&) {
        return Reply::text(BridgeTestPage::html("企业银行 main list", "../../../bridge/callback"));
    });
    bank.handle(returnService, [](const RecordedRequest&) {
        return Reply::text(BridgeTestPage::html("返回页 return page", "../../../bridge/callback"));
    });
    // Signing, QR and envelope pages.
    bank.handle(signService, [](const RecordedRequest&) {
        return Reply::text(BridgeTestPage::html("签名页 sign page", "../../../bankweb/sign/verify.do"));
    });
    bank.handle(envelopeService, [](const RecordedRequest&) {
        return Reply::text(BridgeTestPage::html("信封页 envelope page", "../../../bankweb/envelope/open.do"));
    });
    bank.handle(qrCodeService, [](const RecordedRequest&) {
        return Reply::text(BridgeTestPage::html("二维码页 QR page", "../../../bridge/callback"));
    });
    // The SMS-code page: a bridge page with the page's side of commands 27 and 28.
    bank.handle(smsCodeService, [](const RecordedRequest&) {
        std::string page = BridgeTestPage::html("短信验证码 SMS code page", "../../../bridge/callback");
        // smsCallback makes one function per name. It puts the name before the values, keeps the
        // call in smsCallList and then posts it through the template's recordCallback.
        const std::string script = R"JS(<script>
var smsCallList = [];
function smsCallback(name) {
  return function() {
    var call = [name].concat(Array.prototype.slice.call(arguments));
    smsCallList.push(call);
    return recordCallback.apply(null, call);
  };
}
var onSmsChallenge = smsCallback("onSmsChallenge");
var onSmsResult = smsCallback("onSmsResult");
function requestSmsCode(custName, serial) {
  return raiseWebkitEvent("27", JSON.stringify({custName: custName, serialNumber: serial, callback: "onSmsChallenge"}));
}
function submitSmsCode(code) {
  return raiseWebkitEvent("28", JSON.stringify({code: code, callback: "onSmsResult"}));
}
function smsCalls() { return JSON.stringify(smsCallList); }
</script></head>)JS";
        // 7 is the length of "</head>", which the script puts back at its own end. The template
        // must contain that tag.
        page.replace(page.find("</head>"), 7, script);
        return Reply::text(page);
    });
    // The same path that BridgeTestPage::install registers. The sign and envelope pages post
    // elsewhere.
    bank.handle(BridgeTestPage::callbackService,
                [](const RecordedRequest&) { return Reply::text("ok", 200, "text/plain;charset=UTF-8"); });
}

}  // namespace testbank
