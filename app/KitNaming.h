#pragma once

#include "kit/core/Paths.h"

// The client's names for the platform layer's folder and environment, given
// by every program of the project at start-up.
inline kit::core::Paths::Naming kitNaming()
{
    kit::core::Paths::Naming naming;
    naming.folder = QStringLiteral("QMXMobileBank");
    naming.homeVariable = QStringLiteral("QMX_HOME");
    naming.resourcesVariable = QStringLiteral("QMX_RESOURCES");
    naming.settingsVariable = QStringLiteral("QMX_SETTINGS");
#ifdef QMX_RESOURCES_DIR
    naming.resources = QStringLiteral(QMX_RESOURCES_DIR);
#endif
    return naming;
}
