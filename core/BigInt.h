#pragma once
// A signed decimal integer of any length in sign-and-magnitude form: one decimal digit per byte, least
// significant first. It carries the textbook RSA of the login password (RsaCipher), whose wire form is
// built from decimal digits, so the arithmetic stays decimal; powMod hands its numbers to the crypto library
// (sec::modularPower).
//
// Operations that can fail answer an error whose message is the fixed text of its case ("Error BIGINT03:
// Input string empty.", ...); nothing throws except an allocation failure.

#include "platform/foundation/Result.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class BigInt {
public:
    static constexpr const char* kErrorDomain = "zm.bigint";
    // Error codes, as numbered in the error texts.
    enum ErrorCode {
        kShiftOverflow = 0,      // "Error BIGINT00: Overflow on shift right."
        kEmptyText = 3,          // "Error BIGINT03: Input string empty."
        kNotDigits = 4,          // "Error BIGINT04: Input string contains characters other than digits."
        kNegativeExponent = 14,  // "Error BIGINT14: Negative exponent not supported."
        kDivisionByZero = 15,    // "Error BIGINT15: Division by zero."
    };

    struct Division;

    // Zero.
    BigInt();
    explicit BigInt(std::uint32_t value);
    // Optional "-" or "+", then decimal digits only; leading zeros are skipped and all zeros give 0.
    // An empty text, or a sign alone, is kEmptyText; anything else but digits is kNotDigits.
    static fnd::Result<BigInt> fromString(std::string_view text);

    BigInt operator+(const BigInt& other) const;
    BigInt operator-(const BigInt& other) const;
    BigInt operator*(const BigInt& other) const;
    BigInt& operator+=(const BigInt& other);
    BigInt& operator*=(const BigInt& other);
    BigInt& operator--();
    BigInt operator-() const;
    BigInt abs() const;

    // Multiplies by 10^k (zero stays zero).
    BigInt& shiftLeft(std::uint32_t k);
    // Drops the k lowest digits; k of at least length() is kShiftOverflow and leaves the number as it was.
    fnd::Status shiftRight(std::uint32_t k);

    // Signed order.
    std::strong_ordering operator<=>(const BigInt& other) const;
    bool operator==(const BigInt& other) const = default;

    // Integer division of the magnitudes (signs are ignored): |dividend| = quotient * |divisor| +
    // remainder, 0 <= remainder < |divisor|. A zero divisor is kDivisionByZero.
    static fnd::Result<Division> divide(const BigInt& dividend, const BigInt& divisor);

    // Replaces the number by number^exponent mod modulus (the remainder of the magnitudes). The number is
    // not reduced first, so an exponent of 0 gives 1 whatever the modulus. A negative exponent is
    // kNegativeExponent, a zero modulus kDivisionByZero; the number is then unchanged.
    fnd::Status powMod(const BigInt& exponent, const BigInt& modulus);

    // "-" for a negative number, then the digits, most significant first.
    std::string toString() const;
    // Lower-case hexadecimal of the magnitude modulo 2^4096, from its highest non-zero byte down, two
    // digits per byte; zero is "00".
    std::string toHexString() const;

    // Number of decimal digits (1 for zero).
    std::size_t length() const { return m_digits.size(); }
    bool isPositive() const { return m_positive; }
    bool isZero() const { return m_digits.size() == 1 && m_digits[0] == 0; }

private:
    using Digits = std::vector<std::uint8_t>;
    BigInt(Digits digits, bool positive);
    void normalize();
    static int compareMagnitudes(const Digits& a, const Digits& b);
    static Digits addMagnitudes(const Digits& a, const Digits& b);
    // a - b where |a| >= |b|.
    static Digits subtractMagnitudes(const Digits& a, const Digits& b);
    static Digits multiplyMagnitudes(const Digits& a, const Digits& b);

    Digits m_digits;  // least significant first, no leading zeros except for the value 0
    bool m_positive = true;  // zero is always positive
};

struct BigInt::Division {
    BigInt quotient;
    BigInt remainder;
};

}  // namespace zm
