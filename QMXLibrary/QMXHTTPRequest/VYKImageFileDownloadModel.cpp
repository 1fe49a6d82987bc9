/*
 * Forwards saving to the base model, so a change there applies here too.
 */
#include "QMXLibrary/QMXHTTPRequest/VYKImageFileDownloadModel.h"

bool VYKImageFileDownloadModel::saveFileCache() { return VYKFileDownLoadModel::saveFileCache(); }
