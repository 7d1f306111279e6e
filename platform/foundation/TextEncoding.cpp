/*
 * Converts text between UTF-8 and other encodings through ICU converters, and maps encodings to
 * and from their names. Both directions pass through UTF-16: encodeText widens checked UTF-8 and
 * has ICU write the bytes, while decodeWith has ICU produce units that fromUtf16 turns into UTF-8.
 * When the encoding is itself UTF-8, encodeText and decodeText only check and copy the text.
 * openConverter loads ICU, and the later findIcuCommon calls depend on it having succeeded.
 */
#include "platform/foundation/TextEncoding.h"

#include "platform/foundation/StringUtils.h"

#include "platform/foundation/internal/IcuLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <memory>
#include <vector>

namespace fnd {
namespace {

constexpr const char* kDomain = "fnd.text";

struct ConverterCloser {
    // Needs no null test on the library: a converter exists only after loadIcuCommon has
    // succeeded, and unique_ptr does not call its deleter for a null pointer.
    void operator()(UConverter* converter) const { findIcuCommon()->ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// ICU opens each encoding by its display name, except GB2312, which it names EUC-CN.
const char* icuName(TextEncoding encoding) {
    return encoding == TextEncoding::GB2312 ? "EUC-CN" : textEncodingName(encoding);
}

// A converter that stops at the first character it cannot convert, either way.
Result<Converter> openConverter(const char* name) {
    const auto icu = loadIcuCommon();
    if (!icu)
        return icu.error();
    UErrorCode status = U_ZERO_ERROR;
    Converter converter((*icu)->ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter)
        return makeError(kDomain, 1, std::string("no converter for ") + name);
    (*icu)->ucnv_setToUCallBack(converter.get(), (*icu)->UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    (*icu)->ucnv_setFromUCallBack(converter.get(), (*icu)->UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                  &status);
    // One test covers both calls, because an ICU function given a failed status returns at once
    // and leaves that status in place. Without the stop callbacks ICU would substitute characters
    // it cannot convert instead of reporting them.
    if (U_FAILURE(status)) return makeError(kDomain, 1, "cannot set up the converter");
    return converter;
}

// ICU takes int32_t lengths, and encodeText allocates four bytes per unit plus four. The largest
// size allowed is 536870910, which gives 2147483644 and still fits.
bool fitsIcu(std::size_t size) {
    return size < static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4);
}

// Bytes to UTF-8 through the converter ICU opens by that name; `label` names the encoding in errors.
Result<std::string> decodeWith(std::string_view bytes, const char* name, const char* label) {
    if (!fitsIcu(bytes.size())) return makeError(kDomain, 4, "the text is too long to convert");
    auto converter = openConverter(name);
    if (!converter) return converter.error();
    // Each byte gives at most one UTF-16 unit in the character sets ICU knows (a four-byte form gives two).
    std::u16string units(bytes.size() + 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written =
        findIcuCommon()->ucnv_toUChars(converter->get(), reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return makeError(kDomain, 3, std::string("the bytes are not valid ") + label);
    // The buffer was sized for the worst case, so the unused zero units are cut off before
    // conversion.
    units.resize(static_cast<std::size_t>(written));
    return fromUtf16(units);
}

}  // namespace

std::optional<TextEncoding> textEncodingFromName(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        // "ISO_8859-1" becomes "iso88591" here. The cast to unsigned char matters because tolower
        // is undefined for negative values other than EOF.
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    struct Alias {
        const char* name;
        TextEncoding encoding;
    };
    static constexpr std::array<Alias, 10> kAliases{{
        {"utf8", TextEncoding::Utf8},
        {"gb18030", TextEncoding::GB18030},
        {"gbk", TextEncoding::GBK},
        {"cp936", TextEncoding::GBK},
        {"gb2312", TextEncoding::GB2312},
        {"euccn", TextEncoding::GB2312},
        {"iso88591", TextEncoding::Latin1},
        {"latin1", TextEncoding::Latin1},
        {"l1", TextEncoding::Latin1},
        {"isolatin1", TextEncoding::Latin1},
    }};
    const auto found = std::find_if(kAliases.begin(), kAliases.end(), [&](const Alias& a) { return key == a.name; });
    if (found == kAliases.end()) return std::nullopt;
    return found->encoding;
}

const char* textEncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::GB18030:
        return "GB18030";
    case TextEncoding::GBK:
        return "GBK";
    case TextEncoding::GB2312:
        return "GB2312";
    case TextEncoding::Latin1:
        return "ISO-8859-1";
    }
    // Reached only by a value outside the cases above, such as one cast from an integer.
    return "UTF-8";
}

Result<std::string> encodeText(std::string_view utf8, TextEncoding encoding) {
    // Has to come before toUtf16, which would quietly turn invalid bytes into U+FFFD and let the
    // conversion go on with altered text.
    if (!isValidUtf8(utf8)) return makeError(kDomain, 2, "the text is not valid UTF-8");
    if (encoding == TextEncoding::Utf8) return std::string(utf8);
    if (!fitsIcu(utf8.size())) return makeError(kDomain, 4, "the text is too long to convert");
    auto converter = openConverter(icuName(encoding));
    if (!converter) return converter.error();
    const std::u16string units = toUtf16(utf8);
    // Four bytes per UTF-16 unit hold every character in each of these encodings.
    std::string out(units.size() * 4 + 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written =
        findIcuCommon()->ucnv_fromUChars(converter->get(), out.data(), static_cast<int32_t>(out.size()),
                        reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()), &status);
    // The converter stops at the first character the encoding lacks, so the caller gets an error
    // and no partly converted text.
    if (U_FAILURE(status))
        return makeError(kDomain, 3, std::string("the text has characters that ") + textEncodingName(encoding) +
                                         " cannot hold");
    out.resize(static_cast<std::size_t>(written));
    return out;
}

Result<std::string> decodeText(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        if (!isValidUtf8(bytes)) return makeError(kDomain, 2, "the bytes are not valid UTF-8");
        return std::string(bytes);
    }
    // Passes two names, so GB2312 is opened as EUC-CN while an error about invalid bytes still
    // says GB2312.
    return decodeWith(bytes, icuName(encoding), textEncodingName(encoding));
}

// The name goes to ICU as given, without the alias table, so any charset ICU can open works and an
// unknown one gives an error. Even "UTF-8" takes the converter path here. The name must not be
// null, since error messages are built from it.
Result<std::string> decodeTextInCharset(std::string_view bytes, const char* charset) {
    return decodeWith(bytes, charset, charset);
}

}  // namespace fnd
