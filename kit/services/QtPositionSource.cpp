/*
 * Forwards valid Qt position updates to the listener between start and stop. The Qt source is
 * created on the first start and then kept, so its signal is connected once.
 */
#include "kit/services/QtPositionSource.h"

#include <QGeoPositionInfoSource>

namespace kit::services {

QtPositionSource::QtPositionSource() = default;

// Defined here because unique_ptr needs the complete Qt type to delete it.
QtPositionSource::~QtPositionSource() = default;

void QtPositionSource::start()
{
    if (started_)
        return;
    // Set before the back-end is looked for, so isStarted is true even without one; a new search
    // then needs a stop first.
    started_ = true;
    if (!source_) {
        source_.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
        if (!source_)
            return;
        // Signals come on the thread the source lives on: the main one.
        QObject::connect(source_.get(), &QGeoPositionInfoSource::positionUpdated, source_.get(),
                         [this](const QGeoPositionInfo& info) {
                             // Drops an update that still arrives after stop.
                             if (!started_ || !info.isValid() || !info.coordinate().isValid())
                                 return;
                             deliver({info.coordinate().latitude(), info.coordinate().longitude()});
                         });
    }
    source_->startUpdates();
}

void QtPositionSource::stop()
{
    started_ = false;
    if (source_)
        source_->stopUpdates();
}

}  // namespace kit::services
