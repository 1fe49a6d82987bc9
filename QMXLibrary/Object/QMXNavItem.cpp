/*
 * Builds title-area models; the other constructors delegate to the default one, so white and size
 * 21 hold before title or logo are stored.
 */
#include "QMXLibrary/Object/QMXNavItem.h"

#include "kit/ui/Types.h"

QMXNavItem::QMXNavItem() : titleColor_(Qt::white), titleFont_(kit::ui::systemFont(21)) {}

QMXNavItem::QMXNavItem(const QString& title) : QMXNavItem() { title_ = title; }

QMXNavItem::QMXNavItem(const kit::ui::Image& img) : QMXNavItem() { img_ = img; }

QMXNavItem::QMXNavItem(const QString& title, const kit::ui::Image& img) : QMXNavItem()
{
    title_ = title;
    img_ = img;
}
