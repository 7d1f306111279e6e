#pragma once
// The pictures of an item's description pages ("kgw.webThumb.request", 640 wide). An answer without
// "picList", or a failed call, is asked again after retryInterval seconds while someone shows the pictures
// (display), at most maxRetryTimes attempts in all; the delegate hears only while display is on. A pending
// retry dies with the model. Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <string>

namespace zm {

class KGWRequest;
class ZMKgwItemWebThumbModel;

class ZMKgwItemWebThumbDelegate {
public:
    virtual ~ZMKgwItemWebThumbDelegate() = default;
    virtual void webThumbDidGet(ZMKgwItemWebThumbModel&) {}
    virtual void webThumbDidGetFailed(ZMKgwItemWebThumbModel&) {}
};

class ZMKgwItemWebThumbModel : public rt::Object {
public:
    static constexpr const char* kApi = "kgw.webThumb.request";
    enum Status { Idle = 0, Loading = 1, Loaded = 2, Failed = 3 };

    static rt::Ref<ZMKgwItemWebThumbModel> initWithItemId(const std::string& itemId);
    ~ZMKgwItemWebThumbModel() override;

    void startLoadData();
    void webThumbsDidGetSuccess(KGWRequest& request);
    void webThumbsDidGetFailed(KGWRequest& request) { webThumbsDidGetSuccess(request); }

    const std::string& itemId() const { return m_itemId; }
    int width() const { return m_width; }
    // The last answer's "picList"; null before one arrived.
    const fnd::Value& webThumbs() const { return m_webThumbs; }
    void setWebThumbs(fnd::Value thumbs) { m_webThumbs = std::move(thumbs); }
    int status() const { return m_status; }
    bool display() const { return m_display; }
    void setDisplay(bool display) { m_display = display; }
    int maxRetryTimes() const { return m_maxRetryTimes; }
    void setMaxRetryTimes(int times) { m_maxRetryTimes = times; }
    int retryTimes() const { return m_retryTimes; }
    int retryInterval() const { return m_retryInterval; }
    void setRetryInterval(int seconds) { m_retryInterval = seconds; }
    void setDelegate(rt::Weak<ZMKgwItemWebThumbDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    std::string m_itemId;
    int m_width = 640;
    fnd::Value m_webThumbs;
    rt::Weak<ZMKgwItemWebThumbDelegate> m_delegate;
    bool m_display = false;
    int m_status = Idle;
    int m_retryTimes = 0;
    int m_maxRetryTimes = 2;
    int m_retryInterval = 4;
    rt::Ref<KGWRequest> m_request;
};

}  // namespace zm
