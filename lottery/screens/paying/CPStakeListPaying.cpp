// The stake list's pay button: the checks, the order with the lottery service, the login and real-name
// detours, and the payment hand-off.

#include "lottery/screens/paying/CPStakeListController.h"
#include "lottery/screens/paying/SharedBets.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/CPPayUtilities.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/OrderCreation.h"
#include "lottery/sports/PickspalBettingInfo.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/ScreenHelpers.h"

#include "core/RYX.h"

namespace zm::lottery {
namespace {


// The fewest matches a match lottery needs.
int minimumMatches(int lotteryType) {
    // A type without a case of its own needs two matches. orderRefusal puts the number straight
    // into its message, so type 24 asks for 3.
    switch (lotteryType) {
    case 16:
        return 1;
    case 24:
        return 3;
    default:
        return 2;
    }
}

// The order's play type of a match bet; none leaves it unset.
std::optional<int> matchPlayType(int lotteryType, int playMethod) {
    // The order's numbers do not follow the bet's own: for lottery type 20, play method 3 is sent
    // as 4 and play method 4 as 3. With none, fillOrder does not assign playtype, and the request
    // keeps the value it was built with.
    switch (lotteryType) {
    case 21:
        return 1;
    case 20:
        switch (playMethod) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 4;
        case 4:
            return 3;
        default:
            return std::nullopt;
        }
    case 16:
        return 200;
    case 24:
        return 311;
    default:
        return std::nullopt;
    }
}

}  // namespace

// Undoes the disabling in payButtonAction. The paths there and in createOrder that stop before an
// order is under way call it, as do both answers of the service; a new early return needs it too,
// or the button stays dead.
void CPStakeListController::enablePay() {
    if (m_payButton)
        m_payButton->setEnabled(true);
}

// The refusal the pay button shows, or none when the bet may be ordered.
std::optional<std::string> CPStakeListController::orderRefusal() {
    // The amount is judged first: above the limit is refused, above zero passes. Only a match bet
    // worth nothing reaches the two lower messages, which tell what is still to be chosen: more
    // matches, or, with enough of them, a way of combining them. With type 24 and two matches
    // chosen the message asks for 3.
    if (isPickspal()) {
        auto& bet = matchBet();
        const std::int64_t m = bet.money();
        if (m > kMatchLimitYuan)
            return std::string("单笔投注不能超过5000元");
        if (m > 0)
            return std::nullopt;
        const int needed = minimumMatches(bet.lotteryType());
        if (bet.selectedMatchsCount() < needed)
            return "请至少选择" + std::to_string(needed) + "场赛事进行投注";
        return std::string("请至少选择1项过关方式");
    }
    // The limit applies to the fee of one issue, not to the sum over the issues of a pursuit.
    const std::int64_t f = numberBet().getPursueFeePerIssue();
    if (f > kNumberLimitYuan)
        return std::string("单笔投注不能超过2000元");
    if (f <= 0)
        return std::string("请至少选择一注进行投注");
    return std::nullopt;
}

// Runs the checks in order: an operation under way, the agreement, the bet itself. Only a tap that
// passes them all reaches createOrder. The check for a running operation comes before the button
// is disabled, since that early return does not enable it again.
void CPStakeListController::payButtonAction() {
    // A tap makes the order itself: the one pending after a login or the real-name form is dropped, and an
    // order already on its way is not made twice.
    cancelRetry();
    if (m_currencyOperation)
        return;
    if (m_payButton)
        m_payButton->setEnabled(false);
    (void)CPCtrlClicked("Button-LotteryGoPayButton");
    if (!m_isAgreeLisence) {
        showAlert(kAgreementMissing);
        enablePay();
        return;
    }
    if (const auto refusal = orderRefusal()) {
        showAlertButtonTitle(*refusal, "确定");
        enablePay();
        return;
    }
    createOrder();
}

// Copies the shared bet into the request. False means that the person has been told why and the
// button is enabled again, so the caller just returns.
bool CPStakeListController::fillOrder(CreateOrderReq& req) {
    // Read from the number bet for both kinds of bet; the match branch does not set it again.
    req.lotteryType = numberBet().lotteryType();
    req.needOutOrder = "1";
    req.rewardId = "1095";
    if (isPickspal()) {
        auto& bet = matchBet();
        req.issueId = bet.getIssueID().value_or("");
        req.numbers = bet.getBetNumbers();
        req.totalStake = static_cast<int>(bet.stackNum());
        req.totalFee = static_cast<double>(bet.money());
        req.orderType = kOrderPlain;
        req.multi = bet.multiNum();
        if (const auto playType = matchPlayType(bet.lotteryType(), bet.playMethod()))
            req.playtype = *playType;
        return true;
    }
    auto& bet = numberBet();
    req.issueId = bet.getIssueID();
    // An issue id that is empty or "-1" counts as no issue, and nothing is sent.
    if (req.issueId.empty() || req.issueId == "-1") {
        showAlert(kNoIssue);
        enablePay();
        return false;
    }
    req.numbers = bet.getBetNumbers();
    req.totalStake = static_cast<int>(bet.totalStackOneIssue());
    req.totalFee = static_cast<double>(bet.totalFeeOneIssue());
    req.orderType = bet.getOrderType();
    req.multi = bet.getMultiNum();
    req.dltPursue = bet.isDLTPursueBet() ? 1 : 0;
    req.pursueIssueIds = bet.getPursueIssueIdsStr();
    req.pursueFeePerIssue = static_cast<double>(bet.getPursueFeePerIssue());
    req.pursueIssueCount = bet.pursueIssueCount();
    req.stopPursueIfWin = bet.isStopPursueWhenWin() ? 1 : 0;
    return true;
}

// Entered from a tap and from the retry timer, so it checks the login itself. Someone not logged
// in is sent to the login, and loginSuccess later brings the order back here through
// scheduleRetry.
void CPStakeListController::createOrder() {
    hideLoadingView();
    if (!RYX::isLoggedIn()) {
        enablePay();
        showLogin(self());
        return;
    }
    auto req = std::make_shared<CreateOrderReq>();
    if (!fillOrder(*req))
        return;
    showLoadingViewWithText(*this, kOrderingText);
    // The callbacks hold the controller weakly: a request still running does not keep a closed
    // screen alive, and an answer that comes after it is gone is dropped.
    auto w = rt::Weak<CPStakeListController>(selfRef());
    m_currencyOperation = HttpEngine::httpEnging()->CreateLotteryOrder(
        req,
        [w](Ref<OrderPayInfo> payInfo) {
            if (auto s = w.lock())
                s->orderCreated(payInfo);
        },
        [w](const LotteryError& error) {
            if (auto s = w.lock()) {
                // Must be cleared before orderFailed, which may store the user query in the same
                // member; clearing it afterwards would drop that query.
                s->m_currencyOperation.reset();
                hideLoadingView();
                s->enablePay();
                s->orderFailed(error);
            }
        });
    // No operation came back, so the loading view and the button are restored here rather than
    // left to a callback.
    if (!m_currencyOperation) {
        hideLoadingView();
        enablePay();
    }
}

// Hands the created order to the payment. If payTrade returns false, the bet and the screen stay
// as they are and the person can tap again.
void CPStakeListController::orderCreated(const Ref<OrderPayInfo>& payInfo) {
    hideLoadingView();
    enablePay();
    m_currencyOperation.reset();
    if (!CPPayUtilities::sharedInstance().payTrade(payInfo))
        return;
    // The payment page is open: the bet is done. The hall shows the user's orders once the person is back.
    if (isPickspal())
        matchBet().prepareToLotteryHall();
    else
        numberBet().clearStakes();
    // The hall is told what to show before the navigation to it starts.
    if (auto hall = LotteryHallController::findLotteryHallFromController(*this))
        hall->showOrdersOnReturn();
    (void)LotteryHallController::goLotteryHallFromController(*this);
}

// Two error codes lead to a detour after which the order can be tried again: missing user details
// open the real-name form, a refused login opens the login. Other codes only show an alert.
void CPStakeListController::orderFailed(const LotteryError& error) {
    if (error.code == kNeedLotteryUserDetail)
        getLotteryQueryUser();
    else if (error.code == kUnauthorizedUser)
        showLogin(self());
    else
        error.showAlertWithDefMsg(std::string(kOrderFailed));
}

// Fetches the user's known details first so that the real-name form opens with them filled in. The
// query sits in m_currencyOperation like an order, so taps and retries are ignored while it runs.
void CPStakeListController::getLotteryQueryUser() {
    auto w = rt::Weak<CPStakeListController>(selfRef());
    m_currencyOperation = HttpEngine::httpEnging()->GetLotteryQueryUser(
        [w](Ref<UserDetail> detail) {
            auto s = w.lock();
            if (!s)
                return;
            s->m_currencyOperation.reset();
            // The form reads its first texts from ZMLoginUser, so the details have to be stored
            // before it opens. Without details it opens all the same.
            if (detail)
                ZMLoginUser::sharedInstance().setDataFromUserInfo(*detail);
            showEditUserInfoFromTarget(*s, s->self(), "UserInfoEditedSuccess", "UserInfoEditedCancel");
        },
        [w](const LotteryError&) {
            if (auto s = w.lock())
                s->m_currencyOperation.reset();
            showAlertWithTitle(kUserQueryFailedTitle, ui::Weak<ui::AlertViewDelegate>(), kUserQueryFailed, std::nullopt,
                               std::string("确认"), 0);
        });
}

void CPStakeListController::cancelRetry() {
    if (m_retryTimer)
        m_retryTimer->invalidate();
    m_retryTimer.reset();
}

// Dropping the earlier timer first leaves one retry pending at most, even if the login and the
// form both report success.
void CPStakeListController::scheduleRetry() {
    cancelRetry();
    m_retryTimer = fnd::MainLoop::main().postAfter(kRetryDelay, [w = rt::Weak<CPStakeListController>(selfRef())] {
        if (auto s = w.lock())
            s->lazyCreateOrder();
    });
}

// Goes straight to createOrder, past the agreement and amount checks of payButtonAction. If
// another operation has started during the delay, the retry is dropped, not postponed.
void CPStakeListController::lazyCreateOrder() {
    m_retryTimer.reset();
    if (!m_currencyOperation)
        createOrder();
}

void CPStakeListController::loginSuccess() { scheduleRetry(); }

void CPStakeListController::UserInfoEditedSuccess() { scheduleRetry(); }

}  // namespace zm::lottery
