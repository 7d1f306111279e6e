/*
 * Checks what the shared Device reports: the known values the fixture starts from, values changed
 * through setters, an address read from a network interface, and what a settings file or a reset
 * leaves behind. The tests that change it all work on the one object from Device::current(), so
 * each sets up the state it relies on. Applying settings reaches further than the device, since it
 * also sets the current locale and the default time zone of the process. Version comparison keeps
 * no state and is tested without the fixture.
 */
#include "platform/foundation/Device.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/LocaleCalendar.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"

#include "platform/testing/AppTest.h"

namespace {

using fnd::Device;

class DeviceTest : public zmtest::AppTest {};

TEST(DeviceVersionTest, VersionTextsCompareNumerically) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so 5.1.1 is below 5.10 and 01 equals 1. Missing parts and an empty
    // text count as 0, and letters after a part's digits do not raise it: 5b2 equals 5.0.
    const Case cases[] = {
        {"4.0", "5.0", -1}, {"5.0", "4.0", 1},   {"5.0", "5.0", 0},     {"5", "5.0.0", 0},
        {"10.0", "9.3", 1}, {"4.3.3", "4.3", 1}, {"5.1.1", "5.10", -1}, {"6.0", "5.1.1", 1},
        {"", "0", 0},       {"5b2", "5.0", 0},   {"4.2", "4.10", -1},   {"7.0.1", "7.0.01", 0},
    };
    for (const Case& c : cases) {
        const int result = Device::compareVersions(c.a, c.b);
        // Reduced to -1, 0 or 1 because only the sign of the result is checked; a difference such
        // as 7 would pass as 1.
        EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " vs " << c.b;
    }
}

TEST_F(DeviceTest, FixtureStartsFromKnownValues) {
    const Device& device = Device::current();
    EXPECT_EQ(device.systemName(), zmtest::kTestSystemName);
    EXPECT_EQ(device.systemVersion(), "6.1");
    EXPECT_GE(device.compareSystemVersion("5.0"), 0);
    EXPECT_LT(device.compareSystemVersion("7.0"), 0);
    EXPECT_EQ(device.machine(), "zEzevo3,1");
    EXPECT_EQ(device.userInterfaceIdiom(), Device::Idiom::Phone);
    EXPECT_EQ(device.screenSize(), (Device::ScreenSize{320, 480}));
    EXPECT_EQ(device.screenScale(), 2.0);
    EXPECT_EQ(device.identifierForVendor(), zmtest::kTestIdentifierForVendor);
    EXPECT_EQ(device.hardwareAddress(), (fnd::Bytes{0x02, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(device.carrierName(), zmtest::kTestCarrierName);
    EXPECT_EQ(device.carrierCountryCode(), "cn");
}

TEST_F(DeviceTest, SettersChangeWhatIsReported) {
    Device& device = Device::current();
    device.setSystemVersion("4.3");
    device.setMachine("zEzevo2,1");
    device.setUserInterfaceIdiom(Device::Idiom::Pad);
    device.setScreen({768, 1024}, 1.0);
    // An absent value clears the carrier, which then reads as no value and not as an empty name.
    device.setCarrier(std::nullopt, std::nullopt);
    device.setHardwareAddress(std::nullopt);
    EXPECT_LT(device.compareSystemVersion("5.0"), 0);
    EXPECT_EQ(device.machine(), "zEzevo2,1");
    EXPECT_EQ(device.userInterfaceIdiom(), Device::Idiom::Pad);
    EXPECT_EQ(device.screenSize().width, 768);
    EXPECT_FALSE(device.carrierName().has_value());
    EXPECT_FALSE(device.hardwareAddress().has_value());
}

TEST_F(DeviceTest, HardwareAddressIsReadFromTheConfiguredInterface) {
    Device& device = Device::current();
    // An address that was set is what gets reported, and the fixture sets one. It has to be
    // cleared before the interface name has any effect.
    device.clearHardwareAddress();
    device.setNetworkInterface("no-such-interface0");
    EXPECT_FALSE(device.hardwareAddress().has_value());
    // A name that climbs out of the interface folder gives no address, the same as an unknown
    // interface.
    device.setNetworkInterface("../../../etc/passwd");
    EXPECT_FALSE(device.hardwareAddress().has_value());
    device.setNetworkInterface("lo");  // the loopback has an all-zero address on Linux
    const auto loopback = device.hardwareAddress();
    // Not every host has this entry, so a missing one skips the rest instead of failing.
    if (!loopback) GTEST_SKIP() << "no /sys/class/net/lo here";
    EXPECT_EQ(*loopback, (fnd::Bytes{0, 0, 0, 0, 0, 0}));
}

TEST_F(DeviceTest, ResetGoesBackToTheDefaultsNotTheHostsRelease) {
    Device& device = Device::current();
    device.reset();
    EXPECT_FALSE(device.systemName().empty());
    EXPECT_FALSE(device.machine().empty());
    // Shows that the reset also drops the machine name the fixture had set.
    EXPECT_NE(device.machine(), zmtest::kTestMachine);
    EXPECT_EQ(device.systemVersion(), "6.0") << "never the kernel release of the build machine";
    EXPECT_EQ(device.model(), "Phone");
}

TEST_F(DeviceTest, SystemVersionModelAndIdiomComeFromTheSettings) {
    Device& device = Device::current();
    writeBundleFile("settings.json", R"({"device": {"systemVersion": "5.1.1", "model": "Pad", "idiom": "pad"}})");
    // Only the values named in the file, or having a default there, are replaced; the machine name
    // is not among them.
    device.applySettings(fnd::Settings::shared());
    EXPECT_EQ(device.systemVersion(), "5.1.1");
    EXPECT_EQ(device.model(), "Pad");
    EXPECT_EQ(device.userInterfaceIdiom(), Device::Idiom::Pad);
    EXPECT_EQ(device.machine(), zmtest::kTestMachine) << "the rest stays";

    writeBundleFile("settings.json", "{}");
    device.applySettings(fnd::Settings::shared());
    // Keys missing from the file go back to the defaults, not to what was there before: the result
    // is 6.0, neither the 5.1.1 just applied nor the fixture's 6.1.
    EXPECT_EQ(device.systemVersion(), "6.0");
    EXPECT_EQ(device.userInterfaceIdiom(), Device::Idiom::Phone);
}

TEST_F(DeviceTest, LocaleAndTimeZoneComeFromTheSettingsChineseAndTheMachinesByDefault) {
    // Applying settings changes the locale and zone of the whole process. The destructor puts them
    // back however the test ends, so later tests do not inherit Tokyo or English.
    struct Restore {
        ~Restore() {
            fnd::Locale::resetCurrentLocale();
            fnd::TimeZone::resetDefaultTimeZone();
        }
    } restore;
    Device& device = Device::current();
    writeBundleFile("settings.json", "{}");
    device.applySettings(fnd::Settings::shared());
    EXPECT_EQ(fnd::Locale::currentLocale().identifier(), "zh_CN");
    EXPECT_EQ(fnd::TimeZone::defaultTimeZone(), fnd::TimeZone::systemTimeZone());
    // The list of weekday names starts with Sunday.
    EXPECT_EQ(fnd::shortWeekdaySymbols(fnd::Locale::currentLocale()).front(), "周日");

    writeBundleFile("settings.json", R"({"device": {"locale": "en_US", "timeZone": "Asia/Tokyo"}})");
    device.applySettings(fnd::Settings::shared());
    EXPECT_EQ(fnd::Locale::currentLocale().identifier(), "en_US");
    EXPECT_EQ(fnd::TimeZone::defaultTimeZone().name(), "Asia/Tokyo");

    // A zone the database does not know keeps the one there was.
    writeBundleFile("settings.json", R"({"device": {"timeZone": "Mars/Olympus"}})");
    device.applySettings(fnd::Settings::shared());
    EXPECT_EQ(fnd::TimeZone::defaultTimeZone().name(), "Asia/Tokyo");
    // The two differ here: the zone was named but unknown and stays Tokyo, while the locale was
    // not named at all and goes back to Chinese.
    EXPECT_EQ(fnd::Locale::currentLocale().identifier(), "zh_CN");
}

}  // namespace
