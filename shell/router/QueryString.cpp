#include "shell/router/QueryString.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"

namespace zm {

std::optional<fnd::Dictionary> queryParamsFromString(std::string_view urlText) {
    const auto url = fnd::Url::urlWithString(fnd::trimWhitespace(urlText));
    if (!url || !url->query() || url->query()->empty())
        return std::nullopt;
    fnd::Dictionary params;
    for (const std::string& piece : fnd::componentsSeparatedByString(*url->query(), "&")) {
        const auto parts = fnd::componentsSeparatedByString(piece, "=");
        if (parts.size() != 2)
            continue;
        auto name = fnd::percentUnescape(parts[0]);
        auto value = fnd::percentUnescape(parts[1]);
        if (name && value)
            params.set(*name, std::move(*value));
    }
    return params;
}

namespace {

std::string queryText(const fnd::Value& value) {
    if (value.isString() || value.isNumber() || value.isBool())
        return value.stringValue();
    return fnd::Json::write(value);
}

}  // namespace

std::string queryStringFromParams(const fnd::Dictionary& params) {
    std::string out;
    for (const auto& [name, value] : params) {
        if (!out.empty())
            out += '&';
        out += stringForHttpRequest(name) + "=" + stringForHttpRequest(queryText(value));
    }
    return out;
}

std::string stringForHttpRequest(std::string_view text) { return fnd::percentEscape(text, fnd::kUrlReservedCharacters); }

}  // namespace zm
