#pragma once
// Finds links and phone numbers in text (ICU regular expressions over UTF-16, so ranges count
// characters as the screens do and CJK text around a match is never taken into it). A link starts
// with "http://", "https://" or "www."; a phone number is a mobile number (1 and ten digits, optionally
// after +86), a landline with its area code ("010-12345678", "0571 8888 1234") or a service number
// ("400-123-4567"), never part of a longer run of digits. A phone number inside a link is part of the
// link only.

#include "platform/foundation/StringUtils.h"

#include <string>
#include <string_view>
#include <vector>

namespace fnd {

enum DataDetectorTypes : unsigned {
    DataDetectorTypeNone = 0,
    DataDetectorTypePhoneNumber = 1 << 0,
    DataDetectorTypeLink = 1 << 1,
    DataDetectorTypeAll = DataDetectorTypePhoneNumber | DataDetectorTypeLink,
};

struct DataMatch {
    DataDetectorTypes type = DataDetectorTypeNone;
    TextRange range;    // UTF-16 units
    std::string text;   // as written
    // What a tap opens: the link ("www." ones with "http://" in front), or "tel:" and the digits.
    std::string url;
    bool operator==(const DataMatch&) const = default;
};

// Matches in text order; none for text that is not valid UTF-8.
std::vector<DataMatch> detectData(std::string_view text, unsigned types = DataDetectorTypeAll);

}  // namespace fnd
