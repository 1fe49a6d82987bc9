/*
 * Announces a shake once its motion has ended; a motion that is cancelled instead posts nothing.
 */
#include "QMXLibrary/Window/QMXWindow.h"

#include "kit/core/NotificationCenter.h"

QMXWindow::QMXWindow() = default;

QMXWindow::QMXWindow(const QRectF& frame) : Window(frame) {}

void QMXWindow::motionEnded(kit::ui::MotionType m)
{
    if (m == kit::ui::MotionType::Shake && winShake_)
        kit::core::NotificationCenter::defaultCenter().post(kShakeNotification, this);
}
