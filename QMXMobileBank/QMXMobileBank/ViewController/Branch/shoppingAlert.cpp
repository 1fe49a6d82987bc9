/*
 * Keeps a product and a quantity field, and hands the choice to the callbacks when the sheet is
 * confirmed or closed.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Branch/shoppingAlert.h"

#include "kit/ui/TextField.h"

#include <QVariantList>

std::unique_ptr<shoppingAlert> shoppingAlert::loadFromNib()
{
    return std::make_unique<shoppingAlert>();
}

shoppingAlert::shoppingAlert() : QMXView(QRectF(0, 0, 320, kHeight))
{
    auto field = std::make_unique<kit::ui::TextField>(QRectF(10, 10, 60, 30));
    field->setText(QStringLiteral("1"));
    numtextFiled_ = add(std::move(field));
}

void shoppingAlert::initScrollView(const QVariantMap& product)
{
    product_ = product;
}

void shoppingAlert::confirm()
{
    // The quantity goes out as the field's text, "1" if nobody changed it, with no check for a
    // number.
    QVariantMap result{{QStringLiteral("num"), numtextFiled_->text()}};
    const QVariantList skus = product_.value(QStringLiteral("skuList")).toList();
    if (!skus.isEmpty() && skus.front().toMap().contains(QStringLiteral("productId")))
        result.insert(QStringLiteral("productId"), skus.front().toMap().value(QStringLiteral("productId")));
    // Run through a copy, so the callable survives if the callback replaces finish_ or destroys
    // this sheet.
    const FinishBlock block = finish_;
    if (block)
        block(result);
}

void shoppingAlert::close()
{
    const CloseBlock block = close_;
    if (block)
        block();
}
