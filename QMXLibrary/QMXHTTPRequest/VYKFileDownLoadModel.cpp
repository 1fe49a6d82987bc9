/*
 * Fetches one URL with GET, either into downLoadData_ or through a ".tmp" file that takes its
 * final name only on success. download puts the model in the shared queue and starts the exchange;
 * onHeaders then decides between appending and overwriting, onData stores each piece, and
 * onComplete or onFailure leads to succeed or fail, which tell the listeners and leave the queue.
 * The queue's shared pointer keeps a model alive while it runs, so the exchange callbacks hold a
 * further reference for the members they touch after leaving it.
 */
#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModel.h"

#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXHTTPRequest/VYKDownloadingQueue.h"
#include "kit/core/RunLoop.h"
#include "kit/net/ConnectionFactory.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <filesystem>

VYKFileDownLoadModel::VYKFileDownLoadModel() = default;

VYKFileDownLoadModel::VYKFileDownLoadModel(const QString& url, const QString& path) : urlString_(url), pathString_(path)
{
}

VYKFileDownLoadModel::~VYKFileDownLoadModel()
{
    // The exchange goes first because its callbacks hold a plain this. The activity flag below is
    // shared by the process, so only a model still loading clears it.
    connection_.reset();
    closeStream();
    if (isLoading_)
        QMXHTTPRequest::setNetworkActivity(false);
}

std::shared_ptr<VYKFileDownLoadModel> VYKFileDownLoadModel::runningModel(const QString& url, const QString& path)
{
    return VYKDownloadingQueue::downloadModelWithURL(url, path);
}

// Without a slash lastIndexOf gives -1, so the whole text is returned; "a/b.zip" gives "b.zip",
// and "a/" gives an empty name.
QString VYKFileDownLoadModel::lastPathComponent(const QString& text)
{
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

// A name must be a single path component: "a/b.zip", ".." or a name with a NUL character is
// refused before savePath joins it to the folder.
bool VYKFileDownLoadModel::isValidFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// Empty both when no folder is set and when the name is refused; download tells the two apart by
// testing pathString_ first.
std::optional<QString> VYKFileDownLoadModel::savePath() const
{
    if (pathString_.isEmpty() || !isValidFileName(saveNameString_))
        return std::nullopt;
    return QMXFile::joinInside(pathString_, saveNameString_);
}

void VYKFileDownLoadModel::setRequestHeader(const QString& name, const QString& value)
{
    if (!requestHeaders_)
        requestHeaders_.emplace();
    requestHeaders_->insert(name, value);
}

void VYKFileDownLoadModel::download()
{
    // A queued model is already running, and a second call leaves that run alone.
    if (VYKDownloadingQueue::contains(this))
        return;
    const auto self = weak_from_this().lock();
    VYKDownloadingQueue::addDownload(self);
    // Numbers the run, so that a failure posted by one run is dropped once cancle and a new
    // download have begun another.
    const unsigned run = ++runId_;
    isLoading_ = true;
    downLoadData_ = QByteArray();
    totalLength_ = currentLength_ = 0;
    closeStream();
    appendToTemp_ = streamFailed_ = false;
    resumeFrom_ = 0;
    responseHeaders_.reset();
    if (saveNameString_.isEmpty())
        saveNameString_ = lastPathComponent(urlString_);

    const QUrl url(urlString_, QUrl::TolerantMode);
    saveTempPath_.reset();
    if (!pathString_.isEmpty()) {
        const auto target = savePath();
        if (!target) {
            // Reported like any failure: after the caller's own code has run.
            QMXHTTPRequest::setNetworkActivity(true);
            connection_.reset();
            kit::core::RunLoop::main().post([weak = weakFactory_.getWeakPtr(), run] {
                if (auto* m = weak.get(); m && m->isLoading_ && m->runId_ == run)
                    m->fail(QStringLiteral("invalid file name for the download"));
            });
            return;
        }
        QDir().mkpath(pathString_);
        saveTempPath_ = QStringLiteral("%1.tmp").arg(*target);
        if (allowResume_) {
            // A missing or empty temporary file gives 0 and no resume. With 500 bytes on disk,
            // offsets 0 to 499 are present, so the header asks for "bytes=500-".
            const qint64 n = QFileInfo(*saveTempPath_).isFile() ? QFileInfo(*saveTempPath_).size() : 0;
            if (n > 0) {
                totalLength_ = n;
                resumeFrom_ = n;
                setRequestHeader(QStringLiteral("Range"), QStringLiteral("bytes=%1-").arg(n));
            }
        }
    }

    kit::net::Exchange::Request request;
    request.url = url;
    request.method = "GET";
    request.timeoutSeconds = timeout_;
    if (requestHeaders_) {
        for (auto it = requestHeaders_->constBegin(); it != requestHeaders_->constEnd(); ++it)
            request.headers.append({it.key().toUtf8(), it.value().toUtf8()});
    }
    QMXHTTPRequest::setNetworkActivity(true);
    kit::net::Exchange::Callbacks callbacks;
    callbacks.onHeaders = [this](const kit::net::Exchange::Head& head) { onHeaders(head); };
    callbacks.onData = [this](const QByteArray& piece) { onData(piece); };
    callbacks.onComplete = [this](int) { onComplete(); };
    callbacks.onFailure = [this](const kit::net::Failure& failure) { onFailure(failure); };
    // Assigned before start, because onHeaders and onData cancel through connection_.
    connection_ = kit::net::ConnectionFactory::makeExchange(std::move(request), std::move(callbacks));
    connection_->start();
}

void VYKFileDownLoadModel::onHeaders(const kit::net::Exchange::Head& head)
{
    const auto keep = weak_from_this().lock();
    downLoadData_ = QByteArray();
    // Any status outside 200 to 299 ends the run. Both %1 marks take the number, so 404 gives
    // "Code=404" and "HTTP status 404".
    if (head.status < 200 || head.status > 299) {
        connection_->cancel();
        fail(QStringLiteral("Error Domain=NSURLErrorDomain Code=%1 \"HTTP status %1\"").arg(head.status));
        return;
    }
    // Length of this reply's body alone: resuming at 500 of 1000 bytes gives 500, in step with
    // currentLength_, which also starts at 0. Text that is not a number gives 0.
    totalLength_ = head.value("Content-Length").toLongLong();
    responseHeaders_ = head.headers;
    // Append only to the very bytes the server resumes from.
    appendToTemp_ = false;
    if (resumeFrom_ > 0 && head.status == 206) {
        const QByteArray range = head.value("Content-Range").trimmed();
        // With resumeFrom_ 500, "bytes 500-999/1000" matches, and the closing hyphen keeps "bytes
        // 5000-" from matching. A 200 reply skips this block, so openStream truncates and the file
        // is written anew.
        appendToTemp_ = range.startsWith("bytes " + QByteArray::number(resumeFrom_) + "-");
        if (!appendToTemp_) {
            // A piece from elsewhere in the file fits neither before nor after ours.
            connection_->cancel();
            // fail keeps the temporary file when resuming is allowed, so it is removed here.
            removeTempFile();
            fail(QStringLiteral("the server resumed at another offset (%1)").arg(QString::fromLatin1(range)));
        }
    }
}

// Needs the headers first: they set appendToTemp_, which decides whether the bytes already on disk
// are kept.
bool VYKFileDownLoadModel::openStream()
{
    if (!saveTempPath_)
        return false;
    downloadOutputStream_ = std::make_unique<QFile>(*saveTempPath_);
    const auto mode = appendToTemp_ ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!downloadOutputStream_->open(mode)) {
        downloadOutputStream_.reset();
        return false;
    }
    return true;
}

void VYKFileDownLoadModel::onData(const QByteArray& piece)
{
    const auto keep = weak_from_this().lock();
    currentLength_ += piece.size();
    if (!pathString_.isEmpty() && needOutputStream_) {
        // The file is opened with the first piece; a short write counts as a failure just like an
        // error.
        if (!downloadOutputStream_ && !openStream()) {
            streamFailed_ = true;
        } else if (downloadOutputStream_->write(piece) != piece.size()) {
            streamFailed_ = true;
        }
        // A file that lost a piece cannot be resumed, so streamFailed_ makes fail drop it even
        // when allowResume_ is set.
        if (streamFailed_) {
            connection_->cancel();
            closeStream();
            removeTempFile();
            fail(QStringLiteral("could not write %1").arg(saveTempPath_.value_or(QString())));
            return;
        }
    } else {
        downLoadData_->append(piece);
    }
    // Passes everything gathered in memory so far, not just this piece; bytes written to the
    // stream are not part of it.
    if (receiveData_)
        receiveData_(*downLoadData_);
    for (const auto& d : delegatesCopy()) {
        if (auto* listener = d.get())
            listener->model(this, currentLength_, totalLength_);
    }
}

void VYKFileDownLoadModel::onComplete()
{
    const auto keep = weak_from_this().lock();
    QMXHTTPRequest::setNetworkActivity(false);
    // An empty replacing body still gives an (empty) file.
    if (!pathString_.isEmpty() && needOutputStream_ && !downloadOutputStream_ && !appendToTemp_ && !openStream()) {
        fail(QStringLiteral("could not write %1").arg(saveTempPath_.value_or(QString())));
        return;
    }
    // Closing flushes buffered bytes, so it comes before succeed renames the file.
    closeStream();
    succeed();
}

void VYKFileDownLoadModel::onFailure(const kit::net::Failure& failure)
{
    const auto keep = weak_from_this().lock();
    fail(failure.description.isEmpty() ? QStringLiteral("download failed") : failure.description);
}

// Saving comes first, so success is reported only once the file is in place. Here completion_ runs
// before the listeners; fail does it the other way round.
void VYKFileDownLoadModel::succeed()
{
    isLoading_ = false;
    if (!saveFileCache()) {
        removeTempFile();
        fail(QStringLiteral("could not save %1").arg(savePath().value_or(saveNameString_)));
        return;
    }
    removeFromQueue();
    if (completion_)
        completion_(true);
    for (const auto& d : delegatesCopy()) {
        if (auto* listener = d.get())
            listener->modelDownloadSuccsess(this, true, std::nullopt);
    }
    downLoadData_.reset();
}

// Bytes gathered in memory are written to the target; otherwise the temporary file is renamed to
// it. With no folder set there is nothing to save, which counts as success.
bool VYKFileDownLoadModel::saveFileCache()
{
    const auto target = savePath();
    if (downLoadData_ && !downLoadData_->isEmpty() && !pathString_.isEmpty()) {
        return target && QFileInfo(pathString_).isDir() && QMXFile::fileWriteAtPath(*target, *downLoadData_);
    }
    if (needOutputStream_ && saveTempPath_ && QFileInfo(*saveTempPath_).isFile()) {
        if (!target)
            return false;
        // Replaces an older file in one step.
        std::error_code error;
        std::filesystem::rename(saveTempPath_->toStdString(), target->toStdString(), error);
        return !error;
    }
    return true;
}

void VYKFileDownLoadModel::fail(const QString& error)
{
    // Leaving the queue below may drop the last other reference, and downLoadData_ is still
    // touched after that.
    const auto keep = weak_from_this().lock();
    QMXHTTPRequest::setNetworkActivity(false);
    closeStream();
    // A partial file is worth keeping only when it may be resumed.
    if (!allowResume_ || streamFailed_)
        removeTempFile();
    isLoading_ = false;
    for (const auto& d : delegatesCopy()) {
        if (auto* listener = d.get())
            listener->modelDownloadSuccsess(this, false, error);
    }
    if (completion_)
        completion_(false);
    // Comes after the callbacks, so a queued model's download called from one of them returns at
    // once.
    removeFromQueue();
    downLoadData_.reset();
}

// Stops quietly: neither completion_ nor the listeners are called, and the temporary file stays
// for a later resume. Clearing isLoading_ also silences a failure that download has posted.
void VYKFileDownLoadModel::cancle()
{
    const auto keep = weak_from_this().lock();
    const bool wasLoading = isLoading_;
    isLoading_ = false;
    if (connection_)
        connection_->cancel();
    closeStream();
    removeFromQueue();
    if (wasLoading)
        QMXHTTPRequest::setNetworkActivity(false);
}

// Lets one listener leave a shared download, which goes on while another living listener remains.
// A completion_ block does not count as a listener.
void VYKFileDownLoadModel::cancle(VYKFileDownLoadModelDelegate* listener)
{
    removeDelegate(listener);
    if (delegateCount() == 0)
        cancle();
}

// Duplicates are not checked: a listener added twice is told twice, and one removeDelegate takes
// out both entries.
void VYKFileDownLoadModel::addDelegate(VYKFileDownLoadModelDelegate* listener)
{
    if (!listener)
        return;
    if (!arrayOfDelegates_)
        arrayOfDelegates_.emplace();
    arrayOfDelegates_->push_back(listener->delegateWeakPtr());
}

void VYKFileDownLoadModel::removeDelegate(VYKFileDownLoadModelDelegate* listener)
{
    if (!listener || !arrayOfDelegates_)
        return;
    auto& list = *arrayOfDelegates_;
    // Entries whose listener has been destroyed are dropped in the same pass.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [listener](const auto& d) { return !d.get() || d.get() == listener; }),
               list.end());
}

std::size_t VYKFileDownLoadModel::delegateCount() const
{
    if (!arrayOfDelegates_)
        return 0;
    return static_cast<std::size_t>(
        std::count_if(arrayOfDelegates_->begin(), arrayOfDelegates_->end(), [](const auto& d) { return d.get(); }));
}

// Callers loop over this copy, so a listener may add or remove listeners while it is being told.
// Each weak pointer is tested just before use, which skips a listener destroyed meanwhile.
std::vector<kit::core::WeakPtr<VYKFileDownLoadModelDelegate>> VYKFileDownLoadModel::delegatesCopy() const
{
    return arrayOfDelegates_.value_or(std::vector<kit::core::WeakPtr<VYKFileDownLoadModelDelegate>>());
}

void VYKFileDownLoadModel::removeFromQueue() { VYKDownloadingQueue::removeDownload(this); }

void VYKFileDownLoadModel::finishRunning()
{
    isLoading_ = false;
    removeFromQueue();
}

void VYKFileDownLoadModel::closeStream()
{
    if (downloadOutputStream_) {
        downloadOutputStream_->close();
        downloadOutputStream_.reset();
    }
}

void VYKFileDownLoadModel::removeTempFile()
{
    // Unset for a download without a folder. The result of remove is ignored, so a file already
    // gone is no error.
    if (saveTempPath_)
        QFile::remove(*saveTempPath_);
}
