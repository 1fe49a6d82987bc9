/*
 * Keeps the process-wide list of downloads behind one mutex. The static calls all work on the
 * shared instance and hold the lock for their whole search or change. The list shares ownership,
 * so a download stays alive at least until it is removed.
 */
#include "QMXLibrary/QMXHTTPRequest/VYKDownloadingQueue.h"

#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModel.h"

#include <algorithm>

VYKDownloadingQueue& VYKDownloadingQueue::sharedInstance()
{
    // Lives as long as the process: downloads held by other long-lived
    // objects may cancel themselves (and leave the queue) during exit.
    static auto* queue = new VYKDownloadingQueue;
    return *queue;
}

// A null model is ignored. Duplicates are not checked here; VYKFileDownLoadModel::download asks
// contains first.
void VYKDownloadingQueue::addDownload(const std::shared_ptr<VYKFileDownLoadModel>& model)
{
    if (!model)
        return;
    auto& q = sharedInstance();
    std::lock_guard lock(q.mutex_);
    q.arrayOfQueue_.push_back(model);
}

// The pointer is only compared, so a model that is not listed changes nothing. The others keep
// their order.
void VYKDownloadingQueue::removeDownload(const VYKFileDownLoadModel* model)
{
    auto& q = sharedInstance();
    // Declared before the lock and so destroyed after it: dropping the last reference runs a
    // model's destructor, and code reached from there could call the queue again, which this
    // non-recursive mutex does not allow.
    std::vector<std::shared_ptr<VYKFileDownLoadModel>> removed;  // released outside the lock
    std::lock_guard lock(q.mutex_);
    auto keep = std::stable_partition(q.arrayOfQueue_.begin(), q.arrayOfQueue_.end(),
                                      [model](const auto& m) { return m.get() != model; });
    removed.assign(keep, q.arrayOfQueue_.end());
    q.arrayOfQueue_.erase(keep, q.arrayOfQueue_.end());
}

// Both texts must match exactly, and the oldest match wins. The shared pointer keeps the model
// alive for the caller even if it leaves the queue meanwhile.
std::shared_ptr<VYKFileDownLoadModel> VYKDownloadingQueue::downloadModelWithURL(const QString& url,
                                                                                 const QString& path)
{
    auto& q = sharedInstance();
    std::lock_guard lock(q.mutex_);
    for (const auto& m : q.arrayOfQueue_) {
        if (m->urlString() == url && m->pathString() == path)
            return m;
    }
    return nullptr;
}

bool VYKDownloadingQueue::contains(const VYKFileDownLoadModel* model)
{
    auto& q = sharedInstance();
    std::lock_guard lock(q.mutex_);
    return std::any_of(q.arrayOfQueue_.begin(), q.arrayOfQueue_.end(),
                       [model](const auto& m) { return m.get() == model; });
}

std::vector<std::shared_ptr<VYKFileDownLoadModel>> VYKDownloadingQueue::arrayOfQueue() const
{
    std::lock_guard lock(mutex_);
    return arrayOfQueue_;
}
