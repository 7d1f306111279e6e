#include "platform/net/Cookie.h"

#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Url.h"
#include "platform/net/CurlTransfer.h"

#include <libpsl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace net {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A control character other than the tab, which is white space like the blank.
bool hasControlCharacter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

// A host written as an IPv4 address or a bracketed IPv6 one: no domain cookie may cover it.
bool isAddress(std::string_view host) {
    if (host.starts_with('['))
        return true;
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

// The list's library (with it come libidn2 and libunistring) is loaded with the first cookie that names a domain.
#define ZM_PSL_FUNCTIONS(X) X(psl_latest) X(psl_is_public_suffix2)
ZM_LAZY_LIBRARY(Psl, "libpsl.so.5", ZM_PSL_FUNCTIONS)

// The public suffix list (the newest of the packaged file and the library's own copy), for the life of the
// process.
const psl_ctx_t* publicSuffixes() {
    static const psl_ctx_t* const list = findPsl() ? findPsl()->psl_latest(nullptr) : nullptr;
    return list;
}

// A domain under which anyone may register names ("co.uk", "com.cn"): no cookie may cover it. Without a
// list every domain counts as one.
bool isPublicSuffix(const std::string& domain) {
    const psl_ctx_t* list = publicSuffixes();
    return !list || findPsl()->psl_is_public_suffix2(list, domain.c_str(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
}

// RFC 6265's default path: the request path up to its last "/", or "/".
std::string defaultPath(std::string_view path) {
    if (!path.starts_with('/'))
        return "/";
    const auto last = path.rfind('/');
    return last == 0 ? std::string("/") : std::string(path.substr(0, last));
}

} // namespace

bool cookieDomainMatches(std::string_view host, std::string_view domain) {
    const std::string h = lowered(host);
    if (!domain.starts_with('.'))
        return h == lowered(domain);
    const std::string suffix = lowered(domain);
    if (h == suffix.substr(1))
        return true;
    return h.size() > suffix.size() && h.ends_with(suffix);
}

bool cookiePathMatches(std::string_view requestPath, std::string_view cookiePath) {
    if (requestPath.empty())
        requestPath = "/";
    if (requestPath == cookiePath)
        return true;
    if (!requestPath.starts_with(cookiePath))
        return false;
    return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

bool Cookie::matchesUrl(const fnd::Url& url) const {
    const std::string scheme = lowered(url.scheme());
    if ((scheme != "http" && scheme != "https") || !url.host())
        return false;
    if (secure && scheme != "https")
        return false;
    return cookieDomainMatches(*url.host(), domain) && cookiePathMatches(url.path(), path);
}

std::optional<Cookie> Cookie::fromSetCookie(std::string_view field, const fnd::Url& url, fnd::TimeInterval now) {
    if (!url.host() || url.host()->empty() || hasControlCharacter(field))
        return std::nullopt;
    const std::string host = lowered(*url.host());

    std::string_view rest = field;
    const auto firstSemicolon = rest.find(';');
    const std::string_view pair = trimmed(rest.substr(0, firstSemicolon));
    rest = firstSemicolon == std::string_view::npos ? std::string_view{} : rest.substr(firstSemicolon + 1);
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    Cookie cookie;
    cookie.name = std::string(trimmed(pair.substr(0, equals)));
    cookie.value = std::string(trimmed(pair.substr(equals + 1)));
    if (cookie.name.empty() || cookie.name.size() + cookie.value.size() > kMaxCookieBytes)
        return std::nullopt;

    std::optional<std::string> domainAttribute;
    std::optional<std::string> pathAttribute;
    std::optional<fnd::TimeInterval> expires;
    std::optional<fnd::TimeInterval> maxAgeExpiry;
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        const std::string_view attribute = trimmed(rest.substr(0, semicolon));
        rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
        const auto eq = attribute.find('=');
        const std::string key = lowered(trimmed(attribute.substr(0, eq)));
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : trimmed(attribute.substr(eq + 1));
        if (key == "domain" && !value.empty()) {
            domainAttribute = lowered(value.starts_with('.') ? value.substr(1) : value);
        } else if (key == "path") {
            // The last Path counts; an empty or relative one stands for the default path.
            pathAttribute = value.starts_with('/') ? std::string(value) : defaultPath(url.path());
        } else if (key == "expires") {
            if (const auto when = parseHttpDate(std::string(value)))
                expires = static_cast<fnd::TimeInterval>(*when);
        } else if (key == "max-age") {
            long long seconds = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (error == std::errc() && end == value.data() + value.size())
                maxAgeExpiry = seconds <= 0 ? std::numeric_limits<fnd::TimeInterval>::lowest()
                                            : now + static_cast<fnd::TimeInterval>(seconds);
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "httponly") {
            cookie.httpOnly = true;
        } else if (key == "comment") {
            cookie.comment = std::string(value);
        } else if (key == "commenturl") {
            cookie.commentURL = std::string(value);
        } else if (key == "version") {
            std::from_chars(value.data(), value.data() + value.size(), cookie.version);
        }
    }

    if (domainAttribute && *domainAttribute != host) {
        // A domain must cover the answering host and be no public suffix; no address can be covered by a
        // domain cookie.
        if (domainAttribute->find('.') == std::string::npos || isAddress(host) ||
            !cookieDomainMatches(host, "." + *domainAttribute) || isPublicSuffix(*domainAttribute))
            return std::nullopt;
        cookie.domain = "." + *domainAttribute;
    } else if (domainAttribute) {
        // A host that is itself a public suffix keeps its cookie to itself.
        cookie.domain = isAddress(host) || isPublicSuffix(host) ? host : "." + host;
    } else {
        cookie.domain = host;
    }
    cookie.path = pathAttribute.value_or(defaultPath(url.path()));
    cookie.expiresDate = maxAgeExpiry ? maxAgeExpiry : expires;
    return cookie;
}

} // namespace net
