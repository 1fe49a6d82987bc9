/*
 * Narrows the shared menu grid to one list by overriding menus(); cells and taps stay with the
 * base class.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"

// The "生活助手" tab: the life-assistant menus.
class QMXLifeViewController : public QMXGridMenuViewController {
public:
    QString className() const override { return QStringLiteral("QMXLifeViewController"); }
    MenuList menus() const override;
};
