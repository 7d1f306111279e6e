#pragma once
// The report after a share: when a social account was bound and used for the first time
// ("SharedNotification"), the pairing goes to the maker's share-bind service so that it is bound to the
// shopper's account. Sent only while the shopper is logged in, only over https (or to the loopback
// sandbox), with the gateway session id in the "sid" header field; the body holds exactly "zmAccount",
// "share_Type" and "share_Account". A refusal (status 400 or more) or no answer runs the failed action.
// A utility keeps itself alive from sending until it has told its delegate.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpResponse.h"

#include <functional>
#include <memory>

namespace zm::sharing {

inline constexpr const char* kShareBindSessionHeader = "sid";

class ZMShareUtility : public std::enable_shared_from_this<ZMShareUtility> {
  public:
    using Action = std::function<void()>;

    // The actions run only while the delegate lives.
    static std::shared_ptr<ZMShareUtility> utilityWithDelegate(std::weak_ptr<const void> delegate, Action success,
                                                               Action failed);
    // The item page's entry: the notification's dictionary (its payload), no success action.
    static void bindAccount(std::weak_ptr<const void> delegate, Action failed, fnd::Value userInfo);

    // Answers false when nothing was sent (no dictionary, nobody logged in).
    bool bindAccount();
    void requestFinished(const net::HttpResponse& response);
    void requestFailed(const fnd::Error& error);

    const fnd::Value& userInfo() const { return m_userInfo; }
    void setUserInfo(fnd::Value userInfo) { m_userInfo = std::move(userInfo); }

  private:
    ZMShareUtility() = default;
    void doSelector(const Action& action);

    std::weak_ptr<const void> m_delegate;
    bool m_hasDelegate = false;
    Action m_success;
    Action m_failed;
    fnd::Value m_userInfo;
};

}  // namespace zm::sharing
