#include "tools/testbank/server/BankWebPages.h"

#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/TestBank.h"

namespace testbank {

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
    bank.handle(BridgeTestPage::callbackService,
                [](const RecordedRequest&) { return Reply::text("ok", 200, "text/plain;charset=UTF-8"); });
}

}  // namespace testbank
