/*
 * Checks the device queries: the screen size code, the display and retina answers, the comparison
 * of system versions and the model names. Some functions take their values as arguments, while
 * others read the current device profile, which a scope object replaces for its lifetime.
 */
#include "QMXLibrary/Common/QMXDevice.h"

#include "kit/test/DeviceProfileScope.h"

#include <gtest/gtest.h>

namespace {

struct ScreenCase {
    double width;
    double height;
    int code;
};

class ScreenCodes : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenCodes, ShorterSideDecides)
{
    EXPECT_EQ(QMXDevice::screenSizeCode(GetParam().width, GetParam().height), GetParam().code);
}

// Swapping the sides changes nothing: 640x1136 and 1136x640 both give 3. The longer side counts
// too, as 640 gives 2 with 960. 1024x768 gives 1 because its shorter side is 768, while 1024x1366
// gives 4. Sizes without a code of their own, 0x0 included, give 1.
INSTANTIATE_TEST_SUITE_P(Pixels, ScreenCodes,
                         ::testing::Values(ScreenCase{640, 1136, 3}, ScreenCase{1136, 640, 3}, ScreenCase{640, 960, 2},
                                           ScreenCase{320, 480, 1}, ScreenCase{750, 1334, 1},
                                           ScreenCase{1536, 2048, 1}, ScreenCase{1024, 768, 1}, ScreenCase{1024, 1366, 4},
                                           ScreenCase{2048, 2732, 5}, ScreenCase{0, 0, 1}));

TEST(QMXDeviceProfile, CodesFromTheProfile)
{
    {
        // The block ends this profile before the next one is set.
        kit::test::DeviceProfileScope device(kit::core::DeviceProfile::iPhone5());
        EXPECT_EQ(QMXDevice::screenSize(), 3);
        EXPECT_TRUE(QMXDevice::screenIs4Inch());
        EXPECT_TRUE(QMXDevice::screenIsRetina());
    }
    {
        kit::test::DeviceProfileScope device(kit::core::DeviceProfile::iPhone4());
        EXPECT_EQ(QMXDevice::screenSize(), 2);
        EXPECT_FALSE(QMXDevice::screenIs4Inch());
    }
    kit::test::DeviceProfileScope device(kit::core::DeviceProfile::iPhone6Plus());
    EXPECT_EQ(QMXDevice::screenDisplay(), 1);
    EXPECT_FALSE(QMXDevice::screenIsRetina());
}

TEST(QMXDeviceProfile, VersionComparison)
{
    kit::core::DeviceProfile profile;
    profile.systemVersion = "7.0";
    kit::test::DeviceProfileScope device(profile);
    EXPECT_EQ(QMXDevice::deviceOSVersion(), QString("7.0"));
    // The result is the sign of the device version against the argument: 7.0 against 8.0 gives -1,
    // against 6.1 it gives 1.
    EXPECT_EQ(QMXDevice::deviceOSVersion(7.0), 0);
    EXPECT_EQ(QMXDevice::deviceOSVersion(8.0), -1);
    EXPECT_EQ(QMXDevice::deviceOSVersion(6.1), 1);
    profile.systemVersion = "7.1";
    kit::test::DeviceProfileScope later(profile);
    // Unlike 7.0, 7.1 has no exact binary value, so this catches a loss of precision between the
    // text and the number.
    EXPECT_EQ(QMXDevice::deviceOSVersion(7.1), 0);
}

TEST(QMXDeviceProfile, ModelNamesFromTheMachineIdentifier)
{
    const std::pair<const char*, const char*> rows[] = {
        {"iPhone6,2", "iphone 5s(Global)"}, {"iPhone7,1", "iphone 6plus"}, {"iPad2,7", "ipad mini (GSM+CDMA)"},
        {"iPod5,1", "iPod Touch 5G"},       {"x86_64", "iPhone Simulator"},
    };
    for (const auto& [machine, name] : rows)
        EXPECT_EQ(QMXDevice::modeTypeName(machine), QString(name)) << machine;
    // An unknown or empty identifier gives no value rather than a default name.
    EXPECT_FALSE(QMXDevice::modeTypeName("iPhone9,9"));
    EXPECT_FALSE(QMXDevice::modeTypeName(""));

    kit::core::DeviceProfile profile;
    profile.machine = "iPhone5,2";
    kit::test::DeviceProfileScope device(profile);
    // Without an argument the identifier comes from the profile in force.
    EXPECT_EQ(QMXDevice::modeTypeName(), QString("iPhone 5(GSM+CDMA)"));
}

}  // namespace
