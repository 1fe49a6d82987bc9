#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

#include <QString>

#include <vector>

namespace kit::ui {
class Button;
class Label;
}  // namespace kit::ui
class QWVPasswordTextField;

// The PIN pad: a title bar with the hide key over one of three pads
// (numbers, letters, symbols) whose characters are shuffled anew every time a
// pad is built. Its keys type into the bound field, which keeps the entry.
class QWVSafeKeyboard final : public kit::ui::View {
public:
    struct GridConfig {
        int rowCount = 0;
        int columnCount = 0;
        int hSpace = 0;
        int vSpace = 0;
    };
    struct GridRect {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
    };
    enum KeyKind : long { Letter = 0, Shift = 1, Delete = 2, Digit = 3, Symbol = 4, ToSymbols = 5, ToNumbers = 6, ToLetters = 7 };
    enum class Pad { Numbers, Letters, Symbols };

    static constexpr double kKeyboardHeight = 220;
    static constexpr double kBarHeight = 35;
    static constexpr double kLongPressDuration = double(1.2f);

    explicit QWVSafeKeyboard(QWVPasswordTextField& field);
    ~QWVSafeKeyboard() override;

    static QRectF frameFromGrid(const GridConfig& grid, const GridRect& rect, const QSizeF& size);

    // Builds the three pads with new shuffles and shows the numbers pad;
    // false when the system's random source does not answer (no pad shown).
    bool rebuildPads();
    Pad currentPad() const { return current_; }
    kit::ui::View* padView() const { return padView_; }
    kit::ui::Label* titleLabel() const { return titleLabel_; }
    bool isUpperCase() const { return upper_; }
    // The key on the shown pad with this title, else nullptr.
    kit::ui::Button* keyTitled(const QString& title) const;

private:
    std::unique_ptr<kit::ui::View> buildPad(Pad pad, const QString& characters);
    void replacePad(Pad pad, const QString& characters);
    kit::ui::Button* addKey(kit::ui::View& pad, const GridConfig& grid, const GridRect& rect, const QString& title,
                            KeyKind kind);
    void onKeyTouched(kit::ui::Button& key);
    void switchTo(Pad pad);
    void onShiftInOut();
    void showPad(Pad pad);

    kit::core::WeakPtr<kit::ui::View> field_;
    kit::ui::Label* titleLabel_ = nullptr;
    kit::ui::View* padView_ = nullptr;
    kit::ui::View* pads_[3] = {nullptr, nullptr, nullptr};
    Pad current_ = Pad::Numbers;
    bool upper_ = false;
    std::vector<kit::core::Subscription> targets_;
    kit::core::WeakPtrFactory<QWVSafeKeyboard> weakFactory_{this};
};
