/*
 * Reads the body as text, taking the charset from the caller's choice or from the parameters of
 * the Content-Type field.
 */
#include "platform/net/HttpResponse.h"

#include "platform/foundation/TextEncoding.h"

namespace net {

namespace {

std::string_view httpResponseTrimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<std::string> HttpResponse::declaredCharset() const {
    auto contentType = headers.value("Content-Type");
    if (!contentType)
        return std::nullopt;
    std::string_view rest(*contentType);
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        const std::string_view parameter = rest.substr(0, semicolon);
        // Advanced before the parameter is examined, so that the continue below cannot loop on the
        // same piece.
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        const auto equals = parameter.find('=');
        // The media type itself, such as "text/html", has no '=' and is skipped here like a
        // foreign parameter.
        if (equals == std::string_view::npos ||
            !equalsIgnoringCase(httpResponseTrimmed(parameter.substr(0, equals)), "charset"))
            continue;
        std::string_view value = httpResponseTrimmed(parameter.substr(equals + 1));
        // Quotes go only as a pair; the size test keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // An empty value does not end the search; a later charset parameter may still answer.
        if (!value.empty())
            return std::string(value);
    }
    return std::nullopt;
}

std::optional<std::string> HttpResponse::text() const {
    const std::string name = charset.empty() ? declaredCharset().value_or("UTF-8") : charset;
    const auto encoding = fnd::textEncodingFromName(name).value_or(fnd::TextEncoding::Utf8);
    return fnd::decodeText(bodyBytes(), encoding).toOptional();
}

} // namespace net
