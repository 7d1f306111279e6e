/*
 * Fills in a request's form or raw body, and works out the request that follows a redirect. Text
 * fields and file parts share one ordered list; the method, the multipart decision and the
 * URL-encoded text are derived on demand from what is set, not stored. redirectedRequest resolves
 * the location, compares scheme, host and port of both ends, and answers an error, a request
 * without a body or a full copy.
 */
#include "platform/net/HttpRequest.h"

#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpError.h"

namespace net {

std::string HttpRequest::method() const {
    // A method that was set wins even over a body; setting an empty one brings the derived choice
    // back.
    if (!m_method.empty())
        return m_method;
    return (hasForm() || m_body) ? "POST" : "GET";
}

void HttpRequest::addField(std::string name, std::string value) {
    m_form.emplace_back(FormField{std::move(name), std::move(value)});
}

void HttpRequest::addData(std::string name, std::vector<std::uint8_t> data, std::string fileName,
                          std::string contentType) {
    // Must be copied before name is moved into the part below.
    if (fileName.empty())
        fileName = name;
    if (contentType.empty())
        contentType = kDefaultFileContentType;
    m_form.emplace_back(
        FilePart{std::move(name), std::move(fileName), std::move(contentType), std::move(data)});
}

bool HttpRequest::isMultipart() const {
    for (const auto& entry : m_form)
        if (std::holds_alternative<FilePart>(entry))
            return true;
    return false;
}

std::string HttpRequest::urlEncodedForm() const {
    std::string encoded;
    for (const auto& entry : m_form) {
        const auto* field = std::get_if<FormField>(&entry);
        if (!field)
            continue;
        // Tests the output instead of a position, so a skipped file part leaves no stray
        // separator: a=1, a file, b=2 gives "a=1&b=2".
        if (!encoded.empty())
            encoded += '&';
        encoded += fnd::percentEscapeQuery(field->name);
        encoded += '=';
        encoded += fnd::percentEscapeQuery(field->value);
    }
    return encoded;
}

void HttpRequest::setBody(std::string bytes, std::string contentType) {
    m_body = std::move(bytes);
    m_bodyContentType = std::move(contentType);
}

void HttpRequest::setDownloadCache(std::shared_ptr<DownloadCache> cache, CachePolicy policy) {
    m_cache = std::move(cache);
    m_cachePolicy = policy;
}

namespace {

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

struct Origin {
    std::string scheme;
    std::string host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(const fnd::Url& url) {
    Origin origin{asciiLower(url.scheme()), asciiLower(url.host().value_or("")), 0};
    if (origin.host.empty() || (origin.scheme != "http" && origin.scheme != "https"))
        return std::nullopt;
    origin.port = url.port().value_or(origin.scheme == "https" ? 443 : 80);
    return origin;
}

// A copy of request for url without its body, and without its header fields unless keepHeaders.
HttpRequest withoutBody(const HttpRequest& request, std::string url, bool keepHeaders) {
    HttpRequest next(std::move(url));
    // HEAD stays HEAD; any other method, PUT included, becomes GET.
    next.setMethod(request.method() == "HEAD" ? "HEAD" : "GET");
    if (keepHeaders) {
        // Content-Type described the body that is dropped here.
        for (const auto& [name, value] : request.headers().fields())
            if (!equalsIgnoringCase(name, "Content-Type"))
                next.addHeader(name, value);
    }
    if (request.timeout())
        next.setTimeout(*request.timeout());
    next.setResponseCharset(request.responseCharset());
    next.setRedirectScope(request.redirectScope());
    return next;
}

} // namespace

bool isFollowedRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

fnd::Result<HttpRequest> redirectedRequest(const HttpRequest& request, int status, std::string_view location) {
    const std::optional<fnd::Url> from = fnd::Url::urlWithString(request.url());
    const std::optional<fnd::Url> to = from ? from->resolve(location) : std::nullopt;
    const std::optional<Origin> fromOrigin = from ? originOf(*from) : std::nullopt;
    const std::optional<Origin> toOrigin = to ? originOf(*to) : std::nullopt;
    if (!fromOrigin || !toOrigin)
        return makeHttpError(HttpErrorKind::Transport, "a redirect to an unusable address was refused");
    // Comes before the scope check, so it holds under AnyOrigin too.
    if (fromOrigin->scheme == "https" && toOrigin->scheme == "http")
        return makeHttpError(HttpErrorKind::Transport, "a redirect from https to http was refused");
    const bool sameOrigin = *fromOrigin == *toOrigin;
    if (!sameOrigin && request.redirectScope() == RedirectScope::SameOrigin)
        return makeHttpError(HttpErrorKind::Transport, "a redirect to another origin was refused");

    std::string url = to->absoluteString();
    // The fragment is not part of what is sent: "/a#b" becomes "/a".
    if (const std::size_t hash = url.find('#'); hash != std::string::npos)
        url.resize(hash);
    // Must come before the status is looked at: a POST answered by 307 would otherwise carry its
    // body and header fields to the other origin.
    if (!sameOrigin)
        return withoutBody(request, std::move(url), false);
    // A PUT answered by 302 does not match and goes on to the full copy below, body included;
    // answered by 303 it becomes a GET.
    if (status == 303 || ((status == 301 || status == 302) && request.method() == "POST"))
        return withoutBody(request, std::move(url), true);
    HttpRequest next = request;
    next.setUrl(std::move(url));
    return next;
}

} // namespace net
