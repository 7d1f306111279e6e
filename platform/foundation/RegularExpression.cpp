#include "platform/foundation/RegularExpression.h"

#include "platform/foundation/StringUtils.h"

#include <unicode/uregex.h>

#include <memory>

namespace fnd {
namespace {

// ICU counts the limit in steps of its matching engine, roughly a millisecond each on current machines.
constexpr int32_t kTimeLimitSteps = 200;

struct RegexCloser {
    void operator()(URegularExpression* regex) const { uregex_close(regex); }
};

}  // namespace

RegexOutcome matchWholeText(std::string_view pattern, std::string_view text) {
    if (!isValidUtf8(pattern) || !isValidUtf8(text))
        return RegexOutcome::Invalid;
    const std::u16string pattern16 = toUtf16(pattern);
    const std::u16string text16 = toUtf16(text);

    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<URegularExpression, RegexCloser> regex(
        uregex_open(pattern16.data(), static_cast<int32_t>(pattern16.size()), 0, &parseError, &status));
    if (U_FAILURE(status) || !regex)
        return RegexOutcome::Invalid;
    uregex_setTimeLimit(regex.get(), kTimeLimitSteps, &status);
    uregex_setText(regex.get(), text16.data(), static_cast<int32_t>(text16.size()), &status);
    if (U_FAILURE(status))
        return RegexOutcome::Invalid;
    const UBool matched = uregex_matches(regex.get(), 0, &status);
    if (status == U_REGEX_TIME_OUT)
        return RegexOutcome::TimedOut;
    if (U_FAILURE(status))
        return RegexOutcome::Invalid;
    return matched ? RegexOutcome::Match : RegexOutcome::NoMatch;
}

}  // namespace fnd
