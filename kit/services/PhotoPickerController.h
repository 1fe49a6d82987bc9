#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/ViewController.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace kit::ui

namespace kit::services {

// The image picker: the pictures of an album folder as a grid of thumbnails,
// or a camera's live picture with a shutter. A pick hands over the picture
// and its edited form (the editing step's crop: the centred square); the
// owner dismisses the picker. Files that are no readable picture are not
// offered; a picture that cannot be read when picked is reported as a failed
// pick. The caller gives every text shown.
class PhotoPickerController : public kit::ui::ViewController {
public:
    enum class Source { PhotoLibrary, Camera, SavedPhotosAlbum };

    struct Texts {
        QString title;
        QString cancel;
        QString shutter;  // the camera's take button
    };

    struct Picked {
        QImage original;
        QImage edited;  // null unless editing is allowed
        QString path;   // the album file; "" for the camera
    };

    using PickHandler = std::function<void(const Picked& picked)>;
    using CancelHandler = std::function<void()>;
    // Starts a camera's frames to the given observer, for as long as the handle lives.
    using FrameFeed = std::function<kit::core::Subscription(std::function<void(const QImage&)>)>;

    static constexpr int kColumns = 4;
    static constexpr qint64 kMaxPictureBytes = 64ll * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 50'000'000;

    PhotoPickerController(Source source, QString folder, Texts texts);
    ~PhotoPickerController() override;
    QString className() const override { return QStringLiteral("UIImagePickerController"); }

    Source sourceType() const { return source_; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool e) { allowsEditing_ = e; }
    void setPickHandler(PickHandler h) { onPick_ = std::move(h); }
    void setCancelHandler(CancelHandler h) { onCancel_ = std::move(h); }
    void setFrameFeed(FrameFeed feed) { feed_ = std::move(feed); }
    // Called instead of the pick handler when the chosen picture is unreadable.
    void setFailureHandler(CancelHandler h) { onFailure_ = std::move(h); }

    // The album's picture files, in name order (readable ones only).
    static QStringList pictureFiles(const QString& folder);
    static QImage readPicture(const QString& path);
    // The centred square of the picture.
    static QImage editedPicture(const QImage& picture);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // What a tap on a thumbnail, the shutter and the cancel button do.
    void pickItem(int index);
    void takePicture();
    void cancel();

    const QStringList& items() const { return items_; }
    const QImage& liveFrame() const { return liveFrame_; }

private:
    void buildBar();
    void buildGrid();
    void buildCamera();
    void finish(const QImage& picture, const QString& path);

    Source source_;
    QString folder_;
    Texts texts_;
    bool allowsEditing_ = false;
    PickHandler onPick_;
    CancelHandler onCancel_;
    CancelHandler onFailure_;
    FrameFeed feed_;
    QStringList items_;
    QImage liveFrame_;
    kit::ui::ImageView* live_ = nullptr;
    kit::core::Subscription frames_;
    std::vector<kit::core::Subscription> taps_;
    kit::core::WeakPtrFactory<PhotoPickerController> weakFactory_{this};
};

}  // namespace kit::services
