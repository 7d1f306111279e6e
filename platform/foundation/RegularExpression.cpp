#include "platform/foundation/RegularExpression.h"

#include "platform/foundation/StringUtils.h"

#include "platform/foundation/internal/IcuLibrary.h"

namespace fnd {
namespace {

// ICU counts the limit in steps of its matching engine, roughly a millisecond each on current machines.
constexpr int32_t kTimeLimitSteps = 200;

}  // namespace

RegexOutcome matchWholeText(std::string_view pattern, std::string_view text) {
    if (!isValidUtf8(pattern) || !isValidUtf8(text))
        return RegexOutcome::Invalid;
    const std::u16string pattern16 = toUtf16(pattern);
    const std::u16string text16 = toUtf16(text);

    // Without ICU no expression can be checked: each is refused as invalid.
    const IcuI18n* icu = findIcuI18n();
    if (!icu)
        return RegexOutcome::Invalid;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const IcuRegex regex(
        icu->uregex_open(pattern16.data(), static_cast<int32_t>(pattern16.size()), 0, &parseError, &status));
    if (U_FAILURE(status) || !regex)
        return RegexOutcome::Invalid;
    icu->uregex_setTimeLimit(regex.get(), kTimeLimitSteps, &status);
    icu->uregex_setText(regex.get(), text16.data(), static_cast<int32_t>(text16.size()), &status);
    if (U_FAILURE(status))
        return RegexOutcome::Invalid;
    const UBool matched = icu->uregex_matches(regex.get(), 0, &status);
    if (status == U_REGEX_TIME_OUT)
        return RegexOutcome::TimedOut;
    if (U_FAILURE(status))
        return RegexOutcome::Invalid;
    return matched ? RegexOutcome::Match : RegexOutcome::NoMatch;
}

}  // namespace fnd
