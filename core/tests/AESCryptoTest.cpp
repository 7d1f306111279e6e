/*
 * Checks the text cipher by round trips, against a direct AES-128-CBC call, and with inputs that
 * must yield no value. The passphrase comes from settings.json in the bundle, so one test swaps
 * that file, and the tests that spell the passphrase out need the repository's settings to hold
 * the same text.
 */
#include "core/AESCrypto.h"

#include "platform/foundation/Json.h"
#include "platform/security/Encoding.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

using zm::AESCrypto;

class AESCryptoTest : public zmtest::AppTest {};

TEST_F(AESCryptoTest, TextsRoundTripAtEveryLengthWithAWholePaddingBlock) {
    // Lengths on both sides of a block boundary: 15 bytes seal to 16, but 16 seal to 32, since
    // PKCS#7 padding adds a whole block when the text already fills one.
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 32u, 33u}) {
        const std::string text(length, 'a');
        auto sealed = AESCrypto::encryptText(text);
        ASSERT_TRUE(sealed) << length;
        EXPECT_EQ(sealed->size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(AESCrypto::decryptText(*sealed), text) << length;
    }
    auto chinese = AESCrypto::encryptText("扫码结果");
    ASSERT_TRUE(chinese);
    EXPECT_EQ(AESCrypto::decryptText(*chinese), "扫码结果");
}

TEST_F(AESCryptoTest, KeyIsTheUpperCaseDigestOfThePassphrase) {
    const sec::Bytes digest = AESCrypto::md5data("abc");
    EXPECT_EQ(sec::toString(digest), "900150983CD24FB0D6963F7D28E17F72");
    // The cipher under the first 16 digest characters of the passphrase, zero IV.
    const std::string passphrase = "SandboxTextCipherPassphrase-30";
    // The key is the digest's 32 hexadecimal characters as bytes, not its 16 raw bytes.
    sec::Bytes key = AESCrypto::md5data(passphrase);
    auto direct = AESCrypto::encrypt("hello", key, sec::CbcPadding::Pkcs7);
    ASSERT_TRUE(direct);
    EXPECT_EQ(AESCrypto::encryptText("hello"), direct);
    // Cutting the key to 16 bytes gives the same ciphertext, so the second half of the digest has
    // no effect.
    key.resize(16);
    EXPECT_EQ(sec::aes128CbcEncrypt(key, sec::Bytes(16, 0), "hello").value(), *direct);

    EXPECT_FALSE(AESCrypto::encrypt("x", sec::Bytes(15, 1), sec::CbcPadding::Pkcs7));
    // Without padding the input must be whole blocks; this one has 11 bytes.
    EXPECT_FALSE(AESCrypto::encrypt("not a block", key, sec::CbcPadding::None));
    EXPECT_EQ(AESCrypto::decrypt(*AESCrypto::encrypt("sixteen bytes!!!", key, sec::CbcPadding::None), key,
                                 sec::CbcPadding::None)
                  .value(),
              sec::toBytes("sixteen bytes!!!"));
}

TEST_F(AESCryptoTest, AnotherPassphraseOrDamagedDataReadsAsNone) {
    auto sealed = AESCrypto::encryptText("a value kept by the scanner");
    ASSERT_TRUE(sealed);
    writeBundleFile("settings.json", R"({"security": {"aesPassphrase": "AnotherPassphraseOfThirtyChars"}})");
    // The zero IV makes the ciphertext the same on every run, so this wrong-key result is
    // repeatable.
    EXPECT_FALSE(AESCrypto::decryptText(*sealed));
    writeBundleFile("settings.json", R"({"security": {}})");
    EXPECT_FALSE(AESCrypto::encryptText("x"));
    EXPECT_FALSE(AESCrypto::decryptText(*sealed));
    // The old ciphertext opens again once the settings return, so the passphrase follows the
    // current bundle.
    useRepositoryBundle();
    EXPECT_EQ(AESCrypto::decryptText(*sealed), "a value kept by the scanner");

    EXPECT_FALSE(AESCrypto::decryptText(sec::Bytes{}));
    // 17 bytes cannot be CBC output, which comes in blocks of 16.
    EXPECT_FALSE(AESCrypto::decryptText(sec::Bytes(17, 3)));
    // Valid padding around bytes that are not UTF-8.
    sec::Bytes key = AESCrypto::md5data("SandboxTextCipherPassphrase-30");
    auto notText = AESCrypto::encrypt(sec::Bytes{0xff, 0xfe}, key, sec::CbcPadding::Pkcs7);
    ASSERT_TRUE(notText);
    EXPECT_FALSE(AESCrypto::decryptText(*notText));
}

}  // namespace
