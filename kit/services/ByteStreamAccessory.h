#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kit::services {

// One connected external accessory as the platform lists it: its connection
// (unique while it stays connected) and the protocols it speaks.
struct ByteStreamAccessory {
    std::uint64_t connectionId = 0;
    QString name;
    QStringList protocols;

    bool speaks(const QString& protocol) const { return protocols.contains(protocol); }
};

}  // namespace kit::services
