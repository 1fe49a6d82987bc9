#include "QMXLibrary/Additions/UIActionSheetBlock.h"

std::shared_ptr<UIActionSheetBlock> UIActionSheetBlock::actionSheetCancleTitle(const QString& cancelTitle,
                                                                               const QStringList& otherButtonTitles,
                                                                               SelectBlock select)
{
    kit::core::AlertSpec spec;
    spec.style = kit::core::AlertSpec::Style::ActionSheet;
    spec.cancelButton = cancelTitle;
    spec.otherButtons = otherButtonTitles.mid(0, kMaxOtherButtons);
    std::shared_ptr<UIActionSheetBlock> sheet(new UIActionSheetBlock(std::move(spec)));
    sheet->setSelectBlock(std::move(select));
    return sheet;
}
