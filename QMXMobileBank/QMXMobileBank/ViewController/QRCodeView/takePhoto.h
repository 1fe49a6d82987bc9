#pragma once

#include "kit/core/WeakPtr.h"

#include <QImage>

#include <functional>

// The head-picture chooser: a sheet offers the camera (when there is one) and
// the album; the picker's edited picture goes to the block last given.
class takePhoto {
public:
    using PictureBlock = std::function<void(const QImage& picture)>;

    enum SourceType : unsigned { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
    static constexpr int kSheetTag = 255;

    static takePhoto& sharedModel();
    // Keeps the block and shows "选择图像" over the window's root screen.
    static void sharePicture(PictureBlock block);

    // The sheet's answer; sheets with another tag are ignored.
    void actionSheetClicked(int tag, int buttonIndex);
    // The picker's answers.
    void didFinishPicking(const QImage& edited);
    void didCancel();

    unsigned sourceType() const { return sourceType_; }
    bool cameraOffered() const { return cameraOffered_; }

    takePhoto(const takePhoto&) = delete;
    takePhoto& operator=(const takePhoto&) = delete;

private:
    takePhoto() = default;
    void showSheet();
    void presentPicker(SourceType source);

    PictureBlock sPictureBlock_;
    unsigned sourceType_ = PhotoLibrary;
    bool cameraOffered_ = false;
    kit::core::WeakPtrFactory<takePhoto> weakFactory_{this};
};
