#include "lottery/service/BetContext.h"

namespace zm::lottery {

namespace {

// Main thread only, like the bet itself.
Weak<LotteryBetContext>& registered() {
    static Weak<LotteryBetContext> context;
    return context;
}

}  // namespace

void registerBetContext(Weak<LotteryBetContext> context) { registered() = std::move(context); }

Ref<LotteryBetContext> betContext() { return registered().lock(); }

}  // namespace zm::lottery
