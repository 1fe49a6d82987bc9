/*
 * Turns result codes, compared as strings, into alerts. errorCode answers "2" and "3" itself and
 * passes the rest to showFromTable, while errorCodes passes everything there. The same code can
 * thus give different words: "2" has a table text of its own, and "3" shows nothing through
 * errorCodes.
 */
#include "ZozurEvoLib/HarrowKey.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/Settings.h"

#include <array>
#include <cstdio>

namespace {

const QString kTitle = QStringLiteral("温馨提示");

struct Entry {
    const char* code;
    const char* message;  // nullptr: no alert
};

// Both tables in the order the codes are compared; "2" and "3" differ.
constexpr std::array<Entry, 16> kMessages{{
    {"1", "请检查音频KEY是否正常链接"},
    {"2", "口令重试次数为0，设备锁死"},
    {"4", "操作超时,请确保：设置->通用->辅助功能->调节左右声道的音量平衡，滑动至中间位置。"},
    {"5", "参数无效"},
    {"6", "未知错误"},
    {"7", nullptr},
    {"8", "通讯错误"},
    {"9", "设备中没有证书或密钥对"},
    {"10", "设备电量不足，不能进行通讯"},
    {"11", "设备忙"},
    {"12", "操作被打断"},
    {"13", nullptr},
    {"14", "密码长度不对"},
    {"15", "操作失败"},
    {"16", "证书过期"},
    {"17", "证书未生效"},
}};

void showMicrophoneAlert()
{
    kit::core::AlertSpec alert;
    alert.title = kTitle;
    alert.message = QStringLiteral("%1需要访问您的麦克风，请到->设置/隐私/麦克风开启。")
                        .arg(kit::core::Settings::shared().string(QStringLiteral("app.bundleDisplayName")));
    alert.cancelButton = QStringLiteral("我知道了");
    kit::core::AlertPresenter::shared().present(alert, nullptr);
}

void showFromTable(const QString& code)
{
    // This text contains the application's name and is built at run time, so the code is caught
    // before the search reaches its null entry.
    if (code == QLatin1String("13")) {
        showMicrophoneAlert();
        return;
    }
    for (const Entry& e : kMessages) {
        // The match is exact: "02" or " 2" finds no entry and stays silent.
        if (code == QLatin1String(e.code)) {
            if (e.message)
                QMXUtil::showAlert(kTitle, QString::fromUtf8(e.message));
            return;
        }
    }
}

}  // namespace

void HarrowKey::errorCode(const QString& code, int pinTimes)
{
    if (code == QLatin1String("2")) {
        QMXUtil::showAlert(kTitle, QStringLiteral("Ukey密码错误次数过多，请到柜台解锁"));
        return;
    }
    if (code == QLatin1String("3")) {
        // 32 bytes hold any int with sign and terminator. The number is shown as passed, without a
        // range check.
        char tries[32];
        std::snprintf(tries, sizeof tries, "%d", pinTimes);
        QMXUtil::showAlert(QStringLiteral("密码错误"), QStringLiteral("剩余密码输入次数") + QLatin1String(tries));
        return;
    }
    showFromTable(code);
}

void HarrowKey::errorCodes(const QString& code)
{
    showFromTable(code);
}
