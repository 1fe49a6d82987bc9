#pragma once

#include "kit/ui/View.h"

namespace kit::ui {

class ImageView;
class Label;

// A row of a table: a content view with an optional image, text and detail
// labels (made on first use), selection, and a reuse identifier.
class TableViewCell : public View {
public:
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class Accessory { None, DisclosureIndicator, Checkmark };
    explicit TableViewCell(const QString& reuseIdentifier = QString());
    ~TableViewCell() override;
    QString className() const override { return QStringLiteral("UITableViewCell"); }

    QString reuseIdentifier() const { return reuseId_; }
    View* contentView() const { return content_; }
    Label* textLabel();
    Label* detailTextLabel();
    ImageView* imageView();
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle s);
    Accessory accessoryType() const { return accessory_; }
    void setAccessoryType(Accessory a);
    // Called before the table hands the cell out again.
    virtual void prepareForReuse();
    // The table sets the line drawn along the bottom edge.
    void setSeparator(bool shown, const QColor& colour);

    void layoutSubviews() override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    QString reuseId_;
    View* content_ = nullptr;
    Label* text_ = nullptr;
    Label* detail_ = nullptr;
    ImageView* image_ = nullptr;
    bool selected_ = false;
    bool highlighted_ = false;
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    Accessory accessory_ = Accessory::None;
    bool separator_ = false;
    QColor separatorColor_;
};

}  // namespace kit::ui
