#pragma once
// Joining a co-buy plan: the join order for the plan and shares in the co-buy part of the shared bet, the
// login and real-name detours the service asks for, the offer to buy the remaining shares when fewer are
// left than asked for, and the payment hand-off of the created order. The co-buy hall and the plan detail
// each own one; they tell it the order's lottery type and db type and whether a full plan offers a reload.
//
// The screen is the target of the login and of the real-name form: it answers "loginSuccess" and
// "UserInfoEditedSuccess" by calling lazyCreateOrder().

#include "lottery/service/HttpEngine.h"

#include "platform/runtime/Ref.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>

namespace fnd {
class Timer;
}

namespace zm::lottery {

struct CPCooperateBettingInfo;

class CoBuyJoin : public ui::AlertViewDelegate, public std::enable_shared_from_this<CoBuyJoin> {
public:
    static constexpr int kShareExceededTag = -126;
    static constexpr int kPlanFullTag = -125;
    static constexpr double kRetryDelay = 0.5;
    // One join may cost at most 5000 yuan, counted in fen.
    static constexpr std::int64_t kLimitFen = 500000;
    static constexpr const char* kRewardId = "1095";
    static constexpr const char* kOverLimit = "合买单笔订单需小于5000元";
    static constexpr const char* kOrdering = "正在下单...";
    static constexpr const char* kOrderFailed = "生成订单失败！";
    static constexpr const char* kShareExceededText = "您认购的份数已经超过当前剩余份数%d份，点击确定，继续购买剩余部分。";
    static constexpr const char* kPlanFullText = "您所参与的合买已满员，是否立即刷新。";
    static constexpr const char* kUserQueryFailedTitle = "提示：";
    static constexpr const char* kUserQueryFailed = "获取彩票用户资料失败。";

    struct Terms {
        std::function<int()> lotteryType;
        std::function<int()> dbType;
        // The overlay of the screen goes before the checks and before the order's own overlay.
        bool hidesOverlayFirst = false;
        // A full plan asks whether to reload and runs this on "确定"; none: the general error alert.
        std::function<void()> reloadWhenFull;
    };

    static rt::Ref<CoBuyJoin> create(const rt::Ref<ui::ViewController>& screen, Terms terms);
    ~CoBuyJoin() override;

    static CPCooperateBettingInfo& plan();
    // Shares x price in fen (the price rounded to whole fen), so that exactly 5000 yuan passes.
    static std::int64_t totalFen(const CPCooperateBettingInfo& plan);

    void createOrder();
    // createOrder 0.5 s later (after a login or the real-name form); the timer keeps the join alive.
    void lazyCreateOrder();
    void getLotteryQueryUser();
    void cancel();

    int leaveCount() const { return m_leaveCount; }
    const rt::Ref<LotteryOperation>& currencyOperation() const { return m_currencyOperation; }

    // ui::AlertViewDelegate
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

private:
    CoBuyJoin(rt::Weak<ui::ViewController> screen, Terms terms) : m_screen(std::move(screen)), m_terms(std::move(terms)) {}
    void orderFailed(const LotteryError& error);
    void confirm(const std::string& message, int tag);

    rt::Weak<ui::ViewController> m_screen;
    Terms m_terms;
    rt::Ref<LotteryOperation> m_currencyOperation;
    int m_leaveCount = 0;
    std::shared_ptr<fnd::Timer> m_retry;
};

}  // namespace zm::lottery
