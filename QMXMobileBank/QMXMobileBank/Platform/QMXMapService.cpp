/*
 * Checks the access key per object, while the pause state and its counters are shared by the whole
 * process.
 */
#include "QMXMobileBank/QMXMobileBank/Platform/QMXMapService.h"

#include <QRegularExpression>

namespace {

struct Views {
    bool paused = false;
    int pauses = 0;
    int resumes = 0;
};

Views& views()
{
    static Views v;
    return v;
}

}  // namespace

// Calling it again with a refused key clears an earlier start.
bool QMXMapService::start(const QString& accessKey)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]{24}$"));
    started_ = form.match(accessKey).hasMatch();
    return started_;
}

// Pauses do not nest: after two pauses, one resume is enough, though both pauses are counted.
void QMXMapService::pauseMapViews()
{
    views().paused = true;
    ++views().pauses;
}

void QMXMapService::resumeMapViews()
{
    views().paused = false;
    ++views().resumes;
}

bool QMXMapService::mapViewsPaused()
{
    return views().paused;
}

int QMXMapService::pauseCount()
{
    return views().pauses;
}

int QMXMapService::resumeCount()
{
    return views().resumes;
}

void QMXMapService::resetForTesting()
{
    views() = Views();
}
