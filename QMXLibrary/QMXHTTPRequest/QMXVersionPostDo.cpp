/*
 * Builds the JSON body of the version check. The constructor takes the application version and the
 * theme entry name once; toJson writes whatever the two fields hold when it is called, so a setter
 * used in between takes effect.
 */
#include "QMXLibrary/QMXHTTPRequest/QMXVersionPostDo.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/Device.h"
#include "kit/core/Paths.h"

#include <QDir>

QMXVersionPostDo::QMXVersionPostDo() : versionid_(QMXUtil::GetAppVersion()), picFileName_(getZipName()) {}

QString QMXVersionPostDo::getZipName()
{
    QDir documents(kit::core::Paths::documents());
    const QString folder = documents.filePath(QStringLiteral("ThemeZip"));
    documents.mkpath(QStringLiteral("ThemeZip"));
    // Hidden entries and folders count too. Sorting by name makes the pick repeatable: "a.zip" and
    // "b.zip" give "a.zip", or "b.zip" in the simulator case below.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    if (names.isEmpty())
        return QStringLiteral("");
    if (kit::core::Device::profile().model == QLatin1String("iPad Simulator") && names.size() == 2)
        return names.at(1);
    return names.first();
}

QString QMXVersionPostDo::toJson() const
{
    QVariantMap body{{QStringLiteral("version"), versionid_}, {QStringLiteral("fileName"), picFileName_}};
    // A failed conversion gives a null string.
    return QMXJSON::JSONRepresentation(body).value_or(QString());
}

QVariantMap QMXVersionPostDo::toDict() const
{
    QVariantMap dict;
    putField(dict, QStringLiteral("_versionid"), versionid_);
    putField(dict, QStringLiteral("_picFileName"), picFileName_);
    return dict;
}
