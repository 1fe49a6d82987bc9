#pragma once

#include <QString>

// The map SDK in the small form the start-up needs: a manager started with
// the access key, and the class-level pause and resume of the map views.
class QMXMapService {
public:
    // False when the key is not the SDK's 24 letters and digits.
    bool start(const QString& accessKey);
    bool isStarted() const { return started_; }

    static void pauseMapViews();
    static void resumeMapViews();
    static bool mapViewsPaused();
    static int pauseCount();
    static int resumeCount();
    static void resetForTesting();

private:
    bool started_ = false;
};
