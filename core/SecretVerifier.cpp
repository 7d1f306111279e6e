/*
 * Creates salted PBKDF2 verifier texts and checks secrets against them. Checking parses the stored
 * text, repeats the derivation with the salt and count found in it, and compares the two results.
 * The configured count therefore affects new verifiers only, and older ones keep matching. Both
 * paths hold the count to the same limits, and nothing is remembered between calls.
 */
#include "core/SecretVerifier.h"

#include "platform/foundation/Settings.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/security/Random.h"

#include <optional>
#include <vector>

namespace zm {

namespace {

struct ParsedVerifier {
    std::uint32_t iterations = 0;
    sec::Bytes salt;
    sec::Bytes result;
};

// Empty pieces are kept: "a$$b" gives three parts and an empty text gives one. The parts are
// views, valid only while the caller's text lives.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::optional<std::uint32_t> parseIterations(std::string_view text) {
    // Ten digits at most keep the running count below 10^10, well inside 64 bits, so the range
    // check at the end sees the true value and not a wrapped one.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t count = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        count = count * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (count < 1 || count > SecretVerifier::kMaxIterations)
        return std::nullopt;
    return static_cast<std::uint32_t>(count);
}

std::optional<ParsedVerifier> parse(std::string_view verifier) {
    auto parts = split(verifier, '$');
    // Base64 text has no '$', so a well-formed verifier splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != SecretVerifier::kScheme)
        return std::nullopt;
    auto iterations = parseIterations(parts[1]);
    auto salt = sec::base64Decode(parts[2]);
    auto result = sec::base64Decode(parts[3]);
    // The result must have the length that matches() derives, or the two could never compare
    // equal.
    if (!iterations || !salt || !result || salt->empty() || salt->size() > 1024 ||
        result->size() != SecretVerifier::kResultLength)
        return std::nullopt;
    return ParsedVerifier{*iterations, std::move(*salt), std::move(*result)};
}

bool equalInConstantTime(const sec::Bytes& a, const sec::Bytes& b) {
    if (a.size() != b.size())
        return false;
    // Differences are collected with OR and the loop never stops early, so its time does not show
    // where the first wrong byte is. For example, 0x41 against 0x43 sets 0x02, which no later byte
    // can clear.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

std::uint32_t SecretVerifier::configuredIterations() {
    const auto count = fnd::Settings::shared().integer("security.verifierIterations");
    // The range is checked before the cast to 32 bits; cast first, 4294967297 would wrap to 1 and
    // pass as a valid count.
    if (!count || *count < 1 || *count > static_cast<std::int64_t>(kMaxIterations))
        return kIterations;
    return static_cast<std::uint32_t>(*count);
}

fnd::Result<std::string> SecretVerifier::makeVerifier(std::string_view secret) {
    return makeVerifier(secret, configuredIterations());
}

fnd::Result<std::string> SecretVerifier::makeVerifier(std::string_view secret, std::uint32_t iterations) {
    if (iterations < 1 || iterations > kMaxIterations)
        return fnd::makeError("zm.verifier", 1, "iteration count out of range");
    auto salt = sec::randomBytes(kSaltLength);
    if (!salt)
        return salt.error();
    auto result = sec::pbkdf2HmacSha256(secret, *salt, iterations, kResultLength);
    if (!result)
        return result.error();
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + sec::base64Encode(*salt) + "$" +
           sec::base64Encode(*result);
}

bool SecretVerifier::matches(std::string_view secret, std::string_view verifier) {
    auto parsed = parse(verifier);
    if (!parsed)
        return false;
    auto result = sec::pbkdf2HmacSha256(secret, parsed->salt, parsed->iterations, kResultLength);
    // A derivation that fails counts as a mismatch.
    return result && equalInConstantTime(*result, parsed->result);
}

}  // namespace zm
