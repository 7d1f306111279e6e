#include "platform/foundation/DataDetector.h"

#include "platform/foundation/internal/IcuLibrary.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>

namespace fnd {

namespace {

// Link characters are those of URLs (ASCII), so CJK text right after a link ends it.
constexpr const char* kLinkPattern = R"((?:https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)";
constexpr const char* kPhonePattern =
    R"((?<![0-9])(?:(?:\+?86[- ]?)?1[3-9][0-9](?:[- ]?[0-9]{4}){2}|0[1-9][0-9]{1,2}[- ]?[0-9]{3,4}[- ]?[0-9]{4}|[48]00[- ]?[0-9]{3}[- ]?[0-9]{4})(?![0-9]))";
// Matching gives up beyond this many steps of ICU's matcher (a hostile text cannot stall a screen).
constexpr int32_t kTimeLimit = 200;

// Punctuation that ends a sentence rather than the link.
std::size_t trimmedLinkLength(std::u16string_view link) {
    std::size_t length = link.size();
    while (length > 0) {
        const char16_t c = link[length - 1];
        if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == '\'')
            --length;
        else
            break;
    }
    return length;
}

// The pattern's matcher of this thread, compiled at its first use there: compiling costs tens of microseconds,
// which every label of a long chat would pay again; a matcher holds its text, so threads do not share one.
URegularExpression* matcherFor(const IcuI18n& icu, DataDetectorTypes type) {
    thread_local IcuRegex link;
    thread_local IcuRegex phone;
    IcuRegex& matcher = type == DataDetectorTypeLink ? link : phone;
    if (!matcher) {
        const std::u16string pattern = toUtf16(type == DataDetectorTypeLink ? kLinkPattern : kPhonePattern);
        UErrorCode status = U_ZERO_ERROR;
        matcher.reset(icu.uregex_open(pattern.data(), static_cast<int32_t>(pattern.size()), UREGEX_CASE_INSENSITIVE,
                                      nullptr, &status));
        if (U_SUCCESS(status) && matcher)
            icu.uregex_setTimeLimit(matcher.get(), kTimeLimit, &status);
        if (U_FAILURE(status))
            matcher.reset();
    }
    return matcher.get();
}

void findAll(DataDetectorTypes type, const std::u16string& text, std::vector<DataMatch>& out) {
    const IcuI18n* icu = findIcuI18n();
    if (!icu)
        return;
    URegularExpression* matcher = matcherFor(*icu, type);
    if (!matcher)
        return;
    UErrorCode status = U_ZERO_ERROR;
    // Setting the text starts the search afresh.
    icu->uregex_setText(matcher, text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return;
    while (icu->uregex_findNext(matcher, &status) && U_SUCCESS(status)) {
        const int32_t start = icu->uregex_start(matcher, 0, &status);
        const int32_t matchEnd = icu->uregex_end(matcher, 0, &status);
        if (U_FAILURE(status) || start < 0 || matchEnd < start)
            break;
        std::u16string_view found = std::u16string_view(text).substr(static_cast<std::size_t>(start),
                                                                      static_cast<std::size_t>(matchEnd - start));
        if (type == DataDetectorTypeLink) {
            found = found.substr(0, trimmedLinkLength(found));
            if (found.size() <= 4)
                continue;  // "www." alone
        }
        DataMatch match;
        match.type = type;
        match.range = {static_cast<std::size_t>(start), found.size()};
        match.text = fromUtf16(found);
        if (type == DataDetectorTypeLink) {
            const bool bare = match.text.size() >= 4 && (match.text[0] == 'w' || match.text[0] == 'W');
            match.url = bare ? "http://" + match.text : match.text;
        } else {
            match.url = "tel:";
            for (char c : match.text)
                if ((c >= '0' && c <= '9') || c == '+')
                    match.url += c;
        }
        out.push_back(std::move(match));
    }
    // The matcher stays for the next text; it keeps no pointer into this one.
    UErrorCode cleared = U_ZERO_ERROR;
    icu->uregex_setText(matcher, u"", 0, &cleared);
}

bool overlaps(const TextRange& a, const TextRange& b) {
    return a.location < b.location + b.length && b.location < a.location + a.length;
}

}  // namespace

std::vector<DataMatch> detectData(std::string_view text, unsigned types) {
    std::vector<DataMatch> matches;
    if (!isValidUtf8(text))
        return matches;
    const std::u16string unicode = toUtf16(text);
    std::vector<DataMatch> links;
    if (types & DataDetectorTypeLink)
        findAll(DataDetectorTypeLink, unicode, links);
    matches = links;
    if (types & DataDetectorTypePhoneNumber) {
        std::vector<DataMatch> phones;
        findAll(DataDetectorTypePhoneNumber, unicode, phones);
        for (auto& phone : phones)
            if (std::none_of(links.begin(), links.end(), [&](const DataMatch& l) { return overlaps(l.range, phone.range); }))
                matches.push_back(std::move(phone));
    }
    std::sort(matches.begin(), matches.end(),
              [](const DataMatch& a, const DataMatch& b) { return a.range.location < b.range.location; });
    return matches;
}

}  // namespace fnd
