#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

#include <QVariantList>

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
}

// The pop-up of an activity advert: a transparent overlay over the whole
// screen with the first advert's picture and the buttons "前去看看" and
// "我知道了" (no action of their own); a tap on the overlay ripples it out
// over 2 s and removes it. The home screen shows it at most once.
class QMXActivityPopupView : public kit::ui::View {
public:
    static constexpr double kFadeSeconds = 2;  // QMXRippleFade::kSeconds

    // None for a list without a picture to show.
    static std::unique_ptr<QMXActivityPopupView> make(const QVariantList& activities, const QSizeF& screen,
                                                      const QPointF& centre);
    // Below the intro pages (tag 1024) when they are there, else on top.
    static QMXActivityPopupView* show(std::unique_ptr<QMXActivityPopupView> popup, kit::ui::View& root);
    ~QMXActivityPopupView() override;
    QString className() const override { return QStringLiteral("QMXActivityPopupView"); }

    // removeFromSuper.
    void dismiss();

    kit::ui::ImageView* picture() const { return picture_; }
    kit::ui::Button* goButton() const { return go_; }
    kit::ui::Button* knownButton() const { return known_; }

private:
    QMXActivityPopupView(const QSizeF& screen, const QPointF& centre, const QString& fileAddr);

    kit::ui::ImageView* picture_ = nullptr;
    kit::ui::Button* go_ = nullptr;
    kit::ui::Button* known_ = nullptr;
    bool dismissing_ = false;
    kit::core::WeakPtrFactory<QMXActivityPopupView> weakFactory_{this};
};
