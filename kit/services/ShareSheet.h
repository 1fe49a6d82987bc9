#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/services/ShareConnector.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <QString>

#include <functional>
#include <vector>

namespace kit::services {

// The share sheet: a panel of entries over a dimmed screen, with a cancel
// button. A platform entry hands the content to that platform's connector and
// reports the outcome; a custom entry runs its own action and reports nothing.
// Either tap closes the sheet. The caller gives every text shown.
class ShareSheet final : public kit::ui::View {
public:
    enum class State { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

    struct Item {
        QString title;
        kit::ui::Image image;
        QString platform;  // a connector's name; "" for a custom entry
        int scene = 0;
        std::function<void()> action;  // custom entries only
    };

    using ResultHandler = std::function<void(State state, const QString& error)>;

    static constexpr int kColumns = 4;
    static constexpr double kItemHeight = 90;
    static constexpr double kCancelHeight = 50;

    ShareSheet(std::vector<Item> items, ShareConnector::Content content, const QString& cancelTitle);
    ~ShareSheet() override;
    QString className() const override { return QStringLiteral("ShareSheet"); }

    void setResultHandler(ResultHandler handler) { onResult_ = std::move(handler); }
    // Lays the sheet over the whole of `parent`.
    static ShareSheet* show(std::unique_ptr<ShareSheet> sheet, kit::ui::View& parent);

    const std::vector<Item>& items() const { return items_; }
    const ShareConnector::Content& content() const { return content_; }
    bool isClosed() const { return closed_; }

    // What a tap on an entry and on the cancel button do.
    void tapItem(int index);
    void cancel();

private:
    void build(const QString& cancelTitle);
    void close();

    std::vector<Item> items_;
    ShareConnector::Content content_;
    ResultHandler onResult_;
    QString cancelTitle_;
    bool closed_ = false;
    std::vector<kit::core::Subscription> taps_;
    kit::core::WeakPtrFactory<ShareSheet> weakFactory_{this};
};

}  // namespace kit::services
