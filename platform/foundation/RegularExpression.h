#pragma once
// Whole-text matching against expressions in the ICU syntax that come from outside (servers). Matching is
// bounded by ICU's time limit so that a pathological expression cannot hang the caller; nothing throws.

#include <string_view>

namespace fnd {

enum class RegexOutcome {
    Match,     // the whole text matches
    NoMatch,   // it does not
    Invalid,   // the expression does not compile, or a text is not valid UTF-8
    TimedOut,  // matching exceeded the time limit
};

// Matches text as a whole against pattern.
RegexOutcome matchWholeText(std::string_view pattern, std::string_view text);

}  // namespace fnd
