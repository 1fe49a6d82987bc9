/*
 * Runs two separate request slots, one for loading a picture and one for uploading a chosen one,
 * and shows every new picture through updateWithImage. A load first asks the cache, then lets the
 * request's callbacks drive the ring and, on success, the picture. A tap goes through the choice
 * sheet, the picker and the cropper to cropped, which shows the result and uploads it if a server
 * address is set. Callbacks that can outlive the button hold a weak pointer, and finished requests
 * are freed from a later turn of the run loop.
 */
#include "QMXLibrary/View/QMXImageButton.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ShapeLayer.h"

#include <QBuffer>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
bool isSuccess(int status) { return status >= 200 && status <= 299; }

QByteArray encoded(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        // A failed PNG attempt may have left bytes behind; emptying the array and rewinding makes
        // the JPEG data start at position 0.
        bytes.clear();
        buffer.seek(0);
        picture.save(&buffer, "JPEG", 100);
    }
    return bytes;
}
}  // namespace

QMXImageButton::QMXImageButton(const QRectF& frame) :
    QMXImageButton(frame, Qt::white, QColor(240, 85, 97), kit::ui::Image())
{
}

QMXImageButton::QMXImageButton(const QRectF& frame, const QColor& backgroundProgressColor, const QColor& progressColor,
                               const kit::ui::Image& defalutImage) :
    kit::ui::Control(frame), progressColor_(progressColor)
{
    const double w = frame.width(), h = frame.height();
    layer().setCornerRadius(w / 2);
    setClipsToBounds(true);

    // A full circle from the top, clockwise.
    const QPointF centre(w / 2, h / 2);
    // Half the smaller side less 1, so a 60 x 60 button gets a radius of 29. The lower bound of 0
    // covers an empty frame, which would otherwise give -1.
    const double radius = std::max(0.0, std::min(centre.x() - 1, centre.y() - 1));
    QPainterPath ring;
    ring.moveTo(centre.x(), centre.y() - radius);
    // Qt counts angles counter-clockwise from three o'clock, so 90 is the top and the negative
    // sweep runs clockwise.
    ring.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 90, -360);

    backgroundLayer_ = std::make_shared<kit::ui::ShapeLayer>();
    backgroundLayer_->setPath(ring);
    backgroundLayer_->setStrokeColor(backgroundProgressColor);
    backgroundLayer_->setFillColor(Qt::transparent);
    backgroundLayer_->setLineWidth(3);
    progressLayer_ = std::make_shared<kit::ui::ShapeLayer>();
    progressLayer_->setPath(ring);
    progressLayer_->setStrokeColor(progressColor);
    progressLayer_->setFillColor(Qt::transparent);
    progressLayer_->setLineWidth(3);
    progressLayer_->setStrokeEnd(0);

    auto image = std::make_unique<kit::ui::ImageView>(QRectF(1, 1, w - 2, h - 2));
    image->layer().setCornerRadius(w / 2);
    image->setClipsToBounds(true);
    image->setContentMode(kit::ui::ContentMode::ScaleAspectFill);
    containerImageView_ = add(std::move(image));

    auto holder = std::make_unique<kit::ui::Control>(QRectF(0, 0, w, h));
    holder->setBackgroundColor(Qt::transparent);
    holder->layer().setCornerRadius(w / 2);
    holder->setClipsToBounds(true);
    holder->layer().addSublayer(backgroundLayer_);
    holder->layer().addSublayer(progressLayer_);
    backgroundLayer_->setFrame(QRectF(0, 0, w, h));
    progressLayer_->setFrame(QRectF(0, 0, w, h));
    progressContainer_ = add(std::move(holder));

    // Added last, so it lies over the picture and the ring and receives the taps for the whole
    // control.
    auto overlay = std::make_unique<kit::ui::Button>(QRectF(0, 0, w, h));
    overlay->setBackgroundColor(Qt::transparent);
    overlayTap_ = overlay->addTarget(kit::ui::ControlEvent::TouchUpInside, [this](kit::ui::Control&) { show(); });
    overlay_ = add(std::move(overlay));

    updateWithImage(defalutImage, false);
}

QMXImageButton::~QMXImageButton() = default;

void QMXImageButton::releaseLater(std::unique_ptr<QMXHTTPRequest>& slot, QMXHTTPRequest* ended)
{
    // Not from inside the request's own callback; and only if no newer
    // request took the slot meanwhile.
    auto weak = weakButton();
    // The slot is a member of the button, so this pointer is good as long as the button lives,
    // which the weak pointer confirms first. The ended request is compared by address and not
    // dereferenced.
    auto* which = &slot;
    kit::core::RunLoop::main().post([weak, which, ended] {
        if (weak.get() && which->get() == ended)
            which->reset();
    });
}

void QMXImageButton::setProgress(double fraction)
{
    // More bytes than announced would push the fraction above 1. The two rings share the circle:
    // at 0.25 the progress ring covers 0 to 0.25 and the background ring 0.25 to 1.
    fraction = std::clamp(fraction, 0.0, 1.0);
    progressLayer_->setStrokeEnd(fraction);
    backgroundLayer_->setStrokeStart(fraction);
}

void QMXImageButton::setImageUrl(const QString& url)
{
    if (cacheEnabled_) {
        const QImage cached = cache_.getImageForURL(url);
        if (!cached.isNull()) {
            updateWithImage(kit::ui::Image(cached), false);
            return;
        }
    }
    // A new load draws its progress in the progress colour again.
    totalDataLength_ = recevieDataLength_ = 0;
    // Needed because updateWithImage leaves the ring white once a picture has been shown.
    progressLayer_->setStrokeColor(progressColor_);
    setProgress(0);
    // Assigning to the slot destroys a request it still holds, so there is at most one load at a
    // time.
    request_ = QMXHTTPRequest::requestWithURL(url);
    auto weak = weakButton();
    request_->setHeadersReceivedBlock([weak](const QVariantMap& headers) {
        auto* self = weak.get();
        if (!self)
            return;
        QVariant length;
        // HTTP header names ignore case, so a direct lookup by one spelling could miss the entry.
        for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
            if (it.key().compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0)
                length = it.value();
        }
        // A missing or unreadable length turns into 0, which the data callback takes as unknown.
        self->totalDataLength_ = length.toString().toDouble();
    });
    request_->setDataReceivedBlock([weak](const QByteArray& data) {
        auto* self = weak.get();
        if (!self)
            return;
        // The size is assigned, not added, so data is taken as everything received so far.
        self->recevieDataLength_ = static_cast<double>(data.size());
        // Without a length the ring stays as it is until the picture shows.
        if (self->totalDataLength_ > 0)
            self->setProgress(self->recevieDataLength_ / self->totalDataLength_);
    });
    request_->setCompletionBlock([weak, url](QMXHTTPRequest* request) {
        auto* self = weak.get();
        if (!self)
            return;
        const QByteArray bytes = request->responseData();
        const bool ok = isSuccess(request->responseStatusCode());
        // Scheduled ahead of the early returns, so a bad status or an undecodable body frees the
        // slot as well. The request itself stays alive until this callback has returned.
        self->releaseLater(self->request_, request);
        if (!ok)
            return;
        const kit::ui::Image picture = kit::ui::Image::fromData(bytes);
        if (picture.isNull())
            return;
        self->updateWithImage(picture, true);
        // The decoded pixels are stored, not the downloaded bytes, and just after the picture
        // proved readable.
        if (self->cacheEnabled_)
            self->cache_.setImage(picture.pixels(), url);
    });
    // A failed load leaves the picture and the ring as they are and merely frees the slot.
    request_->setFailureBlock([weak](QMXHTTPRequest* request) {
        if (auto* self = weak.get())
            self->releaseLater(self->request_, request);
    });
    request_->start();
}

void QMXImageButton::updateWithImage(const kit::ui::Image& image, bool animated)
{
    // Without animation the same steps run with zero times, so both cases end in the same state.
    const double d = animated ? 0.3 : 0;
    const double delay = animated ? 0.1 : 0;
    containerImageView_->setImage(image);
    // Starting point of the entrance: the new picture is set at once but has no size and no
    // opacity until the inner animation brings it up.
    containerImageView_->setTransform(QTransform::fromScale(0, 0));
    containerImageView_->setAlpha(0);
    auto weak = weakButton();
    kit::ui::Animator::animate(
        d,
        [this, d, delay] {
            // The ring swells by a tenth and fades out while the picture grows in, starting 0.1
            // seconds later. The completion then brings the ring back at normal size.
            progressContainer_->setTransform(QTransform::fromScale(1.1, 1.1));
            progressContainer_->setAlpha(0);
            kit::ui::Animator::animate(d, delay, kit::ui::AnimationCurve::EaseOut, [this] {
                containerImageView_->setTransform(QTransform());
                containerImageView_->setAlpha(1);
            });
        },
        [weak, d](bool) {
            // The button may be gone when the animation ends, so nothing of it is touched before
            // this check.
            auto* self = weak.get();
            if (!self)
                return;
            // A load started meanwhile keeps its progress colour.
            if (!self->isLoading())
                self->progressLayer_->setStrokeColor(Qt::white);
            kit::ui::Animator::animate(d, [self] {
                self->progressContainer_->setTransform(QTransform());
                self->progressContainer_->setAlpha(1);
            });
        });
}

void QMXImageButton::show()
{
    // Without a delegate a tap does nothing at all: neither the sheet nor the picker opens.
    auto* d = delegate();
    if (!d)
        return;
    d->willShowActionSheet(this);
    kit::core::AlertSpec sheet;
    sheet.style = kit::core::AlertSpec::Style::ActionSheet;
    sheet.cancelButton = QStringLiteral("取消");
    // The order matters: the position of a title is the index that actionSheetClickedButtonAtIndex
    // interprets.
    sheet.otherButtons = {QStringLiteral("相册"), QStringLiteral("相机")};
    auto weak = weakButton();
    kit::core::AlertPresenter::shared().present(sheet, [weak](int index) {
        if (auto* self = weak.get())
            self->actionSheetClickedButtonAtIndex(index);
    });
}

void QMXImageButton::actionSheetClickedButtonAtIndex(int index)
{
    QMXImageSource::SourceType type;
    if (index == 0) {
        type = QMXImageSource::SourceType::PhotoLibrary;
        QMXUtil::showLog(QStringLiteral("相册"));
    } else if (index == 1) {
        type = QMXImageSource::SourceType::Camera;
        QMXUtil::showLog(QStringLiteral("相机"));
    } else {
        QMXUtil::showLog(QStringLiteral("取消"));
        return;
    }
    // Covers both a button without a source and a source that lacks the chosen type, for the album
    // as well as the camera.
    if (!imageSource_ || !imageSource_->isSourceTypeAvailable(type)) {
        QMXUtil::showLog(QStringLiteral("模拟器不能调用相机"));
        return;
    }
    auto weak = weakButton();
    imageSource_->pickImage(type, [weak](const std::optional<QImage>& picked) {
        auto* self = weak.get();
        // An empty result means the user cancelled. The source is checked again because it may
        // have been cleared while the picker was open.
        if (!self || !picked || picked->isNull() || !self->imageSource_)
            return;
        self->imageSource_->cropImage(*picked, [weak](const std::optional<QImage>& cropped) {
            if (auto* s = weak.get(); s && cropped && !cropped->isNull())
                s->cropped(*cropped);
        });
    });
}

void QMXImageButton::cropped(const QImage& picture)
{
    // Must be read before the next line replaces the picture; it is what a failed upload puts
    // back.
    const kit::ui::Image previous = containerImageView_->image();
    updateWithImage(kit::ui::Image(picture), true);
    // With no server address the new picture stays a local change.
    if (!serverUrl_.isEmpty())
        upload(picture, previous);
}

void QMXImageButton::upload(const QImage& picture, const kit::ui::Image& previous)
{
    // Takes the place of an upload still held here, which is destroyed.
    upload_ = QMXHTTPRequest::requestWithURL(serverUrl_);
    upload_->appendPostData(encoded(picture));
    auto weak = weakButton();
    // Shared by both ways to fail. The old picture is restored before the delegate is told, so the
    // delegate already sees the button in its final state.
    const auto failed = [weak, previous] {
        auto* self = weak.get();
        if (!self)
            return;
        self->updateWithImage(previous, false);
        if (auto* d = self->delegate())
            d->imageButtonUploadFailed(self);
    };
    const auto done = [weak](QMXHTTPRequest* request) {
        if (auto* self = weak.get())
            self->releaseLater(self->upload_, request);
    };
    upload_->setCompletionBlock([failed, done](QMXHTTPRequest* request) {
        // This just posts the release, so the status can still be read from the request on the
        // next line.
        done(request);
        // A reply that arrives with a status outside 200 to 299 counts as a failure too.
        if (!isSuccess(request->responseStatusCode()))
            failed();
    });
    upload_->setFailureBlock([failed, done](QMXHTTPRequest* request) {
        done(request);
        failed();
    });
    upload_->start();
}
