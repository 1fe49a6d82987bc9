/*
 * Turns the loosely typed dictionary of an alert request into plain texts and flags. Values pass
 * through QMXObject::getValue, and the button titles fall back to built-in texts when empty. The
 * two-button flag is read before the cancel texts, because it decides whether they are filled.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/VYKAlertDO.h"

#include "QMXLibrary/Obj/QMXObject.h"

#include <QVariantMap>

namespace {

QString textOr(const QVariant& value, const QString& fallback)
{
    const QString text = QMXObject::getValue(value);
    return text.isEmpty() ? fallback : text;
}

}  // namespace

void VYKAlertDO::initWithAlertDict(const QVariant& dict)
{
    const QVariantMap d = dict.typeId() == QMetaType::QVariantMap ? dict.toMap() : QVariantMap();
    title_ = QMXObject::getValue(d.value(QStringLiteral("title")));
    msg_ = QMXObject::getValue(d.value(QStringLiteral("msg")));
    // The type is checked as well, since toString() would also turn a boolean true into "true".
    const QVariant two = d.value(QStringLiteral("two_btn"));
    okBtn_ = two.typeId() == QMetaType::QString && two.toString() == QLatin1String("true");
    // The client has no translations: the localized texts are the texts themselves.
    okTitle_ = textOr(d.value(QStringLiteral("ok_text")), QStringLiteral("确定"));
    okFunc_ = QMXObject::getValue(d.value(QStringLiteral("ok_func")));
    cancelBtn_ = false;
    // Cleared first, so that filling the object again with a one-button alert keeps no cancel
    // texts from the earlier one.
    cancelTitle_.reset();
    cancelFunc_.reset();
    if (okBtn_) {
        cancelTitle_ = textOr(d.value(QStringLiteral("cancel_text")), QStringLiteral("取消"));
        cancelFunc_ = QMXObject::getValue(d.value(QStringLiteral("cancel_func")));
    }
    detailAlignment_ = QMXObject::getValue(d.value(QStringLiteral("alignment")));
    detailData_.reset();
    if (d.contains(QStringLiteral("detailAlignment")))
        detailData_ = QMXObject::getValue(d.value(QStringLiteral("detailAlignment")));
}
