// The cash order's void against the bank over loopback TLS.
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCreateResultViewController.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "kit/core/Paths.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/TestBank.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qmxtest::LocalBank;

// Takes one pending cash order from the void call through the success alert to the request the
// bank recorded, over a real loopback connection. Client and bank are set up before the screen
// exists, and the bank's log is read after the alert has shown, when the exchange is over.
TEST(QRVoidLoopbackTest, ThePendingOrderIsVoidedAtTheBank)
{
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    kit::test::RecordingAlertScope alerts;
    kit::core::Paths::setHome(home.path());
    LocalBank::configureClient();
    LocalBank::reset();

    auto screen = QMXViewController::create<QRCreateResultViewController>();
    screen->setResultType(QRCreateResultViewController::kTypeCreateDate);
    screen->setCashDataModel(QRExecCashDO::fromPageObject(
        {{"content", "QRC-LOOPBACK-1"}, {"amount", "8.50"}, {"status", "1"}, {"createDate", "2026-12-26"}}));
    ASSERT_NE(screen->view(), nullptr);
    ASSERT_EQ(screen->CashStatusType(), QRCreateResultViewController::kStatusPending);
    screen->submitDisableQrHttpRequest();
    // The void is asynchronous, so the loop runs until some alert is up. A failure alert would end
    // the wait too, which is why the text is compared next.
    ASSERT_TRUE(LocalBank::runUntil([&] { return !alerts.alerts().shown().empty(); }, 15));
    EXPECT_EQ(alerts.alerts().shown().back().alert.message, "作废二维码成功。");
    const auto seen = LocalBank::shared().requestsFor("code/TwoDimensionCodeNoSession.do?method=deleteCard");
    // Exactly one request: a repeated send would void the order twice.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(seen[0].body, R"({"content":"QRC-LOOPBACK-1"})");
}

}  // namespace
