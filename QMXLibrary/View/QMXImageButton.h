#pragma once

#include "QMXLibrary/Common/ImageCacheManager.h"
#include "QMXLibrary/View/QMXImageButtonDelegate.h"
#include "QMXLibrary/View/QMXImageSource.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

#include <QColor>
#include <QString>

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
class ShapeLayer;
}  // namespace kit::ui
class QMXHTTPRequest;

// A round picture control: loads its picture from an address with a
// progress ring around it, keeps loaded pictures in a file cache, lets the
// user choose a new one (album or camera, then a crop) and uploads it to
// `serverUrl`. Only a 2xx reply that decodes is shown or cached; a failed
// upload is reported to the delegate and the previous picture comes back.
class QMXImageButton : public kit::ui::Control {
public:
    QMXImageButton(const QRectF& frame, const QColor& backgroundProgressColor, const QColor& progressColor,
                   const kit::ui::Image& defalutImage);
    explicit QMXImageButton(const QRectF& frame);
    ~QMXImageButton() override;
    QString className() const override { return QStringLiteral("QMXImageButton"); }

    void setImageUrl(const QString& url);
    void updateWithImage(const kit::ui::Image& image, bool animated);
    // Opens the choice sheet.
    void show();
    // The sheet's answer: 0 album, 1 camera, anything else cancels.
    void actionSheetClickedButtonAtIndex(int index);

    QMXImageButtonDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(QMXImageButtonDelegate* d) { delegate_ = d ? d->delegateWeakPtr() : nullptr; }
    const QString& serverUrl() const { return serverUrl_; }
    void setServerUrl(const QString& url) { serverUrl_ = url; }
    bool isCacheEnabled() const { return cacheEnabled_; }
    void setCacheEnabled(bool v) { cacheEnabled_ = v; }
    ImageCacheManager& cache() { return cache_; }
    double totalDataLength() const { return totalDataLength_; }
    double recevieDataLength() const { return recevieDataLength_; }
    // Not owned.
    void setImageSource(QMXImageSource* source) { imageSource_ = source; }

    kit::ui::Control& progressContainer() const { return *progressContainer_; }
    kit::ui::ImageView& containerImageView() const { return *containerImageView_; }
    kit::ui::ShapeLayer& backgroundLayer() const { return *backgroundLayer_; }
    kit::ui::ShapeLayer& progressLayer() const { return *progressLayer_; }
    bool isLoading() const { return request_ != nullptr; }
    bool isUploading() const { return upload_ != nullptr; }

    kit::core::WeakPtr<QMXImageButton> weakButton() { return weakFactory_.getWeakPtr(); }

private:
    void setProgress(double fraction);
    void releaseLater(std::unique_ptr<QMXHTTPRequest>& slot, QMXHTTPRequest* ended);
    void cropped(const QImage& picture);
    void upload(const QImage& picture, const kit::ui::Image& previous);

    kit::core::WeakPtr<QMXImageButtonDelegate> delegate_;
    QString serverUrl_;
    bool cacheEnabled_ = true;
    ImageCacheManager cache_;
    double totalDataLength_ = 0;
    double recevieDataLength_ = 0;
    QColor progressColor_;
    kit::ui::Control* progressContainer_ = nullptr;
    kit::ui::ImageView* containerImageView_ = nullptr;
    kit::ui::Button* overlay_ = nullptr;
    std::shared_ptr<kit::ui::ShapeLayer> backgroundLayer_;
    std::shared_ptr<kit::ui::ShapeLayer> progressLayer_;
    QMXImageSource* imageSource_ = nullptr;
    std::unique_ptr<QMXHTTPRequest> request_;
    std::unique_ptr<QMXHTTPRequest> upload_;
    kit::core::Subscription overlayTap_;
    kit::core::WeakPtrFactory<QMXImageButton> weakFactory_{this};
};
