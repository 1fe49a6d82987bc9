/*
 * Works out the button numbering of alerts and sheets and holds the process-wide presenter. The
 * titles are listed in index order by buttonTitles(), and the index lookups follow that same
 * order, so a change there must be matched in cancelButtonIndex().
 */
#include "kit/core/AlertPresenter.h"

namespace kit::core {

QStringList AlertSpec::buttonTitles() const
{
    QStringList titles;
    if (style == Style::Alert) {
        if (!cancelButton.isEmpty())
            titles << cancelButton;
        titles << otherButtons;
    } else {
        if (!destructiveButton.isEmpty())
            titles << destructiveButton;
        titles << otherButtons;
        if (!cancelButton.isEmpty())
            titles << cancelButton;
    }
    return titles;
}

int AlertSpec::cancelButtonIndex() const
{
    if (cancelButton.isEmpty())
        return -1;
    // A sheet with a destructive button, two others and a cancel button has 4 titles, so cancel is
    // 3.
    return style == Style::Alert ? 0 : static_cast<int>(buttonTitles().size()) - 1;
}

// Gives the first match when titles repeat, and -1 when the title is absent.
int AlertSpec::indexOf(const QString& buttonTitle) const
{
    return static_cast<int>(buttonTitles().indexOf(buttonTitle));
}

namespace {
// Headless runs: alerts are taken and never answered.
class UnansweredAlertPresenter final : public AlertPresenter {
public:
    int present(const AlertSpec&, TapHandler) override { return nextId_++; }
    void dismiss(int) override {}

private:
    int nextId_ = 1;
};

std::unique_ptr<AlertPresenter>& slot()
{
    static std::unique_ptr<AlertPresenter> presenter = std::make_unique<UnansweredAlertPresenter>();
    return presenter;
}
}  // namespace

AlertPresenter& AlertPresenter::shared()
{
    return *slot();
}

void AlertPresenter::setShared(std::unique_ptr<AlertPresenter> presenter)
{
    // The previous presenter is destroyed here, so a reference obtained earlier from shared() must
    // not be used afterwards.
    slot() = presenter ? std::move(presenter) : std::make_unique<UnansweredAlertPresenter>();
}

}  // namespace kit::core
