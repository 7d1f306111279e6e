#pragma once
// Runs HTTP exchanges with libcurl on the calling thread. One object keeps a multi handle with one easy
// handle, so a thread that runs exchanges one after another reuses open connections; host names and TLS
// sessions are shared by every transfer of the process. wake() may be called from any thread: it interrupts
// the wait so that a cancelled exchange stops at once.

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

// Transfers (each with its open connections) the process keeps for the next worker of any queue when no
// thread uses them; one handed back past this closes.
inline constexpr std::size_t kKeptIdleTransfers = 4;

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

// A transfer another thread handed back, with its open connections (the last one handed back first), or a new
// one; and one handed back for the next taker. Never call them under a lock a first frame may wait for: the
// process's first transfer waits until the program's first frame is out.
std::unique_ptr<CurlTransfer> takeIdleTransfer();
void keepIdleTransfer(std::unique_ptr<CurlTransfer> transfer);

// The text the HTTP library is given for a request's URL: the URL as the client reads it (fnd::Url, its host
// in the one form that cookies, redirects and every decision by host see); none for a text that is no http
// or https URL with a host, which is never sent.
std::optional<std::string> transferUrl(std::string_view url);

// The time (seconds since 1970) a date in one of the forms HTTP and cookies use stands for, as the HTTP
// library reads it; nothing when it is not such a date.
std::optional<std::int64_t> parseHttpDate(const std::string& text);

} // namespace net
