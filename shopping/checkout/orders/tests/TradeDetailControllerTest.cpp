// The order detail against the sandbox: opened by number and with a trade, the sections by status and
// rating, the bar button of each status, wrapped heights, copying, the seller's sheets, the failure alert
// that pops, and the status refresh after a payment hand-off.

#include "shopping/checkout/orders/tests/OrderScreenTest.h"

#include "sandbox/FaultModes.h"

#include "shopping/checkout/orders/TradeDetailController.h"
#include "shopping/checkout/orders/TradeDetailViews.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "models/ZMTrade.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "shell/common/ActivityHUD.h"
#include "shell/tabs/NamedScreens.h"

namespace {

using zm::TradeDetailController;
using zm::ZMTrade;

// Tests of the whole page log in, push the controller and call answer() before reading what the
// trade filled in. Tests of sections and buttons skip the sandbox: they hand an unpushed
// controller a trade parsed from JSON and call the one method they are after. Sections are
// compared as flattened text, so a single expectation covers each row's title, value and action,
// and their order.
class TradeDetailControllerTest : public orderstest::OrderScreenTest {
protected:
    // The device and the menu controller are shared objects that outlive a test. The model a test
    // set and the menu state it left are put back here, before the base class tears down its own
    // part.
    void TearDown() override {
        fnd::Device::current().setModel(model);
        ui::MenuController::sharedMenuController().resetForTesting();
        OrderScreenTest::TearDown();
    }

    // Logs in first, so the query runs for that account, then makes the controller by name and
    // pushes it. It returns without answering: the caller has to call answer() before the trade
    // can be read.
    ui::Ref<TradeDetailController> openByNumber(const std::string& tid, std::size_t account = orderstest::kNewcomer) {
        logInAs(account);
        auto detail = std::dynamic_pointer_cast<TradeDetailController>(
            zm::makeNamedController("TradeDetailController", "initWithTradeNo:", {fnd::Value(tid)}));
        push(detail);
        return detail;
    }
    // Builds a trade without any request, so a test can leave out exactly the keys whose absence
    // it wants to check.
    static rt::Ref<ZMTrade> trade(const std::string& json) {
        return zm::ZMModel::modelWithJSON<ZMTrade>(fnd::Json::read(json));
    }
    // Each section's rows as "title=value" (items as their titles).
    static std::vector<std::vector<std::string>> rows(const std::vector<TradeDetailController::Section>& sections) {
        std::vector<std::vector<std::string>> all;
        for (const auto& section : sections) {
            std::vector<std::string> texts;
            for (const auto& order : section.orders)
                texts.push_back(order->title());
            // A value adds "=value" and an action adds " >": 物流 with the value 查看物流状态 and an
            // action reads "物流=查看物流状态 >".
            for (const auto& row : section.rows)
                texts.push_back(row.title + (row.value ? "=" + *row.value : "") + (row.action ? " >" : ""));
            all.push_back(texts);
        }
        return all;
    }
    // Gives "none" for a missing item, so that cases with and without a button compare as plain
    // strings.
    static std::string rightButton(TradeDetailController& detail) {
        auto item = detail.navigationItem()->rightBarButtonItem();
        return item ? item->title() : "none";
    }

    // Read while the fixture is built, before the test body can change the model, so TearDown has
    // the value from before the test.
    std::string model = fnd::Device::current().model();
};

TEST_F(TradeDetailControllerTest, OpenedByNumberItLoadsTheWholeTrade) {
    // The trade answers once the page has been seen loading, whatever the machine's speed.
    holdNextAnswer(TradeDetailController::kMethod);
    // The hold above has to be in place before this call, because opening the page already starts
    // the query.
    auto detail = openByNumber("6200000000001");
    EXPECT_EQ(detail->title(), TradeDetailController::kLoadingTitle);
    ASSERT_TRUE(detail->loadingView());
    EXPECT_TRUE(detail->loadingView()->superview());
    EXPECT_EQ(detail->loadingView()->frame().height(), 300);
    letHeldAnswerGo();
    answer();
    // The controller keeps its loading view and only takes it off the page, so the superview is
    // what tells whether it is showing.
    EXPECT_FALSE(detail->loadingView()->superview());
    EXPECT_EQ(detail->title(), *ZMTrade::titleForStatus("WAIT_BUYER_CONFIRM_GOODS"));
    EXPECT_EQ(rightButton(*detail), "确认收货");
    // The sections come in the order shipping, items, numbers, receiver, seller. Other tests
    // address rows by these indexes: {3, 1} is the address and {4, 2} the phone. The phone has no
    // " >" here because the device is not the calling model.
    EXPECT_EQ(rows(detail->tradeDataSource()),
              (std::vector<std::vector<std::string>>{
                  {"物流=查看物流状态 >", "发货时间=2026-11-01 18:00:00"},
                  {"Teapot 2001"},
                  {"祖玛罗订单号=6200000000001", "欧思锐订单=20260000110001", "成交时间=2026-11-01 09:01:00"},
                  {"收货人姓名=沙盒新人", "收货地址=浙江省杭州市滨江区江南大道1000号创意园区七号楼三单元十二层东侧靠窗的那间办公室"},
                  {"卖家昵称=claypot >", "姓名=陶壶工坊", "电话=13900001111"}}));
    auto header = std::dynamic_pointer_cast<zm::TradeDetailPriceView>(detail->tableView()->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->priceLabel()->text(), " ¥ 23.00");
    EXPECT_EQ(header->shippingLabel()->text(), "(快递 ¥ 8.00)");
    // The row is centred: equal margins (rounded down) on both sides.
    const double left = header->titleLabel()->frame().x();
    const double right = header->bounds().width() - header->shippingLabel()->frame().maxX();
    // Rounding down can leave the margins a point apart: 101 spare points would give 50 on the
    // left and 51 on the right.
    EXPECT_LE(std::abs(left - right), 1.0);
    // The labels touch; the gap that shows between them is the leading space in the price text.
    EXPECT_EQ(header->priceLabel()->frame().x(), header->titleLabel()->frame().maxX());
    screenshotDecodes("TradeDetailController_byNumber");
}

TEST_F(TradeDetailControllerTest, OpenedWithATradeItAsksForThePaymentNumberAndTheSeller) {
    logInAs(orderstest::kNewcomer);
    // The JSON has neither ostrino_no nor seller_name, the two values the page must fetch. Its
    // payment of 23.00 is the line's 15.00 plus 8.00 postage.
    auto shipped = trade(R"({"tid": 6200000000002, "status": "WAIT_BUYER_CONFIRM_GOODS", "seller_nick": "shortphone",
                             "shipping_type": "express", "payment": "23.00", "post_fee": "8.00",
                             "orders": [{"title": "Teapot 2002", "payment": "15.00", "num": 1}]})");
    auto detail = TradeDetailController::create();
    detail->setTrade(shipped);
    holdNextAnswer(TradeDetailController::kMethod);
    push(detail);
    // The status came with the trade, so the title is right while the answer is still held; just
    // the payment number shows as being fetched.
    EXPECT_EQ(detail->title(), *ZMTrade::titleForStatus("WAIT_BUYER_CONFIRM_GOODS"));
    EXPECT_EQ(rows(detail->tradeDataSource())[2][1], "欧思锐订单=正在获取");
    letHeldAnswerGo();
    answer();
    // The answer is written into the trade object that was handed over, so it can be checked
    // through shipped itself.
    EXPECT_EQ(shipped->ostrino_no(), "无") << "no payment number: none to pay or confirm with";
    EXPECT_EQ(shipped->seller_name(), "小铺");
    EXPECT_EQ(rows(detail->tradeDataSource())[2][1], "欧思锐订单=无");
    EXPECT_EQ(rightButton(*detail), "none");
}

TEST_F(TradeDetailControllerTest, SectionsFollowTheStatusTheRatingAndTheSellersPhone) {
    // The controller is never pushed: makeDataSourceForTrade builds the sections from its
    // argument, so one controller serves all the cases.
    auto detail = TradeDetailController::create();
    // Virtual shipping keeps the logistics row out, so the first four cases show the rating row
    // alone. The fifth ships by express and gets both rows in one section. The last two have no
    // state section: a virtual trade gets none even with a consign time, and an unpaid one gets
    // none even when it ships by express.
    struct Case {
        std::string json;
        std::vector<std::string> state;  // empty: no state section
    } const cases[] = {
        {R"({"status": "TRADE_FINISHED", "buyer_rate": true, "seller_rate": true, "can_rate": true, "shipping_type": "virtual"})", {"评价状态=双方已评"}},
        {R"({"status": "TRADE_FINISHED", "seller_rate": true, "can_rate": true, "shipping_type": "virtual"})", {"评价状态=对方已评"}},
        {R"({"status": "TRADE_FINISHED", "buyer_rate": true, "shipping_type": "virtual"})", {"评价状态=我已评价"}},
        {R"({"status": "TRADE_FINISHED", "can_rate": true, "shipping_type": "virtual"})", {"评价状态=还未评价"}},
        {R"({"status": "TRADE_FINISHED", "seller_rate": true, "shipping_type": "express"})", {"评价状态=已过评价有效期", "物流=查看物流状态 >"}},
        {R"({"status": "WAIT_BUYER_CONFIRM_GOODS", "shipping_type": "virtual", "consign_time": "2026-11-03 18:00:00"})", {}},
        {R"({"status": "WAIT_BUYER_PAY", "shipping_type": "express"})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto t = trade(c.json);
        // The JSON has no orders, so one blank order is added for the items section that the
        // counts below include.
        t->setOrders({zm::ZMModel::model<zm::ZMOrder>()});
        const auto sections = rows(detail->makeDataSourceForTrade(t));
        if (c.state.empty()) {
            EXPECT_EQ(sections.size(), 4u) << "items, numbers, receiver, seller";
        } else {
            // The state section goes in front of the four others, which makes five and moves each
            // of them down by one.
            ASSERT_EQ(sections.size(), 5u);
            EXPECT_EQ(sections[0], c.state);
        }
    }

    // Phones of five characters or fewer are left out; the phone calls only on the calling model.
    struct Phone {
        // "12345" sits right on the limit. It is tried on the calling model, so its row is missing
        // because of its length and not because of the device.
        std::string phone;
        std::string model;
        std::vector<std::string> seller;
    } const phones[] = {
        {"12345", "zEzevo", {"卖家昵称=shortphone >", "姓名=小铺"}},
        {"13900001111", "iPhone", {"卖家昵称=shortphone >", "姓名=小铺", "电话=13900001111"}},
        {"13900001111", "zEzevo", {"卖家昵称=shortphone >", "姓名=小铺", "电话=13900001111 >"}},
    };
    for (const Phone& p : phones) {
        fnd::Device::current().setModel(p.model);
        auto t = trade(R"({"status": "WAIT_BUYER_PAY", "seller_nick": "shortphone", "seller_name": "小铺"})");
        t->setSeller_phone(p.phone);
        // The seller's section is the last one, whether or not a state section comes first.
        EXPECT_EQ(rows(detail->makeDataSourceForTrade(t)).back(), p.seller) << p.phone << " " << p.model;
    }
    EXPECT_TRUE(detail->makeDataSourceForTrade(nullptr).empty());
}

TEST_F(TradeDetailControllerTest, TheBarButtonOffersTheNextStep) {
    // Confirming needs a payment number: "2026" gets the button, while "无" or no number at all
    // gets none. Rating needs three things at once: can_rate, a trade without buyer_rate, and an
    // order not yet rated. The three finished cases that expect "none" each break one of them.
    struct Case {
        std::string json;
        std::string button;
    } const cases[] = {
        {R"({"status": "WAIT_BUYER_PAY"})", "付款"},
        {R"({"status": "TRADE_NO_CREATE_PAY"})", "付款"},
        {R"({"status": "WAIT_BUYER_CONFIRM_GOODS", "ostrino_no": "2026"})", "确认收货"},
        {R"({"status": "WAIT_BUYER_CONFIRM_GOODS", "ostrino_no": "无"})", "none"},
        {R"({"status": "WAIT_BUYER_CONFIRM_GOODS"})", "none"},
        {R"({"status": "TRADE_FINISHED", "can_rate": true, "orders": [{"buyer_rate": false}]})", "评价"},
        {R"({"status": "TRADE_FINISHED", "can_rate": true, "orders": [{"buyer_rate": true}]})", "none"},
        {R"({"status": "TRADE_FINISHED", "can_rate": false, "orders": [{"buyer_rate": false}]})", "none"},
        {R"({"status": "TRADE_FINISHED", "can_rate": true, "buyer_rate": true, "orders": [{"buyer_rate": false}]})", "none"},
        {R"({"status": "WAIT_SELLER_SEND_GOODS"})", "提醒卖家发货"},
        {R"({"status": "TRADE_CLOSED"})", "none"},
    };
    for (const Case& c : cases) {
        // A new controller for each case, so a button left by the case before cannot pass for the
        // expected one.
        auto detail = TradeDetailController::create();
        detail->setTrade(trade(c.json));
        detail->setActionButton();
        EXPECT_EQ(rightButton(*detail), c.button) << c.json;
    }
}

TEST_F(TradeDetailControllerTest, LongValuesWrapAndRowsCopyTheirValue) {
    auto detail = openByNumber("6200000000001");
    answer();
    auto& table = *detail->tableView();
    // The address wraps in 210 points of the 16-point font; short values keep 40 points.
    const double address = *detail->tableViewHeightForRowAtIndexPath(table, {3, 1});
    const double wrapped = gfx::sizeWithFontConstrainedToSize(
                               "浙江省杭州市滨江区江南大道1000号创意园区七号楼三单元十二层东侧靠窗的那间办公室",
                               gfx::Font::systemFont(16), {210, 999}).height;
    // Makes sure the address really outgrows the 40 points of a short row; otherwise the next
    // check would say nothing about wrapping.
    EXPECT_GT(wrapped, 40);
    // The row is the wrapped text plus 16 points.
    EXPECT_EQ(address, wrapped + 16);
    EXPECT_EQ(*detail->tableViewHeightForRowAtIndexPath(table, {3, 0}), 40);
    EXPECT_EQ(*detail->tableViewHeightForRowAtIndexPath(table, {1, 0}), 70);

    // A row without an action offers copying, which puts exactly its value on the pasteboard.
    ui::Pasteboard::generalPasteboard().clear();
    // The row is brought into view and laid out first, because the checks below need its live
    // cell.
    table.scrollToRowAtIndexPath({2, 0}, ui::TableViewScrollPosition::Middle, false);
    table.layoutSubviews();
    table.userSelectRowAtIndexPath({2, 0});
    auto& menu = ui::MenuController::sharedMenuController();
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.menuItems().size(), 1u);
    EXPECT_EQ(menu.targetRect(), table.cellForRowAtIndexPath({2, 0})->frame());
    auto cell = std::dynamic_pointer_cast<zm::ZMSupportCopyTableViewCell>(table.cellForRowAtIndexPath({2, 0}));
    ASSERT_TRUE(cell);
    // The cell becomes first responder while the menu is up and gives that up once the copy has
    // run, as the check after the tap shows.
    EXPECT_TRUE(cell->isFirstResponder());
    EXPECT_TRUE(cell->canPerformAction("copy:", nullptr));
    EXPECT_FALSE(cell->canPerformAction("paste:", nullptr));
    EXPECT_TRUE(menu.tapMenuItem(zm::ZMSupportCopyTableViewCell::kCopyTitle));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "6200000000001");
    EXPECT_FALSE(cell->isFirstResponder());
    advance(1);
    EXPECT_FALSE(table.indexPathForSelectedRow());

    // An empty value copies nothing.
    ui::Pasteboard::generalPasteboard().clear();
    auto empty = zm::ZMSupportCopyTableViewCell::create(ui::TableViewCellStyle::Value2, "empty");
    empty->contentView()->addSubview(ui::Label::create());
    empty->copy();
    // The pasteboard was cleared just before, so having no string at all shows that copy() left it
    // alone instead of writing an empty one.
    EXPECT_FALSE(ui::Pasteboard::generalPasteboard().string());
    screenshotDecodes("TradeDetailController_copy");
}

TEST_F(TradeDetailControllerTest, TheSellerRowsOfferTheChatTheShopAndACall) {
    // Set before the page is opened, so that the phone row is built with its call action.
    fnd::Device::current().setModel("zEzevo");
    auto detail = openByNumber("6200000000001");
    answer();
    auto& table = *detail->tableView();
    table.scrollToRowAtIndexPath({4, 2}, ui::TableViewScrollPosition::Bottom, false);
    table.layoutSubviews();
    table.userSelectRowAtIndexPath({4, 0});
    auto sheet = ui::testing::currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "");
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "奎洛联系卖家");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "查看卖家店铺");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
    // Cancelling must also clear the row's selection, which the next check reads.
    sheet->tapButtonAtIndex(sheet->cancelButtonIndex());
    EXPECT_FALSE(table.indexPathForSelectedRow());

    table.userSelectRowAtIndexPath({4, 2});
    sheet = ui::testing::currentActionSheet();
    ASSERT_TRUE(sheet);
    // The title joins the nick and the name, as in claypot(陶壶工坊).
    EXPECT_EQ(sheet->title(), "联系卖家 claypot(陶壶工坊)");
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "电话 13900001111");
    screenshotDecodes("TradeDetailController_call");
    sheet->tapButtonAtIndex(0);
    const auto& opened = ui::Application::sharedApplication().openedURLs();
    ASSERT_FALSE(opened.empty());
    // The application is shared and keeps a list of opened URLs, so the newest entry is the one to
    // compare.
    EXPECT_EQ(opened.back(), "tel://13900001111");
}

TEST_F(TradeDetailControllerTest, AFailedQuerySaysSoAndPops) {
    auto detail = openByNumber("6100000000007", 0);
    answer();
    // A failure takes the loading view down as well, so it does not stay behind the alert.
    EXPECT_FALSE(detail->loadingView()->superview());
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "数据加载失败");
    EXPECT_EQ(alert->message(), "请检查您的设备是否已联网");
    // The page leaves after the alert's button is tapped; the time that follows lets the pop
    // finish before the top controller is read.
    alert->tapButtonAtIndex(0);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(TradeDetailControllerTest, AfterAHandOffTheStatusIsAskedForAgain) {
    auto detail = openByNumber("6200000000021");
    answer();
    EXPECT_EQ(rightButton(*detail), "付款");
    // Meanwhile the trade was paid and shipped elsewhere; the detail still shows it waiting.
    detail->trade()->setStatus("WAIT_SELLER_SEND_GOODS");
    // The sandbox still holds WAIT_BUYER_PAY. Moving the local copy to another status first makes
    // it visible that the later answer, and not the old value, brings the status, title and button
    // back.
    detail->setActionButton();
    // The notification just raises a flag. The request goes out when the page next appears, and
    // that also lowers the flag; here the appearance is called by hand, since the page is already
    // on top.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::ZMSorvanUtility::kTradesNeedReloadNotification);
    EXPECT_TRUE(detail->needsReload());
    detail->viewWillAppear(false);
    EXPECT_FALSE(detail->needsReload());
    answer();
    EXPECT_EQ(detail->trade()->status(), "WAIT_BUYER_PAY");
    EXPECT_EQ(detail->title(), *ZMTrade::titleForStatus("WAIT_BUYER_PAY"));
    EXPECT_EQ(rightButton(*detail), "付款");
    // The same status again changes nothing.
    detail->reloadTradeStatus();
    answer();
    EXPECT_EQ(rightButton(*detail), "付款");
}

}  // namespace
