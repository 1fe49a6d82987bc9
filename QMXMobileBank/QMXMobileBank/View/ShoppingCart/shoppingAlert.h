#pragma once

#include "kit/core/Subscription.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/View.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::net {
class Exchange;
}
namespace kit::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class TextField;
}  // namespace kit::ui
class shop_select_button;

// The product sheet of the shop pages: the customer picks one value per
// attribute, sees the stock of that variant, sets a quantity and confirms.
// It slides up from below the screen when loaded; the owner adds it over the
// application, takes the result through SAlertFinsih and moves it away.
//
// The chosen variant (the SKU entry whose "attributes" equal the selection
// key, else the one chosen before, at first the first entry) gives the price
// and stock shown, the quantity limit and the product id reported. The quantity stays
// within [1, stock] once the sheet knows a stock; an unfilled sheet (a plain
// quantity picker) has no upper limit.
class shoppingAlert : public kit::ui::View, public kit::ui::TextFieldDelegate {
public:
    using FinishBlock = std::function<void(const QVariantMap& result)>;
    using CloseBlock = std::function<void()>;

    // The sheet as its interface resource lays it out, awakened: just below
    // the screen and sliding up.
    static std::unique_ptr<shoppingAlert> loadFromNib();

    explicit shoppingAlert(const QRectF& frame);
    ~shoppingAlert() override;
    QString className() const override { return QStringLiteral("shoppingAlert"); }

    void awakeFromNib();
    // Fills the sheet from the product dictionary of a page; a sheet filled
    // before is cleared first.
    void initScrollView(const QVariantMap& product);
    // Back to what the resource shows: no rows, no product, quantity "1".
    void clearContent();

    void OnClock(shop_select_button& sender);
    void addAct();
    void cutAdd();
    void sureAct();
    void closeAct();
    bool textFieldShouldReturn(kit::ui::TextField& field) override;

    // --- outlets ---
    kit::ui::ImageView* picture() const { return picture_; }
    kit::ui::Label* name() const { return name_; }
    kit::ui::Label* price() const { return price_; }
    kit::ui::ScrollView* AttributeScrollView() const { return scroll_; }
    kit::ui::Button* cutBtn() const { return cutBtn_; }
    kit::ui::TextField* numtextFiled() const { return numtextFiled_; }
    kit::ui::Button* addBtn() const { return addBtn_; }
    kit::ui::Button* sureBtn() const { return sureBtn_; }
    kit::ui::Button* closeBtn() const { return closeBtn_; }
    kit::ui::Label* stockLabel() const { return stockLabel_; }
    kit::ui::Label* haveSelectLabel() const { return haveSelectLabel_; }

    // --- state ---
    const QVariantMap& totalDict() const { return totalDict_; }
    const QString& productID() const { return productID_; }
    // The quantity limit; none while the sheet knows no stock.
    std::optional<qint64> stock() const { return stock_; }
    const std::vector<shop_select_button*>& buttonArr() const { return buttonArr_; }
    // The chosen value of each row, at the row's index (none for a row
    // without values).
    const std::vector<shop_select_button*>& defaultSecleceButtonArr() const { return defaultSelection_; }
    const QStringList& titleArr() const { return titleArr_; }
    const QRectF& oldRect() const { return oldRect_; }
    // The selection key of the chosen values ("11:101;12:205"); none while a
    // row has no value.
    std::optional<QString> selectionKey() const;

    void setSAlertFinsih(FinishBlock block) { finish_ = std::move(block); }
    void setSAClose(CloseBlock block) { close_ = std::move(block); }

    // "￥" and the decimal value rounded half away from zero to two places;
    // a number, or a text read as a C-locale decimal prefix ("" and
    // non-numbers are 0).
    static QString priceText(const QVariant& markPrice);

private:
    void buildFromResource();
    void addRow(int row, const QVariantMap& attribute);
    void refreshSelectionLabel(const QString& prefix);
    std::optional<QVariantMap> matchedVariant() const;
    void chooseVariant(const QVariantMap& entry);
    void loadPhoto(const QString& path);
    qint64 clamped(qint64 quantity) const;
    qint64 quantity() const;
    void showQuantity(qint64 q);

    kit::ui::ImageView* picture_ = nullptr;
    kit::ui::Label* name_ = nullptr;
    kit::ui::Label* price_ = nullptr;
    kit::ui::ScrollView* scroll_ = nullptr;
    kit::ui::Button* cutBtn_ = nullptr;
    kit::ui::TextField* numtextFiled_ = nullptr;
    kit::ui::Button* addBtn_ = nullptr;
    kit::ui::Button* sureBtn_ = nullptr;
    kit::ui::Button* closeBtn_ = nullptr;
    kit::ui::Label* stockLabel_ = nullptr;
    kit::ui::Label* haveSelectLabel_ = nullptr;

    // What the resource shows, for clearContent().
    QRectF nibPictureFrame_;
    QString nibName_, nibPrice_, nibStock_, nibSelection_;

    QVariantMap totalDict_;
    QString productID_;
    std::optional<qint64> stock_;
    std::vector<shop_select_button*> buttonArr_;
    std::vector<shop_select_button*> defaultSelection_;
    std::vector<kit::ui::View*> rowViews_;
    QStringList titleArr_;
    QRectF oldRect_;
    FinishBlock finish_;
    CloseBlock close_;
    std::vector<kit::core::Subscription> outletTargets_;
    std::vector<kit::core::Subscription> valueTargets_;
    std::unique_ptr<kit::net::Exchange> photo_;
    QByteArray photoData_;
};
