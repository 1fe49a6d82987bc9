#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"

void stopTransmit()
{
    QWVStopTransmitByUser.store(1);
}

void setTransmitType(std::uint8_t type)
{
    transmit_type.store(type);
}

bool QWVTryBeginTransmit()
{
    // One compare-and-swap: two callers cannot both see the gate open.
    std::uint8_t open = 1;
    return QWVIsTransmitCompleted.compare_exchange_strong(open, 0);
}

void QWVEndTransmit()
{
    QWVIsTransmitCompleted.store(1);
}
