/*
 * Sends the join order for the shared co-buy plan and steers what follows. createOrder checks
 * screen, login and cost, then posts the request; success goes to payment, failure to orderFailed,
 * which asks the user, opens a detour or shows the error. Alert answers and lazyCreateOrder lead
 * back into createOrder, which reads the plan afresh on each attempt. Order and user query share
 * m_currencyOperation, the handle that cancel() stops.
 */
#include "lottery/screens/cobuy/CoBuyJoin.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/service/CPPayUtilities.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/OrderCreation.h"

#include "core/RYX.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/ScreenHelpers.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringFormat.h"

#include <cmath>

namespace zm::lottery {

rt::Ref<CoBuyJoin> CoBuyJoin::create(const rt::Ref<ui::ViewController>& screen, Terms terms) {
    return rt::Ref<CoBuyJoin>(new CoBuyJoin(screen, std::move(terms)));
}

CoBuyJoin::~CoBuyJoin() {
    if (m_retry)
        m_retry->invalidate();
}

// A reference into the shared bet, not a copy: a share count written through it is what the next
// createOrder sends.
CPCooperateBettingInfo& CoBuyJoin::plan() { return BettingInfo::sharedBettingInfo().cooperateBettingInfo(); }

std::int64_t CoBuyJoin::totalFen(const CPCooperateBettingInfo& plan) {
    // Rounding comes before multiplying, so a price stored slightly low does not lose a fen per
    // share: 1.15 yuan may give 114.99999, becomes 115, and 3 shares cost 345.
    return std::llround(static_cast<double>(plan.univalence) * 100) * plan.stackCount;
}

void CoBuyJoin::createOrder() {
    auto screen = m_screen.lock();
    if (!screen)
        return;
    if (m_terms.hidesOverlayFirst)
        hideLoadingView();
    if (!RYX::isLoggedIn()) {
        showLogin(screen);
        return;
    }
    const CPCooperateBettingInfo& share = plan();
    // At 10 yuan a share, 500 shares give 500000 and pass; 501 give 501000 and stop here, before
    // any request.
    if (totalFen(share) > kLimitFen) {
        showAlert(kOverLimit);
        return;
    }
    if (m_terms.hidesOverlayFirst)
        hideLoadingView();
    showLoadingViewWithText(*screen, kOrdering);

    auto req = std::make_shared<CreateOrderReq>();
    req->lotteryType = m_terms.lotteryType ? m_terms.lotteryType() : 0;
    req->issueId = std::to_string(share.issueID);
    req->joinBuyTogetherReq.lottery_united_id = std::to_string(share.unitedId);
    req->totalStake = share.stackCount;
    req->orderType = kOrderJoinCoBuy;
    req->rewardId = kRewardId;
    req->dbType = m_terms.dbType ? m_terms.dbType() : 0;
    // The callbacks hold the join weakly, so a pending request does not keep it alive and a late
    // answer starts no payment.
    auto w = weak_from_this();
    m_currencyOperation = HttpEngine::httpEnging()->CreateLotteryOrder(
        req,
        [w](Ref<OrderPayInfo> payInfo) {
            auto self = w.lock();
            if (!self)
                return;
            hideLoadingView();
            self->m_currencyOperation.reset();
            (void)CPPayUtilities::sharedInstance().payTrade(payInfo);
        },
        [w](const LotteryError& error) {
            auto self = w.lock();
            if (!self)
                return;
            hideLoadingView();
            // Cleared before orderFailed, which may store the user query in the same field;
            // clearing afterwards would drop that new operation.
            self->m_currencyOperation.reset();
            self->orderFailed(error);
        });
    if (!m_currencyOperation)
        hideLoadingView();
}

void CoBuyJoin::orderFailed(const LotteryError& error) {
    switch (error.code) {
        case kNeedLotteryUserDetail:
            getLotteryQueryUser();
            return;
        case kShareExceeded:
            // Kept for the alert's answer, which arrives later without the error at hand.
            m_leaveCount = static_cast<int>(error.userInfo["leaveCount"].intValue());
            confirm(fnd::stringWithFormat(kShareExceededText, m_leaveCount), kShareExceededTag);
            return;
        case kUnauthorizedUser:
            if (auto screen = m_screen.lock())
                showLogin(screen);
            return;
        case kUnitedOrderFull:
            if (m_terms.reloadWhenFull) {
                confirm(kPlanFullText, kPlanFullTag);
                return;
            }
            // Without a reload callback a full plan ends in the general alert below.
            break;
        default:
            break;
    }
    error.showAlertWithDefMsg(std::string(kOrderFailed));
}

void CoBuyJoin::confirm(const std::string& message, int tag) {
    showAlertWithTitle(kAlertDefaultTitle, rt::Weak<ui::AlertViewDelegate>(shared_from_this()), message,
                       std::string("取消"), std::string(kAlertOkTitle), tag);
}

void CoBuyJoin::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (index != 1)
        return;
    if (alert.tag() == kShareExceededTag) {
        // With 10 shares asked for and 3 left, the plan now holds 3, and the new order passes
        // through all checks again.
        plan().stackCount = m_leaveCount;
        createOrder();
    } else if (alert.tag() == kPlanFullTag && m_terms.reloadWhenFull) {
        m_terms.reloadWhenFull();
    }
}

void CoBuyJoin::lazyCreateOrder() {
    // A second call restarts the wait, so two quick calls produce one order.
    if (m_retry)
        m_retry->invalidate();
    // The wait keeps the join and its screen, so that a retry started just before leaving still orders.
    m_retry = fnd::MainLoop::main().postAfter(kRetryDelay, [self = shared_from_this(), screen = m_screen.lock()] {
        self->m_retry.reset();
        self->createOrder();
    });
}

void CoBuyJoin::getLotteryQueryUser() {
    auto w = weak_from_this();
    m_currencyOperation = HttpEngine::httpEnging()->GetLotteryQueryUser(
        [w](Ref<UserDetail> detail) {
            auto self = w.lock();
            if (!self)
                return;
            self->m_currencyOperation.reset();
            // The fetched details are stored before the form opens; the form opens even when none
            // came.
            if (detail)
                ZMLoginUser::sharedInstance().setDataFromUserInfo(*detail);
            if (auto screen = self->m_screen.lock())
                showEditUserInfoFromTarget(*screen, screen, "UserInfoEditedSuccess", "UserInfoEditedCancel");
        },
        [w](const LotteryError&) {
            if (auto self = w.lock())
                self->m_currencyOperation.reset();
            showAlertWithTitle(kUserQueryFailedTitle, rt::Weak<ui::AlertViewDelegate>(), kUserQueryFailed, std::nullopt,
                               std::string("确认"), 0);
        });
}

void CoBuyJoin::cancel() {
    // Stops only the request; a retry already waiting in lazyCreateOrder still runs.
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    m_currencyOperation.reset();
}

}  // namespace zm::lottery
