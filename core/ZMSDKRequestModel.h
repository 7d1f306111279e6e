#pragma once
// A model of the toolkit's model protocol (ui::Model) that loads through one request at a time: the
// request (a RYXRequest or a KGWRequest) calls the model back through the selectors set by
// setRYXRequestSelectors, and the model keeps the loading state, the times and the paging counters and
// tells its delegates. Concrete models subclass it: their load makes, configures and sends the request
// (the request's delegate is the model) and their callbacks parse the answer before calling up.
//
// A failure always reaches the delegates with an error: the request's ZMErrorResponse (as the error's
// object), or the domain "ZMSDKRequestError" with code 0 when it has none. cancel() cancels and releases
// the request and reports the cancel itself, so the model is idle again and can load once more.
// Main thread only. Subclasses must be registered in the runtime, which is how the request finds the
// callbacks.

#include "core/ZMActionModelProtocol.h"

#include "platform/foundation/Date.h"
#include "platform/ui/Model.h"

#include <cstdint>
#include <optional>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class RYXRequest;

class ZMSDKRequestModel : public ui::Model {
public:
    friend struct ui::Access;
    static constexpr const char* kErrorDomain = "ZMSDKRequestError";
    static constexpr const char* kStartSelector = "requestDidStartLoad:";
    static constexpr const char* kFinishSelector = "requestDidFinishLoad:";
    static constexpr const char* kFailSelector = "requestDidLoadFailed:";
    static constexpr const char* kCancelSelector = "requestDidCancelLoad:";

    static rt::Ref<ZMSDKRequestModel> create() { return ui::makeRef<ZMSDKRequestModel>(); }
    // Clears the loading request's delegate and cancels it.
    ~ZMSDKRequestModel() override;

    // Page and total to 0, both times to none; a request in flight is left alone.
    virtual void reset();
    // Entries per page; the base has no paging.
    virtual std::uint32_t pageSize() const { return 0; }
    // Points a RYXRequest's start, finish and fail selectors at this model; other objects are left alone.
    void setRYXRequestSelectors(const rt::Ref<rt::Object>& request);
    // currentPage × pageSize < totalCount, without overflow; a total of 0 or below has no next page.
    bool hasNextPage() const;

    bool isLoaded() const override { return m_loadedTime.has_value(); }
    bool isLoading() const override { return static_cast<bool>(m_loadingRequest); }
    bool isLoadingMore() const override { return false; }
    bool isOutdated() const override { return true; }
    void cancel() override;
    void invalidate(bool) override {}

    // The request's callbacks (selectors of the same names with a colon).
    virtual void requestDidStartLoad(rt::Ref<rt::Object> request);
    virtual void requestDidFinishLoad(rt::Ref<rt::Object> request);
    virtual void requestDidLoadFailed(rt::Ref<rt::Object> request);
    virtual void requestDidCancelLoad(rt::Ref<rt::Object> request);

    const rt::Ref<rt::Object>& loadingRequest() const { return m_loadingRequest; }
    std::optional<fnd::Date> requestStartedTime() const { return m_requestStartedTime; }
    std::optional<fnd::Date> loadedTime() const { return m_loadedTime; }
    std::uint32_t currentPage() const { return m_currentPage; }
    void setCurrentPage(std::uint32_t page) { m_currentPage = page; }
    std::int32_t totalCount() const { return m_totalCount; }
    void setTotalCount(std::int32_t count) { m_totalCount = count; }

    static void describeClass(rt::ClassDescription<ZMSDKRequestModel>& d);

protected:
    ZMSDKRequestModel() = default;
    // Makes this model the request's delegate, points the request's selectors at it and sends it.
    void sendModelRequest(const rt::Ref<RYXRequest>& request);
    // Whether the last request sent by sendModelRequest is still under way: from the send on, where
    // isLoading waits for the exchange's start.
    bool hasRequestInFlight() const;

private:
    rt::Ref<rt::Object> m_loadingRequest;
    rt::Weak<RYXRequest> m_sentRequest;
    std::optional<fnd::Date> m_requestStartedTime;
    std::optional<fnd::Date> m_loadedTime;
    std::uint32_t m_currentPage = 0;
    std::int32_t m_totalCount = 0;
};

// A request model that first tells an action delegate of each callback: the matching action selector is
// performed on it with the request, when it is set and answers the selector; then the base handles the
// callback (so the model's own delegates hear of it after the action delegate).
class ZMSDKActionModel : public ZMSDKRequestModel, public ZMActionModelProtocol {
public:
    friend struct ui::Access;
    static rt::Ref<ZMSDKActionModel> create() { return ui::makeRef<ZMSDKActionModel>(); }

    void requestDidStartLoad(rt::Ref<rt::Object> request) override;
    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;
    void requestDidLoadFailed(rt::Ref<rt::Object> request) override;
    void requestDidCancelLoad(rt::Ref<rt::Object> request) override;

protected:
    ZMSDKActionModel() = default;

private:
    void performAction(const std::string& selector, const rt::Ref<rt::Object>& request);
};

}  // namespace zm
