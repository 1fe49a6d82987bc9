#pragma once

#include "kit/services/ShareConnector.h"
#include "kit/services/ShareSheet.h"

#include <QString>

#include <functional>
#include <vector>

namespace kit::ui {
class ViewController;
}

// The product's share sheet: WeChat friends, WeChat Moments, QQ, QQ Zone and
// SMS, in that order, for one share text. Outcomes of the platform entries
// are told by alerts; Moments and SMS tell their own.
class QMXShareSheet {
public:
    using State = kit::services::ShareSheet::State;
    // Told the outcome of a platform entry or of a cancel.
    using Completion = std::function<void(State state, const QString& error)>;

    // Platform names of the connectors behind the entries.
    static QString weChatPlatform() { return QStringLiteral("wechat"); }
    static QString qqPlatform() { return QStringLiteral("qq"); }
    static QString qZonePlatform() { return QStringLiteral("qzone"); }
    static constexpr int kWeChatSessionScene = 0;
    static constexpr int kWeChatTimelineScene = 1;

    // shareFunction: opens the sheet over `screen`'s window. An empty text
    // opens nothing and answers false.
    static bool shareFunction(const QString& shareText, kit::ui::ViewController& screen, Completion completion = {});

    // The entries and the content, as the sheet gets them.
    static std::vector<kit::services::ShareSheet::Item> shareList(const QString& shareText,
                                                                  kit::ui::ViewController& screen);
    static kit::services::ShareConnector::Content shareContent(const QString& shareText);

    // The two entries of our own.
    static void showSMSPicker(const QString& shareText, kit::ui::ViewController& screen);
    static void shareWeixinPyq(const QString& shareText);

    // The alerts of a platform entry's outcome.
    static void reportResult(State state, const QString& error);
};
