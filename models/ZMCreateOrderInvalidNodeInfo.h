#pragma once
// Why the order form is not ready to submit: a reason code, the nodes concerned and the arguments of the
// message shown to the shopper.

#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMCreateTradeNodeType;

class ZMCreateOrderInvalidNodeInfo : public rt::Object {
public:
    // The reason codes.
    static constexpr std::int32_t kNotEqual = 0;       // two inputs must be equal
    static constexpr std::int32_t kTooLong = 1;        // args: the longest length
    static constexpr std::int32_t kTimeOutOfRange = 2; // args: the earliest and latest dates
    static constexpr std::int32_t kEmpty = 3;
    static constexpr std::int32_t kNoMatch = 4;
    static constexpr std::int32_t kNotChosen = 5;
    static constexpr std::int32_t kNumberOutOfRange = 6;  // args: the bounds
    static constexpr std::int32_t kNoCheckCode = 7;       // needs no node

    ZMCreateOrderInvalidNodeInfo(std::int32_t reason, std::vector<rt::Ref<ZMCreateTradeNodeType>> nodes,
                                 std::vector<std::string> args = {});
    ZMCreateOrderInvalidNodeInfo(std::int32_t reason, rt::Ref<ZMCreateTradeNodeType> node);

    std::int32_t reason() const { return m_reason; }
    const std::vector<rt::Ref<ZMCreateTradeNodeType>>& invalidNodes() const { return m_invalidNodes; }
    const std::vector<std::string>& args() const { return m_args; }

    // The shopper's message; the generic one with the first node's name when the finding lacks the nodes
    // or arguments its reason needs. Names and arguments longer than kMaxShownTextLength characters are
    // cut there, with "…".
    std::string invalidReasonDescription() const;
    static constexpr std::size_t kMaxShownTextLength = 40;

private:
    std::int32_t m_reason;
    std::vector<rt::Ref<ZMCreateTradeNodeType>> m_invalidNodes;
    std::vector<std::string> m_args;
};

}  // namespace zm
