/*
 * Reads and writes share texts as entries of one user-defaults dictionary, giving "" for a value
 * that is not text.
 */
#include "QMXMobileBank/Share/Util/QMXShareTexts.h"

#include "kit/core/UserDefaults.h"

#include <QVariantMap>

QString QMXShareTexts::text(const QString& templateId)
{
    const QVariant value = kit::core::UserDefaults::standard().dictionary(QLatin1String(kDefaultsKey)).value(templateId);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void QMXShareTexts::setText(const QString& templateId, const QString& content)
{
    if (templateId.isEmpty())
        return;
    kit::core::UserDefaults& defaults = kit::core::UserDefaults::standard();
    // The whole dictionary is written back with one entry changed, so the other ids keep their
    // texts.
    QVariantMap texts = defaults.dictionary(QLatin1String(kDefaultsKey));
    texts.insert(templateId, content);
    defaults.set(QLatin1String(kDefaultsKey), texts);
}
