/*
 * Builds an action sheet request from the given titles and hands it, with the select callback, to
 * a new object returned under shared ownership.
 */
#include "QMXLibrary/Additions/UIActionSheetBlock.h"

std::shared_ptr<UIActionSheetBlock> UIActionSheetBlock::actionSheetCancleTitle(const QString& cancelTitle,
                                                                               const QStringList& otherButtonTitles,
                                                                               SelectBlock select)
{
    kit::core::AlertSpec request;
    request.style = kit::core::AlertSpec::Style::ActionSheet;
    request.cancelButton = cancelTitle;
    // A shorter list passes whole; titles past kMaxOtherButtons are dropped without notice.
    request.otherButtons = otherButtonTitles.mid(0, kMaxOtherButtons);
    std::shared_ptr<UIActionSheetBlock> sheet(new UIActionSheetBlock(std::move(request)));
    sheet->setSelectBlock(std::move(select));
    return sheet;
}
