/*
 * Reuses the menu cell's layout, hiding the icon and moving the title to x = 15 with its size and
 * height unchanged.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/ContactCell.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

ContactCell::ContactCell(double width) : RootCellMenuCell(width, kIdentifier)
{
    imgViewIcon()->setHidden(true);
    QRectF title = lbTitle()->frame();
    title.moveLeft(15);
    lbTitle()->setFrame(title);
}

ContactCell::~ContactCell() = default;
