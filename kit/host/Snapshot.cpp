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
    const QSizeF s = view.bounds().size();
    const int w = std::max(1, static_cast<int>(std::ceil(s.width() * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(s.height() * scale)));
    if (static_cast<qint64>(w) * h > 64LL * 1024 * 1024)
        return {};  // refuse absurd sizes rather than allocate them
    const_cast<kit::ui::View&>(view).layoutTree();
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::TextAntialiasing);
    kit::ui::LayerRenderer::renderContents(p, view.layer());
    p.end();
    return img;
}

bool Snapshot::writePng(const kit::ui::View& view, const QString& path, double scale)
{
    const QImage img = render(view, scale);
    if (img.isNull())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path, "PNG");
}

}  // namespace kit::host
