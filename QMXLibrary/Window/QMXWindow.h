#pragma once

#include "kit/ui/Window.h"

// The application window: announces a shake (when winShake is on) with the
// notification QMXWindow::kShakeNotification and itself as object. Motion
// events stop here; none is passed on.
class QMXWindow : public kit::ui::Window {
public:
    // A neutral name of our own for the shake announcement.
    static inline const QString kShakeNotification = QStringLiteral("QMXDeviceShakeNotification");

    QMXWindow();
    explicit QMXWindow(const QRectF& frame);
    QString className() const override { return QStringLiteral("QMXWindow"); }

    bool winShake() const { return winShake_; }
    void setWinShake(bool s) { winShake_ = s; }

    void motionBegan(kit::ui::MotionType) override {}
    void motionEnded(kit::ui::MotionType m) override;
    void motionCancelled(kit::ui::MotionType) override {}

private:
    bool winShake_ = true;
};
