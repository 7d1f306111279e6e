/*
 * Turns a reason code, the nodes concerned and the message arguments into one sentence for the
 * shopper. The constructors store what they are given without checking that the lists fit the
 * reason. That check comes when the text is built: a reason that reads nodes or arguments tests
 * the list sizes first and otherwise leaves the switch for the generic sentence.
 */
#include "models/ZMCreateOrderInvalidNodeInfo.h"

#include "models/ZMCreateTradeNodeType.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

namespace zm {

ZMCreateOrderInvalidNodeInfo::ZMCreateOrderInvalidNodeInfo(std::int32_t reason,
                                                           std::vector<rt::Ref<ZMCreateTradeNodeType>> nodes,
                                                           std::vector<std::string> args)
    : m_reason(reason), m_invalidNodes(std::move(nodes)), m_args(std::move(args)) {}

ZMCreateOrderInvalidNodeInfo::ZMCreateOrderInvalidNodeInfo(std::int32_t reason, rt::Ref<ZMCreateTradeNodeType> node)
    : ZMCreateOrderInvalidNodeInfo(reason, std::vector<rt::Ref<ZMCreateTradeNodeType>>{std::move(node)}) {}

std::string ZMCreateOrderInvalidNodeInfo::invalidReasonDescription() const {
    // Names and bounds are the server's: one longer than any field's is cut, so the reason stays readable.
    auto shown = [](const std::string& text) {
        // Exactly 40 UTF-16 units stay whole; 41 are cut to 40 and gain the ellipsis.
        if (fnd::utf16Length(text) <= kMaxShownTextLength)
            return text;
        return fnd::substringToIndex(text, kMaxShownTextLength).value_or(std::string()) + "…";
    };
    auto nameAt = [this, &shown](std::size_t index) {
        // The index must be below the node count, which the cases test first; a null node gives an
        // empty name.
        const auto& node = m_invalidNodes[index];
        return shown(node ? node->name() : std::string());
    };
    const std::size_t nodes = m_invalidNodes.size();
    const std::size_t args = m_args.size();
    switch (m_reason) {
    case kNotEqual:
        if (nodes >= 2)
            return fnd::stringWithFormat("%@和%@必须相等", nameAt(0), nameAt(1));
        break;
    case kTooLong:
        if (nodes >= 1 && args >= 1)
            return fnd::stringWithFormat("%@的长度不能超过%@", nameAt(0), shown(m_args[0]));
        break;
    case kTimeOutOfRange:
    case kNumberOutOfRange:
        // The first argument is read as the lower bound and the second as the upper, so the
        // builder of the finding must keep that order.
        if (nodes >= 1 && args >= 2)
            return fnd::stringWithFormat("%@必须大于%@小于%@", nameAt(0), shown(m_args[0]), shown(m_args[1]));
        break;
    case kEmpty:
        if (nodes >= 1)
            return fnd::stringWithFormat("%@不能为空", nameAt(0));
        break;
    case kNoMatch:
        if (nodes >= 1)
            return fnd::stringWithFormat("%@不符合要求", nameAt(0));
        break;
    case kNotChosen:
        if (nodes >= 1)
            return fnd::stringWithFormat("请选择%@", nameAt(0));
        break;
    case kNoCheckCode:
        return "验证码不能为空";
    default:
        break;
    }
    return fnd::stringWithFormat("%@输入不满足要求", nodes >= 1 ? nameAt(0) : std::string());
}

}  // namespace zm
