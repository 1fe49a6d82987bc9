/*
 * A request tries the memory cache, then the file at the joined key, then a download, and the
 * first source that answers ends it; a download is finished later in modelDownloadSuccsess.
 * Pictures read from a file or a download are narrowed before they are cached, so a cache hit is
 * shown as it is. The loaders sit in one process-wide list without a lock and are found by the
 * address of their view.
 */
#include "QMXLibrary/Additions/NetImageLoader.h"

#include "QMXLibrary/Additions/UIImageMultiplexCache.h"
#include "QMXLibrary/Additions/UIImageScale.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/QMXHTTPRequest/VYKImageFileDownloadModel.h"
#include "kit/core/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {
std::vector<std::unique_ptr<NetImageLoader>>& loaders()
{
    // Unique pointers keep each loader at a fixed address while the vector grows. The references
    // handed out by of() and the delegate pointer given to a model depend on that.
    static std::vector<std::unique_ptr<NetImageLoader>> all;
    return all;
}
}  // namespace

NetImageLoader::NetImageLoader(kit::ui::View& view, Kind kind) : view_(view.weak()), kind_(kind) {}

NetImageLoader::~NetImageLoader() { detach(); }

NetImageLoader& NetImageLoader::find(kit::ui::View& view, Kind kind)
{
    auto& all = loaders();
    // Loaders of views that are gone leave first.
    std::vector<std::unique_ptr<NetImageLoader>> gone;
    // Loaders of dead views are only moved out here, which leaves null entries that the erase
    // removes. Their destructors, which call into the models, run at gone.clear(), when the list
    // is whole again.
    for (auto& l : all) {
        if (!l->view_.get())
            gone.push_back(std::move(l));
    }
    all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
    gone.clear();
    for (auto& l : all) {
        // The comparison goes through the weak pointer, so a new view placed at the address of a
        // dead one can't pick up the old loader.
        if (l->view_.get() == &view)
            return *l;
    }
    // std::make_unique can't reach the private constructor, hence the plain new.
    all.push_back(std::unique_ptr<NetImageLoader>(new NetImageLoader(view, kind)));
    return *all.back();
}

NetImageLoader& NetImageLoader::of(kit::ui::Button& button) { return find(button, Kind::Button); }
NetImageLoader& NetImageLoader::of(kit::ui::ImageView& view) { return find(view, Kind::ImageView); }

std::size_t NetImageLoader::liveCount()
{
    const auto& all = loaders();
    // Counts without pruning: loaders of dead views stay in the list until the next find().
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const auto& l) { return l->view_.get(); }));
}

// "/c/img" and "a.png" give "/c/img/a.png", and so does "/c/img/", as a slash is added only where
// the folder lacks one. If either part is empty, the other is the whole key.
QString NetImageLoader::keyFor(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

void NetImageLoader::show(const kit::ui::Image& image)
{
    kit::ui::View* view = view_.get();
    if (!view)
        return;
    // The casts are unchecked and rely on kind_, which the of() overloads set from the static type
    // of the view.
    if (kind_ == Kind::Button)
        static_cast<kit::ui::Button*>(view)->setBackgroundImage(image);
    else
        static_cast<kit::ui::ImageView*>(view)->setImage(image);
}

kit::ui::Image NetImageLoader::narrowed(const kit::ui::Image& image)
{
    const auto width = kit::core::Settings::shared().integer({QStringLiteral("images.netImageMaxWidth"), 1, 100000, 640});
    return UIImageScale::limitWidth(image, static_cast<double>(width.value_or(640)));
}

// Leaves model_ set; a caller that wants no model afterwards resets it as well.
void NetImageLoader::detach()
{
    if (model_)
        model_->cancle(this);
}

// True means the request is settled, not that a picture was found. An unreadable file is deleted
// and the default image shown, so this request ends without a download and a later one no longer
// meets the bad file.
bool NetImageLoader::loadFromFile(const QString& key)
{
    // Only a file inside a cache folder; a folder at the path does not count.
    if (key.isEmpty() || !QFileInfo(key).isAbsolute() || !QFileInfo(key).isFile())
        return false;
    const kit::ui::Image image = narrowed(kit::ui::Image::fromFile(key));
    if (image.isNull()) {
        QFile::remove(key);
        showDefault();
        return true;
    }
    UIImageMultiplexCache::setImage(image, key);
    show(image);
    return true;
}

void NetImageLoader::startDownload(const QString& url, const QString& name, const QString& cachePath)
{
    // The old model must be told before model_ is overwritten. The name and the delegate are set
    // before download(), because the answer comes to the delegate and builds its key from that
    // name.
    detach();
    model_ = VYKFileDownLoadModel::modelWithUrl<VYKImageFileDownloadModel>(url, cachePath);
    model_->setSaveNameString(name);
    model_->addDelegate(this);
    model_->download();
}

void NetImageLoader::asynchronousLoadImage(const QString& url, const QString& name, const QString& cachePath)
{
    const QString key = keyFor(cachePath, name);
    if (const kit::ui::Image cached = UIImageMultiplexCache::imageWithKey(key); !cached.isNull()) {
        show(cached);
        return;
    }
    if (kind_ == Kind::Button) {
        if (url.isEmpty()) {
            detach();
            model_.reset();
            showDefault();
            return;
        }
        // Without a folder the key is the bare name, so no file is looked for.
        if (!cachePath.isEmpty() && loadFromFile(key))
            return;
        showDefault();
        startDownload(url, name, cachePath);
        return;
    }
    showDefault();
    if (url.isEmpty()) {
        detach();
        model_.reset();
    }
    if (!cachePath.isEmpty() && loadFromFile(key))
        return;
    if (url.isEmpty())
        return;
    // A running download of this address delivers the image; a failed one is tried again.
    if (model_ && model_->urlString() == url && model_->isLoading())
        return;
    startDownload(url, name, cachePath);
}

void NetImageLoader::modelDownloadSuccsess(VYKFileDownLoadModel* model, bool success, const std::optional<QString>&)
{
    // The loader keeps neither folder nor name, so the key is rebuilt from the model that answers.
    const QString key = keyFor(model->pathString(), model->saveNameString());
    model->removeDelegate(this);
    if (!success) {
        showDefault();
        return;
    }
    // Missing data becomes an empty array and meets the same null test as bytes that can't be
    // read.
    const kit::ui::Image image = narrowed(kit::ui::Image::fromData(model->downLoadData().value_or(QByteArray())));
    if (image.isNull()) {
        // Bytes that are no picture are not kept: the next call fetches again.
        if (const auto file = model->savePath())
            QFile::remove(*file);
        showDefault();
        return;
    }
    if (kind_ == Kind::Button) {
        UIImageMultiplexCache::setImage(image, key);
        show(image);
    } else {
        show(image);
        UIImageMultiplexCache::setImage(image, key);
    }
}
