/*
 * Saves pictures as PNG files in one folder; a view is rendered first and then takes the same path
 * as an image.
 */
#include "tests/support/Screens.h"

#include "kit/host/Snapshot.h"

#include <QDir>
#include <QRegularExpression>

namespace qmxtest {

QString Screens::folder()
{
    const QString dir = QStringLiteral(QMX_SCREENS_DIR);
    QDir().mkpath(dir);
    return dir;
}

bool Screens::write(const QImage& picture, const QString& name)
{
    // Refuses an empty name, a dot or a slash, so the file stays in folder().
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (picture.isNull() || !valid.match(name).hasMatch())
        return false;
    return picture.save(QDir(folder()).filePath(name + QStringLiteral(".png")), "PNG");
}

bool Screens::write(const kit::ui::View& view, const QString& name, double scale)
{
    return write(kit::host::Snapshot::render(view, scale), name);
}

}  // namespace qmxtest
