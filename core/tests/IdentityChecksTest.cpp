#include "core/IdentityChecks.h"

#include <gtest/gtest.h>

namespace {

using zm::CheckFailure;
using zm::ZMIDCardUtils;
using zm::ZMPhoneUtils;

// An 18-character number with the right check character for its first 17 digits.
std::string withCheck(const std::string& first17) { return first17 + ZMIDCardUtils::caculateCheckBit(first17); }

TEST(IdentityCard, CheckCharacterFollowsTheNationalStandard) {
    EXPECT_EQ(ZMIDCardUtils::caculateCheckBit("11010519491231002"), 'X');
    EXPECT_EQ(ZMIDCardUtils::caculateCheckBit("44052418800101001"), '4');
}

TEST(IdentityCard, RulesAndTheirCodes) {
    struct Case {
        std::string number;
        int code;  // 0: valid
    };
    const Case cases[] = {
        {"11010519491231002X", 0},
        {"11010519491231002x", 0},          // lower-case check character
        {withCheck("11010520000229123"), 0},  // leap day of 2000
        {withCheck("11010519000229123"), 103},  // 1900 is no leap year
        {withCheck("11010519990229123"), 103},
        {withCheck("11010519990431123"), 103},  // April has 30 days
        {withCheck("11010518990101123"), 103},  // births from 1900 on
        {"110105194912310021", 104},          // wrong check character
        {"110105491231002", 0},               // 15 characters: no check character
        {"110105000229123", 103},             // 15 characters, born 1900-02-29
        {"110105960229123", 0},               // 1996 was a leap year
        {"10010519491231002X", 100},          // no region 10
        {"1101051949123100", 101},            // 16 characters
        {"11010519491231002", 101},           // 17 characters
        {"110105A9491231002X", 102},          // a letter in the year
        {"11010519491331002X", 103},          // month 13
    };
    for (const Case& c : cases) {
        CheckFailure failure;
        const bool valid = ZMIDCardUtils::verify(c.number, &failure);
        EXPECT_EQ(valid, c.code == 0) << c.number;
        if (c.code != 0) {
            EXPECT_EQ(failure.code, c.code) << c.number;
            EXPECT_EQ(failure.domain, "IdCardError") << c.number;
        }
    }
}

TEST(IdentityCard, LeapYears) {
    EXPECT_TRUE(ZMIDCardUtils::isLeapYear(2000));
    EXPECT_TRUE(ZMIDCardUtils::isLeapYear(1996));
    EXPECT_FALSE(ZMIDCardUtils::isLeapYear(1900));
    EXPECT_FALSE(ZMIDCardUtils::isLeapYear(1999));
}

TEST(MobileNumber, RulesAndTheirCodes) {
    struct Case {
        std::string number;
        int code;
    };
    const Case cases[] = {
        {"13912345678", 0}, {"14712345678", 0}, {"15012345678", 0}, {"18612345678", 0},
        {"13800138000", 102},  // on the deny list although it looks right
        {"13010112500", 102},
        {"1391234567", 100},   // ten digits
        {"139123456789", 100},
        {"17012345678", 101},  // no such prefix
        {"1391234567a", 101},
        {"23912345678", 101},
    };
    for (const Case& c : cases) {
        CheckFailure failure;
        EXPECT_EQ(ZMPhoneUtils::isMobileNumber(c.number, &failure), c.code == 0) << c.number;
        if (c.code != 0) {
            EXPECT_EQ(failure.code, c.code) << c.number;
            EXPECT_EQ(failure.domain, "PhoneNumberError") << c.number;
        }
    }
}

}  // namespace
