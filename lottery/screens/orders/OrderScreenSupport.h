#pragma once
// What the order screens share: the payment of one order (its pay id asked for, then the payment
// hand-off), the real-name hand-off after a -111, the native detail screen that fits an order's type, and
// the look of their name-value tables.

#include "lottery/screens/common/LotteryBars.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/OrderCreation.h"
#include "lottery/service/OrderModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace zm::lottery {

inline constexpr const char* kOrderLoadingText = "正在加载";
inline constexpr const char* kOrderDetailTitle = "订单详情";
inline constexpr const char* kDetailLoadFailed = "获取订单详情信息失败。";
inline constexpr const char* kOrderPayFailed = "支付失败,请稍后再试。";
inline constexpr const char* kUserQueryFailedTitle = "提示：";
inline constexpr const char* kUserQueryFailedText = "获取彩票用户资料失败。";

// The pay-id request of an order (need-out-order "1").
Ref<OrderpayidReq> orderpayidReqFromOrder(const OrderInfo& order);

// Fetches the lottery user's data, keeps it, and opens the real-name form for the target with the two
// selectors; a failure shows "提示：" / "获取彩票用户资料失败。". done runs when the request has ended.
Ref<LotteryOperation> queryUserThenRealNameForm(ui::ViewController& screen, const rt::Ref<rt::Object>& target,
                                                const std::string& successSelector, const std::string& cancelSelector,
                                                std::function<void()> done);

// The native screen of an order without its page: the pursue plan (order type 3), the co-buy detail (1 or
// 2) or the order detail.
rt::Ref<ui::ViewController> nativeDetailFor(const Ref<OrderInfo>& order);

// The red confirm button of the order screens' bottom bars: white title of 17 pt with a dark shadow.
rt::Ref<ui::Button> orderOkButton(const std::string& title);

// The bar at the foot of the order lists: the text "还等什么，快去试一试手气！" and "现在去投注", which runs go.
rt::Ref<ZMBottomBar> orderInvitationBar(const gfx::Rect& viewBounds, double navigationBarHeight, std::function<void()> go);

// "现在去投注": the click recorded, a new hall put below the screen when none is on the stack, then back to it.
void goLotteryHallFromOrders(ui::ViewController& screen);

// The header of a name-value table: a clear view 37 high with the text at (14, 10).
rt::Ref<ui::View> orderSectionHeader(double width, const std::string& text);

// The detail screens' bar: background, back button, "订单详情" and "继续投注" popping to the root.
void orderDetailNavigationBar(ui::ViewController& screen);

}  // namespace zm::lottery
