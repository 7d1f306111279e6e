#pragma once
// What one HTTP exchange sends: URL, method, header fields, and a body that is a form (URL-encoded, or
// multipart as soon as one value is binary data) or raw bytes. A value type: queues copy it.

#include "platform/foundation/Result.h"
#include "platform/net/HttpHeaders.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace net {

class CookieStore;
class DownloadCache;

// How far a redirect may lead. Never from https to http, whatever the scope.
enum class RedirectScope {
    AnyOrigin,  // followed anywhere; across origins without the body and the custom header fields
    SameOrigin, // only to the same scheme, host and port: for requests that carry a signature or a session
};

enum class CachePolicy {
    UseCacheElseLoad, // answer from the cache when it holds the URL, else load and store the answer
    LoadAndStore,     // always load; store a successful answer
};

class HttpRequest {
  public:
    struct FormField {
        std::string name;
        std::string value;
    };
    struct FilePart {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::vector<std::uint8_t> data;
    };
    using FormEntry = std::variant<FormField, FilePart>;

    static constexpr const char* kDefaultFileContentType = "application/octet-stream";

    HttpRequest() = default;
    explicit HttpRequest(std::string url) : m_url(std::move(url)) {}

    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }

    // "POST" when a form or a body is set, else "GET", unless a method was set.
    std::string method() const;
    void setMethod(std::string method) { m_method = std::move(method); }

    const HttpHeaders& headers() const { return m_headers; }
    void addHeader(std::string name, std::string value) { m_headers.add(std::move(name), std::move(value)); }
    void setHeader(std::string name, std::string value) { m_headers.set(std::move(name), std::move(value)); }

    // --- form body; fields keep the order they were added in ---
    void addField(std::string name, std::string value);
    // A binary value: the form goes out as multipart/form-data. An empty file name becomes the field name.
    void addData(std::string name, std::vector<std::uint8_t> data, std::string fileName = {},
                 std::string contentType = kDefaultFileContentType);
    const std::vector<FormEntry>& form() const { return m_form; }
    bool hasForm() const { return !m_form.empty(); }
    bool isMultipart() const;
    // The text fields as application/x-www-form-urlencoded, in order (file parts are not part of it).
    std::string urlEncodedForm() const;

    // --- raw body (instead of a form) ---
    void setBody(std::string bytes, std::string contentType);
    const std::optional<std::string>& body() const { return m_body; }
    const std::string& bodyContentType() const { return m_bodyContentType; }

    // Seconds for the whole exchange; none: the queue's default time-out.
    std::optional<double> timeout() const { return m_timeout; }
    void setTimeout(double seconds) { m_timeout = seconds; }

    // Seconds in which not one byte moves before the exchange fails (TimedOut); none: no such limit.
    std::optional<double> idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(double seconds) { m_idleTimeout = seconds; }

    // The charset the answer's text is read in, overriding what the answer declares.
    const std::string& responseCharset() const { return m_responseCharset; }
    void setResponseCharset(std::string charset) { m_responseCharset = std::move(charset); }

    // Whether redirects are followed (true unless set); when not, a redirect is the answer.
    bool followsRedirects() const { return m_followsRedirects; }
    void setFollowsRedirects(bool follows) { m_followsRedirects = follows; }
    RedirectScope redirectScope() const { return m_redirectScope; }
    void setRedirectScope(RedirectScope scope) { m_redirectScope = scope; }

    // Answers through a download cache.
    void setDownloadCache(std::shared_ptr<DownloadCache> cache, CachePolicy policy);
    const std::shared_ptr<DownloadCache>& downloadCache() const { return m_cache; }
    CachePolicy cachePolicy() const { return m_cachePolicy; }

    // Whether the exchange sends the cookie store's cookies for each URL it visits and stores the cookies
    // of each answer (true unless set).
    bool handlesCookies() const { return m_handlesCookies; }
    void setHandlesCookies(bool handles) { m_handlesCookies = handles; }
    // The store used when handling cookies; none: CookieStore::shared().
    void setCookieStore(std::shared_ptr<CookieStore> store) { m_cookieStore = std::move(store); }
    const std::shared_ptr<CookieStore>& cookieStore() const { return m_cookieStore; }

  private:
    std::string m_url;
    std::string m_method;
    HttpHeaders m_headers;
    std::vector<FormEntry> m_form;
    std::optional<std::string> m_body;
    std::string m_bodyContentType;
    std::optional<double> m_timeout;
    std::optional<double> m_idleTimeout;
    std::string m_responseCharset;
    std::shared_ptr<DownloadCache> m_cache;
    CachePolicy m_cachePolicy = CachePolicy::UseCacheElseLoad;
    RedirectScope m_redirectScope = RedirectScope::AnyOrigin;
    bool m_followsRedirects = true;
    bool m_handlesCookies = true;
    std::shared_ptr<CookieStore> m_cookieStore;
};

inline constexpr int kMaxRedirects = 5;

// Whether an answer of this status with a "Location" field is a redirect to follow.
bool isFollowedRedirect(int status);
// The request to send after request was answered by a redirect of that status to location (a reference
// resolved against the request's URL), or a Transport error when it may not be followed: a bad location,
// https to http, or another origin under RedirectScope::SameOrigin. 303, and 301 or 302 after a POST,
// turn the request into a GET without a body; another origin gets neither the body nor the custom
// header fields.
fnd::Result<HttpRequest> redirectedRequest(const HttpRequest& request, int status, std::string_view location);

} // namespace net
