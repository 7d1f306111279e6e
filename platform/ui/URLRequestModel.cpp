/*
 * Runs a model's load as one exchange at a time, taking the answer from the URL cache or from the
 * request queue. Both routes mark the model busy with a nonzero token and take a new generation
 * number, which their callbacks compare before they touch the model. Every outcome passes through
 * a requestDid... hook, which calls endLoading before telling the delegates. A delegate told of
 * the end therefore finds the model idle and may start another load from inside that report.
 */
#include "platform/ui/URLRequestModel.h"

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpResponse.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/RequestQueue.h"
#include "platform/ui/URLCache.h"

#include <utility>

namespace ui {

namespace {

// A 404 with the reason "Not Found" reads "HTTP 404 Not Found"; without a reason it is just "HTTP
// 404". The code is the status itself.
fnd::Error statusError(const net::HttpResponse& response) {
    std::string message = "HTTP " + std::to_string(response.statusCode);
    if (!response.reasonPhrase.empty())
        message += " " + response.reasonPhrase;
    return fnd::makeError(kURLRequestErrorDomain, response.statusCode, std::move(message));
}

}  // namespace

// Goes to the queue directly instead of through cancel(), which would report to delegates about a
// model being destroyed.
URLRequestModel::~URLRequestModel() {
    if (m_loadingToken)
        requestQueue()->cancel(m_loadingToken);
}

std::string URLRequestModel::cacheKeyForRequest(const net::HttpRequest& request) {
    const std::string method = request.method();
    if (method == "GET")
        return request.url();
    // A POST of the form a=1 to U is keyed "POST U", a line break, then "a=1", so it never shares
    // an entry with a GET of U.
    std::string key = method + " " + request.url();
    if (request.hasForm())
        key += "\n" + request.urlEncodedForm();
    else if (request.body())
        key += "\n" + *request.body();
    return key;
}

void URLRequestModel::load(ModelCachePolicy cachePolicy, bool more) {
    if (isLoading())
        return;
    std::optional<net::HttpRequest> request = requestForLoad(more);
    if (!request)
        return;
    auto self = std::static_pointer_cast<URLRequestModel>(weak_from_this().lock());
    if (!self)
        return;  // only models made by their factory load: reports need a weak way back
    m_loadingMore = more;
    m_sentTime = fnd::Date::now();
    m_sentCacheKey = cacheKeyForRequest(*request);
    if (answerFromCache(*request, cachePolicy))
        return;
    // With an expiration age of 0 this check is skipped, and the request goes to the queue
    // whatever the policy says. The failure here is reported inside load itself.
    if (!(cachePolicy & ModelCachePolicyNetwork) && m_cacheExpirationAge != 0) {
        requestDidFailLoadWithError(
            fnd::makeError(kURLRequestErrorDomain, kURLRequestNotCachedError, "nothing cached for the request"));
        return;
    }
    // Settled when the request is sent: changing the age while it runs does not alter where this
    // answer is kept.
    const bool toMemory = m_cacheExpirationAge != 0 && (cachePolicy & ModelCachePolicyMemory);
    const bool toDisk = m_cacheExpirationAge != 0 && (cachePolicy & ModelCachePolicyDisk);
    const std::string key = m_sentCacheKey;
    const std::uint64_t generation = ++m_generation;
    // The handlers hold the model weakly, so an exchange in flight does not keep it alive.
    Weak<URLRequestModel> weak = self;
    // The model as it is now, or null when it is gone or this exchange is no longer its current one.
    auto current = [weak, generation]() -> Ref<URLRequestModel> {
        auto model = weak.lock();
        return model && model->m_generation == generation ? model : nullptr;
    };
    net::HttpHandlers handlers;
    handlers.started = [current] {
        if (auto model = current())
            model->requestDidStartLoad();
    };
    handlers.finished = [current, toMemory, toDisk, key](const net::HttpResponse& response) {
        auto model = current();
        if (!model)
            return;
        // Stored before the report, so a delegate that loads again on finish can already be
        // answered from the cache.
        if (response.succeeded() && (toMemory || toDisk))
            URLCache::shared()->storeData(response.body, key, toMemory, toDisk);
        if (response.succeeded())
            model->requestDidFinishLoad(response);
        else
            model->requestDidFailLoadWithError(statusError(response));
    };
    handlers.failed = [current](const fnd::Error& error) {
        if (auto model = current())
            model->requestDidFailLoadWithError(error);
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(weak);
    // Relies on no finish or failure being reported inside send: the token assigned here would
    // overwrite the 0 set by endLoading, and the model would stay loading.
    m_loadingToken = requestQueue()->send(std::move(*request), std::move(handlers), std::move(caller));
}

bool URLRequestModel::answerFromCache(const net::HttpRequest& request, ModelCachePolicy cachePolicy) {
    const bool fromMemory = cachePolicy & ModelCachePolicyMemory;
    const bool fromDisk = cachePolicy & ModelCachePolicyDisk;
    if (m_cacheExpirationAge == 0 || request.method() != "GET" || (!fromMemory && !fromDisk))
        return false;
    auto stored = URLCache::shared()->dataForURL(m_sentCacheKey, m_cacheExpirationAge, fromMemory, fromDisk);
    if (!stored)
        return false;
    net::HttpResponse response;
    response.statusCode = 200;
    response.body = std::move(*stored);
    response.url = request.url();
    response.fromCache = true;
    // A token of its own marks the model as loading until the answer is reported.
    m_loadingToken = net::HttpQueue::makeToken();
    const std::uint64_t generation = ++m_generation;
    Weak<URLRequestModel> weak = std::static_pointer_cast<URLRequestModel>(weak_from_this().lock());
    // Posted so that load returns before any report.
    fnd::MainLoop::main().post([weak, generation, response = std::move(response)] {
        auto model = weak.lock();
        if (!model || model->m_generation != generation)
            return;
        model->requestDidStartLoad();
        // Asked again because a delegate may cancel on hearing of the start; the finish must not
        // follow the cancel.
        if (model->m_generation == generation)
            model->requestDidFinishLoad(response);
    });
    return true;
}

void URLRequestModel::cancel() {
    if (!isLoading())
        return;
    // A cancelled exchange never reports, so the model reports the cancel itself.
    requestQueue()->cancel(m_loadingToken);
    // Moves the generation on, which also silences a cached answer already posted to the loop.
    requestDidCancelLoad();
}

void URLRequestModel::invalidate(bool erase) {
    if (erase)
        reset();
    else
        m_invalidated = true;
}

void URLRequestModel::reset() {
    m_loadedTime.reset();
    m_cacheKey.clear();
    m_invalidated = false;
}

std::optional<net::HttpRequest> URLRequestModel::requestForLoad(bool) { return std::nullopt; }

void URLRequestModel::requestDidStartLoad() { didStartLoad(); }

void URLRequestModel::requestDidFinishLoad(const net::HttpResponse&) {
    // Must run before endLoading, which clears m_loadingMore. The time kept is that of sending:
    // sent at 10:00 and answered at 10:01 counts as 10:00.
    if (!m_loadingMore) {
        m_loadedTime = m_sentTime;
        m_cacheKey = m_sentCacheKey;
        m_invalidated = false;
    }
    endLoading();
    didFinishLoad();
}

void URLRequestModel::requestDidFailLoadWithError(const fnd::Error& error) {
    endLoading();
    didFailLoadWithError(ModelError{error, nullptr});
}

void URLRequestModel::requestDidCancelLoad() {
    endLoading();
    didCancelLoad();
}

void URLRequestModel::endLoading() {
    m_loadingToken = 0;
    m_loadingMore = false;
    ++m_generation;
}

}  // namespace ui
