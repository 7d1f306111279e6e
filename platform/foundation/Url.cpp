#include "platform/foundation/Url.h"

#include "platform/foundation/PercentEscaping.h"

#include <cctype>

namespace fnd {
namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool urlIsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return urlIsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool urlIsUnreserved(char c) {
    return isAlpha(c) || urlIsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// True when every character is unreserved, a sub-delimiter, one of extra, or part of a %XX escape.
bool isEscapedText(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (text.size() - i < 3 || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!urlIsUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return false;
    for (const char c : text) {
        if (!isAlpha(c) && !urlIsDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// "[...]" holding an IPv6 address (hex digits, ':' and '.'), with at least one ':'.
bool isIpLiteral(std::string_view text) {
    if (text.size() < 4 || text.front() != '[' || text.back() != ']') return false;
    const std::string_view inner = text.substr(1, text.size() - 2);
    if (inner.find(':') == std::string_view::npos) return false;
    for (const char c : inner) {
        if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return true;
}

bool parseAuthority(std::string_view authority, UrlParts& parts) {
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        if (!isEscapedText(userinfo, ":")) return false;
        const std::size_t colon = userinfo.find(':');
        parts.user = std::string(userinfo.substr(0, colon));
        if (colon != std::string_view::npos) parts.password = std::string(userinfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::optional<std::string_view> port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
        }
        if (!isIpLiteral(host)) return false;
    } else {
        const std::size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        if (!isEscapedText(host, "")) return false;
    }
    parts.host = std::string(host);
    if (port && !port->empty()) {
        if (port->size() > 5) return false;
        int value = 0;
        for (const char c : *port) {
            if (!urlIsDigit(c))
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 65535) return false;
        parts.port = value;
    } else if (port) {
        for (const char c : *port) {
            if (!urlIsDigit(c))
                return false;
        }
    }
    return true;
}

std::optional<UrlParts> parse(std::string_view text) {
    UrlParts parts;
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        const std::string_view fragment = text.substr(hash + 1);
        if (!isEscapedText(fragment, ":@/?")) return std::nullopt;
        parts.fragment = std::string(fragment);
        text = text.substr(0, hash);
    }
    const std::size_t question = text.find('?');
    if (question != std::string_view::npos) {
        const std::string_view query = text.substr(question + 1);
        if (!isEscapedText(query, ":@/?")) return std::nullopt;
        parts.query = std::string(query);
        text = text.substr(0, question);
    }
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos && text.substr(0, colon).find('/') == std::string_view::npos) {
        if (!isScheme(text.substr(0, colon))) return std::nullopt;
        parts.scheme = std::string(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const std::size_t slash = text.find('/');
        if (!parseAuthority(text.substr(0, slash), parts)) return std::nullopt;
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    if (!isEscapedText(text, ":@/")) return std::nullopt;
    // A relative reference may not have a ':' in its first segment: it would read as a scheme.
    if (parts.scheme.empty() && !parts.host && text.substr(0, text.find('/')).find(':') != std::string_view::npos)
        return std::nullopt;
    parts.path = std::string(text);
    return parts;
}

std::string compose(const UrlParts& parts) {
    std::string out;
    if (!parts.scheme.empty()) out += parts.scheme + ":";
    if (parts.host) {
        out += "//";
        if (parts.user) {
            out += *parts.user;
            if (parts.password) out += ":" + *parts.password;
            out += "@";
        }
        out += *parts.host;
        if (parts.port) out += ":" + std::to_string(*parts.port);
    }
    out += parts.path;
    if (parts.query) out += "?" + *parts.query;
    if (parts.fragment) out += "#" + *parts.fragment;
    return out;
}

// RFC 3986 5.2.4.
std::string removeDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const std::size_t next = input.find('/', input.front() == '/' ? 1 : 0);
            const std::size_t length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

void copyAuthority(const UrlParts& from, UrlParts& to) {
    to.user = from.user;
    to.password = from.password;
    to.host = from.host;
    to.port = from.port;
}

// RFC 3986 5.2.2, strict: a reference with a scheme is taken as it is.
UrlParts resolveParts(const UrlParts& base, const UrlParts& reference) {
    UrlParts target;
    if (!reference.scheme.empty()) {
        target = reference;
        target.path = removeDotSegments(reference.path);
        return target;
    }
    if (reference.host) {
        copyAuthority(reference, target);
        target.path = removeDotSegments(reference.path);
        target.query = reference.query;
    } else {
        if (reference.path.empty()) {
            target.path = base.path;
            target.query = reference.query ? reference.query : base.query;
        } else {
            if (reference.path.front() == '/') {
                target.path = removeDotSegments(reference.path);
            } else if (base.host && base.path.empty()) {
                target.path = removeDotSegments("/" + reference.path);
            } else {
                const std::size_t slash = base.path.rfind('/');
                const std::string merged =
                    (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + reference.path;
                target.path = removeDotSegments(merged);
            }
            target.query = reference.query;
        }
        copyAuthority(base, target);
    }
    target.scheme = base.scheme;
    target.fragment = reference.fragment;
    return target;
}

}  // namespace

Url::Url(UrlParts parts) : m_parts(std::move(parts)), m_string(compose(m_parts)) {}

std::optional<Url> Url::urlWithString(std::string_view text) {
    auto parts = parse(text);
    if (!parts) return std::nullopt;
    return Url(std::move(*parts));
}

std::optional<Url> Url::urlWithStringRelativeToUrl(std::string_view text, const Url& base) {
    return base.resolve(text);
}

std::optional<Url> Url::urlWithParts(UrlParts parts) {
    auto reread = parse(compose(parts));
    if (!reread || *reread != parts) return std::nullopt;
    return Url(std::move(parts));
}

std::optional<Url> Url::resolve(std::string_view reference) const {
    if (!hasScheme()) return std::nullopt;
    auto parts = parse(reference);
    if (!parts) return std::nullopt;
    // The result may not read back as itself (a path starting "//" without a host, say): check it.
    return urlWithParts(resolveParts(m_parts, *parts));
}

std::optional<std::vector<QueryItem>> Url::queryItems() const {
    if (!m_parts.query) return std::vector<QueryItem>{};
    return parseQuery(*m_parts.query);
}

Url Url::urlWithQueryItems(const std::vector<QueryItem>& items) const {
    UrlParts parts = m_parts;
    if (items.empty())
        parts.query.reset();
    else
        parts.query = queryString(items);
    return Url(std::move(parts));
}

std::string Url::queryString(const std::vector<QueryItem>& items) {
    std::string out;
    for (const QueryItem& item : items) {
        if (!out.empty()) out += '&';
        out += percentEscapeQuery(item.name);
        out += '=';
        out += percentEscapeQuery(item.value);
    }
    return out;
}

std::optional<std::vector<QueryItem>> Url::parseQuery(std::string_view query) {
    std::vector<QueryItem> items;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) continue;
        const std::size_t eq = piece.find('=');
        auto name = percentUnescape(piece.substr(0, eq));
        auto value = eq == std::string_view::npos ? std::optional<std::string>("") : percentUnescape(piece.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        items.push_back({std::move(*name), std::move(*value)});
    }
    return items;
}

}  // namespace fnd
