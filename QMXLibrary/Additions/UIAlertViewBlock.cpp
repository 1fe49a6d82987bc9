/*
 * Packs the texts into an alert request, wraps it in a shared alert object and attaches the tap
 * callback before returning it, so the callback is in place by the time a caller can show the
 * alert.
 */
#include "QMXLibrary/Additions/UIAlertViewBlock.h"

std::shared_ptr<UIAlertViewBlock> UIAlertViewBlock::alertWithTitle(const QString& title, const QString& message,
                                                                   SelectBlock buttonIndex,
                                                                   const QString& cancelButtonTitle,
                                                                   const std::optional<QString>& otherButtonTitles)
{
    kit::core::AlertSpec request;
    request.style = kit::core::AlertSpec::Style::Alert;
    request.title = title;
    request.message = message;
    request.cancelButton = cancelButtonTitle;
    // A missing title and an empty one both leave the cancel button alone.
    if (otherButtonTitles && !otherButtonTitles->isEmpty())
        request.otherButtons << *otherButtonTitles;
    std::shared_ptr<UIAlertViewBlock> alert(new UIAlertViewBlock(std::move(request)));
    // Despite its name, `buttonIndex` is the callback, not a number.
    alert->setSelectBlock(std::move(buttonIndex));
    return alert;
}
