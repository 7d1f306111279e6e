/*
 * Turns a textual RSA key into numbers for encrypting a short text and for recognising the login
 * key, and builds digests and picture addresses. Both key operations go through parseKey, so they
 * accept the same key format. The login key digest and the picture host are read from the settings
 * at each call, and a missing value makes the operation answer false or none.
 */
#include "core/ZMSDKUtility.h"

#include "core/BigInt.h"
#include "core/RsaCipher.h"
#include "platform/foundation/Settings.h"
#include "platform/security/Digest.h"

#include <new>

namespace zm {
namespace {

std::optional<RsaKey> parseKey(std::string_view pubKey) {
    const std::size_t lineBreak = pubKey.find('\n');
    if (lineBreak == std::string_view::npos)
        return std::nullopt;
    const std::string_view modulus = pubKey.substr(0, lineBreak);
    const std::string_view exponent = pubKey.substr(lineBreak + 1);
    // The lengths are checked before the conversion, so an oversized key costs no big number
    // arithmetic.
    if (modulus.size() > ZMSDKUtility::kMaxKeyDigits || exponent.size() > ZMSDKUtility::kMaxKeyDigits)
        return std::nullopt;
    fnd::Result<BigInt> n = BigInt::fromString(modulus);
    fnd::Result<BigInt> e = BigInt::fromString(exponent);
    if (!n || !e)
        return std::nullopt;
    return RsaKey(std::move(*n), std::move(*e));
}

std::optional<std::string> encrypt(std::string_view text, std::string_view pubKey) {
    std::optional<RsaKey> key = parseKey(pubKey);
    if (!key || key->n.length() < RsaCipher::kMinimumModulusDigits)
        return std::nullopt;
    // The answer is read back as one number: only a text of exactly one chunk has a result.
    if (text.empty() || text.size() > RsaCipher::chunkSize(key->n.length()))
        return std::nullopt;
    fnd::Result<std::string> spaced = RsaCipher::encrypt(text, *key);
    if (!spaced || spaced->empty())
        return std::nullopt;
    // The cipher text ends each chunk with a space. With a single chunk, removing that space
    // leaves one plain number for BigInt to read.
    spaced->pop_back();  // the trailing space
    fnd::Result<BigInt> cipher = BigInt::fromString(*spaced);
    if (!cipher)
        return std::nullopt;
    return cipher->toHexString();
}

std::size_t bitLength(const BigInt& number) {
    const std::string hex = number.toHexString();
    const std::size_t first = hex.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    // Each digit after the first significant one counts 4 bits, and the loop adds the bits of that
    // first digit. For "0a3" that is 4 for the 3 and 4 for the a, so 8.
    std::size_t bits = (hex.size() - first - 1) * 4;
    for (int top = std::stoi(hex.substr(first, 1), nullptr, 16); top > 0; top >>= 1)
        ++bits;
    return bits;
}

}  // namespace

bool ZMSDKUtility::isExpectedLoginKey(std::string_view pubKey) {
    const std::optional<std::string> expected = fnd::Settings::shared().string(kLoginKeyDigestSetting);
    // The comparison is exact, so the configured digest must be in lower case. Without a
    // configured digest no key is accepted.
    if (!expected || expected->empty() || sec::sha256Hex(pubKey) != *expected)
        return false;
    std::optional<RsaKey> key = parseKey(pubKey);
    return key && key->e.toString() == kLoginKeyExponent && bitLength(key->n) >= kMinimumLoginKeyBits;
}

std::optional<std::string> ZMSDKUtility::rsaEncryptPubKey(std::string_view text, std::string_view pubKey) {
    try {
        return encrypt(text, pubKey);
    } catch (const std::bad_alloc&) {
        // Running out of memory is answered like a bad key; other exceptions still reach the
        // caller.
        return std::nullopt;
    }
}

std::optional<std::string> ZMSDKUtility::fullUrlForShortAuctionPicPath(std::string_view path) {
    if (path.size() < 2 || path[1] < '0' || path[1] > '9')
        return std::nullopt;
    std::optional<std::string> host = fnd::Settings::shared().string(kPictureHostSetting);
    if (!host || host->empty())
        return std::nullopt;
    // Only the first "{n}" is replaced, by the single digit: "img{n}" with the path "i3/a.jpg"
    // becomes "img3". A host without the mark is used as it is.
    if (const std::size_t number = host->find("{n}"); number != std::string::npos)
        host->replace(number, 3, 1, path[1]);
    return "http://" + *host + "/tps/" + std::string(path);
}

std::optional<std::string> ZMSDKUtility::sha1ForData(sec::ByteView data) {
    if (data.empty())
        return std::nullopt;
    return sec::sha1Hex(data);
}

std::optional<std::string> ZMSDKUtility::md5ForData(sec::ByteView data) {
    if (data.empty())
        return std::nullopt;
    return sec::md5Hex(data);
}

}  // namespace zm
