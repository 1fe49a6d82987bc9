/*
 * Runs the GoogleTest suite with the kind of Qt application object, or none, that QMX_TEST_APP
 * selects.
 */
#include "app/KitNaming.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    kit::core::Paths::setNaming(kitNaming());
#if QMX_TEST_APP == 0
    return RUN_ALL_TESTS();
#else
    // Qt reads this when the application object is built; a platform already set is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
#if QMX_TEST_APP == 1
    QCoreApplication app(argc, argv);
#elif QMX_TEST_APP == 2
    QGuiApplication app(argc, argv);
#else
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
#endif
}
