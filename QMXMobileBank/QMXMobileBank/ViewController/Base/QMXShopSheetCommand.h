#pragma once

#include <QString>
#include <QVariantMap>

class QMXBankWebViewController;

// Commands 32 (add to cart) and 33 (buy now) of the bank web screen: the
// product sheet over the application, its confirm handed to the page's
// function of that command, and the sheet taken away on confirm or close.
// The sheet's blocks reach the screen without owning it and run once.
class QMXShopSheetCommand {
public:
    // Slide-out times: 32's confirm, and 33's confirm and both closes.
    static constexpr double kCartConfirmDuration = 2;
    static constexpr double kDuration = 1;

    // 32: the sheet as a quantity picker (a sheet left from a buy-now shows
    // no product here); the page's function gets the quantity text.
    static void addToCart(QMXBankWebViewController& screen, const QString& callback);
    // 33: the sheet filled with the product; the page's function gets the
    // choice as a JSON object {"num", "productId"}. A product whose
    // "skuList" is there but holds no variant opens nothing.
    static void buyNow(QMXBankWebViewController& screen, const QString& callback, const QVariantMap& product);

    // Whether the product can fill a sheet: no "skuList" at all (the sheet
    // then shows no product), or a list whose first entry is an object.
    static bool hasVariants(const QVariantMap& product);
};
