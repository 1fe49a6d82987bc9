#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>

#include <optional>

class VYKFileDownLoadModel;

// Listener of a download; every operation is optional. The model holds its
// listeners weakly: one that dies is skipped.
class VYKFileDownLoadModelDelegate {
public:
    virtual ~VYKFileDownLoadModelDelegate() = default;

    // model:receiveDataWithLength:totalLength:
    virtual void model(VYKFileDownLoadModel*, qint64 /*length*/, qint64 /*totalLength*/) {}
    // model:downloadSuccsess:error:
    virtual void modelDownloadSuccsess(VYKFileDownLoadModel*, bool /*success*/, const std::optional<QString>& /*error*/)
    {
    }
    // model:saveSuccsess:error: (declared; never sent)
    virtual void modelSaveSuccsess(VYKFileDownLoadModel*, bool, const std::optional<QString>&) {}
    // model:unZipSuccsess:error: (sent by the archive download)
    virtual void modelUnZipSuccsess(VYKFileDownLoadModel*, bool, const QString&) {}

    kit::core::WeakPtr<VYKFileDownLoadModelDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<VYKFileDownLoadModelDelegate> weakFactory_{this};
};
