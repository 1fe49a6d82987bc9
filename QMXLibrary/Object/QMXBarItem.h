/*
 * Stores the look of a bar button or tab as plain values, with a normal and a highlighted variant
 * of the image, background image and title colour. Setters only store and notify nobody, so a
 * change does not by itself reach a view that has already read the item.
 */
#pragma once

#include "QMXLibrary/Object/QMXItem.h"
#include "kit/ui/Image.h"
#include "kit/ui/Types.h"

#include <QColor>
#include <QFont>

// What a bar button or a tab shows: title, images per state, colours, font.
class QMXBarItem : public QMXItem {
public:
    QMXBarItem();

    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    const QString& title() const { return title_; }
    void setTitle(const QString& t) { title_ = t; }
    // The getters return references into the item: they must not outlive it, and they show later
    // changes.
    const kit::ui::Image& img() const { return img_; }
    void setImg(const kit::ui::Image& i) { img_ = i; }
    const kit::ui::Image& imgH() const { return imgH_; }
    void setImgH(const kit::ui::Image& i) { imgH_ = i; }
    const kit::ui::Image& imgBg() const { return imgBg_; }
    void setImgBg(const kit::ui::Image& i) { imgBg_ = i; }
    const kit::ui::Image& imgBgH() const { return imgBgH_; }
    void setImgBgH(const kit::ui::Image& i) { imgBgH_ = i; }
    const QColor& titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& c) { titleColor_ = c; }
    const QColor& titleColorH() const { return titleColorH_; }
    void setTitleColorH(const QColor& c) { titleColorH_ = c; }
    const QFont& titleFont() const { return titleFont_; }
    void setTitleFont(const QFont& f) { titleFont_ = f; }
    const kit::ui::EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const kit::ui::EdgeInsets& i) { contentInset_ = i; }

private:
    bool enabled_ = true;
    QString title_;
    kit::ui::Image img_;
    kit::ui::Image imgH_;
    kit::ui::Image imgBg_;
    kit::ui::Image imgBgH_;
    // Both colours and the font get their values in the constructor; another constructor would
    // have to set them too.
    QColor titleColor_;
    QColor titleColorH_;
    QFont titleFont_;
    kit::ui::EdgeInsets contentInset_;
};
