#pragma once
// Base64 of the messaging kit (standard alphabet, "=" padding). Decoding is strict: a length that is not
// a multiple of four, or any character outside the alphabet (line breaks and blanks included), gives none.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm::msg {

class Base64 {
public:
    static std::string encode(const fnd::Bytes& data);
    static std::optional<fnd::Bytes> decode(std::string_view text);
};

}  // namespace zm::msg
