/*
 * Fetches the picture list for one item's description and asks again while the list is wanted.
 * Each attempt passes through startLoadData, which counts it and sends a request. Success and
 * failure both end in webThumbsDidGetSuccess, where the presence of "picList" alone decides
 * between finishing and another attempt. The callbacks hold the model weakly, so a late answer
 * does nothing once the model is gone.
 */
#include "shopping/item/ZMKgwItemWebThumbModel.h"

#include "core/KGWRequest.h"
#include "platform/foundation/MainLoop.h"

namespace zm {

namespace {
constexpr const char* kRetryCall = "webThumbRetry";
}

rt::Ref<ZMKgwItemWebThumbModel> ZMKgwItemWebThumbModel::initWithItemId(const std::string& itemId) {
    auto model = std::make_shared<ZMKgwItemWebThumbModel>();
    model->m_itemId = itemId;
    return model;
}

ZMKgwItemWebThumbModel::~ZMKgwItemWebThumbModel() {
    // The retry is queued under this and kRetryCall; both must match the postAfter call, or the
    // cancel finds nothing.
    fnd::MainLoop::main().cancelDelayed(this, kRetryCall);
    if (m_request)
        m_request->cancel();
}

void ZMKgwItemWebThumbModel::startLoadData() {
    ++m_retryTimes;
    // The count is not set back after an answer, so it spans the model's life. With a limit of 2,
    // the first two calls send requests and the third only reports the failure.
    if (m_retryTimes > m_maxRetryTimes) {
        auto delegate = m_delegate.lock();
        if (m_display && delegate) {
            m_status = Failed;
            delegate->webThumbDidGetFailed(*this);
        }
        return;
    }
    m_status = Loading;
    if (m_request)
        m_request->cancel();
    m_request = KGWRequest::requestWithMethod(kApi);
    m_request->addParamForKey(fnd::Value(m_itemId), "itemId");
    m_request->addParamForKey(fnd::Value(std::to_string(m_width)), "width");
    const rt::Weak<ZMKgwItemWebThumbModel> weak = std::static_pointer_cast<ZMKgwItemWebThumbModel>(shared_from_this());
    auto answered = [weak](RYXRequest& request) {
        if (auto self = weak.lock())
            self->webThumbsDidGetSuccess(static_cast<KGWRequest&>(request));
    };
    m_request->setSuccessBlock(answered);
    m_request->setFailBlock([weak](RYXRequest& request) {
        if (auto self = weak.lock())
            self->webThumbsDidGetFailed(static_cast<KGWRequest&>(request));
    });
    m_request->sendRequest();
}

void ZMKgwItemWebThumbModel::webThumbsDidGetSuccess(KGWRequest& request) {
    m_webThumbs = request.responseJSON()["picList"];
    const rt::Weak<ZMKgwItemWebThumbModel> weak = std::static_pointer_cast<ZMKgwItemWebThumbModel>(shared_from_this());
    if (!m_webThumbs.isNull()) {
        m_status = Loaded;
        // Posted instead of called directly, so the delegate runs after this handler has returned;
        // model and delegate are looked up again at that time.
        if (m_display && m_delegate.lock())
            fnd::MainLoop::main().post([weak] {
                auto self = weak.lock();
                auto delegate = self ? self->m_delegate.lock() : nullptr;
                if (delegate)
                    delegate->webThumbDidGet(*self);
            });
        return;
    }
    if (!m_display) {
        m_status = Failed;
        return;
    }
    fnd::MainLoop::main().postAfter(
        m_retryInterval,
        [weak] {
            if (auto self = weak.lock())
                self->startLoadData();
        },
        this, kRetryCall);
}

}  // namespace zm
