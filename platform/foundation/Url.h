#pragma once
// URLs and relative references after RFC 3986: parsing into parts, the text form, resolution of a
// reference against a base, query items and building from parts. A text with a character that may not
// stand in a URL (a space, a non-ASCII character, '"', '<', '>', '\\', '^', '`', '{', '|', '}'), a bad
// percent escape, a bad scheme, port or bracketed host is not a URL: parsing answers none. Parts are
// kept as written, percent escapes included; only an empty port ("http://h:/") is dropped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

struct UrlParts {
    std::string scheme;  // empty for a relative reference
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host;  // present when the URL has an authority ("//..."); may be empty
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;     // without the '?'
    std::optional<std::string> fragment;  // without the '#'

    bool operator==(const UrlParts&) const = default;
};

// A name and value of a query, unescaped.
struct QueryItem {
    std::string name;
    std::string value;
    bool operator==(const QueryItem&) const = default;
};

class Url {
public:
    static std::optional<Url> urlWithString(std::string_view text);
    // The reference resolved against base; none when either is not valid or base has no scheme.
    static std::optional<Url> urlWithStringRelativeToUrl(std::string_view text, const Url& base);
    // None when the parts do not make a URL that reads back as the same parts (a port without a host,
    // a path not starting with '/' after a host, a character that needs escaping, ...).
    static std::optional<Url> urlWithParts(UrlParts parts);

    const std::string& absoluteString() const { return m_string; }
    const UrlParts& parts() const { return m_parts; }
    const std::string& scheme() const { return m_parts.scheme; }
    const std::optional<std::string>& user() const { return m_parts.user; }
    const std::optional<std::string>& password() const { return m_parts.password; }
    const std::optional<std::string>& host() const { return m_parts.host; }
    std::optional<int> port() const { return m_parts.port; }
    const std::string& path() const { return m_parts.path; }
    const std::optional<std::string>& query() const { return m_parts.query; }
    const std::optional<std::string>& fragment() const { return m_parts.fragment; }
    bool hasScheme() const { return !m_parts.scheme.empty(); }

    // This URL as a base for a reference.
    std::optional<Url> resolve(std::string_view reference) const;

    // The query's items in order; empty without a query. Pieces between '&' are split at their first
    // '='; a piece without '=' has an empty value; empty pieces are skipped; '+' stays '+'. None when a
    // name or value does not unescape to valid UTF-8.
    std::optional<std::vector<QueryItem>> queryItems() const;
    // A copy whose query is made from items (no query for an empty list).
    Url urlWithQueryItems(const std::vector<QueryItem>& items) const;

    // "name=value&..." with every character but letters, digits and "-._~" escaped.
    static std::string queryString(const std::vector<QueryItem>& items);
    static std::optional<std::vector<QueryItem>> parseQuery(std::string_view query);

    bool operator==(const Url& other) const { return m_parts == other.m_parts; }

private:
    explicit Url(UrlParts parts);
    UrlParts m_parts;
    std::string m_string;
};

}  // namespace fnd
