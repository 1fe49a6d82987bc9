#pragma once

#include "kit/core/AlertPresenter.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingAlertPresenter.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>


// Calculator fixtures: the manual clock first (2025-01-01 00:00 UTC, which
// is 08:00 on 1 January in Shanghai), the default device profile, and the
// alerts recorded.
class CalculatorTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    kit::test::DeviceProfileScope profile;
    kit::test::RecordingAlertScope alertScope;

    kit::test::RecordingAlertPresenter& alerts() { return alertScope.alerts(); }

    // Messages of every alert shown so far, in order.
    QStringList messages()
    {
        QStringList out;
        for (const auto& a : alerts().shown())
            out << a.alert.message;
        return out;
    }
    // What a case row expects to have been shown: its one message, or
    // nothing when it has none.
    static QStringList expectedMessages(const char* message)
    {
        return message ? QStringList{QString::fromUtf8(message)} : QStringList{};
    }
    QString lastTitle()
    {
        return alerts().shown().empty() ? QString() : alerts().shown().back().alert.title;
    }
    QStringList lastButtons()
    {
        return alerts().shown().empty() ? QStringList() : alerts().shown().back().alert.buttonTitles();
    }

    static QDateTime day(int y, int m, int d, int h = 0, int min = 0, int s = 0)
    {
        return kit::core::Calendar::fromGregorian(y, m, d, h, min, s).value();
    }

    // A deposit-rate reply whose row i carries "korrRate" rates[i].
    static QVariantMap depositReply(const QStringList& rates)
    {
        QVariantList rows;
        for (const QString& r : rates)
            rows << QVariantMap{{QStringLiteral("korrRate"), r}};
        return QVariantMap{{QStringLiteral("result"), QVariantMap{{QStringLiteral("rate"), rows}}}};
    }
    // Twelve rows whose rate is "<row>.25" (row 7 -> "7.25"), easy to tell apart.
    static QVariantMap fullDepositReply()
    {
        QStringList rates;
        for (int i = 0; i < 12; ++i)
            rates << QStringLiteral("%1.25").arg(i);
        return depositReply(rates);
    }
};
