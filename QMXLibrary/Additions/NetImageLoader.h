#pragma once

#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModelDelegate.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Image.h"

#include <QString>

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
class View;
}  // namespace kit::ui
class VYKFileDownLoadModel;

// The network image of one button (its background image for the normal
// state) or image view: from the memory cache,
// else from the file "<folder>/<name>", else downloaded into that file
// (every caller of one URL and folder joins one download). The view shows its
// default image meanwhile and when no image can be had. Images wider than
// the setting "images.netImageMaxWidth" (640) are narrowed to it. One loader a
// view, made on first use and dropped once the view is gone. The two kinds
// differ: on a memory-cache miss the image view always shows the default
// image, the button only when it downloads or has no address; the image view
// with an empty address still looks for the file; the image view keeps a
// running download of the same address, the button starts anew. Main
// thread only.
class NetImageLoader final : public VYKFileDownLoadModelDelegate {
public:
    // The loader of the view (made on first use).
    static NetImageLoader& of(kit::ui::Button& button);
    static NetImageLoader& of(kit::ui::ImageView& view);
    // Loaders whose view still lives.
    static std::size_t liveCount();
    ~NetImageLoader() override;
    NetImageLoader(const NetImageLoader&) = delete;
    NetImageLoader& operator=(const NetImageLoader&) = delete;

    void asynchronousLoadImage(const QString& url, const QString& name, const QString& cachePath);

    const std::shared_ptr<VYKFileDownLoadModel>& fileDownloadModel() const { return model_; }
    void setFileDownloadModel(std::shared_ptr<VYKFileDownLoadModel> model) { model_ = std::move(model); }
    const kit::ui::Image& defaultImage() const { return defaultImage_; }
    void setDefaultImage(const kit::ui::Image& image) { defaultImage_ = image; }

    // The memory key: the folder and the name joined as a path.
    static QString keyFor(const QString& folder, const QString& name);

    void modelDownloadSuccsess(VYKFileDownLoadModel* model, bool success,
                               const std::optional<QString>& error) override;

private:
    enum class Kind { Button, ImageView };
    NetImageLoader(kit::ui::View& view, Kind kind);
    static NetImageLoader& find(kit::ui::View& view, Kind kind);

    void show(const kit::ui::Image& image);
    void showDefault() { show(defaultImage_); }
    void detach();
    void startDownload(const QString& url, const QString& name, const QString& cachePath);
    // From the file at key; false when there is none.
    bool loadFromFile(const QString& key);
    static kit::ui::Image narrowed(const kit::ui::Image& image);

    kit::core::WeakPtr<kit::ui::View> view_;
    Kind kind_;
    std::shared_ptr<VYKFileDownLoadModel> model_;
    kit::ui::Image defaultImage_;
};
