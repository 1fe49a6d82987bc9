/*
 * Draws a small rounded button in one of two looks, chosen or plain, with showSelected as the one
 * place that sets the colours.
 */
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shop_select_button.h"

#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Types.h"

#include <QColor>
#include <QFont>

namespace {
const QColor kChosenBackground(255, 77, 34);
const QColor kPlainTitle(145, 148, 153);
const QColor kBorder(229, 229, 229);
}  // namespace

shop_select_button::shop_select_button(const QRectF& frame) : kit::ui::Button(frame)
{
    titleLabel()->setFont(kit::ui::fontNamed(QStringLiteral("Arial"), 11));
    layer().setMasksToBounds(true);
    layer().setBorderColor(kBorder);
    layer().setBorderWidth(1);
    layer().setCornerRadius(3);
    // Gives a new button its plain colours, which the lines above leave unset, and brings
    // showsSelected_ in step with them.
    showSelected(false);
}

void shop_select_button::showSelected(bool selected)
{
    showsSelected_ = selected;
    setTitleColor(selected ? QColor(Qt::white) : kPlainTitle);
    setBackgroundColor(selected ? kChosenBackground : QColor(Qt::white));
    layer().setBorderWidth(selected ? 0 : 1);
}
