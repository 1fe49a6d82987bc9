#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuSheetDelegate.h"
#include "QMXLibrary/View/QMXView.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"

#include <optional>
#include <vector>

namespace kit::ui {
class Button;
}

// The bottom sheet of a page's action menu: a button per entry, a cancel
// button, and a light shield over the rest of the screen.
class QMXActiveMenuSheet : public QMXView {
public:
    static constexpr double kRowPitch = 50;
    static constexpr double kButtonX = 21;
    static constexpr double kButtonWidth = 278;
    static constexpr double kButtonHeight = 45;

    QMXActiveMenuSheet();
    ~QMXActiveMenuSheet() override;
    QString className() const override { return QStringLiteral("QMXActiveMenuSheet"); }

    // Reads the entries from a JSON list text and lays the sheet out again;
    // a text that is not a readable list leaves the cancel button only.
    void setActiveMenu(const QString& json);
    void initMenuView();

    const std::optional<QMXActiveMenuDO>& menuDO() const { return menuDO_; }
    QMXActiveMenuSheetDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(QMXActiveMenuSheetDelegate* d) { delegate_ = d ? d->delegateWeakPtr() : nullptr; }
    const QString& selectedFuncName() const { return selectedFuncName_; }
    kit::ui::View* shieldView() const { return shieldView_; }
    // The entry buttons (tags 0..n-1), then the cancel button (tag n).
    const std::vector<kit::ui::Button*>& buttons() const { return buttons_; }

    void menuBtnPressed(kit::ui::Button& sender);
    void cancleBtnPressed(kit::ui::Button& sender);

    void setShowPosition();
    void setHiddenPosition();
    void showShieldView();
    void hiddenShieldView();

    kit::core::WeakPtr<QMXActiveMenuSheet> weakSheet() { return weakFactory_.getWeakPtr(); }

private:
    int entryCount() const;

    std::optional<QMXActiveMenuDO> menuDO_;
    kit::core::WeakPtr<QMXActiveMenuSheetDelegate> delegate_;
    QString selectedFuncName_;
    kit::ui::View* shieldView_ = nullptr;
    std::vector<kit::ui::Button*> buttons_;
    std::vector<kit::core::Subscription> taps_;
    kit::core::WeakPtrFactory<QMXActiveMenuSheet> weakFactory_{this};
};
