/*
 * Computes a modular power on decimal text with the crypto library's big numbers. The text is
 * checked first, then parsed into owned numbers, raised, and printed back to decimal; each failure
 * becomes an error result, and the library's objects are freed on every path.
 */
#include "platform/security/ModularPower.h"

#include "platform/security/Errors.h"
#include "platform/security/internal/CryptoLibrary.h"

#include <algorithm>
#include <memory>

namespace sec {
namespace {

// Refuses empty text, signs and spaces, which the library's own parser would not all report.
bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

fnd::Result<std::string> modularPower(std::string_view base, std::string_view exponent, std::string_view modulus) {
    if (!isDigits(base) || !isDigits(exponent) || !isDigits(modulus))
        return fnd::makeError(kCryptoErrorDomain, kErrorInvalidArgument, "a number is not decimal digits");
    // Catches zero in any length, such as "000".
    if (modulus.find_first_not_of('0') == std::string_view::npos)
        return fnd::makeError(kCryptoErrorDomain, kErrorInvalidArgument, "the modulus is zero");
    const Crypto* library = findCrypto();
    if (!library)
        return fnd::makeError(kCryptoErrorDomain, kErrorUnavailable, "the crypto library cannot be loaded");

    const auto freeNumber = [library](BIGNUM* number) { library->BN_free(number); };
    using Number = std::unique_ptr<BIGNUM, decltype(freeNumber)>;
    const auto parse = [&](std::string_view text) {
        BIGNUM* number = nullptr;
        const std::string digits(text);
        // BN_dec2bn answers how many characters it read, so "0497" must give 4; anything less
        // means the number was not taken whole.
        const bool read = library->BN_dec2bn(&number, digits.c_str()) == static_cast<int>(digits.size());
        // Owned before the outcome is looked at, so a number from a failed read is freed too.
        Number owned(number, freeNumber);
        return read ? std::move(owned) : Number(nullptr, freeNumber);
    };
    const Number b = parse(base), e = parse(exponent), m = parse(modulus);
    const Number result(library->BN_new(), freeNumber);
    std::unique_ptr<BN_CTX, void (*)(BN_CTX*)> context(library->BN_CTX_new(), library->BN_CTX_free);
    if (!b || !e || !m || !result || !context ||
        library->BN_mod_exp(result.get(), b.get(), e.get(), m.get(), context.get()) != 1) {
        library->ERR_clear_error();
        return fnd::makeError(kCryptoErrorDomain, kErrorCipherFailed, "modular exponentiation failed");
    }
    // The library allocates this text, so it must go back through CRYPTO_free, after the copy is
    // made.
    char* digits = library->BN_bn2dec(result.get());
    if (!digits) {
        library->ERR_clear_error();
        return fnd::makeError(kCryptoErrorDomain, kErrorCipherFailed, "modular exponentiation failed");
    }
    std::string out(digits);
    library->CRYPTO_free(digits, __FILE__, __LINE__);
    return out;
}

}  // namespace sec
