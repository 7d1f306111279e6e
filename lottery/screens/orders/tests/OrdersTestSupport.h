#pragma once
// The order screens' tests: the sandbox's lottery service on the loopback (orders host and pay pages too),
// a navigation stack under the account page's stand-in, a stand-in login screen, and helpers that wait for
// the screens' requests.

#include "lottery/screens/hall/tests/HallTestSupport.h"
#include "lottery/screens/orders/MylotteryController.h"
#include "lottery/screens/orders/OrderScreensClasses.h"
#include "lottery/screens/support/OrderTemplateUpdater.h"
#include "lottery/service/CPPayUtilities.h"
#include "lottery/service/LotteryUser.h"

#include "core/ZMUserTrack.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Application.h"
#include "sandbox/LotteryEndpoint.h"

namespace orderstest {

using ui::Ref;
using zm::lottery::MylotteryController;
using zm::lottery::OrderInfo;

class OrdersTest : public lotterytest::LotteryScreenTest {
protected:
    void SetUp() override {
        LotteryScreenTest::SetUp();
        zm::lottery::registerOrderScreenClasses();
        rt::registerClass<halltest::StandIn, ui::ViewController>("OrdersTestStandIn");
        rt::registerClass<halltest::NamedStandIn<0>, halltest::StandIn>("ZMMyZumaroViewController");
        rt::registerClass<halltest::NamedStandIn<1>, halltest::StandIn>("CPStakeListController");
        rt::registerClass<halltest::NamedStandIn<2>, halltest::StandIn>("UserInfoAddController");
        rt::registerClass<halltest::StandInLogin, ui::ViewController>("LoginWindowController");
        zm::RYX::clearSession();
        zm::lottery::ZMLoginUser::sharedInstance().clearUserInfo();
        resetConfiguration();
        showInStack(std::dynamic_pointer_cast<ui::ViewController>(rt::classNamed("ZMMyZumaroViewController")->createInstance()));
    }
    void TearDown() override {
        resetConfiguration();
        zm::lottery::ZMLoginUser::sharedInstance().clearUserInfo();
        zm::RYX::clearSession();
        LotteryScreenTest::TearDown();
        zm::ZMUserTrack::shutdown();
    }

    // The lottery configuration of an earlier test's sandbox is forgotten, and the template version it
    // installed.
    static void resetConfiguration() {
        auto& helper = zm::lottery::CPFunctionHelper::shareInstance();
        helper.removeAllObserver();
        helper.applyConfiguration(fnd::Value());
        zm::lottery::CPVersionManager::shareInstance().setOrder_version("");
    }
    static void announceWrongPackage() {
        auto faults = zm::sandbox::LotteryFaults{};
        faults.packageDigestWrong = true;
        zm::sandbox::setLotteryFaults(faults);
    }
    static void logIn() {
        zm::RYX::setSession("sandbox-session");
        zm::RYX::setWapSID("sandbox-sid-1");
        zm::RYX::setUserNick("sandbox_buyer");
    }
    Ref<ui::ViewController> top() const { return m_navigation->topViewController(); }

    // The list pushed as the route opens it (with the bar) or as the hall does, its first answer awaited.
    Ref<MylotteryController> openList(bool byRoute = true) {
        auto list = byRoute ? MylotteryController::createWithBottomBar() : MylotteryController::create();
        m_navigation->pushViewController(list, false);
        settle();
        waitForList(*list);
        return list;
    }
    void waitForList(MylotteryController& list) {
        EXPECT_TRUE(runUntil([&] { return !list.isLoading(); }));
        settle();
    }
    static std::size_t rows(MylotteryController& list) {
        const auto& orders = list.showingOrders();
        return orders && orders->orderList ? orders->orderList->size() : 0;
    }
    // The order-list requests the sandbox has had, as (kind, page) pairs.
    static std::vector<std::pair<std::string, std::string>> listRequests() {
        std::vector<std::pair<std::string, std::string>> asked;
        for (const auto& request : zm::sandbox::lotteryRequests())
            if (request.path.ends_with("/orders"))
                asked.emplace_back(param(request, "orderlist_type"), param(request, "page_number"));
        return asked;
    }
    static std::string param(const zm::sandbox::LotteryRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.parameters)
            if (key == name)
                return value;
        return {};
    }

};

}  // namespace orderstest
