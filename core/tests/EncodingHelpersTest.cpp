/*
 * Pins the exact results of the device identifier, hash, Base64 and date helpers, including which
 * inputs give no value. The date helpers share formatters across calls, so several tests repeat a
 * call after changing the format, locale or time zone to show that nothing stale is reused. The
 * fixture sets Shanghai time and a Chinese locale, on which the expected texts depend.
 */
#include "core/DataBase64.h"
#include "core/DateFormatting.h"
#include "core/DeviceIdentifier.h"
#include "core/StringHashes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/security/Digest.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

class EncodingHelpersTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
    }
    // The default zone and locale are process-wide, so they are reset here to keep later tests
    // from inheriting them.
    void TearDown() override {
        AppTest::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
        fnd::Locale::resetCurrentLocale();
    }
};

TEST_F(EncodingHelpersTest, DeviceIdentifiersComeFromTheHardwareAddress) {
    EXPECT_EQ(zm::macaddress(), "02:00:00:00:00:01");
    const auto global = zm::uniqueGlobalDeviceIdentifier();
    ASSERT_TRUE(global);
    EXPECT_EQ(*global, sec::sha1Hex("02:00:00:00:00:01"));
    EXPECT_EQ(global->size(), 40u);
    EXPECT_EQ(global->find_first_not_of("0123456789abcdef"), std::string::npos);
    // The per-app identifier hashes the address followed directly by the bundle identifier, so two
    // apps on one device get different values.
    EXPECT_EQ(zm::uniqueDeviceIdentifier(), sec::sha1Hex("02:00:00:00:00:01" + fnd::Bundle::main().bundleIdentifier()));

    // Each byte becomes two upper-case digits, with the leading zero kept: 0x0C reads "0C".
    fnd::Device::current().setHardwareAddress(fnd::Bytes{0xAB, 0x0C, 0xFF, 0x10, 0x00, 0x9E});
    EXPECT_EQ(zm::macaddress(), "AB:0C:FF:10:00:9E");

    // With no hardware address, both identifiers derived from it are absent too, rather than being
    // hashes of an empty text.
    fnd::Device::current().setHardwareAddress(std::nullopt);
    EXPECT_FALSE(zm::macaddress());
    EXPECT_FALSE(zm::uniqueGlobalDeviceIdentifier());
    EXPECT_FALSE(zm::uniqueDeviceIdentifier());

    // Empty text gives no value, although MD5 and SHA-1 do define a digest for it.
    EXPECT_FALSE(zm::sha1ForString(""));
    EXPECT_FALSE(zm::stringFromMD5(""));
    EXPECT_EQ(zm::stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(zm::stringFromSHA1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST_F(EncodingHelpersTest, Base64WithLineBreaksReadsBackWithOrWithoutThem) {
    // 49 bytes is one more than a full line: 48 bytes fill 64 characters, and the last byte goes
    // after the line break as "AA==".
    const sec::Bytes zeros(49, 0);
    const std::string encoded = zm::base64EncodedString(zeros);
    EXPECT_EQ(encoded, std::string(64, 'A') + "\r\nAA==");
    EXPECT_EQ(zm::dataFromBase64String(encoded), zeros);

    const sec::Bytes text = {'h', 'e', 'l', 'l', 'o', '!', '?'};
    EXPECT_EQ(zm::dataFromBase64String("aGVsbG8hPw=="), text);
    EXPECT_EQ(zm::dataFromBase64String("aGVs\r\nbG8h Pw"), text);  // breaks, blanks and no padding
    // Nine characters: the first eight decode to six bytes, and the ninth holds only 6 bits, too
    // few for a byte, so it is dropped.
    EXPECT_EQ(zm::dataFromBase64String("aGVsbG8hP"), (sec::Bytes{'h', 'e', 'l', 'l', 'o', '!'}));  // one left over
    EXPECT_TRUE(zm::dataFromBase64String("aGVs\xC3\xA9").empty());  // not ASCII
    EXPECT_TRUE(zm::dataFromBase64String("").empty());
}

TEST_F(EncodingHelpersTest, SharedFormattersUseFixedFormats) {
    const fnd::Date epoch(zmtest::kTestEpoch);
    // An empty format stands for the time alone. The test epoch is midnight UTC, which is 08:00 in
    // Shanghai.
    EXPECT_EQ(zm::dateStringWithFormat(epoch, ""), "08:00:00");
    EXPECT_EQ(zm::dateStringWithFormat(epoch, "yyyy-MM-dd HH:mm:ss"), "2012-06-11 08:00:00");
    EXPECT_EQ(zm::dateStringWithFormat(epoch, "yyyyMMddHHmmss"), "20120611080000");
    EXPECT_EQ(zm::dateStringWithFormat(epoch, "yyyyMMddHHmmss"), "20120611080000");  // the same format again
    // Asked again after other formats, the empty one must still give the time alone and not the
    // format used last.
    EXPECT_EQ(zm::dateStringWithFormat(epoch, ""), "08:00:00");

    EXPECT_EQ(zm::dateFromStringWithFormat("2012-06-11 08:00:00", "yyyy-MM-dd HH:mm:ss"), epoch);
    // Text that ends before the format does gives no date, not midnight of that day.
    EXPECT_FALSE(zm::dateFromStringWithFormat("2012-06-11", "yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(zm::dateFromStringWithFormat("08:00:00", "")->timeIntervalSince1970(), 0);  // 1970-01-01 08:00 in Shanghai

    // A locale given once stays for the calls of that operation that give none.
    EXPECT_EQ(zm::dateFromStringWithFormatLocale("Jun 11 2012", "MMM dd yyyy", fnd::Locale("en_US_POSIX")),
              fnd::Date(zmtest::kTestEpoch - 8 * 3600));
    // "Jun" is an English month name, so this parse relies on the locale from the call before, not
    // on the fixture's Chinese one. Midnight in Shanghai falls 8 hours before midnight UTC, hence
    // the 8 * 3600 seconds.
    EXPECT_EQ(zm::dateFromStringWithFormatLocale("Jun 11 2012", "MMM dd yyyy", std::nullopt),
              fnd::Date(zmtest::kTestEpoch - 8 * 3600));
}

// The shared formatters were made in one zone; the device moves to another: texts and dates follow it.
TEST_F(EncodingHelpersTest, SharedFormattersFollowTheTimeZoneWhenItChanges) {
    const fnd::Date epoch(zmtest::kTestEpoch);
    ASSERT_EQ(zm::dateStringWithFormat(epoch, "yyyy-MM-dd HH:mm"), "2012-06-11 08:00");
    ASSERT_EQ(zm::dateFromStringWithFormat("2012-06-11 08:00", "yyyy-MM-dd HH:mm"), epoch);
    // Only the default zone changes from here: the same instant must now read 00:00 instead of
    // 08:00, through formatters already used under the old zone.
    fnd::TimeZone::setDefaultTimeZone(fnd::TimeZone::utc());
    EXPECT_EQ(zm::dateStringWithFormat(epoch, "yyyy-MM-dd HH:mm"), "2012-06-11 00:00");
    EXPECT_EQ(zm::dateFromStringWithFormat("2012-06-11 00:00", "yyyy-MM-dd HH:mm"), epoch);
    // Midnight is now midnight UTC, so the result is the epoch itself, without the 8 hours taken
    // off in Shanghai.
    EXPECT_EQ(zm::dateFromStringWithFormatLocale("Jun 11 2012", "MMM dd yyyy", fnd::Locale("en_US_POSIX")),
              fnd::Date(zmtest::kTestEpoch));
    fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
    EXPECT_EQ(zm::dateStringWithFormat(epoch, "yyyy-MM-dd HH:mm"), "2012-06-11 08:00");
}

// A thread that still formats dates while the process exits (the usage track's store thread writing a record
// when a program ends without its shutdown) finds its formatter as it was: the process's end does not take
// the shared formatters from under it.
TEST_F(EncodingHelpersTest, SharedFormattersOutliveTheExit) {
    // The statement runs in a child process, so its exit does not end the test run. A crash of the
    // thread during exit would end the child by a signal instead of code 0 and fail the test.
    EXPECT_EXIT(
        {
            std::atomic<bool> formatting = false;
            std::thread([&formatting] {
                // The loop has no end condition: the detached thread must still be formatting
                // while exit runs.
                for (const fnd::Date epoch(zmtest::kTestEpoch);;) {
                    (void)zm::dateStringWithFormat(epoch, "yyyy-MM-dd HH:mm:ss");
                    // Set only after a call has returned, so the exit cannot begin before the
                    // shared formatter exists.
                    formatting = true;
                }
            }).detach();
            while (!formatting)
                std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EncodingHelpersTest, TheFirstRunFlagIsProcessWide) {
    // Both values are written, so the result does not depend on what an earlier test left, and the
    // flag ends as false.
    zm::zmsdkSetNewDevice(true);
    EXPECT_TRUE(zm::zmsdkIsNewDevice());
    zm::zmsdkSetNewDevice(false);
    EXPECT_FALSE(zm::zmsdkIsNewDevice());
}

}  // namespace
