#pragma once
// JSON text to Value and back. Objects keep their document order, integers stay exact over the whole
// 64-bit range, and `true` stays a bool (never the number 1). Writing is compact (no spaces) and gives
// the same bytes for the same value, so a written text can be signed.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

namespace fnd {

class Json {
public:
    // Nesting deeper than this is refused as malformed (it would only serve to exhaust the stack).
    static constexpr int kMaxDepth = 512;

    // The value of a whole JSON text (any JSON value at the top, surrounding blanks allowed), or an error
    // in domain "fnd.json" naming the byte offset where reading stopped.
    static Result<Value> parse(std::string_view text);
    // The same, answering null for malformed text.
    static Value read(std::string_view text);
    // The forgiving reading of texts from services that are not strict about JSON: comments are skipped,
    // whatever follows the first value is ignored, and bytes that are not UTF-8 read as U+FFFD. Depth and
    // everything else are checked as in parse().
    static Result<Value> parseLenient(std::string_view text);

    // Compact text: keys in the dictionary's order, no spaces, reals in their shortest exact form with a
    // ".0" when they would read back as integers. Kinds that JSON cannot hold (data, date, object) and
    // non-finite reals are written as null; invalid UTF-8 in a text becomes U+FFFD.
    static std::string write(const Value& value);
};

}  // namespace fnd
