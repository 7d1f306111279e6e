/*
 * Binds ICU's common and i18n libraries at first use and builds on their tables a Gregorian locale
 * name and a calendar. Without ICU, callers get the locale unchanged or a null calendar.
 */
#include "platform/foundation/internal/IcuLibrary.h"

#include "platform/foundation/StringUtils.h"

#include <array>

namespace fnd {

// The file name carries the major version of the ICU headers built against, since the renamed
// symbols carry it too.
ZM_LAZY_LIBRARY_DEFINE(IcuCommon, "libicuuc.so." ZM_LAZY_LIBRARY_NAME(U_ICU_VERSION_MAJOR_NUM), ZM_ICU_COMMON_FUNCTIONS)
ZM_LAZY_LIBRARY_DEFINE(IcuI18n, "libicui18n.so." ZM_LAZY_LIBRARY_NAME(U_ICU_VERSION_MAJOR_NUM), ZM_ICU_I18N_FUNCTIONS)

std::string gregorianLocale(const std::string& locale) {
    const IcuCommon* common = findIcuCommon();
    if (!common)
        return locale;
    std::array<char, ULOC_FULLNAME_CAPACITY + ULOC_KEYWORD_AND_VALUES_CAPACITY> buffer{};
    // An equal length is refused as well: the zero-filled buffer must keep a byte for the
    // terminator.
    if (locale.size() >= buffer.size())
        return locale;
    locale.copy(buffer.data(), locale.size());
    UErrorCode status = U_ZERO_ERROR;
    common->uloc_setKeywordValue("calendar", "gregorian", buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    return U_SUCCESS(status) ? std::string(buffer.data()) : locale;
}

IcuCalendar openIcuCalendar(std::string_view zone, const std::string& locale) {
    const IcuI18n* i18n = findIcuI18n();
    if (!i18n)
        return nullptr;
    const std::u16string zone16 = toUtf16(zone);
    UErrorCode status = U_ZERO_ERROR;
    IcuCalendar calendar(i18n->ucal_open(zone16.data(), static_cast<int32_t>(zone16.size()), locale.c_str(),
                                         UCAL_GREGORIAN, &status));
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

}  // namespace fnd
