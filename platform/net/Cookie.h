#pragma once
// One HTTP cookie as a server set it ("Set-Cookie") or a caller made it. A domain cookie keeps its domain
// with a leading "." (".example.com": the host and every host below it); a host-only cookie keeps the
// bare host. A cookie without an expiry date lives for the session only and is never written to disk.

#include "platform/foundation/Clock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {
class Url;
}

namespace net {

struct Cookie {
    std::string name;
    std::string value;
    std::string domain; // ".example.com" for a domain cookie, "example.com" for a host-only one
    std::string path = "/";
    std::optional<fnd::TimeInterval> expiresDate; // none: the session only
    bool secure = false;   // sent over https only
    bool httpOnly = false; // hidden from page scripts
    std::string comment;
    std::string commentURL;
    int version = 0;

    bool isSessionOnly() const { return !expiresDate; }
    bool isHostOnly() const { return !domain.starts_with('.'); }
    bool isExpired(fnd::TimeInterval now) const { return expiresDate && *expiresDate <= now; }
    // Name, domain and path: a cookie with the same three replaces another.
    bool sameIdentity(const Cookie& other) const {
        return name == other.name && domain == other.domain && path == other.path;
    }
    // Whether a request to url carries this cookie (domain, path and the secure flag; not the expiry).
    bool matchesUrl(const fnd::Url& url) const;

    // The cookie of one "Set-Cookie" field of an answer from url, or none when the field is malformed,
    // too large, or names a domain the answering host may not set. Expires and Max-Age are read against
    // now (Max-Age wins); an expiry in the past gives a cookie that deletes its namesake.
    static std::optional<Cookie> fromSetCookie(std::string_view field, const fnd::Url& url, fnd::TimeInterval now);
};

// Name plus value of one cookie beyond this many bytes is refused.
inline constexpr std::size_t kMaxCookieBytes = 4096;

// Whether host lies in the cookie domain ("a.b.example.com" in ".example.com"; a host-only domain matches
// only itself). Hosts compare without regard to case.
bool cookieDomainMatches(std::string_view host, std::string_view domain);
// RFC 6265's path match: "/a" matches "/a", "/a/" and "/a/b", not "/ab".
bool cookiePathMatches(std::string_view requestPath, std::string_view cookiePath);

} // namespace net
