#pragma once

#include <QString>

// The skin record: image names of the application's chrome.
class QMXMBSKinFunction {
public:
    QString navBackground = QStringLiteral("nav_bg.png");
    QString tabBarBackground = QStringLiteral("tabbar_bg.png");
    QString backButton = QStringLiteral("Nav_Back.png");
    QString backButtonHighlighted = QStringLiteral("Nav_Back_High.png");
};
