/*
 * Presents a full-screen picker, either a scrolling grid of album thumbnails or a live camera
 * picture, and turns the user's choice into a callback. viewDidLoad builds one of the two bodies
 * and then the bar with the cancel button. Thumbnail taps and the shutter both end in finish,
 * which chooses between the pick and the failure handler. Camera frames flow from viewWillAppear
 * until viewDidDisappear, and the latest one stays in liveFrame_ for the shutter. A frame feed has
 * to be set before the view appears, or nothing starts until the next appearance.
 */
#include "kit/services/PhotoPickerController.h"

#include "kit/services/PickerBar.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace kit::services {

using kit::ui::Button;
using kit::ui::ControlEvent;
using kit::ui::ImageView;
using kit::ui::Label;

namespace {
constexpr double kBarHeight = PickerBar::kHeight;
constexpr double kGap = 4;
constexpr int kThumbPixels = 150;

// Checks file size and pixel count before decoding, so an oversized picture is refused without its
// pixels being loaded. A null image stands for every refusal or decoding error; a thumbSide of 0
// keeps the full size.
QImage readBounded(const QString& path, int thumbSide)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > PhotoPickerController::kMaxPictureBytes)
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The product is taken in 64 bits because two large ints could overflow. 10000 x 5000 is
    // exactly the limit and passes; 10000 x 5001 is refused.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > PhotoPickerController::kMaxPixels)
        return {};
    // Fits the picture in a square without distorting it: 4000 x 3000 becomes 150 x 112 for a side
    // of 150. Smaller pictures are enlarged the same way.
    if (thumbSide > 0)
        reader.setScaledSize(size.scaled(thumbSide, thumbSide, Qt::KeepAspectRatio));
    return reader.read();
}
}  // namespace

PhotoPickerController::PhotoPickerController(Source source, QString folder, Texts texts)
    : source_(source), folder_(std::move(folder)), texts_(std::move(texts))
{
}

PhotoPickerController::~PhotoPickerController() = default;

QStringList PhotoPickerController::pictureFiles(const QString& folder)
{
    // QDir takes an empty path as the working directory, whose pictures would otherwise be listed.
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList files;
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                    QStringLiteral("*.jpeg")},
                                                   QDir::Files | QDir::Readable, QDir::Name)) {
        QImageReader reader(info.filePath());
        reader.setDecideFormatFromContent(true);
        // canRead does not decode the whole picture, so a file with damaged contents can still be
        // listed; picking it then ends in the failure handler.
        if (reader.canRead() && info.size() <= kMaxPictureBytes)
            files.append(info.filePath());
    }
    return files;
}

QImage PhotoPickerController::readPicture(const QString& path)
{
    return readBounded(path, 0);
}

QImage PhotoPickerController::editedPicture(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const int side = std::min(picture.width(), picture.height());
    // Splits the surplus evenly: a 400 x 300 picture gives a side of 300 cut from x = 50, y = 0.
    // An odd surplus rounds the offset down.
    return picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
}

void PhotoPickerController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::black);
    if (source_ == Source::Camera)
        buildCamera();
    else
        buildGrid();
    buildBar();
}

void PhotoPickerController::viewWillAppear(bool /*animated*/)
{
    // A held subscription means the feed is already running, so a repeated appearance does not
    // start a second one.
    if (source_ != Source::Camera || !feed_ || frames_)
        return;
    auto weak = weakFactory_.getWeakPtr();
    // The observer holds a weak pointer because the feed, not this controller, decides how long
    // the function is kept.
    frames_ = feed_([weak](const QImage& frame) {
        PhotoPickerController* self = weak.get();
        if (!self || frame.isNull())
            return;
        self->liveFrame_ = frame;
        if (self->live_)
            self->live_->setImage(kit::ui::Image(frame));
    });
}

void PhotoPickerController::viewDidDisappear(bool /*animated*/)
{
    // Dropping the handle ends the feed and leaves frames_ empty, which lets the next
    // viewWillAppear subscribe again.
    frames_.reset();
}

void PhotoPickerController::buildBar()
{
    auto bar = std::make_unique<PickerBar>(view()->bounds().width(), texts_.title);
    bar->addButton(PickerBar::Side::Right, texts_.cancel, [weak = weakFactory_.getWeakPtr()] {
        if (auto* self = weak.get())
            self->cancel();
    });
    view()->addSubview(std::move(bar));
}

void PhotoPickerController::buildGrid()
{
    view()->setBackgroundColor(Qt::white);
    // Each thumbnail's tap carries an index into this list, so the list must keep its order while
    // the grid exists.
    items_ = pictureFiles(folder_);
    const QRectF bounds = view()->bounds();
    auto scroll = std::make_unique<kit::ui::ScrollView>(
        QRectF(0, kBarHeight, bounds.width(), std::max(0.0, bounds.height() - kBarHeight)));
    // There is a gap on both sides of each column. At width 320 the side is (320 - 4 * 5) / 4 =
    // 75, and item 5 sits in column 1, row 1, at x = y = 4 + 79 = 83.
    const double side = (bounds.width() - kGap * (kColumns + 1)) / kColumns;
    auto weak = weakFactory_.getWeakPtr();
    for (int i = 0; i < int(items_.size()); ++i) {
        const QRectF frame(kGap + (i % kColumns) * (side + kGap), kGap + (i / kColumns) * (side + kGap), side, side);
        auto thumb = std::make_unique<Button>(frame);
        // Thumbnails are decoded here, one after another, so a large folder lengthens viewDidLoad.
        // An unreadable file still gets its button, which keeps positions and indexes in step.
        thumb->setBackgroundImage(kit::ui::Image(readBounded(items_.at(i), kThumbPixels)));
        taps_.push_back(thumb->addTarget(ControlEvent::TouchUpInside, [weak, i](kit::ui::Control&) {
            if (auto* self = weak.get())
                self->pickItem(i);
        }));
        scroll->add(std::move(thumb));
    }
    // Rounds up to whole rows: 9 items give (9 + 3) / 4 = 3 rows and a content height of 4 + 3 *
    // 79 = 241 at width 320.
    const int rows = (int(items_.size()) + kColumns - 1) / kColumns;
    scroll->setContentSize(QSizeF(bounds.width(), kGap + rows * (side + kGap)));
    view()->addSubview(std::move(scroll));
}

void PhotoPickerController::buildCamera()
{
    const QRectF bounds = view()->bounds();
    // The 96 left at the bottom holds the shutter. At height 480 the picture ends at 384 and the
    // button spans 396 to 468, with 12 free above and below.
    auto live = std::make_unique<ImageView>(QRectF(0, kBarHeight, bounds.width(), bounds.height() - kBarHeight - 96));
    live->setContentMode(kit::ui::ContentMode::ScaleAspectFill);
    live->setClipsToBounds(true);
    // The view tree owns the image view; live_ only points at it for the frame observer.
    live_ = view()->add(std::move(live));
    auto shutter = std::make_unique<Button>(QRectF(bounds.width() / 2 - 36, bounds.height() - 84, 72, 72));
    shutter->setTitle(texts_.shutter);
    shutter->setBackgroundColor(Qt::white);
    // Half the button's side of 72, which makes it a circle.
    shutter->layer().setCornerRadius(36);
    auto weak = weakFactory_.getWeakPtr();
    taps_.push_back(shutter->addTarget(ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto* self = weak.get())
            self->takePicture();
    }));
    view()->addSubview(std::move(shutter));
}

void PhotoPickerController::pickItem(int index)
{
    if (index < 0 || index >= int(items_.size()))
        return;
    const QString path = items_.at(index);
    finish(readPicture(path), path);
}

void PhotoPickerController::takePicture()
{
    // Before the first frame arrives liveFrame_ is null, and finish reports a failure.
    finish(liveFrame_, QString());
}

void PhotoPickerController::cancel()
{
    // The handler is copied so that it stays alive while running, even if it replaces the stored
    // one or destroys this controller.
    if (auto handler = onCancel_)
        handler();
}

void PhotoPickerController::finish(const QImage& picture, const QString& path)
{
    if (picture.isNull()) {
        if (auto handler = onFailure_)
            handler();
        return;
    }
    // Gathers the result before the handler runs, since picture may refer to liveFrame_, which can
    // change or go away during the call.
    Picked picked{picture, allowsEditing_ ? editedPicture(picture) : QImage(), path};
    if (auto handler = onPick_)
        handler(picked);
}

}  // namespace kit::services
