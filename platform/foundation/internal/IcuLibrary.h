#pragma once
// ICU, loaded at its first use: a start that formats no date, compares no names and converts no text maps none
// of its three libraries. The module builds against ICU's headers only and calls its C functions through these
// two tables (one per library file), so a missing library or function is an error of "fnd.library", said once
// on standard error, never a crash.

#include "platform/foundation/LazyLibrary.h"

#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/unumsys.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#define ZM_ICU_COMMON_FUNCTIONS(X)                                                                                 \
    X(u_charType) X(u_getCombiningClass) X(u_hasBinaryProperty) X(u_strFoldCase) X(uloc_getDefault)                \
    X(uloc_setKeywordValue) X(unorm2_getNFDInstance) X(unorm2_normalize) X(ucnv_open) X(ucnv_close)                \
    X(ucnv_setToUCallBack) X(ucnv_setFromUCallBack) X(ucnv_fromUChars) X(ucnv_toUChars) X(UCNV_TO_U_CALLBACK_STOP) \
    X(UCNV_FROM_U_CALLBACK_STOP)

#define ZM_ICU_I18N_FUNCTIONS(X)                                                                                   \
    X(ucal_open) X(ucal_close) X(ucal_getHostTimeZone) X(ucal_getTimeZoneID) X(ucal_getAttribute)                  \
    X(ucal_setAttribute) X(ucal_getMillis) X(ucal_setMillis) X(ucal_get) X(ucal_set) X(ucal_add) X(ucal_clear)     \
    X(ucal_getTimeZoneTransitionDate) X(udat_open) X(udat_close) X(udat_format) X(udat_parse) X(udat_setCalendar)  \
    X(udat_setLenient) X(udat_toPattern) X(udat_countSymbols) X(udat_getSymbols) X(udatpg_open) X(udatpg_close)    \
    X(udatpg_getBestPattern) X(unumsys_open) X(unumsys_close) X(unumsys_isAlgorithmic) X(unumsys_getName)          \
    X(uregex_open) X(uregex_close) X(uregex_setTimeLimit) X(uregex_setText) X(uregex_matches) X(uregex_findNext)   \
    X(uregex_start) X(uregex_end) X(ucol_open) X(ucol_close) X(ucol_strcollUTF8)

namespace fnd {

ZM_LAZY_LIBRARY_DECLARE(IcuCommon, ZM_ICU_COMMON_FUNCTIONS)
ZM_LAZY_LIBRARY_DECLARE(IcuI18n, ZM_ICU_I18N_FUNCTIONS)

// Closes an object of the i18n library (which made it, so the table is loaded).
template <auto Close>
struct IcuCloser {
    template <class Object>
    void operator()(Object* object) const {
        (findIcuI18n()->*Close)(object);
    }
};
using IcuCalendar = std::unique_ptr<UCalendar, IcuCloser<&IcuI18n::ucal_close>>;
using IcuDateFormat = std::unique_ptr<UDateFormat, IcuCloser<&IcuI18n::udat_close>>;
using IcuRegex = std::unique_ptr<URegularExpression, IcuCloser<&IcuI18n::uregex_close>>;
using IcuCollator = std::unique_ptr<UCollator, IcuCloser<&IcuI18n::ucol_close>>;

// A Gregorian calendar in the named zone (ICU's unknown zone for a name it does not know), with the week data
// of `locale` (root when empty); none when ICU cannot be loaded or makes none.
IcuCalendar openIcuCalendar(std::string_view zone, const std::string& locale = {});

// `locale` with its calendar set to the Gregorian one (the calendar and symbols the program always uses).
std::string gregorianLocale(const std::string& locale);

// The text an ICU function writes into a buffer (`write(buffer, capacity, status)`, answering the length it
// needs), asked again with a buffer of that length when the first (`guess` units) is too small; none when it fails.
template <class Write>
std::optional<std::u16string> icuText(Write write, std::size_t guess = 64) {
    std::u16string text(guess, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = write(text.data(), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
        text.assign(static_cast<std::size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = write(text.data(), length, &status);
    }
    if (U_FAILURE(status) || length < 0)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace fnd
