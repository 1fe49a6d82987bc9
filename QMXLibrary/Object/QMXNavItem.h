/*
 * Holds the title or logo of a bar's title area together with colour, font and an image offset.
 * The setters only store values and notify nobody.
 */
#pragma once

#include "QMXLibrary/Object/QMXItem.h"
#include "kit/ui/Image.h"

#include <QColor>
#include <QFont>

// What a bar's title area shows: a title, or a logo when there is no title.
class QMXNavItem : public QMXItem {
public:
    QMXNavItem();
    // Explicit, so that a bare string, or an image below, does not silently turn into an item.
    explicit QMXNavItem(const QString& title);
    explicit QMXNavItem(const kit::ui::Image& img);
    QMXNavItem(const QString& title, const kit::ui::Image& img);

    const QString& title() const { return title_; }
    void setTitle(const QString& t) { title_ = t; }
    const kit::ui::Image& img() const { return img_; }
    void setImg(const kit::ui::Image& i) { img_ = i; }
    const QColor& titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& c) { titleColor_ = c; }
    const QFont& titleFont() const { return titleFont_; }
    void setTitleFont(const QFont& f) { titleFont_ = f; }
    double imgOffset() const { return imgOffset_; }
    void setImgOffset(double o) { imgOffset_ = o; }

private:
    QString title_;
    kit::ui::Image img_;
    // Colour and font have no initialiser here; the default constructor supplies them to the
    // others by delegation.
    QColor titleColor_;
    QFont titleFont_;
    double imgOffset_ = 0;
};
