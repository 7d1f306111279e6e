/*
 * Holds the steps and view pieces that several order screens share, as free functions that keep no
 * state of their own. The functions that act on a screen take it by reference, and callbacks that
 * outlive the call hold it weakly. Requests return their operation so that the caller can keep it,
 * while navigation works on the stack of the screen's own navigation controller.
 */
#include "lottery/screens/orders/OrderScreenSupport.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/LotteryBars.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/orders/OrderDetailController.h"
#include "lottery/screens/orders/PursuePlanController.h"
#include "lottery/screens/orders/UniteOrderDetailController.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/LotteryUser.h"

#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace zm::lottery {

// The order is taken by reference, so a caller holding a Ref has to test it before dereferencing,
// as payOrder does.
Ref<OrderpayidReq> orderpayidReqFromOrder(const OrderInfo& order) {
    auto req = std::make_shared<OrderpayidReq>();
    req->orderId = order.orderId;
    req->dbType = order.dbType;
    req->playType = order.playType;
    req->issueId = order.issueId;
    req->lotteryType = order.lotteryType;
    req->payId = order.payId;
    req->needOutOrder = "1";
    return req;
}

// done runs first on both outcomes, before the form or the alert appears, and without checking
// that the screen still exists, so it must guard whatever it captures. The user data is stored
// even if the screen has gone, but the form opens only while both screen and target are alive. The
// failure alert does not depend on either.
Ref<LotteryOperation> queryUserThenRealNameForm(ui::ViewController& screen, const rt::Ref<rt::Object>& target,
                                                const std::string& successSelector, const std::string& cancelSelector,
                                                std::function<void()> done) {
    auto w = rt::Weak<ui::ViewController>(std::static_pointer_cast<ui::ViewController>(screen.self()));
    auto t = rt::Weak<rt::Object>(target);
    return HttpEngine::httpEnging()->GetLotteryQueryUser(
        [w, t, successSelector, cancelSelector, done](Ref<UserDetail> detail) {
            if (done)
                done();
            if (detail)
                ZMLoginUser::sharedInstance().setDataFromUserInfo(*detail);
            auto s = w.lock();
            auto target = t.lock();
            if (s && target)
                showEditUserInfoFromTarget(*s, target, successSelector, cancelSelector);
        },
        [done](const LotteryError&) {
            if (done)
                done();
            (void)showAlertWithTitle(kUserQueryFailedTitle, ui::Weak<ui::AlertViewDelegate>(), kUserQueryFailedText,
                                     std::nullopt, std::string("确认"), 0);
        });
}

// The order must not be null. Types other than 1, 2 and 3 fall through to the plain order detail.
rt::Ref<ui::ViewController> nativeDetailFor(const Ref<OrderInfo>& order) {
    if (order->orderType == 3)
        return PursuePlanController::createWithOrderInfo(order);
    if (order->orderType == 1 || order->orderType == 2)
        return UniteOrderDetailController::createWithOrderInfo(order);
    return OrderDetailController::createWithOrderInfo(order);
}

rt::Ref<ui::Button> orderOkButton(const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setBackgroundImage(lotteryStretchableImage("lottery_button_ok_normal", 5, 0), ui::ControlStateNormal);
    button->setBackgroundImage(lotteryStretchableImage("lottery_button_ok_highlight", 5, 0), ui::ControlStateHighlighted);
    button->setTitleEdgeInsets({1, 1, 1, 1});
    button->titleLabel()->setFont(gfx::Font::systemFont(17));
    button->setTitleShadowColor(colorFromRGB(0x62110A));
    button->titleLabel()->setShadowOffset({0, -1});
    button->setTitle(title);
    button->setTitleColor(gfx::Color::whiteColor());
    return button;
}

rt::Ref<ZMBottomBar> orderInvitationBar(const gfx::Rect& viewBounds, double navigationBarHeight, std::function<void()> go) {
    constexpr double kHeight = 55;
    // The bar's top is measured up from the bottom of bounds that still include the navigation
    // bar's height: 480 high with a 44 bar gives 480 - 55 - 44 = 381.
    auto bar = ZMBottomBar::create({0, viewBounds.height() - kHeight - navigationBarHeight, viewBounds.width(), kHeight});
    auto text = buttonWithTitleColor(colorFromRGB(0x8D8D8D), gfx::Color::whiteColor(), gfx::Font::systemFont(15));
    text->titleLabel()->setShadowOffset({0, 1});
    text->setImageEdgeInsets({0, 0, 0, 80});
    text->setTitleEdgeInsets({0, 0, 0, 10});
    text->setTitle("还等什么，快去试一试手气！");
    // This button only displays text and an image, so it must not react to taps.
    text->setUserInteractionEnabled(false);
    bar->setLeftBtnItemWithSize(text, {210, 30});
    auto button = orderOkButton("现在去投注");
    // go is called without an empty check, so it must be callable. The button owns it, and
    // whatever it captures lives as long as this action.
    button->addAction([go = std::move(go)](ui::Control&) { go(); }, ui::ControlEventTouchUpInside);
    bar->setRightBtnItemWithSize(button, {106, 35});
    return bar;
}

void goLotteryHallFromOrders(ui::ViewController& screen) {
    (void)CPCtrlClicked("Button-LotteryGoLotteryHallFromOrderlist");
    auto* navigation = screen.navigationController();
    if (!navigation)
        return;
    if (!LotteryHallController::findLotteryHallFromController(screen)) {
        // This is a copy of the stack, so the change takes effect only through setViewControllers.
        // The hall goes directly below this screen: [list, screen] becomes [list, hall, screen],
        // and going to the hall is then a step back. A screen that is not itself on the stack
        // leaves it unchanged.
        auto stack = navigation->viewControllers();
        const auto me = std::find(stack.begin(), stack.end(), screen.self());
        if (me != stack.end()) {
            stack.insert(me, LotteryHallController::create());
            navigation->setViewControllers(stack, false);
        }
    }
    (void)LotteryHallController::goLotteryHallFromController(screen);
}

rt::Ref<ui::View> orderSectionHeader(double width, const std::string& text) {
    // The height equals NativeOrderScreen::kHeaderHeight, so the two have to change together. The
    // label keeps 14 points free on each side, which makes it 292 wide in a 320 table.
    auto header = ui::View::create({0, 0, width, 37});
    header->setBackgroundColor(gfx::Color::clear());
    auto label = ui::Label::create({14, 10, width - 28, 17});
    label->setFont(gfx::Font::systemFont(17));
    label->setBackgroundColor(gfx::Color::clear());
    label->setShadowColor(colorFromRGB(0xF7F6F1));
    label->setShadowOffset({0, 1});
    label->setText(text);
    header->addSubview(label);
    return header;
}

void orderDetailNavigationBar(ui::ViewController& screen) {
    backNavigationBarWithTitle(screen, std::string(kOrderDetailTitle));
    auto w = rt::Weak<ui::ViewController>(std::static_pointer_cast<ui::ViewController>(screen.self()));
    // The screen's navigation item owns this button, so a strong capture would form a cycle and
    // keep the screen alive. The navigation controller is looked up at the tap, because the screen
    // may have left its stack by then.
    screen.navigationItem()->setRightBarButtonItem(navRightButtonWithTitle(std::string("继续投注"), [w] {
        if (auto s = w.lock(); s && s->navigationController())
            s->navigationController()->popToRootViewControllerAnimated(false);
    }));
    // If the image cannot be loaded, the view keeps the background it had.
    if (auto pattern = lotteryImage("lottery_backgound_common"))
        screen.view()->setBackgroundColor(gfx::Color::patternImage(pattern));
}

}  // namespace zm::lottery
