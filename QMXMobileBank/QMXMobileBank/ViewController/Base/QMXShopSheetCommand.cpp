/*
 * Puts up the screen's shopping sheet for two page commands and carries the user's answer back to
 * the page. Each command fetches the sheet from the screen and gives it fresh blocks through
 * setBlocks. A confirm calls the page's function and then takeAway, while a close goes straight to
 * takeAway.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXShopSheetCommand.h"

#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shoppingAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Animation/QMX_YRTAnimation.h"
#include "kit/core/WeakPtr.h"

#include <QVariantList>

#include <optional>

namespace {

// Quantity sends the "num" text alone; Choice sends the whole result map as JSON.
enum class Answer { Quantity, Choice };

// Off the bottom and out of the screen's hands. The blocks go first: a tap
// while the sheet slides away reaches no page.
void takeAway(QMXBankWebViewController& screen, shoppingAlert& sheet, double duration)
{
    sheet.setSAlertFinsih({});
    sheet.setSAClose({});
    QMX_YRTAnimation::moveAnimation(sheet, 0, duration);
    // The screen forgets the sheet only if it still holds this one, so a different sheet set since
    // then stays registered.
    if (screen.SAlert() == &sheet)
        screen.setSAlert(nullptr);
}

// The callback is this command's own: a later command's callMethod does not
// redirect the sheet's answer.
void setBlocks(QMXBankWebViewController& screen, shoppingAlert& sheet, const QString& callback, Answer answer)
{
    kit::core::WeakPtr<QMXBankWebViewController> weak = screen.weakBankScreen();
    kit::core::WeakPtr<kit::ui::View> weakSheet = sheet.weak();
    sheet.setSAlertFinsih([weak, weakSheet, callback, answer](const QVariantMap& result) {
        QMXBankWebViewController* self = weak.get();
        auto* shown = static_cast<shoppingAlert*>(weakSheet.get());
        if (!self || !shown)
            return;
        // With no callback name the page hears nothing, but the sheet still leaves.
        if (!callback.isEmpty()) {
            if (answer == Answer::Quantity) {
                self->evalJs(QMXBaseWebViewController::callbackCall(
                    callback, {result.value(QStringLiteral("num")).toString()}));
            } else if (const std::optional<QString> json = QMXJSON::JSONRepresentation(result)) {
                self->evalJs(QMXBaseWebViewController::callbackJsonCall(callback, *json));
            }
        }
        // This stays the last step: takeAway empties the block that is running here, so its
        // captures must not be used afterwards.
        takeAway(*self, *shown,
                 answer == Answer::Quantity ? QMXShopSheetCommand::kCartConfirmDuration : QMXShopSheetCommand::kDuration);
    });
    sheet.setSAClose([weak, weakSheet] {
        QMXBankWebViewController* self = weak.get();
        auto* shown = static_cast<shoppingAlert*>(weakSheet.get());
        if (self && shown)
            takeAway(*self, *shown, QMXShopSheetCommand::kDuration);
    });
}

}  // namespace

void QMXShopSheetCommand::addToCart(QMXBankWebViewController& screen, const QString& callback)
{
    shoppingAlert* sheet = screen.shareshoppingAlert();
    if (!sheet)
        return;
    sheet->clearContent();
    setBlocks(screen, *sheet, callback, Answer::Quantity);
}

void QMXShopSheetCommand::buyNow(QMXBankWebViewController& screen, const QString& callback, const QVariantMap& product)
{
    // Tested before the sheet is fetched, so a refused product leaves the screen as it was.
    if (!hasVariants(product))
        return;
    shoppingAlert* sheet = screen.shareshoppingAlert();
    if (!sheet)
        return;
    setBlocks(screen, *sheet, callback, Answer::Choice);
    sheet->initScrollView(product);
}

bool QMXShopSheetCommand::hasVariants(const QVariantMap& product)
{
    const auto found = product.constFind(QStringLiteral("skuList"));
    if (found == product.constEnd())
        return true;
    if (found->typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList skus = found->toList();
    // Only the first entry is examined: [{}] passes, while [] and ["a"] fail.
    return !skus.isEmpty() && skus.first().typeId() == QMetaType::QVariantMap;
}
