#pragma once
// A model that loads through one URL request at a time on the toolkit's request queue (RequestQueue.h).
// A subclass says what to load (requestForLoad) and reads the answer in requestDidFinishLoad before
// calling up; the model keeps the loading state, the time and cache key of the last full load, and tells
// its delegates when a load starts, finishes, fails or is cancelled, in that order for each load.
//
// Cache policies (ModelCachePolicy): a model whose cacheExpirationAge is not 0 answers a GET from the
// URL cache (URLCache.h) when the policy allows memory or disk and an answer no older than that age is
// stored there (reported on the next loop turn, start then finish, as a 200 answer marked fromCache);
// otherwise it goes to the network when the policy allows it, and stores a 2xx answer where the policy
// allows. A policy without the network and nothing cached fails with kURLRequestNotCachedError.
//
// A load while loading does nothing. An answer whose status is not 2xx is a failure (domain
// kURLRequestErrorDomain, code the status); an exchange without an answer fails with the HTTP client's
// error. A load of more (the next page) leaves the loaded time and cache key as they were. cancel stops
// the exchange and reports the cancel at once: the exchange itself never reports, and the model can
// load again. Main thread only.

#include "platform/foundation/Date.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace net {
struct HttpResponse;
}

namespace ui {

inline constexpr const char* kURLRequestErrorDomain = "ui.URLRequest";
// The code of a load that may not use the network and finds nothing in the cache.
inline constexpr int kURLRequestNotCachedError = -1;

class URLRequestModel : public Model {
public:
    friend struct ui::Access;
    static Ref<URLRequestModel> create() { return makeRef<URLRequestModel>(); }
    // Stops the exchange in flight without reporting.
    ~URLRequestModel() override;

    // The key an answer of the request is cached under: the URL of a GET; the method, the URL and the
    // form (or body) of any other request.
    static std::string cacheKeyForRequest(const net::HttpRequest& request);

    bool isLoaded() const override { return m_loadedTime.has_value(); }
    bool isLoading() const override { return m_loadingToken != 0; }
    bool isLoadingMore() const override { return isLoading() && m_loadingMore; }
    // Loaded, and invalidated since.
    bool isOutdated() const override { return isLoaded() && m_invalidated; }
    // Sends requestForLoad(more) unless loading or there is nothing to load, through the URL cache as
    // the policy and cacheExpirationAge allow.
    void load(ModelCachePolicy cachePolicy, bool more) override;
    // Seconds a cached answer serves; 0 (the default): answers are neither read from nor kept in the
    // cache; kCacheExpirationAgeNever: any age.
    double cacheExpirationAge() const { return m_cacheExpirationAge; }
    void setCacheExpirationAge(double seconds) { m_cacheExpirationAge = seconds; }
    void cancel() override;
    // Marks the loaded data out of date; erase also forgets it (no longer loaded).
    void invalidate(bool erase) override;
    // Forgets the loaded time and cache key; a load in flight goes on.
    virtual void reset();

    // When the last full load (not of more) was sent; none before one finished.
    std::optional<fnd::Date> loadedTime() const { return m_loadedTime; }
    // The cache key of the last full load's request; empty before one finished.
    const std::string& cacheKey() const { return m_cacheKey; }

protected:
    URLRequestModel() = default;

    // The request a load sends; none (the base) loads nothing.
    virtual std::optional<net::HttpRequest> requestForLoad(bool more);

    // The exchange's reports. Subclasses read the answer or drop old results and call up.
    virtual void requestDidStartLoad();
    virtual void requestDidFinishLoad(const net::HttpResponse& response);
    virtual void requestDidFailLoadWithError(const fnd::Error& error);
    virtual void requestDidCancelLoad();

private:
    void endLoading();
    bool answerFromCache(const net::HttpRequest& request, ModelCachePolicy cachePolicy);

    std::uint64_t m_loadingToken = 0;  // the queue's token of the exchange in flight; 0 when idle
    std::uint64_t m_generation = 0;    // tells a current exchange's reports from stale ones
    bool m_loadingMore = false;
    fnd::Date m_sentTime;
    std::string m_sentCacheKey;
    std::optional<fnd::Date> m_loadedTime;
    std::string m_cacheKey;
    bool m_invalidated = false;
    double m_cacheExpirationAge = 0;
};

}  // namespace ui
