/*
 * Checks the module's digests, ciphers, random bytes, text encodings, checksum and modular power
 * against fixed answers, round trips and input that must be refused. The tests share no state, and
 * each builds its own keys and data. Many compare through the hexadecimal functions, so a fault in
 * those shows up in the digest and cipher tests as well. Results are asserted before they are
 * dereferenced wherever a later step depends on their value.
 */
#include "platform/security/Checksum.h"
#include "platform/security/Cipher.h"
#include "platform/security/CryptoSetUp.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/security/Errors.h"
#include "platform/security/ModularPower.h"
#include "platform/security/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// For the constants of the tests. Text that does not decode records a failure and gives empty
// bytes, so the test runs on without reading the value of an error.
sec::Bytes fromHex(std::string_view text) {
    auto bytes = sec::hexDecode(text);
    EXPECT_TRUE(bytes.ok()) << text;
    return bytes.ok() ? *bytes : sec::Bytes{};
}

TEST(DigestTest, KnownVectors) {
    struct Case {
        sec::HashAlgorithm algorithm;
        std::string input;
        std::string hex;
    };
    const std::vector<Case> cases = {
        {sec::HashAlgorithm::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {sec::HashAlgorithm::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {sec::HashAlgorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {sec::HashAlgorithm::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    // The length is checked apart from the contents, so digestLength must agree with what digest
    // really gives: 16, 20 and 32 bytes for the three algorithms.
    for (const Case& c : cases) {
        sec::Bytes digest = sec::digest(c.algorithm, c.input);
        EXPECT_EQ(digest.size(), sec::digestLength(c.algorithm));
        EXPECT_EQ(sec::hexLower(digest), c.hex) << c.input;
    }
    // The shortcuts must agree with digest; between them they are called with a literal, a
    // std::string and bytes.
    EXPECT_EQ(sec::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sec::sha1Hex(std::string("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sec::sha256Hex(sec::Bytes{'a', 'b', 'c'}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Digests and ciphers answer the same while the background set-up runs, and after it.
TEST(CryptoSetUpTest, DigestsAndCiphersAnswerTheSameWhileItRuns) {
    const sec::Bytes key(16, 7), iv(16, 9);
    // The jthread joins when it goes out of scope at the end of each round, so the first round may
    // overlap the set-up and the second starts it again after a complete run.
    for (int round = 0; round < 2; ++round) {
        const std::jthread setUp = sec::startCryptoSetUp();
        EXPECT_EQ(sec::sha1Hex(std::string("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
        auto sealed = sec::aes128CbcEncrypt(key, iv, "launch");
        ASSERT_TRUE(sealed.ok());
        auto opened = sec::aes128CbcDecrypt(key, iv, *sealed);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(std::string(opened->begin(), opened->end()), "launch");
    }
}

// One key and one text under three hashes, so a mix-up of algorithms shows at once; the codes are
// 16, 20 and 32 bytes long.
TEST(DigestTest, HmacKnownVectors) {
    const std::string data = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(sec::hexLower(sec::hmac(sec::HashAlgorithm::Md5, "key", data)), "80070713463e7749b90c2dc24911e275");
    EXPECT_EQ(sec::hexLower(sec::hmac(sec::HashAlgorithm::Sha1, "key", data)),
              "de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9");
    EXPECT_EQ(sec::hexLower(sec::hmac(sec::HashAlgorithm::Sha256, "key", data)),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    // An empty key is a valid HMAC key.
    EXPECT_EQ(sec::hexLower(sec::hmac(sec::HashAlgorithm::Sha256, "", "")),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

// One iteration and two must differ: the second result folds a further HMAC into the first. At 32
// bytes the output is exactly one SHA-256 block.
TEST(DigestTest, Pbkdf2HmacSha256) {
    auto one = sec::pbkdf2HmacSha256("password", "salt", 1, 32);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(sec::hexLower(*one), "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    auto two = sec::pbkdf2HmacSha256("password", "salt", 2, 32);
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(sec::hexLower(*two), "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    // Zero iterations and a zero output length are both refused with an error.
    EXPECT_FALSE(sec::pbkdf2HmacSha256("password", "salt", 0, 32).ok());
    EXPECT_FALSE(sec::pbkdf2HmacSha256("password", "salt", 1, 0).ok());
}

// Covers equal texts, a difference in the last character alone, unequal lengths and an empty side.
TEST(DigestTest, ConstantTimeEqualityComparesWholeContents) {
    EXPECT_TRUE(sec::equalsInConstantTime("", ""));
    EXPECT_TRUE(sec::equalsInConstantTime("0c89fa0f301cccba", "0c89fa0f301cccba"));
    EXPECT_FALSE(sec::equalsInConstantTime("0c89fa0f301cccba", "0c9983576643b110"));
    // The shorter text is a prefix of the longer, so a comparison over the common length alone
    // would wrongly answer true.
    EXPECT_FALSE(sec::equalsInConstantTime("0c89fa0f301cccba", "0cc175b9"));
    EXPECT_FALSE(sec::equalsInConstantTime("", "x"));
}

TEST(CipherTest, Aes128CbcKnownVectorAndRoundTrip) {
    const sec::Bytes key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const sec::Bytes iv = fromHex("000102030405060708090a0b0c0d0e0f");
    auto sealed = sec::aes128CbcEncrypt(key, iv, fromHex("6bc1bee22e409f96e93d7e117393172a"));
    ASSERT_TRUE(sealed.ok());
    ASSERT_EQ(sealed->size(), 32u);  // a whole block of padding follows a whole block of text
    // Only the first block is compared; the second is the encrypted padding.
    EXPECT_EQ(sec::hexLower(sec::ByteView(sealed->data(), 16)), "7649abac8119b246cee98e9b12e9197d");

    // The lengths 0, 1, 16 and 45 stand on both sides of a block boundary. Padding always adds at
    // least one byte, so they encrypt to 16, 16, 32 and 48 bytes.
    for (std::string text : {"", "a", "exactly sixteen!", "a text that spans more than two blocks of AES"}) {
        auto encrypted = sec::aes128CbcEncrypt(key, iv, text);
        ASSERT_TRUE(encrypted.ok());
        EXPECT_EQ(encrypted->size(), (text.size() / 16 + 1) * 16);
        auto decrypted = sec::aes128CbcDecrypt(key, iv, *encrypted);
        ASSERT_TRUE(decrypted.ok());
        EXPECT_EQ(sec::toString(*decrypted), text);
    }
}

TEST(CipherTest, Aes128CbcRefusesBadPaddingAndBadArguments) {
    const sec::Bytes key(16, 7), iv(16, 9);
    auto encrypted = sec::aes128CbcEncrypt(key, iv, "some secret text");
    ASSERT_TRUE(encrypted.ok());
    ASSERT_EQ(encrypted->size(), 32u);
    // The second block is all padding (0x10); flipping a bit of the first block's last byte turns the
    // final padding byte into 0x11, which no valid padding has.
    sec::Bytes flipped = *encrypted;
    // CBC XORs the first ciphertext block into the second plaintext block, so byte 15 here reaches
    // only the last padding byte: 0x10 ^ 0x01 = 0x11. The first plaintext block is garbled too,
    // but the padding check does not look at it.
    flipped[15] ^= 0x01;
    auto wrong = sec::aes128CbcDecrypt(key, iv, flipped);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().code, sec::kErrorBadPadding);

    // 31 bytes are not whole blocks; decryption reports that as bad padding, not as an invalid
    // argument.
    sec::Bytes truncated(encrypted->begin(), encrypted->end() - 1);
    auto partial = sec::aes128CbcDecrypt(key, iv, truncated);
    ASSERT_FALSE(partial.ok());
    EXPECT_EQ(partial.error().code, sec::kErrorBadPadding);

    // A key one byte short and an IV of half a block are refused as arguments.
    EXPECT_EQ(sec::aes128CbcEncrypt(sec::Bytes(15, 1), iv, "x").error().code, sec::kErrorInvalidArgument);
    EXPECT_EQ(sec::aes128CbcEncrypt(key, sec::Bytes(8, 1), "x").error().code, sec::kErrorInvalidArgument);
}

TEST(CipherTest, Aes128CbcWithoutPaddingTakesWholeBlocksOnly) {
    const sec::Bytes key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const sec::Bytes iv = fromHex("000102030405060708090a0b0c0d0e0f");
    // The same key, IV and text as in the padded test, so the single block must equal the first
    // block there, with no second one after it.
    auto sealed = sec::aes128CbcEncrypt(key, iv, fromHex("6bc1bee22e409f96e93d7e117393172a"), sec::CbcPadding::None);
    ASSERT_TRUE(sealed.ok());
    EXPECT_EQ(sec::hexLower(*sealed), "7649abac8119b246cee98e9b12e9197d");
    auto opened = sec::aes128CbcDecrypt(key, iv, *sealed, sec::CbcPadding::None);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(sec::hexLower(*opened), "6bc1bee22e409f96e93d7e117393172a");
    // Zero bytes are a whole number of blocks, so empty text is accepted and stays empty.
    EXPECT_TRUE(sec::aes128CbcEncrypt(key, iv, "", sec::CbcPadding::None)->empty());
    // Without padding, 11 bytes cannot be encrypted and 17 cannot be decrypted, since neither is a
    // multiple of 16.
    EXPECT_FALSE(sec::aes128CbcEncrypt(key, iv, "not sixteen", sec::CbcPadding::None).ok());
    EXPECT_FALSE(sec::aes128CbcDecrypt(key, iv, sec::Bytes(17, 1), sec::CbcPadding::None).ok());
}

TEST(CipherTest, Aes256GcmKnownVectorsAndTagCheck) {
    const sec::Bytes key(32, 0), nonce(12, 0);
    // With nothing to encrypt the ciphertext is empty, yet there is still a tag.
    auto empty = sec::aes256GcmSeal(key, nonce, "");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->ciphertext.empty());
    EXPECT_EQ(sec::hexLower(empty->tag), "530f8afbc74536b9a963b4f1c4cb738b");

    auto block = sec::aes256GcmSeal(key, nonce, sec::Bytes(16, 0));
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(sec::hexLower(block->ciphertext), "cea7403d4d606b6e074ec5d3baf39d18");
    EXPECT_EQ(sec::hexLower(block->tag), "d0d1c8a799996bf0265b98b5d48ab919");

    // Every byte of key and nonce is non-zero here, and associated data is passed, which the
    // vectors above leave out.
    const sec::Bytes realKey(32, 0x42), realNonce(12, 0x24);
    auto sealed = sec::aes256GcmSeal(realKey, realNonce, "session token", "header");
    ASSERT_TRUE(sealed.ok());
    auto opened = sec::aes256GcmOpen(realKey, realNonce, sealed->ciphertext, sealed->tag, "header");
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(sec::toString(*opened), "session token");

    // A single flipped bit, first in the tag and then in the ciphertext, must be enough for a
    // refusal.
    sec::Bytes badTag = sealed->tag;
    badTag[0] ^= 1;
    sec::Bytes badText = sealed->ciphertext;
    badText[3] ^= 0x80;
    // Each entry changes one input and keeps the others right: the tag, the ciphertext, the
    // associated data, the key, and the tag's length. All must give the same code, so a four-byte
    // tag counts as a failed authentication and not as an invalid argument.
    const std::vector<fnd::Result<sec::Bytes>> refused = {
        sec::aes256GcmOpen(realKey, realNonce, sealed->ciphertext, badTag, "header"),
        sec::aes256GcmOpen(realKey, realNonce, badText, sealed->tag, "header"),
        sec::aes256GcmOpen(realKey, realNonce, sealed->ciphertext, sealed->tag, "other header"),
        sec::aes256GcmOpen(sec::Bytes(32, 1), realNonce, sealed->ciphertext, sealed->tag, "header"),
        sec::aes256GcmOpen(realKey, realNonce, sealed->ciphertext, sec::Bytes(4, 0), "header"),
    };
    for (const auto& result : refused) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, sec::kErrorAuthentication);
    }
    // A 16-byte key suits AES-128 but not this cipher, and sealing refuses it as an argument.
    EXPECT_EQ(sec::aes256GcmSeal(sec::Bytes(16, 0), nonce, "x").error().code, sec::kErrorInvalidArgument);
}

TEST(CipherTest, DesEcbKnownVectorAndZeroFill) {
    const sec::Bytes key = fromHex("133457799bbcdff1");
    // Eight bytes in give eight bytes out: unlike the padded CBC mode, a full block gets no extra
    // block after it.
    auto block = sec::desEcbEncrypt(key, fromHex("0123456789abcdef"));
    ASSERT_TRUE(block.ok()) << block.error().describe();
    EXPECT_EQ(sec::hexLower(*block), "85e813540f0ab405");

    // Empty input needs no fill, so it gives no block at all.
    auto empty = sec::desEcbEncrypt(key, "");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());

    // Nine bytes give two blocks; the second is the ninth byte followed by seven zero bytes.
    const std::string nine = "12345678X";
    auto two = sec::desEcbEncrypt(key, nine);
    ASSERT_TRUE(two.ok());
    ASSERT_EQ(two->size(), 16u);
    // ECB encrypts each block by itself, so the second block can be compared with the same eight
    // bytes encrypted alone.
    auto lastBlock = sec::desEcbEncrypt(key, sec::Bytes{'X', 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(lastBlock.ok());
    EXPECT_EQ(sec::Bytes(two->begin() + 8, two->end()), *lastBlock);

    // Thirteen bytes come back with the three zero bytes of fill; bytes past the last block are dropped.
    const std::string thirteen = "thirteen byte";
    auto encrypted = sec::desEcbEncrypt(key, thirteen);
    ASSERT_TRUE(encrypted.ok());
    sec::Bytes withTail = *encrypted;
    // Makes 16 + 4 = 20 bytes; decryption uses the first two blocks and ignores the last four
    // bytes.
    withTail.insert(withTail.end(), {1, 2, 3, 4});
    auto decrypted = sec::desEcbDecrypt(key, withTail);
    ASSERT_TRUE(decrypted.ok());
    // The zero fill cannot be told from zeros in the text, so decryption leaves it on and the
    // caller must know the true length.
    sec::Bytes expected = sec::toBytes(thirteen);
    expected.insert(expected.end(), {0, 0, 0});
    EXPECT_EQ(*decrypted, expected);

    // Only the key's first eight bytes count.
    sec::Bytes longKey = key;
    // Twelve bytes of key must work like the first eight of them, while the seven bytes below are
    // too few.
    longKey.insert(longKey.end(), {9, 9, 9, 9});
    EXPECT_EQ(*sec::desEcbEncrypt(longKey, fromHex("0123456789abcdef")), *block);
    EXPECT_EQ(sec::desEcbEncrypt(sec::Bytes(7, 1), "x").error().code, sec::kErrorInvalidArgument);
}

// Two draws of 32 bytes are equal by chance once in 2^256 pairs, so the inequality does not make
// the test unreliable.
TEST(RandomTest, GivesFreshBytesOfTheAskedLength) {
    auto a = sec::randomBytes(32);
    auto b = sec::randomBytes(32);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a->size(), 32u);
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(sec::randomBytes(0)->empty());
}

TEST(EncodingTest, Base64Vectors) {
    // The lengths 0 to 6 take in every remainder modulo three, and so no "=", one and two. The
    // last case reaches "/" and gives its length explicitly, because a zero byte would otherwise
    // end the literal.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(sec::base64Encode(sec::ByteView(plain)), encoded);
        auto decoded = sec::base64Decode(encoded);
        ASSERT_TRUE(decoded.ok()) << encoded;
        EXPECT_EQ(sec::toString(*decoded), plain);
    }
}

TEST(EncodingTest, Base64WithLineBreaks) {
    // 48 bytes fill a line of exactly 64 characters, so the 49th byte goes alone to a second line
    // as "AA==".
    const sec::Bytes zeros(49, 0);
    const std::string text = sec::base64EncodeWithLineBreaks(zeros);
    EXPECT_EQ(text, std::string(64, 'A') + "\r\n" + "AA==");
    // A text that ends with a full line gets no line break after it.
    EXPECT_EQ(sec::base64EncodeWithLineBreaks(sec::Bytes(48, 0)), std::string(64, 'A'));
    auto decoded = sec::base64Decode(text);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, zeros);
    // The decoder takes a bare LF in the middle as well as CR LF after the padding.
    EXPECT_EQ(*sec::base64Decode("Zm9v\nYmE=\r\n"), sec::toBytes("fooba"));
}

TEST(EncodingTest, Base64RefusesInvalidText) {
    // The cases are lengths that are not a multiple of four, characters outside the alphabet, one
    // of them not ASCII, and "=" in too great a number, at the front, inside a group or before a
    // further group.
    for (std::string bad : {"Zm9", "Zm9v!", "Z===", "=Zm9", "Zg==Zg==", "Zm=v", "Zm9vY", "Zg=", "Zm9v\x80"}) {
        auto decoded = sec::base64Decode(bad);
        ASSERT_FALSE(decoded.ok()) << bad;
        EXPECT_EQ(decoded.error().code, sec::kErrorInvalidEncoding);
    }
}

TEST(EncodingTest, HexBothCasesAndRefusals) {
    const sec::Bytes bytes{0x00, 0x7f, 0xab, 0xff};
    EXPECT_EQ(sec::hexLower(bytes), "007fabff");
    EXPECT_EQ(sec::hexUpper(bytes), "007FABFF");
    // Upper and lower case may be mixed within one text.
    EXPECT_EQ(*sec::hexDecode("007FabFF"), bytes);
    EXPECT_TRUE(sec::hexDecode("")->empty());
    EXPECT_FALSE(sec::hexDecode("abc").ok());
    EXPECT_FALSE(sec::hexDecode("zz").ok());
    // The length is even, so it is the "x" that is refused: a "0x" prefix is not accepted.
    EXPECT_FALSE(sec::hexDecode("0x").ok());
}

// 0xBB3D is the published check value of this CRC for the digits 1 to 9; empty input gives back
// the starting value 0.
TEST(ChecksumTest, Crc16Arc) {
    EXPECT_EQ(sec::crc16Arc("123456789"), 0xBB3D);
    EXPECT_EQ(sec::crc16Arc(""), 0);
    // Continuing from an earlier value gives the checksum of the whole.
    EXPECT_EQ(sec::crc16Arc("6789", sec::crc16Arc("12345")), 0xBB3D);
}

TEST(ModularPowerTest, DecimalNumbersInAndOut) {
    // In the first case 4^13 = 67108864, which leaves 445 after division by 497. An exponent of 0
    // gives 1, except under modulus 1, where the only remainder is 0. In the last case exponent
    // and modulus are both the prime 2^127 - 1, so by Fermat's little theorem the base comes back
    // unchanged; its numbers are too large for 64-bit arithmetic.
    const struct {
        const char* base;
        const char* exponent;
        const char* modulus;
        const char* power;
    } cases[] = {
        {"4", "13", "497", "445"},
        {"0004", "013", "0497", "445"},  // leading zeros are read as digits
        {"2", "100", "1000000007", "976371285"},
        {"9", "0", "5", "1"},
        {"9", "0", "1", "0"},
        {"0", "5", "3", "0"},
        {"123456789012345678901234567890", "170141183460469231731687303715884105727",
         "170141183460469231731687303715884105727", "123456789012345678901234567890"},
    };
    for (const auto& c : cases) {
        const auto power = sec::modularPower(c.base, c.exponent, c.modulus);
        ASSERT_TRUE(power.ok()) << c.base << "^" << c.exponent << " mod " << c.modulus;
        EXPECT_EQ(*power, c.power) << c.base << "^" << c.exponent << " mod " << c.modulus;
    }
    // Empty text, a minus, an exponent letter and a plus fail the digit check; "0" and "000" pass
    // it and are then refused as a zero modulus.
    const struct {
        const char* base;
        const char* exponent;
        const char* modulus;
    } refused[] = {{"", "1", "7"}, {"-3", "1", "7"}, {"3", "1e2", "7"}, {"3", "2", "+7"}, {"3", "2", "0"}, {"3", "2", "000"}};
    for (const auto& c : refused) {
        const auto power = sec::modularPower(c.base, c.exponent, c.modulus);
        ASSERT_FALSE(power.ok()) << c.base << "^" << c.exponent << " mod " << c.modulus;
        // Domain and code are both compared, since the code numbers alone do not say which part of
        // the module failed.
        EXPECT_EQ(power.error().domain, sec::kCryptoErrorDomain);
        EXPECT_EQ(power.error().code, sec::kErrorInvalidArgument);
    }
}

}  // namespace
