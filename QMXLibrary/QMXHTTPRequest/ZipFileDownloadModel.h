#pragma once

#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModel.h"

#include <QString>

// A download of a ZIP archive into a folder. On success it checks the
// bytes, the folder and the name, stores the archive in the temporary folder
// and copies what was extracted into the folder; listeners hear the outcome
// through model:unZipSuccsess:error:. It neither saves through
// saveFileCache nor calls the completion handler.
class ZipFileDownloadModel : public VYKFileDownLoadModel {
public:
    using VYKFileDownLoadModel::VYKFileDownLoadModel;

    // True when the last "."-separated piece begins with "zip" (any case).
    static bool isZip(const QString& name);
    // Extracts nothing: there is no extractor (nothing uses archives yet).
    static bool unZipFile(const QString& archive, const QString& folder);

protected:
    void succeed() override;
};
