/*
 * Implements signed whole numbers of any length as decimal digits, one per byte with the least
 * significant first, and a separate sign. The operators settle the sign and leave the digits to
 * helpers that work on magnitudes alone; results built from digits and a sign pass through
 * normalize(), whose form the comparisons depend on. Division estimates each quotient digit from
 * leading digits, and powMod hands the work to the crypto library as decimal text. Failures such
 * as bad text or a zero divisor come back as error values.
 */
#include "core/BigInt.h"

#include "platform/security/ModularPower.h"

#include <algorithm>
#include <array>

namespace zm {
namespace {

// Leading digits the division's estimate reads: the divisor's top and one more of the remainder fit 64 bits.
constexpr std::size_t kEstimateDigits = 17;
// Room for magnitudes below 2^4096, which is at most 1024 hexadecimal characters.
constexpr std::size_t kHexBufferBytes = 512;

fnd::Error bigIntError(int code, const char* text) {
    return fnd::makeError(BigInt::kErrorDomain, code, text);
}

// The value of the `count` most significant digits.
std::uint64_t leadingOf(const std::vector<std::uint8_t>& digits, std::size_t count) {
    // The count must not exceed the number of digits, or the index wraps below zero. Up to 18
    // digits fit, since 10^18 is below 2^64. For 123, stored as 3, 2, 1, a count of 2 gives 12.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value * 10 + digits[digits.size() - 1 - i];
    return value;
}

// The factor must be 0 to 9: the carry then stays at 8 or less (9 * 9 + 8 = 89), so one extra
// digit is enough. A factor of 0 yields a row of zeros, which is cut to a single 0 because
// compareMagnitudes goes by length first.
std::vector<std::uint8_t> multiplyByDigit(const std::vector<std::uint8_t>& digits, std::uint64_t factor) {
    std::vector<std::uint8_t> product;
    product.reserve(digits.size() + 1);
    std::uint64_t carry = 0;
    for (std::uint8_t digit : digits) {
        const std::uint64_t value = digit * factor + carry;
        product.push_back(static_cast<std::uint8_t>(value % 10));
        carry = value / 10;
    }
    if (carry)
        product.push_back(static_cast<std::uint8_t>(carry));
    while (product.size() > 1 && product.back() == 0)
        product.pop_back();
    return product;
}

}  // namespace

BigInt::BigInt() : m_digits{0} {}

BigInt::BigInt(std::uint32_t value) {
    // The loop body runs before the test so that 0 still gets its one digit.
    do {
        m_digits.push_back(static_cast<std::uint8_t>(value % 10));
        value /= 10;
    } while (value != 0);
}

BigInt::BigInt(Digits digits, bool positive) : m_digits(std::move(digits)), m_positive(positive) {
    normalize();
}

// Sets the form the other methods count on: no leading zeros, at least one digit, and a positive
// sign for zero. Without it, equal values could differ in length or sign and compare as unequal.
void BigInt::normalize() {
    while (m_digits.size() > 1 && m_digits.back() == 0)
        m_digits.pop_back();
    if (m_digits.empty())
        m_digits.push_back(0);
    if (isZero())
        m_positive = true;
}

// Accepts one optional sign followed by digits only. A lone "-" counts as empty text, and "-007"
// becomes -7 because the constructor drops the leading zeros.
fnd::Result<BigInt> BigInt::fromString(std::string_view text) {
    bool positive = true;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        positive = text.front() == '+';
        text.remove_prefix(1);
    }
    if (text.empty())
        return bigIntError(kEmptyText, "Error BIGINT03: Input string empty.");
    Digits digits;
    digits.reserve(text.size());
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (*it < '0' || *it > '9')
            return bigIntError(kNotDigits, "Error BIGINT04: Input string contains characters other than digits.");
        digits.push_back(static_cast<std::uint8_t>(*it - '0'));
    }
    return BigInt(std::move(digits), positive);
}

// Length decides first, so neither side may have leading zeros. At equal length the most
// significant differing digit decides.
int BigInt::compareMagnitudes(const Digits& a, const Digits& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// For 95 + 7, 5 + 7 stores 2 and carries 1, then 9 + 1 stores 0 and carries 1, and the last carry
// makes 102.
BigInt::Digits BigInt::addMagnitudes(const Digits& a, const Digits& b) {
    const Digits& longer = a.size() >= b.size() ? a : b;
    const Digits& shorter = a.size() >= b.size() ? b : a;
    Digits sum;
    sum.reserve(longer.size() + 1);
    int carry = 0;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        int digit = longer[i] + (i < shorter.size() ? shorter[i] : 0) + carry;
        carry = digit / 10;
        sum.push_back(static_cast<std::uint8_t>(digit % 10));
    }
    if (carry)
        sum.push_back(static_cast<std::uint8_t>(carry));
    return sum;
}

// Needs a >= b, as a borrow left after the top digit is dropped. Leading zeros may remain for the
// caller to strip: 102 - 7 gives the digits 5, 9, 0.
BigInt::Digits BigInt::subtractMagnitudes(const Digits& a, const Digits& b) {
    Digits difference;
    difference.reserve(a.size());
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int digit = a[i] - (i < b.size() ? b[i] : 0) - borrow;
        borrow = digit < 0 ? 1 : 0;
        difference.push_back(static_cast<std::uint8_t>(digit + borrow * 10));
    }
    return difference;
}

BigInt::Digits BigInt::multiplyMagnitudes(const Digits& a, const Digits& b) {
    // Column sums stay far below 2^64 for any length a program can hold.
    std::vector<std::uint64_t> columns(a.size() + b.size(), 0);
    // Products are summed per column first and carried afterwards. For 12 * 34 the columns are 8,
    // 10, 3, 0, which carry into 8, 0, 4, 0; the constructor strips the top zero to give 408.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0)
            continue;
        for (std::size_t j = 0; j < b.size(); ++j)
            columns[i + j] += static_cast<std::uint64_t>(a[i]) * b[j];
    }
    Digits product;
    product.reserve(columns.size());
    std::uint64_t carry = 0;
    for (std::uint64_t column : columns) {
        column += carry;
        product.push_back(static_cast<std::uint8_t>(column % 10));
        carry = column / 10;
    }
    while (carry) {
        product.push_back(static_cast<std::uint8_t>(carry % 10));
        carry /= 10;
    }
    return product;
}

BigInt BigInt::operator+(const BigInt& other) const {
    if (m_positive == other.m_positive)
        return BigInt(addMagnitudes(m_digits, other.m_digits), m_positive);
    // With opposite signs the smaller magnitude is taken from the larger, whose sign wins: 5 +
    // (-8) gives -3. Equal magnitudes give 0, which normalize() makes positive.
    if (compareMagnitudes(m_digits, other.m_digits) >= 0)
        return BigInt(subtractMagnitudes(m_digits, other.m_digits), m_positive);
    return BigInt(subtractMagnitudes(other.m_digits, m_digits), other.m_positive);
}

BigInt BigInt::operator-(const BigInt& other) const { return *this + (-other); }

BigInt BigInt::operator*(const BigInt& other) const {
    return BigInt(multiplyMagnitudes(m_digits, other.m_digits), m_positive == other.m_positive);
}

BigInt& BigInt::operator+=(const BigInt& other) { return *this = *this + other; }

BigInt& BigInt::operator*=(const BigInt& other) { return *this = *this * other; }

BigInt& BigInt::operator--() { return *this = *this - BigInt(1); }

BigInt BigInt::operator-() const {
    BigInt negated = *this;
    // The sign is set directly here, without normalize(), so zero needs its own check to stay
    // positive.
    if (!negated.isZero())
        negated.m_positive = !m_positive;
    return negated;
}

BigInt BigInt::abs() const { return BigInt(m_digits, true); }

// Multiplies by 10^k, since the low digits sit at the front. Zero is left alone, or it would gain
// leading zeros.
BigInt& BigInt::shiftLeft(std::uint32_t k) {
    if (!isZero())
        m_digits.insert(m_digits.begin(), k, 0);
    return *this;
}

fnd::Status BigInt::shiftRight(std::uint32_t k) {
    // Dropping every digit is an error rather than 0: 1234 shifted by 2 gives 12, but 5 shifted by
    // 1 fails and stays 5.
    if (k >= m_digits.size())
        return bigIntError(kShiftOverflow, "Error BIGINT00: Overflow on shift right.");
    m_digits.erase(m_digits.begin(), m_digits.begin() + k);
    normalize();
    return fnd::Status::success();
}

std::strong_ordering BigInt::operator<=>(const BigInt& other) const {
    if (m_positive != other.m_positive)
        return m_positive ? std::strong_ordering::greater : std::strong_ordering::less;
    // Between two negative numbers the larger magnitude is the smaller value, so the order is
    // reversed.
    int order = compareMagnitudes(m_digits, other.m_digits);
    if (!m_positive)
        order = -order;
    return order <=> 0;
}

// Works on magnitudes and ignores both signs: -7 by 2 gives quotient 3 and remainder 1.
fnd::Result<BigInt::Division> BigInt::divide(const BigInt& dividend, const BigInt& divisor) {
    if (divisor.isZero())
        return bigIntError(kDivisionByZero, "Error BIGINT15: Division by zero.");
    const Digits& d = divisor.m_digits;
    const Digits& x = dividend.m_digits;
    // Long division, one quotient digit per dividend digit. The digit is estimated from the leading
    // digits (never too small, since the divisor's are truncated) and corrected downwards.
    const std::size_t topDigits = std::min<std::size_t>(d.size(), kEstimateDigits);
    const std::uint64_t divisorTop = leadingOf(d, topDigits);
    Digits quotient(x.size(), 0);
    Digits remainder{0};
    // Brings digits down from the top. For 1234 / 12, the 1 is too small, 12 gives 1, 3 gives 0
    // and 34 gives 2 with 10 left: quotient 102, remainder 10.
    for (std::size_t position = x.size(); position-- > 0;) {
        // A zero remainder is overwritten, not extended, so that no leading zero upsets the
        // comparison with the divisor.
        if (remainder.size() == 1 && remainder[0] == 0)
            remainder[0] = x[position];
        else
            remainder.insert(remainder.begin(), x[position]);
        if (compareMagnitudes(remainder, d) < 0)
            continue;
        // remainder < 10 * divisor, so its top has at most one digit more than the divisor's.
        std::uint64_t digit = std::min<std::uint64_t>(
            9, leadingOf(remainder, topDigits + remainder.size() - d.size()) / divisorTop);
        Digits product = multiplyByDigit(d, digit);
        // With a divisor of up to 17 digits the estimate reads every digit and is exact; only
        // longer divisors can need this step down.
        while (compareMagnitudes(product, remainder) > 0)
            product = multiplyByDigit(d, --digit);
        remainder = subtractMagnitudes(remainder, product);
        while (remainder.size() > 1 && remainder.back() == 0)
            remainder.pop_back();
        quotient[position] = static_cast<std::uint8_t>(digit);
    }
    return Division{BigInt(std::move(quotient), true), BigInt(std::move(remainder), true)};
}

// Replaces the number with its power. The signs of the number and the modulus are dropped, so -2
// to the 3rd modulo 5 is computed as 8 mod 5 = 3. On an error the number keeps its old value.
fnd::Status BigInt::powMod(const BigInt& exponent, const BigInt& modulus) {
    if (!exponent.m_positive)
        return bigIntError(kNegativeExponent, "Error BIGINT14: Negative exponent not supported.");
    if (modulus.isZero())
        return bigIntError(kDivisionByZero, "Error BIGINT15: Division by zero.");
    // The number is not reduced first: 1 even under a modulus of 1.
    if (exponent.isZero()) {
        *this = BigInt(1);
        return fnd::Status::success();
    }
    // The crypto library's binary arithmetic: squaring decimal digits one by one cost a login seconds.
    fnd::Result<std::string> power = sec::modularPower(abs().toString(), exponent.toString(), modulus.abs().toString());
    if (!power)
        return power.error();
    fnd::Result<BigInt> value = fromString(*power);
    if (!value)
        return value.error();
    *this = std::move(*value);
    return fnd::Status::success();
}

std::string BigInt::toString() const {
    std::string text;
    text.reserve(m_digits.size() + 1);
    if (!m_positive)
        text.push_back('-');
    for (auto it = m_digits.rbegin(); it != m_digits.rend(); ++it)
        text.push_back(static_cast<char>('0' + *it));
    return text;
}

// Writes the magnitude without its sign, two characters per byte, so 0 gives "00". Each decimal
// digit multiplies the buffer, lowest byte first, by 10 and is added: 300 goes 3, 30, 300, leaving
// bytes 2c and 01, printed as "012c".
std::string BigInt::toHexString() const {
    std::array<std::uint8_t, kHexBufferBytes> buffer{};
    std::size_t used = 1;  // bytes that may be non-zero
    for (auto it = m_digits.rbegin(); it != m_digits.rend(); ++it) {
        unsigned carry = *it;
        for (std::size_t i = 0; i < used; ++i) {
            // The carry stays at 9 or less, as 255 * 10 + 9 = 2559 and 2559 / 256 is 9, so one new
            // byte per digit is enough.
            const unsigned value = buffer[i] * 10u + carry;
            buffer[i] = static_cast<std::uint8_t>(value & 0xff);
            carry = value >> 8;
        }
        if (carry && used < kHexBufferBytes)
            buffer[used++] = static_cast<std::uint8_t>(carry);
    }
    std::size_t top = used - 1;
    while (top > 0 && buffer[top] == 0)
        --top;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * (top + 1));
    for (std::size_t i = top + 1; i-- > 0;) {
        text.push_back(kHex[buffer[i] >> 4]);
        text.push_back(kHex[buffer[i] & 0x0f]);
    }
    return text;
}

}  // namespace zm
