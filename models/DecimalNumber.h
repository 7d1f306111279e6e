#pragma once
// Numeric identifiers of the services (item, shop and member ids) arrive as numbers or as decimal texts.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>

namespace zm {

// A whole number, or a text that is exactly one ("123"); none for anything else (fractions, other texts,
// containers, null), so that an unknown id is never read as 0.
std::optional<std::int64_t> decimalNumber(const fnd::Value& value);

}  // namespace zm
