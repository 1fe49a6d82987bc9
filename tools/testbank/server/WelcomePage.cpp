#include "tools/testbank/server/WelcomePage.h"

#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/TestBank.h"

namespace testbank {

void WelcomePage::install(TestBank& bank)
{
    // Two folders below the base: the callbacks go up to it.
    bank.handle(service, [](const RecordedRequest&) {
        return Reply::text(BridgeTestPage::html("欢迎 welcome", "../../bridge/callback"));
    });
}

}  // namespace testbank
