#include "QMXLibrary/Additions/UIAlertViewBlock.h"

std::shared_ptr<UIAlertViewBlock> UIAlertViewBlock::alertWithTitle(const QString& title, const QString& message,
                                                                   SelectBlock buttonIndex,
                                                                   const QString& cancelButtonTitle,
                                                                   const std::optional<QString>& otherButtonTitles)
{
    kit::core::AlertSpec spec;
    spec.style = kit::core::AlertSpec::Style::Alert;
    spec.title = title;
    spec.message = message;
    spec.cancelButton = cancelButtonTitle;
    if (otherButtonTitles && !otherButtonTitles->isEmpty())
        spec.otherButtons << *otherButtonTitles;
    std::shared_ptr<UIAlertViewBlock> alert(new UIAlertViewBlock(std::move(spec)));
    alert->setSelectBlock(std::move(buttonIndex));
    return alert;
}
