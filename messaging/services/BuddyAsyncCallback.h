#pragma once
// One contact call in flight: receives the transport's outcome, applies a code-0 answer to the store and
// reports once to its delegate (then lets it go). The request body it gets back is the one this client
// packed, so what was asked (flags, ids, names, the search type) is read from it.

#include "messaging/core/IosNet.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zm::msg {

class BuddyBizLogic;
class BuddyUIDelegate;

class BuddyAsyncCallback final : public AsyncCallbackBase, public std::enable_shared_from_this<BuddyAsyncCallback> {
public:
    BuddyAsyncCallback(BuddyBizLogic& logic, std::shared_ptr<BuddyUIDelegate> delegate)
        : m_logic(logic), m_delegate(std::move(delegate)) {}

    void ResponseSuccess(std::uint32_t cmdid, const std::string& request, const std::string& answer) override;
    void ResponseFail(std::uint32_t cmdid, const std::string& request, const fnd::Error& error) override;

    // Each answers the result code (0 success; -3 when a body does not unpack).
    int processGetContactResult(const std::string& request, const std::string& answer);
    // Applies the list over several main-loop turns; `finished` gets the code once it is applied.
    void processGetQuilloContactsResult(const std::string& request, const std::string& answer,
                                        std::function<void(int)> finished);
    int processDelContactResult(const std::string& request, const std::string& answer);
    int processChgContactResult(const std::string& request, const std::string& answer);
    int processAddContactAckResult(const std::string& request, const std::string& answer);
    int processAddContactResult(const std::string& request, const std::string& answer, fnd::Value& info);
    int processSearchFriendResult(const std::string& request, const std::string& answer, fnd::Value& info);

    const std::shared_ptr<BuddyUIDelegate>& deleGate() const { return m_delegate; }
    void setDeleGate(std::shared_ptr<BuddyUIDelegate> delegate) { m_delegate = std::move(delegate); }

    // The operation number a command reports under (0 for unknown commands).
    static int operationForCommand(std::uint32_t cmdid);

private:
    void report(int operation, const fnd::Value& info, int code);

    BuddyBizLogic& m_logic;
    std::shared_ptr<BuddyUIDelegate> m_delegate;
};

}  // namespace zm::msg
