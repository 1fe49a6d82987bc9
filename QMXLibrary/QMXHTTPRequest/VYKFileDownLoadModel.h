#pragma once

#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModelDelegate.h"
#include "kit/core/WeakPtr.h"
#include "kit/net/Exchange.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Downloads one URL into a folder: into memory and then into
// "<folder>/<name>", or straight into "<folder>/<name>.tmp", moved into
// place when complete (optionally resuming a partial .tmp with "Range").
// A status outside 2xx, a failed write or a failed move is a failure and
// leaves no .tmp behind (a resumable one stays). Made through
// modelWithUrl(), which joins the download already running for the same URL
// and folder. Main thread only.
class VYKFileDownLoadModel : public std::enable_shared_from_this<VYKFileDownLoadModel> {
public:
    using CompletionHandler = std::function<void(bool success)>;
    using ReceiveDataHandler = std::function<void(const QByteArray& data)>;

    VYKFileDownLoadModel();
    VYKFileDownLoadModel(const QString& url, const QString& path);
    virtual ~VYKFileDownLoadModel();
    VYKFileDownLoadModel(const VYKFileDownLoadModel&) = delete;
    VYKFileDownLoadModel& operator=(const VYKFileDownLoadModel&) = delete;

    // The running model for the URL and folder, else a new one of type M.
    template <class M = VYKFileDownLoadModel>
    static std::shared_ptr<VYKFileDownLoadModel> modelWithUrl(const QString& url, const QString& path)
    {
        if (auto running = runningModel(url, path))
            return running;
        return std::make_shared<M>(url, path);
    }

    // Starts; does nothing while this model runs.
    void download();
    // Stops quietly for every listener.
    void cancle();
    // Detaches one listener; the download stops only when none is left.
    void cancle(VYKFileDownLoadModelDelegate* listener);

    void addDelegate(VYKFileDownLoadModelDelegate* listener);
    void removeDelegate(VYKFileDownLoadModelDelegate* listener);
    std::size_t delegateCount() const;
    void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }
    void setReceiveDataHandler(ReceiveDataHandler handler) { receiveData_ = std::move(handler); }

    // Puts the received content at folder/name; false when that failed.
    virtual bool saveFileCache();

    // A file name taken from a URL: not empty, not "." or "..", no separator.
    static bool isValidFileName(const QString& name);
    // The text after the last "/".
    static QString lastPathComponent(const QString& text);

    // --- properties -----------------------------------------------------
    const QString& urlString() const { return urlString_; }
    void setUrlString(const QString& v) { urlString_ = v; }
    const QString& pathString() const { return pathString_; }
    void setPathString(const QString& v) { pathString_ = v; }
    const QString& saveNameString() const { return saveNameString_; }
    void setSaveNameString(const QString& v) { saveNameString_ = v; }
    const std::optional<QString>& saveTempPath() const { return saveTempPath_; }
    double timeout() const { return timeout_; }
    void setTimeout(double v) { timeout_ = v; }
    bool isLoading() const { return isLoading_; }
    bool allowResumeForFileDownloads() const { return allowResume_; }
    void setAllowResumeForFileDownloads(bool v) { allowResume_ = v; }
    bool isNeedOutputStream() const { return needOutputStream_; }
    void setIsNeedOutputStream(bool v) { needOutputStream_ = v; }
    const QVariant& userInfo() const { return userInfo_; }
    void setUserInfo(const QVariant& v) { userInfo_ = v; }
    const std::optional<QByteArray>& downLoadData() const { return downLoadData_; }
    qint64 totalLength() const { return totalLength_; }
    qint64 currentLength() const { return currentLength_; }
    const kit::net::Exchange* downLoadConnection() const { return connection_.get(); }
    const std::optional<kit::net::Exchange::HeaderList>& responseHeaders() const { return responseHeaders_; }
    const std::optional<QMap<QString, QString>>& requestHeaders() const { return requestHeaders_; }
    void setRequestHeader(const QString& name, const QString& value);
    // The file the content goes to: folder/name; none without a folder or name.
    std::optional<QString> savePath() const;

protected:
    // What success does; the archive download replaces it.
    virtual void succeed();
    void fail(const QString& error);
    void removeFromQueue();
    // Not loading and out of the queue.
    void finishRunning();
    std::vector<kit::core::WeakPtr<VYKFileDownLoadModelDelegate>> delegatesCopy() const;
    void closeStream();
    void removeTempFile();

private:
    static std::shared_ptr<VYKFileDownLoadModel> runningModel(const QString& url, const QString& path);
    void onHeaders(const kit::net::Exchange::Head& head);
    void onData(const QByteArray& piece);
    void onComplete();
    void onFailure(const kit::net::Failure& failure);
    bool openStream();

    QString urlString_;
    QString pathString_;
    QString saveNameString_;
    std::optional<QString> saveTempPath_;
    double timeout_ = 30;
    bool isLoading_ = false;
    bool allowResume_ = false;
    bool needOutputStream_ = false;
    QVariant userInfo_;
    std::optional<QByteArray> downLoadData_;
    qint64 totalLength_ = 0;
    qint64 currentLength_ = 0;
    std::unique_ptr<kit::net::Exchange> connection_;
    std::unique_ptr<QFile> downloadOutputStream_;
    bool appendToTemp_ = false;
    bool streamFailed_ = false;
    qint64 resumeFrom_ = 0;
    unsigned runId_ = 0;  // which start a posted failure belongs to
    std::optional<kit::net::Exchange::HeaderList> responseHeaders_;
    std::optional<QMap<QString, QString>> requestHeaders_;
    std::optional<std::vector<kit::core::WeakPtr<VYKFileDownLoadModelDelegate>>> arrayOfDelegates_;
    CompletionHandler completion_;
    ReceiveDataHandler receiveData_;
    kit::core::WeakPtrFactory<VYKFileDownLoadModel> weakFactory_{this};
};
