#pragma once

#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModel.h"

// The download of the network images of buttons and image views; it saves
// as the base model does.
class VYKImageFileDownloadModel : public VYKFileDownLoadModel {
public:
    using VYKFileDownLoadModel::VYKFileDownLoadModel;
    bool saveFileCache() override;
};
