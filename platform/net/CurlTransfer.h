#pragma once
// Runs HTTP exchanges with libcurl on the calling thread. One object keeps a multi handle with one easy
// handle; open connections belong to the process, so every transfer of every thread reuses them. wake() may
// be called from any thread: it interrupts the wait so that a cancelled exchange stops at once.

#include "platform/foundation/Result.h"
#include "platform/net/HttpResponse.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace net {

class HttpRequest;

// The open connections the process keeps between exchanges, over every host, queue and thread: the oldest idle
// one closes past this.
inline constexpr std::size_t kKeptConnections = 6;

class CurlTransfer {
  public:
    struct Limits {
        double timeout = 10.0;            // seconds for the whole exchange; 0: none
        std::size_t maxContentLength = 0; // 0: kMaxResponseBytes
        double idleTimeout = 0;           // seconds without a byte moving before the exchange fails; 0: none
    };
    // Called on the transfer's thread once the head of the final answer (not an interim or a followed
    // redirect) has arrived, with its status code.
    using HeadCallback = std::function<void(int statusCode)>;

    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Sends the request and waits for its answer. When cancelled becomes true (and wake() is called), the
    // exchange stops and answers the Cancelled kind.
    fnd::Result<HttpResponse> perform(const HttpRequest& request, Limits limits,
                                      const std::atomic<bool>& cancelled, const HeadCallback& onHead = {});
    void wake();

  private:
    fnd::Result<HttpResponse> performOnce(const HttpRequest& request, Limits limits,
                                          const std::atomic<bool>& cancelled, const HeadCallback& onHead,
                                          const std::optional<std::string>& cookieHeader);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The text the HTTP library is given for a request's URL: the URL as the client reads it (fnd::Url, its host
// in the one form that cookies, redirects and every decision by host see); none for a text that is no http
// or https URL with a host, which is never sent.
std::optional<std::string> transferUrl(std::string_view url);

// The time (seconds since 1970) a date in one of the forms HTTP and cookies use stands for, as the HTTP
// library reads it; nothing when it is not such a date.
std::optional<std::int64_t> parseHttpDate(const std::string& text);

} // namespace net
