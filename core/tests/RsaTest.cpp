/*
 * Checks decimal big-integer arithmetic, the RSA chunk encoding built on it, and the utility
 * functions that turn a key text into a hex cipher or make digests and picture URLs. Expected
 * values come from fixed texts, from 64-bit machine arithmetic, or from identities such as
 * quotient * divisor + remainder. Failures travel as results with an error text in BigInt and
 * RsaCipher, but as an empty optional in ZMSDKUtility. The small keys use exponent 1, so that a
 * cipher equals its message number and can be read directly.
 */
#include "core/BigInt.h"
#include "core/RsaCipher.h"
#include "core/ZMSDKUtility.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace zm {
namespace {

// A text that does not parse fails the test but yields zero, so the caller goes on without reading
// a value from a failed result.
BigInt big(std::string_view text) {
    fnd::Result<BigInt> number = BigInt::fromString(text);
    EXPECT_TRUE(number.ok()) << text;
    return number.ok() ? *number : BigInt();
}

// Answers "ok" for a text that parses, which then differs from the expected error and fails the
// comparison.
std::string errorOf(std::string_view text) {
    fnd::Result<BigInt> number = BigInt::fromString(text);
    return number.ok() ? "ok" : number.error().message;
}

TEST(BigIntTest, ParsesTextsAndRefusesOthers) {
    struct Case {
        std::string_view text;
        std::string expected;  // decimal text, or the error text
    };
    // One leading sign is accepted and leading zeros are dropped. A second sign counts as a wrong
    // character, while a sign with nothing after it counts as empty input.
    const Case cases[] = {
        {"-000", "0"},
        {"+12", "12"},
        {"-0042", "-42"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"12a", "Error BIGINT04: Input string contains characters other than digits."},
        {"1 2", "Error BIGINT04: Input string contains characters other than digits."},
        {"--1", "Error BIGINT04: Input string contains characters other than digits."},
        {"", "Error BIGINT03: Input string empty."},
        {"-", "Error BIGINT03: Input string empty."},
    };
    for (const Case& c : cases) {
        fnd::Result<BigInt> number = BigInt::fromString(c.text);
        EXPECT_EQ(number.ok() ? number->toString() : number.error().message, c.expected) << c.text;
    }
    // Zero has no negative form, so the minus of "-000" is lost.
    EXPECT_TRUE(big("-000").isPositive());
    EXPECT_EQ(errorOf("x"), "Error BIGINT04: Input string contains characters other than digits.");
}

TEST(BigIntTest, ShiftsByPowersOfTen) {
    BigInt number = big("123");
    // Shifts count decimal digits. Moving three-digit 123 by 3 would leave nothing, so it is
    // refused and the number stays unchanged; a shift by 2 leaves 1.
    fnd::Status overflow = number.shiftRight(3);
    ASSERT_FALSE(overflow.ok());
    EXPECT_EQ(overflow.error().message, "Error BIGINT00: Overflow on shift right.");
    EXPECT_EQ(number.toString(), "123");
    ASSERT_TRUE(number.shiftRight(2).ok());
    EXPECT_EQ(number.toString(), "1");

    BigInt negative = big("-4500");
    ASSERT_TRUE(negative.shiftRight(2).ok());
    EXPECT_EQ(negative.toString(), "-45");
    EXPECT_EQ(negative.shiftLeft(3).toString(), "-45000");
    // Zero gains no digits when shifted, so it keeps its one-digit form.
    EXPECT_EQ(BigInt().shiftLeft(5).toString(), "0");
    EXPECT_EQ(BigInt().length(), 1u);
}

TEST(BigIntTest, SignedArithmetic) {
    EXPECT_EQ((big("5") - big("12")).toString(), "-7");
    EXPECT_EQ((big("-5") + big("5")).toString(), "0");
    // A sum that cancels out must give the positive zero, as must the product with zero below.
    EXPECT_TRUE((big("-5") + big("5")).isPositive());
    EXPECT_EQ((big("-25") * big("4")).toString(), "-100");
    EXPECT_EQ((big("-25") * big("0")).toString(), "0");
    EXPECT_TRUE((big("-25") * big("0")).isPositive());
    // The carry runs through all twenty nines and adds a digit; the next line borrows back the
    // same way and must lose that digit again.
    EXPECT_EQ((big("99999999999999999999") + big("1")).toString(), "100000000000000000000");
    EXPECT_EQ((big("100000000000000000000") - big("1")).toString(), "99999999999999999999");
    BigInt counter = big("1000");
    // This is the decrement operator, not two minus signs: 1000 becomes 999.
    --counter;
    EXPECT_EQ(counter.toString(), "999");
    EXPECT_EQ((-big("7")).toString(), "-7");
    EXPECT_EQ((-BigInt()).toString(), "0");
    EXPECT_EQ(big("-7").abs().toString(), "7");
    EXPECT_LT(big("-8"), big("-7"));
    EXPECT_LT(big("-1"), big("0"));
    // The longer number is greater although its first digit is smaller, so length has to be
    // compared before digits.
    EXPECT_GT(big("100"), big("99"));
    EXPECT_EQ(big("+5"), big("005"));
}

// Division and power modulo against 64-bit arithmetic, over the estimate's short and long paths.
TEST(BigIntTest, DivisionAndPowerAgreeWithMachineArithmetic) {
    // The fixed seed makes the sequence the same in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t x = random() >> (random() % 60);
        // Random shifts vary the length of the operands, and setting the lowest bit keeps the
        // divisor from being zero.
        const std::uint64_t d = (random() >> (random() % 63)) | 1;
        // The divisor is passed as negative while the expected values are unsigned: division works
        // on magnitudes, so 7 by -2 would give 3, remainder 1.
        fnd::Result<BigInt::Division> division =
            BigInt::divide(big(std::to_string(x)), big("-" + std::to_string(d)));
        ASSERT_TRUE(division.ok());
        EXPECT_EQ(division->quotient.toString(), std::to_string(x / d)) << x << " / " << d;
        EXPECT_EQ(division->remainder.toString(), std::to_string(x % d)) << x << " % " << d;
    }
    for (int i = 0; i < 50; ++i) {
        const std::uint64_t base = random() % 1000000, exponent = random() % 100000, modulus = random() % 4000000 + 1;
        unsigned __int128 expected = 1;
        // Square-and-multiply from the top bit down: for exponent 5, binary 101, the value goes
        // from base to base^2, then to base^4 * base.
        for (std::uint64_t bit = std::uint64_t(1) << 63; bit; bit >>= 1) {
            expected = expected * expected % modulus;
            if (exponent & bit)
                expected = expected * base % modulus;
        }
        BigInt number = big(std::to_string(base));
        ASSERT_TRUE(number.powMod(big(std::to_string(exponent)), big(std::to_string(modulus))).ok());
        EXPECT_EQ(number.toString(), std::to_string(static_cast<std::uint64_t>(expected)));
    }
}

TEST(BigIntTest, LongDivisionReassembles) {
    const BigInt x = big("98765432109876543210987654321098765432109876543210987654321");
    const BigInt d = big("1234567890123");
    fnd::Result<BigInt::Division> division = BigInt::divide(x, d);
    ASSERT_TRUE(division.ok());
    // Together with the remainder being below the divisor, this identity allows just one quotient,
    // so no precomputed answer is needed.
    EXPECT_EQ(division->quotient * d + division->remainder, x);
    EXPECT_LT(division->remainder, d);
    // A one-digit divisor of a long number: the estimate's shift covers the whole offset.
    division = BigInt::divide(x, big("7"));
    ASSERT_TRUE(division.ok());
    EXPECT_EQ(division->quotient * big("7") + division->remainder, x);
}

TEST(BigIntTest, PowerModuloEdgesAndErrors) {
    BigInt number = big("5");
    ASSERT_TRUE(number.powMod(BigInt(), big("1")).ok());
    EXPECT_EQ(number.toString(), "1");  // not reduced: an exponent of 0 gives 1

    number = big("5");
    fnd::Status negative = number.powMod(big("-1"), big("7"));
    ASSERT_FALSE(negative.ok());
    EXPECT_EQ(negative.error().message, "Error BIGINT14: Negative exponent not supported.");
    // powMod works in place, so a refused call must leave the old value.
    EXPECT_EQ(number.toString(), "5");
    EXPECT_FALSE(number.powMod(big("3"), BigInt()).ok());
    EXPECT_FALSE(BigInt::divide(number, BigInt()).ok());

    // The remainder of the magnitudes: signs of the number and the modulus do not count.
    const struct {
        const char* base;
        const char* modulus;
    } signs[] = {{"-5", "7"}, {"5", "-7"}, {"-5", "-7"}};
    for (const auto& c : signs) {
        // The number is set anew for each row, because powMod overwrote it with the result. A
        // floored remainder of -125 by 7 would be 1, not the 6 expected here.
        number = big(c.base);
        ASSERT_TRUE(number.powMod(big("3"), big(c.modulus)).ok());
        EXPECT_EQ(number.toString(), "6") << c.base << "^3 mod " << c.modulus;  // 125 = 17 * 7 + 6
    }
    // Numbers past machine width: a^(p-1) mod p is 1 for the prime p = 2^127 - 1, and a^p is a again.
    const BigInt prime = big("170141183460469231731687303715884105727");
    number = big("123456789012345678901234567890");
    // The base is smaller than the prime and so not a multiple of it, which Fermat's little
    // theorem requires.
    ASSERT_TRUE(number.powMod(prime - BigInt(1), prime).ok());
    EXPECT_EQ(number.toString(), "1");
    number = big("123456789012345678901234567890");
    ASSERT_TRUE(number.powMod(prime, prime).ok());
    EXPECT_EQ(number.toString(), "123456789012345678901234567890");
}

TEST(BigIntTest, HexTexts) {
    // Hex comes in whole bytes, so 256 is "0100" and 10 is "0a", and the sign is dropped.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"255", "ff"},   {"256", "0100"}, {"10", "0a"}, {"0", "00"},
        {"-255", "ff"},  {"16706", "4142"},
        {"340282366920938463463374607431768211455", "ffffffffffffffffffffffffffffffff"},
    };
    for (const auto& [decimal, hex] : cases)
        EXPECT_EQ(big(decimal).toHexString(), hex) << decimal;
    // Past 2^4096 only the lowest 512 bytes remain: 2^4096 + 1 reads as 01.
    BigInt power(2);
    // Each squaring doubles the exponent: twelve of them turn 2^1 into 2^4096.
    for (int i = 0; i < 12; ++i)
        power = power * power;
    EXPECT_EQ((power + BigInt(1)).toHexString(), "01");
    // One less than 2^4096 fills the 512 bytes exactly, so nothing is cut off.
    EXPECT_EQ((power - BigInt(1)).toHexString(), std::string(1024, 'f'));
}

TEST(RsaCipherTest, EncodesChunksAndRefusesShortKeys) {
    const RsaKey identity(big("10000000"), big("1"));  // 8 digits: 2 bytes per chunk
    fnd::Result<std::string> cipher = RsaCipher::encrypt("AB", identity);
    ASSERT_TRUE(cipher.ok());
    // 'A' is 65 and 'B' is 66, so the chunk is 65 * 256 + 66 = 16706. A space follows each chunk,
    // including the last.
    EXPECT_EQ(*cipher, "16706 ");
    cipher = RsaCipher::encrypt("ABC", identity);
    ASSERT_TRUE(cipher.ok());
    // The last chunk is not padded: 'C' alone is 67.
    EXPECT_EQ(*cipher, "16706 67 ");
    cipher = RsaCipher::encrypt("", identity);
    ASSERT_TRUE(cipher.ok());
    EXPECT_EQ(*cipher, "");
    // Bytes of 128 and above count as their unsigned value: 0xC3 0xA9 ("é") is 50089.
    cipher = RsaCipher::encrypt("\xC3\xA9", identity);
    ASSERT_TRUE(cipher.ok());
    EXPECT_EQ(*cipher, "50089 ");

    fnd::Result<std::string> tooShort = RsaCipher::encrypt("A", RsaKey(big("3233"), big("17")));
    ASSERT_FALSE(tooShort.ok());
    EXPECT_EQ(tooShort.error().message, "Error RSA01: Keys must be at least 8 digits long.");

    // A longer key: each chunk is m^e mod n.
    const BigInt n = big("3233") * big("10000019");  // 11 digits: 3 bytes per chunk
    cipher = RsaCipher::encrypt("Hi!", RsaKey(n, big("17")));
    ASSERT_TRUE(cipher.ok());
    // The first byte is the most significant: "Hi!" becomes 4745505, which fits in one chunk.
    BigInt expected = big(std::to_string((72u * 256 + 105) * 256 + 33));
    ASSERT_TRUE(expected.powMod(big("17"), n).ok());
    EXPECT_EQ(*cipher, expected.toString() + " ");
}

class ZMSDKUtilityTest : public zmtest::AppTest {};

TEST_F(ZMSDKUtilityTest, RsaEncryptAnswersHexOrNothing) {
    // The key text is the modulus, a line break and the exponent. 16706 in hex is 4142, the bytes
    // of "AB" again.
    EXPECT_EQ(ZMSDKUtility::rsaEncryptPubKey("AB", "10000000\n1"), "4142");
    // A 310-digit modulus, e = 65537: one chunk holds 102 bytes.
    const std::string modulus = "1" + std::string(308, '0') + "7";
    std::optional<std::string> cipher = ZMSDKUtility::rsaEncryptPubKey("secret-password", modulus + "\n65537");
    ASSERT_TRUE(cipher.has_value());
    // No fixed answer is compared here, only that the text is lower-case hex without the chunk
    // separator.
    EXPECT_EQ(cipher->find_first_not_of("0123456789abcdef"), std::string::npos);

    // The utility is stricter than RsaCipher, which accepts both "ABC" in two chunks and an empty
    // text under this same modulus.
    const std::string_view failures[][2] = {
        {"AB", ""},                      // empty key
        {"AB", "10000000"},              // no exponent line
        {"AB", "1000x000\n1"},           // not digits
        {"AB", "10000000\n"},            // empty exponent
        {"AB", "10000000\n-1"},          // negative exponent
        {"AB", "3233\n17"},              // too short
        {"ABC", "10000000\n1"},          // longer than one chunk
        {"", "10000000\n1"},             // nothing to encrypt
    };
    for (const auto& [text, key] : failures)
        EXPECT_EQ(ZMSDKUtility::rsaEncryptPubKey(text, key), std::nullopt) << key;
    // One digit above the limit is enough for a refusal.
    EXPECT_EQ(ZMSDKUtility::rsaEncryptPubKey("AB", std::string(ZMSDKUtility::kMaxKeyDigits + 1, '1') + "\n3"),
              std::nullopt);
}

TEST_F(ZMSDKUtilityTest, DigestsAndPictureUrls) {
    EXPECT_EQ(ZMSDKUtility::md5ForData(std::string("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ZMSDKUtility::sha1ForData(std::string("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Empty data gives no digest, rather than the well-known digest of an empty input.
    EXPECT_EQ(ZMSDKUtility::md5ForData(sec::Bytes{}), std::nullopt);
    EXPECT_EQ(ZMSDKUtility::sha1ForData(std::string()), std::nullopt);

    writeBundleFile("settings.json", R"({"cdn": {"pictureHost": "img0{n}.pictures.test"}})");
    // The digit after the "i" in the path replaces {n} in the host, so "i3/" leads to img03.
    // Without such a digit, or without a host setting, there is no URL.
    EXPECT_EQ(ZMSDKUtility::fullUrlForShortAuctionPicPath("i3/T1abc.jpg"),
              "http://img03.pictures.test/tps/i3/T1abc.jpg");
    EXPECT_EQ(ZMSDKUtility::fullUrlForShortAuctionPicPath("i"), std::nullopt);
    EXPECT_EQ(ZMSDKUtility::fullUrlForShortAuctionPicPath("ix/T1.jpg"), std::nullopt);
    writeBundleFile("settings.json", R"({})");
    EXPECT_EQ(ZMSDKUtility::fullUrlForShortAuctionPicPath("i3/T1abc.jpg"), std::nullopt);
}

}  // namespace
}  // namespace zm
