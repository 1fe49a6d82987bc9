#pragma once

#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"

#include <memory>

// Puts a fresh shared model in place, as a new process would make it: its
// switches off, records read from the store, the in-memory copies gone.
class QMXWebCacheModelTestApi {
public:
    static QMXWebCacheModel& reset(QMXWebCacheModel::Environment environment)
    {
        auto& slot = QMXWebCacheModel::sharedSlot();
        slot.reset();
        dropMemory();
        slot.reset(new QMXWebCacheModel(std::move(environment)));
        return *slot;
    }
    static void shutDown()
    {
        QMXWebCacheModel::sharedSlot().reset();
        dropMemory();
    }

private:
    static void dropMemory() { QMXWebCacheModel::dropMemory(); }
};
