#include "platform/net/CurlTransfer.h"

#include "platform/net/CookieStore.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Reachability.h"

#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Url.h"

// The functions are called through pointers: without this, curl's header makes curl_easy_setopt a macro
// that calls the linked function.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace net {

namespace {

// libcurl is loaded with the first transfer (or cookie date), so a process that makes none maps neither it nor
// the libraries it brings (Kerberos, LDAP, SSH, RTMP and more): about half of the program's shared objects.
#define ZM_CURL_FUNCTIONS(X)                                                                                   \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_reset) X(curl_easy_setopt)          \
    X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_wakeup)   \
    X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_poll)             \
    X(curl_multi_info_read) X(curl_slist_append) X(curl_slist_free_all) X(curl_mime_init) X(curl_mime_free)    \
    X(curl_mime_addpart) X(curl_mime_name) X(curl_mime_data) X(curl_mime_filename) X(curl_mime_type)          \
    X(curl_getdate) X(curl_share_init) X(curl_share_setopt)

ZM_LAZY_LIBRARY(Curl, "libcurl.so.4", ZM_CURL_FUNCTIONS)

// The library, loaded and initialised once; null when it cannot be (said once on standard error). A launch's
// first loads go first: the first frame does not wait for an answer, but for the libraries they load.
const Curl* curlLibrary() {
    fnd::awaitFirstLoads();
    static const Curl* const loaded = []() -> const Curl* {
        const Curl* curl = findCurl();
        if (curl && curl->curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            std::fputs("net: the HTTP library could not be initialised\n", stderr);
            return nullptr;
        }
        return curl;
    }();
    return loaded;
}

// Host names and TLS sessions the transfers of every thread share (a new connection to a host another thread
// spoke to resumes its TLS session). Connections are not shared: libcurl does not support one connection cache
// across concurrent threads; a transfer keeps its own, and idle transfers are handed on (`takeIdleTransfer`).
// Made with the first transfer and kept to the exit: a transfer of any thread may still use it then.
struct SharedCaches {
    CURLSH* handle = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;  // one for each kind of data the library shares
};

void lockShared(CURL*, curl_lock_data data, curl_lock_access, void* shared) {
    static_cast<SharedCaches*>(shared)->locks[data].lock();
}

void unlockShared(CURL*, curl_lock_data data, void* shared) {
    static_cast<SharedCaches*>(shared)->locks[data].unlock();
}

CURLSH* sharedCaches(const Curl& api) {
    static SharedCaches* const shared = [&api] {
        auto* made = new SharedCaches;
        made->handle = api.curl_share_init();
        if (made->handle) {
            api.curl_share_setopt(made->handle, CURLSHOPT_LOCKFUNC, &lockShared);
            api.curl_share_setopt(made->handle, CURLSHOPT_UNLOCKFUNC, &unlockShared);
            api.curl_share_setopt(made->handle, CURLSHOPT_USERDATA, made);
            for (const curl_lock_data data : {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
                api.curl_share_setopt(made->handle, CURLSHOPT_SHARE, data);
        }
        return made;
    }();
    return shared->handle;
}

// Transfers no thread is using, with their open connections, for the next worker of any queue. Kept to the exit
// (never destroyed: a static's destruction would run after the library's clean-up).
struct IdleTransfers {
    std::mutex mutex;
    std::vector<std::unique_ptr<CurlTransfer>> kept;
};

IdleTransfers& idleTransfers() {
    static IdleTransfers* const idle = new IdleTransfers;
    return *idle;
}

std::string_view curlTransferTrimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

struct Collector {
    HttpResponse response;
    std::size_t limit = kMaxResponseBytes;
    bool overLimit = false;
    int status = 0;  // of the status line being read
    bool followsRedirects = true;
    const CurlTransfer::HeadCallback* onHead = nullptr;
};

// The blank line closes a head: report it unless an interim answer or a redirect that will be followed.
void headEnded(Collector& collector) {
    if (!collector.onHead || !*collector.onHead || collector.status < 200)
        return;
    const bool redirect = isFollowedRedirect(collector.status) && collector.response.headers.contains("Location");
    if (redirect && collector.followsRedirects)
        return;
    (*collector.onHead)(collector.status);
}

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
    auto& collector = *static_cast<Collector*>(user);
    const std::size_t length = size * count;
    std::string_view line = curlTransferTrimmed(std::string_view(data, length));
    if (line.starts_with("HTTP/")) {
        // Every status line starts a new answer: a redirect or an interim "100 Continue" came before.
        collector.response.headers.clear();
        collector.response.reasonPhrase.clear();
        auto codeStart = line.find(' ');
        collector.status = codeStart == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(codeStart + 1, 3)).c_str());
        auto reasonStart = codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
        if (reasonStart != std::string_view::npos)
            collector.response.reasonPhrase = std::string(curlTransferTrimmed(line.substr(reasonStart + 1)));
        return length;
    }
    if (line.empty()) {
        headEnded(collector);
        return length;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return length;
    collector.response.headers.add(std::string(curlTransferTrimmed(line.substr(0, colon))),
                                   std::string(curlTransferTrimmed(line.substr(colon + 1))));
    return length;
}

std::size_t onBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
    auto& collector = *static_cast<Collector*>(user);
    const std::size_t length = size * count;
    auto& body = collector.response.body;
    if (length > collector.limit - body.size()) {
        collector.overLimit = true;
        return 0; // any other count than length stops the transfer
    }
    body.insert(body.end(), reinterpret_cast<const std::uint8_t*>(data),
                reinterpret_cast<const std::uint8_t*>(data) + length);
    return length;
}

struct SlistFree {
    void operator()(curl_slist* list) const { curlLibrary()->curl_slist_free_all(list); }
};
struct MimeFree {
    void operator()(curl_mime* mime) const { curlLibrary()->curl_mime_free(mime); }
};

} // namespace

struct CurlTransfer::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
};

CurlTransfer::CurlTransfer() : m_impl(std::make_unique<Impl>()) {
    if (const Curl* api = curlLibrary()) {
        m_impl->multi = api->curl_multi_init();
        m_impl->easy = api->curl_easy_init();
        api->curl_easy_setopt(m_impl->easy, CURLOPT_SHARE, sharedCaches(*api));
    }
}

CurlTransfer::~CurlTransfer() {
    if (const Curl* api = curlLibrary()) {
        api->curl_easy_cleanup(m_impl->easy);
        api->curl_multi_cleanup(m_impl->multi);
    }
}

std::unique_ptr<CurlTransfer> takeIdleTransfer() {
    {
        IdleTransfers& idle = idleTransfers();
        std::lock_guard lock(idle.mutex);
        if (!idle.kept.empty()) {
            std::unique_ptr<CurlTransfer> last = std::move(idle.kept.back());
            idle.kept.pop_back();
            return last;
        }
    }
    return std::make_unique<CurlTransfer>();  // outside the lock: the first one waits for the first frame
}

void keepIdleTransfer(std::unique_ptr<CurlTransfer> transfer) {
    {
        IdleTransfers& idle = idleTransfers();
        std::lock_guard lock(idle.mutex);
        if (idle.kept.size() < kKeptIdleTransfers) {
            idle.kept.push_back(std::move(transfer));
            return;
        }
    }
    transfer.reset();  // closes its connections outside the lock
}

void CurlTransfer::wake() {
    if (m_impl->multi)
        curlLibrary()->curl_multi_wakeup(m_impl->multi);
}

// Redirects are followed here, not by curl, so that each hop is checked against the request's scope and
// a signed body never travels to another origin.
fnd::Result<HttpResponse> CurlTransfer::perform(const HttpRequest& request, Limits limits,
                                                const std::atomic<bool>& cancelled, const HeadCallback& onHead) {
    HttpRequest current = request;
    const auto start = std::chrono::steady_clock::now();
    for (int hop = 0;; ++hop) {
        Limits hopLimits = limits;
        if (limits.timeout > 0) {
            // The time-out is for the whole exchange, redirects included.
            hopLimits.timeout -= std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (hopLimits.timeout <= 0)
                return makeHttpError(HttpErrorKind::TimedOut, "the time-out passed while following redirects");
        }
        const std::shared_ptr<CookieStore> cookies =
            current.handlesCookies() ? (current.cookieStore() ? current.cookieStore() : CookieStore::shared()) : nullptr;
        // The Cookie field is worked out for each hop, so that a redirect never carries one hop's cookies
        // to another URL.
        std::optional<std::string> cookieHeader;
        if (cookies && !current.headers().contains("Cookie"))
            cookieHeader = cookies->cookieHeaderForUrl(current.url());
        fnd::Result<HttpResponse> answer = performOnce(current, hopLimits, cancelled, onHead, cookieHeader);
        if (answer && cookies)
            cookies->setCookiesFromResponse(answer->headers, current.url());
        if (!answer || !isFollowedRedirect(answer->statusCode) || !current.followsRedirects())
            return answer;
        const std::optional<std::string> location = answer->headers.value("Location");
        if (!location)
            return answer;
        if (hop == kMaxRedirects)
            return makeHttpError(HttpErrorKind::Transport, "more than " + std::to_string(kMaxRedirects) + " redirects");
        fnd::Result<HttpRequest> next = redirectedRequest(current, answer->statusCode, *location);
        if (!next)
            return next.error();
        current = std::move(*next);
    }
}

fnd::Result<HttpResponse> CurlTransfer::performOnce(const HttpRequest& request, Limits limits,
                                                    const std::atomic<bool>& cancelled, const HeadCallback& onHead,
                                                    const std::optional<std::string>& cookieHeader) {
    CURL* easy = m_impl->easy;
    CURLM* multi = m_impl->multi;
    if (!easy || !multi)
        return makeHttpError(HttpErrorKind::Transport, "the HTTP library could not be initialised");
    if (Reachability::isNetworkCut())
        return makeHttpError(HttpErrorKind::Transport, Reachability::kUnreachableMessage);
    const Curl& api = *curlLibrary();
    api.curl_easy_reset(easy);

    Collector collector;
    collector.limit = (limits.maxContentLength == 0) ? kMaxResponseBytes
                                                     : std::min(limits.maxContentLength, kMaxResponseBytes);
    collector.onHead = &onHead;
    collector.followsRedirects = request.followsRedirects();
    char errorText[CURL_ERROR_SIZE] = {};

    // One reading of the address: the library connects to the host the client's own parser saw.
    const std::optional<std::string> url = transferUrl(request.url());
    if (!url)
        return makeHttpError(HttpErrorKind::Transport, "not an http or https address with a host");
    api.curl_easy_setopt(easy, CURLOPT_URL, url->c_str());
    api.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    api.curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    api.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    api.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    api.curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api.curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // every encoding curl decodes, gzip among them
    api.curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    api.curl_easy_setopt(easy, CURLOPT_HEADERDATA, &collector);
    api.curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBodyBytes);
    api.curl_easy_setopt(easy, CURLOPT_WRITEDATA, &collector);
    if (limits.timeout > 0)
        api.curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, std::lround(limits.timeout * 1000.0)));
    if (limits.idleTimeout > 0) {
        api.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        api.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(limits.idleTimeout)));
    }

    // Header fields.
    std::unique_ptr<curl_slist, SlistFree> headerList;
    auto appendHeader = [&](const std::string& line) {
        headerList.reset(api.curl_slist_append(headerList.release(), line.c_str()));
    };
    for (const auto& [name, value] : request.headers().fields()) {
        if (hasLineBreak(name) || hasLineBreak(value) || name.empty())
            return makeHttpError(HttpErrorKind::Transport,
                                 "header field with a line break or without a name");
        appendHeader(name + ": " + value);
    }
    if (cookieHeader)
        appendHeader("Cookie: " + *cookieHeader);
    if (!request.headers().contains("Expect"))
        appendHeader("Expect:"); // no wait for "100 Continue" before a body

    // Body.
    std::unique_ptr<curl_mime, MimeFree> mime;
    std::string postBytes;
    bool hasBody = false;
    if (request.isMultipart()) {
        mime.reset(api.curl_mime_init(easy));
        for (const auto& entry : request.form()) {
            curl_mimepart* part = api.curl_mime_addpart(mime.get());
            if (const auto* field = std::get_if<HttpRequest::FormField>(&entry)) {
                api.curl_mime_name(part, field->name.c_str());
                api.curl_mime_data(part, field->value.data(), field->value.size());
            } else {
                const auto& file = std::get<HttpRequest::FilePart>(entry);
                api.curl_mime_name(part, file.name.c_str());
                api.curl_mime_data(part, file.data.empty() ? "" : reinterpret_cast<const char*>(file.data.data()),
                               file.data.size());
                api.curl_mime_filename(part, file.fileName.c_str());
                api.curl_mime_type(part, file.contentType.c_str());
            }
        }
        api.curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime.get());
        hasBody = true;
    } else if (request.hasForm() || request.body()) {
        postBytes = request.hasForm() ? request.urlEncodedForm() : *request.body();
        std::string contentType = request.hasForm() ? "application/x-www-form-urlencoded; charset=utf-8"
                                                    : request.bodyContentType();
        if (!request.headers().contains("Content-Type") && !contentType.empty()) {
            if (hasLineBreak(contentType))
                return makeHttpError(HttpErrorKind::Transport, "content type with a line break");
            appendHeader("Content-Type: " + contentType);
        }
        api.curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBytes.size()));
        api.curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBytes.data());
        hasBody = true;
    }
    api.curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());

    // Method.
    const std::string method = request.method();
    if (method == "HEAD") {
        api.curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "GET" && !hasBody) {
        api.curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "POST" && !hasBody) {
        api.curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
        api.curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    } else if (method != "POST") {
        if (hasLineBreak(method) || method.find(' ') != std::string::npos)
            return makeHttpError(HttpErrorKind::Transport, "method with a space or line break");
        api.curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    // Run, waking at least once a second and whenever wake() is called, to see a cancellation.
    CURLcode outcome = CURLE_OK;
    bool finished = false;
    api.curl_multi_add_handle(multi, easy);
    bool cut = false;
    while (!cancelled.load()) {
        // A cut network breaks the exchange under way as well.
        if ((cut = Reachability::isNetworkCut()))
            break;
        int running = 0;
        if (api.curl_multi_perform(multi, &running) != CURLM_OK) {
            outcome = CURLE_FAILED_INIT;
            finished = true;
            break;
        }
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* message = api.curl_multi_info_read(multi, &queued))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                    outcome = message->data.result;
            finished = true;
            break;
        }
        api.curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    api.curl_multi_remove_handle(multi, easy);

    if (cut)
        return makeHttpError(HttpErrorKind::Transport, Reachability::kUnreachableMessage);
    if (!finished)
        return makeHttpError(HttpErrorKind::Cancelled, "the exchange was cancelled");
    if (outcome == CURLE_OPERATION_TIMEDOUT)
        return makeHttpError(HttpErrorKind::TimedOut, errorText[0] ? errorText : api.curl_easy_strerror(outcome));
    if (collector.overLimit)
        return makeHttpError(HttpErrorKind::Transport,
                             "the answer is larger than " + std::to_string(collector.limit) + " bytes");
    if (outcome == CURLE_PEER_FAILED_VERIFICATION)
        return makeHttpError(HttpErrorKind::Certificate, errorText[0] ? errorText : api.curl_easy_strerror(outcome));
    if (outcome != CURLE_OK)
        return makeHttpError(HttpErrorKind::Transport,
                             errorText[0] ? errorText : api.curl_easy_strerror(outcome));

    long status = 0;
    api.curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* effectiveUrl = nullptr;
    api.curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
    HttpResponse response = std::move(collector.response);
    response.statusCode = static_cast<int>(status);
    response.url = effectiveUrl ? effectiveUrl : request.url();
    response.charset = request.responseCharset();
    return response;
}

std::optional<std::string> transferUrl(std::string_view url) {
    const std::optional<fnd::Url> parsed = fnd::Url::urlWithString(url);
    if (!parsed || !parsed->host() || parsed->host()->empty())
        return std::nullopt;
    std::string scheme = parsed->scheme();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    return parsed->absoluteString();
}

std::optional<std::int64_t> parseHttpDate(const std::string& text) {
    const Curl* api = curlLibrary();
    const time_t when = api ? api->curl_getdate(text.c_str(), nullptr) : -1;
    if (when == -1)
        return std::nullopt;
    return static_cast<std::int64_t>(when);
}

} // namespace net
