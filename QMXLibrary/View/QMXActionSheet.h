#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

#include <memory>

// The library's bottom sheet: slides its content up from below the key
// window's bottom edge over a dimmed veil; a tap on the veil dismisses it.
// While shown, the window owns the sheet and the veil; the slide out at
// dismissal ends with both removed (and destroyed).
class QMXActionSheet : public kit::ui::View {
public:
    static constexpr double kSlideSeconds = 0.2;

    // initWithSubview: the sheet takes the content's frame.
    explicit QMXActionSheet(std::unique_ptr<kit::ui::View> content);
    ~QMXActionSheet() override;
    QString className() const override { return QStringLiteral("QMXActionSheet"); }

    // Takes the view's frame and adds the view.
    void addView(std::unique_ptr<kit::ui::View> view);

    // Presents the sheet over the key window; nullptr (and the sheet is
    // destroyed) when there is no key window.
    static QMXActionSheet* show(std::unique_ptr<QMXActionSheet> sheet);
    // A sheet already in the key window only becomes visible again.
    void show();
    void dismissModalView();

    bool visible() const { return visible_; }
    kit::ui::View* veil() const { return veil_.get(); }
    kit::core::WeakPtr<QMXActionSheet> weakSheet() { return weakFactory_.getWeakPtr(); }

private:
    void present(kit::ui::View& window);

    bool visible_ = false;
    bool leaving_ = false;
    kit::core::WeakPtr<kit::ui::View> veil_;
    kit::core::WeakPtrFactory<QMXActionSheet> weakFactory_{this};
};
