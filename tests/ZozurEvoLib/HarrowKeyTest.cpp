/*
 * Checks which alerts HarrowKey::errorCodes and HarrowKey::errorCode raise for a code passed as
 * text. Both calls run through one shared table, then through codes 2 and 3, where their results
 * differ, and code 13, whose message carries the application's name. Alerts go to a recorder
 * instead of a screen, and expectShown empties that recorder after comparing, so the next code
 * starts from none.
 */
#include "ZozurEvoLib/HarrowKey.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

namespace {

struct AlertCase {
    const char* code;
    const char* title;     // nullptr: no alert
    const char* message;
};

class HarrowKeyTest : public ::testing::Test {
protected:
    kit::test::SettingsScope settings_;
    kit::test::RecordingAlertScope alerts_;

    // A count other than 1 makes ASSERT_EQ leave this helper before the clear, while the caller's
    // loop goes on. The leftover alerts then fail the following rows too, so read the first
    // failure.
    void expectShown(const AlertCase& c)
    {
        const auto& shown = alerts_.alerts().shown();
        if (!c.title) {
            EXPECT_TRUE(shown.empty()) << c.code;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.code;
            EXPECT_EQ(shown[0].alert.title, QString::fromUtf8(c.title)) << c.code;
            EXPECT_EQ(shown[0].alert.message, QString::fromUtf8(c.message)) << c.code;
            EXPECT_EQ(shown[0].alert.buttonTitles().size(), 1) << c.code;
        }
        alerts_.alerts().clear();
    }
};

constexpr const char* kTip = "温馨提示";

// Codes that read the same in both tables.
const AlertCase kShared[] = {
    {"1", kTip, "请检查音频KEY是否正常链接"},
    {"4", kTip, "操作超时,请确保：设置->通用->辅助功能->调节左右声道的音量平衡，滑动至中间位置。"},
    {"5", kTip, "参数无效"},
    {"6", kTip, "未知错误"},
    {"7", nullptr, nullptr},
    {"8", kTip, "通讯错误"},
    {"9", kTip, "设备中没有证书或密钥对"},
    {"10", kTip, "设备电量不足，不能进行通讯"},
    {"11", kTip, "设备忙"},
    {"12", kTip, "操作被打断"},
    {"14", kTip, "密码长度不对"},
    {"15", kTip, "操作失败"},
    {"16", kTip, "证书过期"},
    {"17", kTip, "证书未生效"},
    {"0", nullptr, nullptr},
    {"18", nullptr, nullptr},
    {"-3", nullptr, nullptr},
    {"1610678284", nullptr, nullptr},
    {"", nullptr, nullptr},
};

TEST_F(HarrowKeyTest, ErrorCodesTable)
{
    for (const AlertCase& c : kShared) {
        HarrowKey::errorCodes(QString::fromLatin1(c.code));
        expectShown(c);
    }
    HarrowKey::errorCodes("2");
    expectShown({"2", kTip, "口令重试次数为0，设备锁死"});
    HarrowKey::errorCodes("3");
    expectShown({"3", nullptr, nullptr});
}

TEST_F(HarrowKeyTest, ErrorCodeWithTriesTable)
{
    for (const AlertCase& c : kShared) {
        HarrowKey::errorCode(QString::fromLatin1(c.code), 4);
        expectShown(c);
    }
    HarrowKey::errorCode("2", 0);
    expectShown({"2", kTip, "Ukey密码错误次数过多，请到柜台解锁"});
    // The second argument ends up in the text: 2 gives 剩余密码输入次数2. errorCodes has no count to show
    // and stays silent for code 3.
    HarrowKey::errorCode("3", 2);
    expectShown({"3", "密码错误", "剩余密码输入次数2"});
}

TEST_F(HarrowKeyTest, MicrophoneAlertNamesTheApplication)
{
    // Has to be set before the calls, because the message begins with this name.
    kit::core::Settings::shared().set(QStringLiteral("app.bundleDisplayName"), QStringLiteral("测试银行"));
    HarrowKey::errorCodes("13");
    HarrowKey::errorCode("13", 1);
    const auto& shown = alerts_.alerts().shown();
    // The recorder is not cleared between the two calls, so one alert from each adds up to 2.
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& s : shown) {
        EXPECT_EQ(s.alert.title, QStringLiteral("温馨提示"));
        EXPECT_EQ(s.alert.message, QStringLiteral("测试银行需要访问您的麦克风，请到->设置/隐私/麦克风开启。"));
        EXPECT_EQ(s.alert.buttonTitles(), QStringList{QStringLiteral("我知道了")});
    }
}

}  // namespace
