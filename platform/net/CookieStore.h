#pragma once
// The cookies of every HTTP exchange and of the web view. The shared store is kept in
// <Library>/Cookies/Cookies.json of the application data folder (session cookies stay in memory only);
// every exchange whose request handles cookies sends the store's cookies for its URL and stores the
// cookies of each answer it gets, redirects included. Any thread.

#include "platform/net/Cookie.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

class HttpHeaders;

class CookieStore {
  public:
    static constexpr std::size_t kMaxCookiesPerDomain = 50;
    static constexpr std::size_t kMaxCookies = 3000;
    static constexpr int kFileVersion = 1;

    // The store of the current application data folder (a new one when the folder changes).
    static std::shared_ptr<CookieStore> shared();
    // A store kept in that file (read now, written on every change of a lasting cookie); an empty path
    // keeps it in memory only.
    static std::shared_ptr<CookieStore> create(std::string filePath = {});

    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Every cookie that has not expired, oldest first.
    std::vector<Cookie> cookies() const;
    // The cookies a request to url sends: longer paths first, then older first. None for a URL that does
    // not parse or is not http(s).
    std::vector<Cookie> cookiesForUrl(std::string_view url) const;
    // "a=1; b=2" for a "Cookie" header field, none when no cookie goes to url.
    std::optional<std::string> cookieHeaderForUrl(std::string_view url) const;

    // Adds the cookie, replacing one of the same name, domain and path; an expired cookie only removes
    // its namesake. A cookie without a name or domain, or larger than kMaxCookieBytes, is refused.
    bool setCookie(Cookie cookie);
    void deleteCookie(const Cookie& cookie);
    void removeAllCookies();
    // Stores every "Set-Cookie" field of an answer from url that may be stored.
    void setCookiesFromResponse(const HttpHeaders& headers, std::string_view url);
    // What a page script's "document.cookie = ..." does: one "name=value; attributes" text for url.
    // Answers false when it was refused (malformed, an HttpOnly cookie of that name already there).
    bool setCookieFromScript(std::string_view text, std::string_view url);
    // What a page script reads from "document.cookie": the cookies for url without the HttpOnly ones.
    std::string scriptCookieText(std::string_view url) const;

    const std::string& filePath() const { return m_filePath; }

  private:
    explicit CookieStore(std::string filePath);
    struct Entry {
        Cookie cookie;
        std::uint64_t order = 0; // when it was first stored, for the order of cookies sent
    };
    bool setLocked(Cookie cookie);
    bool replacesSecureLocked(const Cookie& cookie) const;
    void removeExpiredLocked(fnd::TimeInterval now);
    void loadLocked();
    void saveLocked() const;
    std::vector<Cookie> matchingLocked(std::string_view url, bool includeHttpOnly) const;

    mutable std::mutex m_mutex;
    std::string m_filePath;
    std::vector<Entry> m_entries;
    std::uint64_t m_nextOrder = 1;
};

} // namespace net
