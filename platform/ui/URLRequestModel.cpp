#include "platform/ui/URLRequestModel.h"

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpResponse.h"
#include "platform/ui/RequestQueue.h"

#include <utility>

namespace ui {

namespace {

bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

fnd::Error statusError(const net::HttpResponse& response) {
    std::string message = "HTTP " + std::to_string(response.statusCode);
    if (!response.reasonPhrase.empty())
        message += " " + response.reasonPhrase;
    return fnd::makeError(kURLRequestErrorDomain, response.statusCode, std::move(message));
}

}  // namespace

URLRequestModel::~URLRequestModel() {
    if (m_loadingToken)
        requestQueue()->cancel(m_loadingToken);
}

std::string URLRequestModel::cacheKeyForRequest(const net::HttpRequest& request) {
    const std::string method = request.method();
    if (method == "GET")
        return request.url();
    std::string key = method + " " + request.url();
    if (request.hasForm())
        key += "\n" + request.urlEncodedForm();
    else if (request.body())
        key += "\n" + *request.body();
    return key;
}

void URLRequestModel::load(ModelCachePolicy, bool more) {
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
    const std::uint64_t generation = ++m_generation;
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
    handlers.finished = [current](const net::HttpResponse& response) {
        auto model = current();
        if (!model)
            return;
        if (isSuccessStatus(response.statusCode))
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
    m_loadingToken = requestQueue()->send(std::move(*request), std::move(handlers), std::move(caller));
}

void URLRequestModel::cancel() {
    if (!isLoading())
        return;
    // A cancelled exchange never reports, so the model reports the cancel itself.
    requestQueue()->cancel(m_loadingToken);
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
