/*
 * Turns stored labels and names into display text and orders people by name. Both localizedLabel()
 * and the collator follow the current locale, read on each call, so a locale change takes effect
 * at once. ICU is looked up at run time: without it, names are joined with a space and compared by
 * fnd::compare().
 */
#include "platform/contacts/Person.h"

#include "platform/foundation/internal/IcuLibrary.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringUtils.h"

#include <array>

namespace contacts {

namespace {

struct LabelText {
    const char* label;
    const char* english;
    const char* chinese;
};

// The size must match the rows: unfilled rows would hold null pointers, which localizedLabel()
// cannot compare with.
constexpr std::array<LabelText, 8> kLabelTexts{{
    {kLabelMobile, "mobile", "手机"},
    {kLabelMain, "main", "主要"},
    {kLabelHome, "home", "住宅"},
    {kLabelWork, "work", "工作"},
    {kLabelHomeFax, "home fax", "住宅传真"},
    {kLabelWorkFax, "work fax", "工作传真"},
    {kLabelPager, "pager", "传呼机"},
    {kLabelOther, "other", "其他"},
}};

// One other character, such as a space or a Latin letter, makes this false. Empty or invalid text
// and a missing ICU do too, which sends compositeName() to the spaced form.
bool isAllHan(std::string_view text) {
    if (text.empty() || !fnd::isValidUtf8(text))
        return false;
    const fnd::IcuCommon* icu = fnd::findIcuCommon();
    if (!icu)
        return false;
    for (const char32_t c : fnd::toUtf32(text))
        if (!icu->u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_IDEOGRAPHIC))
            return false;
    return true;
}

// One collator per thread and locale: making one is costly and a collator is not shared across threads.
const UCollator* collatorForCurrentLocale() {
    thread_local std::string identifier;
    thread_local fnd::IcuCollator collator;
    const std::string current = fnd::Locale::currentLocale().identifier();
    // A collator that failed to open stays null, so the next call tries again.
    if (!collator || identifier != current) {
        // Dropped first, so that a failure below cannot leave the former locale's collator in use.
        collator.reset();
        if (const fnd::IcuI18n* icu = fnd::findIcuI18n()) {
            UErrorCode status = U_ZERO_ERROR;
            collator.reset(icu->ucol_open(current.c_str(), &status));
            // U_FAILURE is false for warnings, so a collator that ICU opened with fallback rules
            // is kept.
            if (U_FAILURE(status))
                collator.reset();
        }
        identifier = current;
    }
    return collator.get();
}

int collate(std::string_view a, std::string_view b) {
    if (const UCollator* collator = collatorForCurrentLocale()) {
        // ICU functions do nothing when handed a failed status, so it must start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        // The library pointer needs no check, as a collator exists only if the library was found.
        const UCollationResult result = fnd::findIcuI18n()->ucol_strcollUTF8(
            collator, a.data(), static_cast<std::int32_t>(a.size()), b.data(), static_cast<std::int32_t>(b.size()),
            &status);
        if (U_SUCCESS(status))
            return result;
    }
    return fnd::compare(a, b);
}

}  // namespace

std::string localizedLabel(std::string_view label) {
    const bool chinese = fnd::hasPrefix(fnd::Locale::currentLocale().identifier(), "zh");
    for (const auto& entry : kLabelTexts)
        if (label == entry.label)
            return chinese ? entry.chinese : entry.english;
    return std::string(label);
}

// A stored name wins even when it is empty. Empty names count as missing ones.
std::string Person::compositeName() const {
    if (storedCompositeName)
        return *storedCompositeName;
    const std::string first = firstName.value_or("");
    const std::string last = lastName.value_or("");
    if (first.empty() && last.empty())
        return organization.value_or("");
    if (first.empty())
        return last;
    if (last.empty())
        return first;
    // "小明" and "王" give "王小明", while "小明" and "Wang" give "小明 Wang".
    if (isAllHan(first) && isAllHan(last))
        return last + first;
    return first + " " + last;
}

int comparePeopleByName(const Person& a, const Person& b, SortOrdering ordering) {
    // A person with neither name gets the composite name as first key, so a shop "Ace Shop" sorts
    // among the names under either ordering.
    auto keys = [ordering](const Person& p) {
        const std::string first = p.firstName.value_or("");
        const std::string last = p.lastName.value_or("");
        if (first.empty() && last.empty())
            return std::array<std::string, 2>{p.compositeName(), std::string()};
        return ordering == SortOrdering::ByFirstName ? std::array<std::string, 2>{first, last}
                                                     : std::array<std::string, 2>{last, first};
    };
    const auto ka = keys(a);
    const auto kb = keys(b);
    // The second key decides only on a tie: by last name, Ann Li and Bob Li are ordered by "Ann"
    // and "Bob". People equal in both keys give 0, whatever their ids.
    for (std::size_t i = 0; i < ka.size(); ++i)
        if (int c = collate(ka[i], kb[i]); c != 0)
            return c;
    return 0;
}

}  // namespace contacts
