/*
 * Carries a request through its life for a model. sendModelRequest connects the request to the
 * model and sends it; the request then calls back by selector, and each callback updates the
 * loading state before it tells the delegates. m_loadingRequest is held from the start callback
 * until finish, failure or cancel. The action model adds a step in front: it performs the action
 * delegate's selector, then passes the callback on to the base.
 */
#include "core/ZMSDKRequestModel.h"

#include "core/RYXRequest.h"
#include "core/ZMErrorResponse.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

namespace {

RYXRequest* asRequest(const rt::Ref<rt::Object>& object) { return dynamic_cast<RYXRequest*>(object.get()); }

}  // namespace

ZMSDKRequestModel::~ZMSDKRequestModel() {
    if (RYXRequest* request = asRequest(m_loadingRequest)) {
        // The delegate goes first, so that nothing the cancel sets off can call into a model that
        // is being destroyed.
        request->setDelegate(nullptr);
        request->cancel();
    }
}

void ZMSDKRequestModel::reset() {
    m_currentPage = 0;
    m_totalCount = 0;
    m_requestStartedTime.reset();
    m_loadedTime.reset();
}

void ZMSDKRequestModel::setRYXRequestSelectors(const rt::Ref<rt::Object>& object) {
    RYXRequest* request = asRequest(object);
    if (!request)
        return;
    request->setRequestDidStartSelector(kStartSelector);
    request->setRequestDidFinishSelector(kFinishSelector);
    request->setRequestDidFailedSelector(kFailSelector);
}

void ZMSDKRequestModel::sendModelRequest(const rt::Ref<RYXRequest>& request) {
    // shared_from_this needs a model that is already owned by a reference.
    request->setDelegate(shared_from_this());
    setRYXRequestSelectors(request);
    // Noted before the send, so that hasRequestInFlight can already find the request if a callback
    // arrives during sendRequest.
    m_sentRequest = request;
    request->sendRequest();
}

bool ZMSDKRequestModel::hasRequestInFlight() const {
    auto request = m_sentRequest.lock();
    return request && request->isRequesting();
}

bool ZMSDKRequestModel::hasNextPage() const {
    // The sign is tested first because the cast would turn a negative total into a huge one. With
    // 20 entries per page and a total of 45, page 2 gives 40 < 45 and has a next page; page 3
    // gives 60 and has none.
    return m_totalCount > 0 &&
           static_cast<std::uint64_t>(m_currentPage) * pageSize() < static_cast<std::uint64_t>(m_totalCount);
}

void ZMSDKRequestModel::cancel() {
    // This copy keeps the request alive after requestDidCancelLoad has released the member.
    rt::Ref<rt::Object> request = m_loadingRequest;
    if (!request)
        return;
    // The request reports nothing once cancelled, so the model reports the cancel itself.
    if (RYXRequest* ryx = asRequest(request))
        ryx->cancel();
    requestDidCancelLoad(request);
}

void ZMSDKRequestModel::requestDidStartLoad(rt::Ref<rt::Object> request) {
    m_loadingRequest = std::move(request);
    m_requestStartedTime = fnd::Date::now();
    didStartLoad();
}

void ZMSDKRequestModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    // The loaded time is when the request started, not when its answer came; loading a further
    // page leaves it as it was. isLoadingMore is asked before the request is released, since an
    // override may depend on the loading state.
    if (!isLoadingMore()) {
        const RYXRequest* ryx = asRequest(request);
        m_loadedTime = ryx ? fnd::Date(ryx->requestStartTime()) : m_requestStartedTime;
    }
    m_loadingRequest.reset();
    didFinishLoad();
}

// The request is taken by value, so its response error stays valid after the member is released.
void ZMSDKRequestModel::requestDidLoadFailed(rt::Ref<rt::Object> request) {
    m_loadingRequest.reset();
    ui::ModelError error{fnd::makeError(kErrorDomain, 0, {}), nullptr};
    if (const RYXRequest* ryx = asRequest(request); ryx && ryx->responseError()) {
        const auto& response = ryx->responseError();
        error = {fnd::makeError("ZMErrorResponse", 0, response->description()), response};
    }
    didFailLoadWithError(error);
}

void ZMSDKRequestModel::requestDidCancelLoad(rt::Ref<rt::Object>) {
    m_loadingRequest.reset();
    didCancelLoad();
}

void ZMSDKRequestModel::describeClass(rt::ClassDescription<ZMSDKRequestModel>& d) {
    // The callbacks are virtual, so these entries also reach a subclass's overrides.
    d.method(kStartSelector, &ZMSDKRequestModel::requestDidStartLoad)
        .method(kFinishSelector, &ZMSDKRequestModel::requestDidFinishLoad)
        .method(kFailSelector, &ZMSDKRequestModel::requestDidLoadFailed)
        .method(kCancelSelector, &ZMSDKRequestModel::requestDidCancelLoad);
}

void ZMSDKActionModel::performAction(const std::string& selector, const rt::Ref<rt::Object>& request) {
    auto delegate = actionDelegate();
    if (delegate && !selector.empty() && delegate->respondsToSelector(selector))
        (void)delegate->performSelector(selector, fnd::Value(request));
}

void ZMSDKActionModel::requestDidStartLoad(rt::Ref<rt::Object> request) {
    performAction(actionStartSelector(), request);
    ZMSDKRequestModel::requestDidStartLoad(std::move(request));
}

void ZMSDKActionModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    // The action delegate is told while the model still counts as loading; the base releases the
    // request afterwards.
    performAction(actionFinishedSelector(), request);
    ZMSDKRequestModel::requestDidFinishLoad(std::move(request));
}

void ZMSDKActionModel::requestDidLoadFailed(rt::Ref<rt::Object> request) {
    performAction(actionFailedSelector(), request);
    ZMSDKRequestModel::requestDidLoadFailed(std::move(request));
}

void ZMSDKActionModel::requestDidCancelLoad(rt::Ref<rt::Object> request) {
    performAction(actionCanceledSelector(), request);
    ZMSDKRequestModel::requestDidCancelLoad(std::move(request));
}

}  // namespace zm
