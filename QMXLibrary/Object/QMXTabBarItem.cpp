/*
 * Builds tab models; the bodies run after the base constructor and so replace its white title
 * colour with grey. Without a highlighted image, imgH() stays default-constructed.
 */
#include "QMXLibrary/Object/QMXTabBarItem.h"

QMXTabBarItem::QMXTabBarItem(const QString& title, const kit::ui::Image& img, const kit::ui::Image& imgHighlighted,
                             qint64 tag)
{
    setTitleColor(Qt::gray);
    setTitleColorH(Qt::red);
    setTitle(title);
    setImg(img);
    setImgH(imgHighlighted);
    setTag(tag);
}

QMXTabBarItem::QMXTabBarItem(const QString& title, const kit::ui::Image& img, qint64 tag)
{
    setTitleColor(Qt::gray);
    setTitleColorH(Qt::white);
    setTitle(title);
    setImg(img);
    setTag(tag);
}
