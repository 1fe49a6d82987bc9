#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class VYKFileDownLoadModel;

// The downloads now running, in the order they started: callers asking for
// a URL and folder that is already being fetched join that download.
class VYKDownloadingQueue {
public:
    static VYKDownloadingQueue& sharedInstance();

    static void addDownload(const std::shared_ptr<VYKFileDownLoadModel>& model);
    static void removeDownload(const VYKFileDownLoadModel* model);
    static std::shared_ptr<VYKFileDownLoadModel> downloadModelWithURL(const QString& url, const QString& path);
    static bool contains(const VYKFileDownLoadModel* model);

    std::vector<std::shared_ptr<VYKFileDownLoadModel>> arrayOfQueue() const;

private:
    VYKDownloadingQueue() = default;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<VYKFileDownLoadModel>> arrayOfQueue_;
};
