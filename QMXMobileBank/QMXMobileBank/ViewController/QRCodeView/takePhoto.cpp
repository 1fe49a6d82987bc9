/*
 * Lets the user choose a picture through an action sheet and a picker, and passes the edited
 * result to a callback. sharePicture stores the block and shows the sheet, the sheet's answer
 * selects a source, and presentPicker puts the picker over the root screen. One shared object
 * holds the block, the source and whether the camera was offered, so a later request replaces the
 * block of an earlier one. Cancelling or failing closes the picker without calling the block.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/takePhoto.h"

#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "kit/core/AlertPresenter.h"
#include "kit/media/FrameSource.h"
#include "kit/services/PhotoPickerController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

#include <memory>

using kit::services::PhotoPickerController;

namespace {

// Null when there is no key window; callers check before presenting or dismissing.
kit::ui::ViewController* rootScreen()
{
    kit::ui::Window* window = kit::ui::Application::shared().keyWindow();
    return window ? window->rootViewController() : nullptr;
}

// Frames of a camera opened for as long as the picker watches.
kit::core::Subscription cameraFeed(std::function<void(const QImage&)> observer)
{
    std::shared_ptr<kit::media::FrameSource> source = kit::media::FrameSource::open();
    // An empty subscription tells the caller that no camera could be opened or started.
    if (!source || !source->start())
        return {};
    // Both objects are shared so the closing lambda below keeps the source and its observer alive
    // while the feed is held.
    auto frames = std::make_shared<kit::core::Subscription>(source->observeFrames(std::move(observer)));
    return kit::core::Subscription([source, frames] {
        // The observer is detached before the source stops, so it is no longer registered while
        // the camera shuts down.
        frames->reset();
        source->stop();
    });
}

}  // namespace

takePhoto& takePhoto::sharedModel()
{
    // Created on first use and never deleted, so it has no destruction order to respect at exit.
    static takePhoto* shared = new takePhoto();
    return *shared;
}

void takePhoto::sharePicture(PictureBlock block)
{
    takePhoto& model = sharedModel();
    model.sPictureBlock_ = std::move(block);
    model.showSheet();
}

void takePhoto::showSheet()
{
    // Kept in a member because the answer's button numbers depend on it; the answer must be read
    // against the sheet that was shown.
    cameraOffered_ = kit::media::FrameSource::isAvailable();
    kit::core::AlertSpec sheet;
    sheet.style = kit::core::AlertSpec::Style::ActionSheet;
    sheet.title = QStringLiteral("选择图像");
    sheet.destructiveButton = QStringLiteral("取消");
    if (cameraOffered_)
        sheet.otherButtons << QStringLiteral("拍照");
    sheet.otherButtons << QStringLiteral("从相册选择");
    kit::core::AlertPresenter::shared().present(sheet, [weak = weakFactory_.getWeakPtr()](int index) {
        if (auto* self = weak.get())
            self->actionSheetClicked(kSheetTag, index);
    });
}

void takePhoto::actionSheetClicked(int tag, int buttonIndex)
{
    // Button 0 is "取消"; a negative index is ignored as well.
    if (tag != kSheetTag || buttonIndex <= 0)
        return;
    if (cameraOffered_) {
        if (buttonIndex == 1)
            presentPicker(Camera);
        else if (buttonIndex == 2)
            presentPicker(PhotoLibrary);
        // Without this return, button 1 would go on to the album case below. With a camera, 1 is
        // the camera and 2 the library; without one, 1 is the saved photos album.
        return;
    }
    if (buttonIndex == 1)
        presentPicker(SavedPhotosAlbum);
}

void takePhoto::presentPicker(SourceType source)
{
    kit::ui::ViewController* root = rootScreen();
    // With no root screen nothing is shown and sourceType_ keeps its former value.
    if (!root)
        return;
    sourceType_ = source;
    const auto kind = source == Camera             ? PhotoPickerController::Source::Camera
                      : source == SavedPhotosAlbum ? PhotoPickerController::Source::SavedPhotosAlbum
                                                   : PhotoPickerController::Source::PhotoLibrary;
    auto picker = std::make_unique<PhotoPickerController>(
        kind, QMXPhotoAlbum::folder(),
        PhotoPickerController::Texts{source == Camera ? QStringLiteral("拍照") : QStringLiteral("照片"),
                                     QStringLiteral("取消"), QStringLiteral("拍照")});
    // didFinishPicking is given the edited picture, so editing is turned on for every source.
    picker->setAllowsEditing(true);
    if (source == Camera)
        picker->setFrameFeed(&cameraFeed);
    auto weak = weakFactory_.getWeakPtr();
    picker->setPickHandler([weak](const PhotoPickerController::Picked& picked) {
        if (auto* self = weak.get())
            self->didFinishPicking(picked.edited);
    });
    picker->setCancelHandler([weak] {
        if (auto* self = weak.get())
            self->didCancel();
    });
    // A failure ends like a cancel: the picker closes and the block hears nothing.
    picker->setFailureHandler([weak] {
        if (auto* self = weak.get())
            self->didCancel();
    });
    root->presentViewController(std::move(picker), true);
}

void takePhoto::didFinishPicking(const QImage& edited)
{
    if (kit::ui::ViewController* root = rootScreen())
        root->dismissViewController(true);
    // The block is copied and called after the dismissal, so it may call sharePicture itself
    // without replacing the function that is running.
    if (PictureBlock block = sPictureBlock_)
        block(edited);
}

void takePhoto::didCancel()
{
    if (kit::ui::ViewController* root = rootScreen())
        root->dismissViewController(true);
}
