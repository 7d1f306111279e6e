#include "platform/foundation/DataDetector.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace fnd {

namespace {

// Link characters are those of URLs (ASCII), so CJK text right after a link ends it.
constexpr const char* kLinkPattern = R"((?:https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)";
constexpr const char* kPhonePattern =
    R"((?<![0-9])(?:(?:\+?86[- ]?)?1[3-9][0-9](?:[- ]?[0-9]{4}){2}|0[1-9][0-9]{1,2}[- ]?[0-9]{3,4}[- ]?[0-9]{4}|[48]00[- ]?[0-9]{3}[- ]?[0-9]{4})(?![0-9]))";
// Matching gives up beyond this many steps of ICU's matcher (a hostile text cannot stall a screen).
constexpr int32_t kTimeLimit = 200;

std::string detectedText(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Punctuation that ends a sentence rather than the link.
std::size_t trimmedLinkLength(const icu::UnicodeString& link) {
    int32_t length = link.length();
    while (length > 0) {
        const char16_t c = link.charAt(length - 1);
        if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == '\'')
            --length;
        else
            break;
    }
    return static_cast<std::size_t>(length);
}

void findAll(const char* pattern, DataDetectorTypes type, const icu::UnicodeString& text, std::vector<DataMatch>& out) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), UREGEX_CASE_INSENSITIVE, status));
    if (U_FAILURE(status))
        return;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(text, status));
    if (U_FAILURE(status))
        return;
    matcher->setTimeLimit(kTimeLimit, status);
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        int32_t end = matcher->end(status);
        icu::UnicodeString found;
        text.extractBetween(start, end, found);
        if (type == DataDetectorTypeLink) {
            end = start + static_cast<int32_t>(trimmedLinkLength(found));
            found.truncate(end - start);
            if (found.length() <= 4)
                continue;  // "www." alone
        }
        DataMatch match;
        match.type = type;
        match.range = {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
        match.text = detectedText(found);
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
}

bool overlaps(const TextRange& a, const TextRange& b) {
    return a.location < b.location + b.length && b.location < a.location + a.length;
}

}  // namespace

std::vector<DataMatch> detectData(std::string_view text, unsigned types) {
    std::vector<DataMatch> matches;
    if (!isValidUtf8(text))
        return matches;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<DataMatch> links;
    if (types & DataDetectorTypeLink)
        findAll(kLinkPattern, DataDetectorTypeLink, unicode, links);
    matches = links;
    if (types & DataDetectorTypePhoneNumber) {
        std::vector<DataMatch> phones;
        findAll(kPhonePattern, DataDetectorTypePhoneNumber, unicode, phones);
        for (auto& phone : phones)
            if (std::none_of(links.begin(), links.end(), [&](const DataMatch& l) { return overlaps(l.range, phone.range); }))
                matches.push_back(std::move(phone));
    }
    std::sort(matches.begin(), matches.end(),
              [](const DataMatch& a, const DataMatch& b) { return a.range.location < b.range.location; });
    return matches;
}

}  // namespace fnd
