#pragma once
// Checks of what the real-name form takes: a mainland resident identity card number (15 or 18 characters)
// and a mainland mobile number. Callers use the yes/no answer; the error tells which rule failed.

#include <cstddef>

#include <string>

namespace zm {

inline constexpr const char* kIdCardErrorDomain = "IdCardError";
inline constexpr const char* kPhoneNumberErrorDomain = "PhoneNumberError";

// Which rule failed: the error of a failed check.
struct CheckFailure {
    std::string domain;
    int code = 0;
};

class ZMIDCardUtils {
public:
    // 100 unknown region, 101 length, 102 year digits, 103 pattern (dates by month and leap year), 104 check
    // character.
    static bool verify(const std::string& number, CheckFailure* failure = nullptr);
    // Every character of the range is a decimal digit; else error 102.
    static bool isNumber(const std::string& text, std::size_t start, std::size_t length,
                         CheckFailure* failure = nullptr);
    static bool isLeapYear(int year);
    // The check character of the first 17 digits (GB 11643-1999).
    static char caculateCheckBit(const std::string& digits);
};

class ZMPhoneUtils {
public:
    // 100 length, 101 not digits or not a mobile number, 102 on the deny list.
    static bool isMobileNumber(const std::string& number, CheckFailure* failure = nullptr);
    static bool isDenyNumber(const std::string& number, CheckFailure* failure = nullptr);
    static bool isNumber(const std::string& text, CheckFailure* failure = nullptr);
};

}  // namespace zm
