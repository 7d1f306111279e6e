#pragma once
// What the service side needs to know of the bet being built, which the betting module owns: the bet's
// lottery type, whether it is a sports bet, and the current issue of a lottery type. The betting module
// registers its implementation; until it does (and once it is gone) there is no context.

#include "platform/runtime/Ref.h"

namespace zm::lottery {

using rt::Ref;
using rt::Weak;

struct IssueInfo;

class LotteryBetContext {
public:
    virtual ~LotteryBetContext() = default;
    virtual int lotteryType() const = 0;
    virtual bool isPickspal() const = 0;
    // The issue on sale of that type, or null.
    virtual Ref<IssueInfo> currentIssue(int lotteryType) const = 0;
};

void registerBetContext(Weak<LotteryBetContext> context);
Ref<LotteryBetContext> betContext();

}  // namespace zm::lottery
