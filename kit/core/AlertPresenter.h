#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kit::core {

// An alert or action sheet as the system asks for it. Button indices follow
// the phone's numbering: alerts put the cancel button (when given) at 0 and
// the others after it; sheets number the destructive button, the others,
// then the cancel button last.
struct AlertSpec {
    enum class Style { Alert, ActionSheet };
    Style style = Style::Alert;
    QString title;
    QString message;
    QString cancelButton;       // empty: none
    QString destructiveButton;  // sheets only; empty: none
    QStringList otherButtons;

    QStringList buttonTitles() const;
    int cancelButtonIndex() const;  // -1 when there is none
    int indexOf(const QString& buttonTitle) const;
};

// Alerts never block: they are shown and report the tapped index later.
class AlertPresenter {
public:
    using TapHandler = std::function<void(int buttonIndex)>;
    virtual ~AlertPresenter() = default;
    // Answers an id for dismiss().
    virtual int present(const AlertSpec& alert, TapHandler onTap) = 0;
    virtual void dismiss(int id) = 0;

    // The window installs its presenter; without one (headless runs) alerts are
    // taken and never answered. nullptr restores that default.
    static AlertPresenter& shared();
    static void setShared(std::unique_ptr<AlertPresenter> presenter);
};

}  // namespace kit::core
