/*
 * Lays a view out, paints its layer into an image and can save that as PNG.
 */
#include "kit/host/Snapshot.h"

#include "kit/ui/LayerRenderer.h"
#include "kit/ui/View.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace kit::host {

QImage Snapshot::render(const kit::ui::View& view, double scale)
{
    // Pending layout has to be settled first, or the image would show old frames.
    const_cast<kit::ui::View&>(view).layoutTree();
    return kit::ui::LayerRenderer::image(view.layer(), scale);
}

bool Snapshot::writePng(const kit::ui::View& view, const QString& path, double scale)
{
    const QImage img = render(view, scale);
    if (img.isNull())
        return false;
    // A folder that cannot be made shows up as a failed save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path, "PNG");
}

}  // namespace kit::host
