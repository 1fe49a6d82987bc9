#pragma once

#include "kit/core/AlertPresenter.h"
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/ManualClockScope.h"
#include "kit/ui/Application.h"
#include "kit/ui/TextMetrics.h"

#include <gtest/gtest.h>

#include <QPointF>
#include <QRectF>

#include <functional>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
QT_END_NAMESPACE

// Manual clock first (destroyed last), the default phone, fixed text metrics,
// a clean application state.
class UiTest : public ::testing::Test {
protected:
    UiTest()
    {
        kit::ui::Application::shared().resetForTesting();
        kit::ui::TextMetrics::setShared(nullptr);
    }
    ~UiTest() override
    {
        kit::ui::Application::shared().resetForTesting();
        kit::core::AlertPresenter::setShared(nullptr);
    }
    void advance(double s) { clock_.advance(s); }

    kit::test::ManualClockScope clock_;
    kit::test::DeviceProfileScope profile_;
};

inline ::testing::AssertionResult Near(const QPointF& a, const QPointF& b, double eps = 1e-6)
{
    if (std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ") vs (" << b.x() << ", " << b.y() << ")";
}

inline ::testing::AssertionResult Near(const QRectF& a, const QRectF& b, double eps = 1e-6)
{
    if (std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps && std::abs(a.width() - b.width()) <= eps
        && std::abs(a.height() - b.height()) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.width() << ", " << a.height()
                                         << ") vs (" << b.x() << ", " << b.y() << ", " << b.width() << ", " << b.height() << ")";
}

// A misuse that must stop the program with a message, as a row of a death
// test table. Run in a fresh process of the test program: the suite runs
// under a Qt application whose threads make a plain fork unsafe.
struct MisuseRow {
    const char* name;
    std::function<void()> misuse;
    const char* message;
};

inline void PrintTo(const MisuseRow& row, std::ostream* os) { *os << row.name; }

class MisuseDeathTest : public UiTest, public ::testing::WithParamInterface<MisuseRow> {
protected:
    MisuseDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void expectDeath() { EXPECT_DEATH(GetParam().misuse(), GetParam().message); }
};
