#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"

// Puts the process's monitor and the transport's flags back to their start.
class monitorTestApi {
public:
    static void reset()
    {
        monitor& m = monitor::theMonitor();
        monitor::setRouteSource(nullptr);
        m.isSetDelegate_ = false;
        m.isAudioRegist_ = false;
        m.isBTRegist_ = false;
        m.isAudioConnected_ = false;
        m.isBTConnected_ = false;
        m.preCallConnectedTime_ = 0;
        m.precallDisconnectedTime_ = 0;
        {
            std::lock_guard lock(m.mutex_);
            m.delegate_ = nullptr;
        }
        isSendDisconnected = 0;
        transmit_type = 0;
        QWVIsTransmitCompleted = 1;
        QWVStopTransmitByUser = 0;
        QWVZozurEvoRemoved = 1;
        QWV_IsFirstTransmit = 1;
    }
};
