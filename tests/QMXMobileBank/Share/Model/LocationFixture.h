/*
 * Gives location and weather tests a known starting point: the home, stored defaults and
 * process-wide models are replaced or reset before a test and again after it. Derived tests feed
 * positions through locate(), which carries one fix through to its answered city lookup.
 */
#pragma once

#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "QMXMobileBank/Share/Model/VYKWeatherModel.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/PositionSourceScope.h"
#include "kit/test/ScriptedGeocoderScope.h"
#include "kit/test/SettingsScope.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh home, scripted position and geocoder, and the shared models
// started again for each test.
class LocationFixture : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock;
    kit::test::SettingsScope settings;
    QTemporaryDir home;
    // Initialised before the constructor body switches the home, so it still holds the old path
    // for the destructor to restore.
    QString previousHome = kit::core::Paths::home();
    kit::test::PositionSourceScope positions;
    kit::test::ScriptedGeocoderScope geocoder;

    LocationFixture()
    {
        kit::core::Paths::setHome(home.path());
        kit::core::UserDefaults::resetStandard();
        resetModels();
    }
    ~LocationFixture() override
    {
        resetModels();
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }
    static void resetModels()
    {
        VYKWeatherModel::resetSharedModelForTesting();
        VYKLocationModel::resetSharedModelForTesting();
        QMXMBankGlobal::sharedData().reset();
    }
    // A fix through the running service, its city lookup answered.
    void locate(double latitude, double longitude, const std::optional<QString>& locality)
    {
        // The count before the fix is also the index of the lookup that the fix starts: after two
        // earlier lookups, number 2 is answered. A fix that starts no lookup, or more than one,
        // fails here.
        const std::size_t before = geocoder.lookupCount();
        ASSERT_TRUE(positions.fix(latitude, longitude));
        ASSERT_EQ(geocoder.lookupCount(), before + 1);
        ASSERT_TRUE(geocoder.answer(before, locality));
    }
};
