/*
 * Declares a reusable merchant row whose picture and labels are filled from outside through the
 * accessors. The sizes of the distance line and the picture can be changed per row, and
 * layoutSubviews turns them into frames.
 */
#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class ImageView;
class Label;
}  // namespace kit::ui

// A row of the merchant search: picture, name, phone and address, distance.
class QMXShopCell : public kit::ui::TableViewCell {
public:
    // The constructor passes this to the base cell, so a lookup for a reusable row must use the
    // same text.
    static constexpr const char* kIdentifier = "QMXShopCellIdentifier";
    static constexpr double kDistanceHeight = 21;
    static constexpr double kImageWidth = 80;

    QMXShopCell();
    QString className() const override { return QStringLiteral("QMXShopCell"); }

    kit::ui::ImageView* imageShop() const { return imageShop_; }
    kit::ui::Label* lbShopName() const { return lbShopName_; }
    kit::ui::Label* lbAddress() const { return lbAddress_; }
    kit::ui::Label* lbDistance() const { return lbDistance_; }
    // The distance line's and the picture's sizes (their constraints).
    double distanceLbHeight() const { return distanceHeight_; }
    void setDistanceLbHeight(double h);
    double imageWidth() const { return imageWidth_; }
    void setImageWidth(double w);

    void layoutSubviews() override;

private:
    // The constructor sets these four pointers, and the content view owns what they point to, so
    // they must not be deleted here.
    kit::ui::ImageView* imageShop_ = nullptr;
    kit::ui::Label* lbShopName_ = nullptr;
    kit::ui::Label* lbAddress_ = nullptr;
    kit::ui::Label* lbDistance_ = nullptr;
    // Change the two sizes through their setters, because a direct write would not request a new
    // layout.
    double distanceHeight_ = kDistanceHeight;
    double imageWidth_ = kImageWidth;
};
