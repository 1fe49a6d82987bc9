#pragma once

#include <QImage>
#include <QString>

namespace kit::ui {
class View;
}

namespace kit::host {

// Any view (or a window) as it is shown now, at `scale` pixels per point.
class Snapshot {
public:
    static QImage render(const kit::ui::View& view, double scale = 1);
    // False when the file cannot be written.
    static bool writePng(const kit::ui::View& view, const QString& path, double scale = 1);
};

}  // namespace kit::host
