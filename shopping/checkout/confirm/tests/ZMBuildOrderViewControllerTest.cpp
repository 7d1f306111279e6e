// The order confirmation against the sandbox: the sections of both answer formats, folds, the pickers a
// row opens and their answers, the check and the confirmation, a submission handed off, an order still
// being made, a build without address, and the other build failures.

#include "shopping/checkout/confirm/tests/BuildOrderScreenTest.h"

#include "shopping/account/addresses/ZMDeliveryAddressEditorController.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/ZMErrorResponse.h"
#include "core/ZMPrefsHelper.h"
#include "models/KGWBuildOrderRequest.h"
#include "models/KGWBuildOrderResult.h"
#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMCreateOrderResult.h"
#include "models/ZMCreateTradeData.h"
#include "models/ZMCreateTradeInfo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/URLImageView.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/DataPicker.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/navigation/SimpleWebBrowserController.h"

namespace {

using confirmtest::SectionDump;
using zm::ZMBuildOrderViewController;
using zm::ZMCreateTradeInfo;

// The sandbox's second buyer: no delivery address.
constexpr std::size_t kNewcomer = 1;
// Bought at once, this id answers the sandbox's scripted form: two shops, an item that cannot be bought and
// every kind of node.
constexpr const char* kScriptedOrderItem = "2000";

// Keeps the long factory call in one place: one piece of the item, with the optional ids left
// empty and no extra properties.
rt::Ref<ZMCreateTradeInfo> buyNow(const std::string& itemId) {
    return ZMCreateTradeInfo::initWithAuctionIdAndQuantityAndSelectedSkuIdAndServiceIdAndActivityIdAndtgKeyAndExtraProperty(
        itemId, 1, "", "", "", "", {});
}

// Loads of a model that ended.
class LoadCounter : public ui::ModelDelegate {
public:
    // Success and failure count alike, so a test can say how many loads ended whatever their
    // outcome. The tests hold the counter in a shared pointer for as long as they need the count.
    void modelDidFinishLoad(ui::Model&) override { ++ended; }
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError&) override { ++ended; }
    int ended = 0;
};

class ZMBuildOrderViewControllerTest : public confirmtest::BuildOrderScreenTest {
protected:
    // The titles come as the dump writes them, with the right title joined on. A shop section is
    // therefore found by its full text, such as "Tea House | 3件，¥76.00", and not by the shop's
    // name alone.
    static std::vector<std::string> titles(ZMBuildOrderViewController& screen) {
        std::vector<std::string> found;
        for (const auto& section : sections(screen))
            found.push_back(section.title);
        return found;
    }
    // The text has to match the dump exactly, including the plus sign of an open fold: "services"
    // and "services+" are different rows to this check.
    static bool hasRow(ZMBuildOrderViewController& screen, const std::string& text) { return rowOf(screen, text).has_value(); }
    // Types into the field of the input row, ending with the return key.
    void type(ZMBuildOrderViewController& screen, const std::string& row, const std::string& text) {
        auto cell = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellOf(screen, row));
        // A failed ASSERT returns from this helper only. The calling test goes on, so a later
        // failure there may be just a consequence of this one.
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(cell->textField()->becomeFirstResponder());
        ui::testing::typeText(*cell->textField(), text);
        ui::testing::pressReturn(*cell->textField());
        advance(1);
    }
    // Opens the date picker of the row and goes back: the field holds now.
    void pickDate(ZMBuildOrderViewController& screen, const std::string& row) {
        tapRow(screen, row);
        // Checked before the pop, because with no picker on top the pop would take the form itself
        // off the stack.
        ASSERT_TRUE(std::dynamic_pointer_cast<zm::ZMDateSelectorController>(cartTab->topViewController())) << row;
        cartTab->popViewControllerAnimated(false);
        advance(1);
    }
    void typeCheckCode(ZMBuildOrderViewController& screen, const std::string& code) {
        // The check code has a cell class and a dump text of its own, so the cast to the input
        // cell would give null here.
        auto cell = std::dynamic_pointer_cast<zm::ZMCheckCodeTableItemCell>(cellOf(screen, "checkcode"));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->textField()->becomeFirstResponder());
        ui::testing::typeText(*cell->textField(), code);
        ui::testing::pressReturn(*cell->textField());
        advance(1);
    }
};

TEST_F(ZMBuildOrderViewControllerTest, ANodeFormatOrderShowsItsSectionsInOrder) {
    // The bundle's placeholder and fold pictures, as the program has them.
    for (const char* picture : {"picture_holder_100x100.png", "un_expanded_icon.png"}) {
        // The pictures come from the source tree and go into the test's bundle before the form
        // opens, so they are there when the cells first ask for them.
        const auto bytes = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), std::string("resources/") + picture));
        ASSERT_TRUE(bytes) << picture;
        writeBundleFile(picture, *bytes);
    }
    auto screen = open(buyNow(kScriptedOrderItem));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "确认订单");
    const std::vector<SectionDump> expected{
        {"收货地址", {"address:30002"}},
        {"Tea House | 3件，¥76.00",
         {"item:Teapot 2002", "item:Teapot 2001", "services", "ZMSelectTableViewCell:配送方式",
          "ZMInputTableViewCell:给卖家留言"}},
        {"Ceramics Mall | 1件，¥43.00",
         // A cascade whose children apply together shows them.
         {"item:Mug 2071", "services", "ZMCheckboxTableViewCell:增值服务", "ZMRadioTableViewCell:发票类型",
          "ZMInputTableViewCell:发票抬头"}},
        {"失效宝贝", {"item:Charger 2093"}},
        // Without the payment app the secure-pay switch has no row.
        {"", {"ZMCheckButtonTableViewCell:找人代付"}},
        {"",
         {"ZMInputTableViewCell:手机号码", "ZMInputTableViewCell:确认手机号码", "ZMInputTableViewCell:充值张数",
          "ZMInputTableViewCell:送达时间", "ZMInputTableViewCell:送达日期", "ZMInputTableViewCell:上门时间",
          "ZMImageTableViewCell:活动", "ZMLinkTableViewCell:购买须知", "ZMButtonTableViewCell:同意协议"}},
        {"", {"checkcode"}},
    };
    EXPECT_EQ(sections(*screen), expected);
    // The sums leave the invalid item out: 3 + 1 = 4 pieces and 76.00 + 43.00 = 119.00. The
    // charger appears in its section but in neither figure.
    EXPECT_EQ(screen->quantityLabel()->text(), "4件");
    EXPECT_EQ(screen->totalPriceLabel()->text(), "¥119.00");
    EXPECT_TRUE(screen->confirmButton()->isEnabled());
    EXPECT_TRUE(screen->payBarButton()->isEnabled());
    // The bar's button, made while the form was loading, turned on with its item.
    auto pay = std::dynamic_pointer_cast<ui::Control>(cartTab->navigationBar()->rightItemView());
    ASSERT_TRUE(pay);
    EXPECT_TRUE(pay->isEnabled());
    // Headers: 30 points for a titled section, none for the others.
    auto& table = *screen->tableView();
    // Section 1 has a title and section 4 has none. Section 3 has a title without a right title,
    // and that is enough for a header view.
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 1), 30.0);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 4), 0.0);
    auto header = std::dynamic_pointer_cast<zm::ZMBuildOrderSectionHeaderView>(screen->tableViewViewForHeaderInSection(table, 1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->rightLabel()->text(), "3件，¥76.00");
    EXPECT_FALSE(screen->tableViewViewForHeaderInSection(table, 4));
    EXPECT_TRUE(screen->tableViewViewForHeaderInSection(table, 3));
    // The invalid item is covered; an input row is 64 high, every other form row 40.
    auto invalid = std::dynamic_pointer_cast<zm::ZMBuildOrderItemInfoItemCell>(cellOf(*screen, "item:Charger 2093"));
    ASSERT_TRUE(invalid);
    // The cover exists and is visible for an item that cannot be bought, and its price is left
    // blank.
    ASSERT_TRUE(invalid->coverView());
    EXPECT_FALSE(invalid->coverView()->isHidden());
    EXPECT_EQ(invalid->priceLabel()->text(), "");
    // An item without a picture shows the bundle's placeholder; an item with services its fold arrow.
    auto unpictured = std::dynamic_pointer_cast<zm::ZMBuildOrderItemInfoItemCell>(cellOf(*screen, "item:Teapot 2001"));
    ASSERT_TRUE(unpictured);
    EXPECT_TRUE(unpictured->picture()->displayedImage());
    EXPECT_FALSE(unpictured->arrow()->isHidden());
    EXPECT_TRUE(unpictured->arrow()->image());
    // The rectangle is asked of the table by index path, so this checks the height the table
    // really uses and not just the one the item reports.
    EXPECT_EQ(table.rectForRowAtIndexPath(*rowOf(*screen, "ZMInputTableViewCell:手机号码")).height(), 64);
    EXPECT_EQ(table.rectForRowAtIndexPath(*rowOf(*screen, "ZMLinkTableViewCell:购买须知")).height(), 40);
    screenshotDecodes("confirm-node-format");
}

TEST_F(ZMBuildOrderViewControllerTest, AnOldFormatOrderShowsItsShopSectionAndChoosesPostage) {
    auto screen = open(buyNow("2003"));
    ASSERT_TRUE(screen);
    // Here the check code is a row of the shop's section, while the node format gives it a section
    // of its own. The title also carries no count or sum.
    const std::vector<SectionDump> expected{
        {"收货地址", {"address:88001"}},
        {"店铺：teahouse",
         {"item:Teapot 2003 \"Classic\"", "postage:快递 10.00元", "ZMCheckButtonTableViewCell:店铺优惠券5元",
          "ZMCheckButtonTableViewCell:积分抵扣", "ZMInputTableViewCell:给卖家留言", "checkcode"}},
    };
    EXPECT_EQ(sections(*screen), expected);
    EXPECT_TRUE(screen->confirmButton()->isEnabled());
    auto item = std::dynamic_pointer_cast<zm::ZMBuildOrderItemInfoItemCell>(cellOf(*screen, "item:Teapot 2003 \"Classic\""));
    ASSERT_TRUE(item);
    // The former price struck through; the price and the quantity 14 points lower than without.
    EXPECT_EQ(item->deletedPriceLabel()->text(), "¥62.00");
    EXPECT_EQ(item->priceLabel()->text(), "¥55.00");
    // Without a former price the two labels would sit at 10 and 24. The shift of 14 puts them at
    // 24 and 38 and makes room for the struck-through price.
    EXPECT_EQ(item->priceLabel()->frame().y(), 24);
    EXPECT_EQ(item->quantityLabel()->frame().y(), 38);
    auto postage = cellOf(*screen, "postage:快递 10.00元");
    ASSERT_TRUE(postage);
    // The detail text joins the postage's name and its fee with a colon. The amount shows twice
    // because the name from the server already contains it.
    EXPECT_EQ(postage->detailTextLabel()->text(), "快递 10.00元:10.00元");

    tapRow(*screen, "postage:快递 10.00元");
    auto selector = std::dynamic_pointer_cast<zm::MultipleValueSelectorController>(cartTab->topViewController());
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->title(), "运送方式选择");
    // The selector opens on the postage in force, the first one, so the tap on row 1 is a real
    // change.
    EXPECT_EQ(selector->selectedRowIndexPath(), (ui::IndexPath{0, 0}));
    selector->tableView().userSelectRowAtIndexPath({0, 1});
    advance(1);
    // Choosing a row closes the selector by itself; there is no separate button to confirm the
    // choice.
    EXPECT_EQ(cartTab->topViewController(), screen);
    EXPECT_TRUE(hasRow(*screen, "postage:平邮 6.00元"));

    // Choosing the address already chosen changes nothing in this format.
    const std::string before = screen->buildOrderModel()->buildOrderRequest()->data()["deliveryId"].stringValue();
    // Calls the form the way the address chooser does after a tap, with the address wrapped as an
    // object value. The address is the one already selected, so no build may be running afterwards
    // and the request keeps its delivery id.
    screen->selectAddressFinished(fnd::Value::object(screen->buildOrderModel()->selectedAddressAndPostage()->address()));
    runUntilIdle();
    EXPECT_FALSE(screen->buildOrderModel()->isLoading());
    EXPECT_EQ(screen->buildOrderModel()->buildOrderRequest()->data()["deliveryId"].stringValue(), before);
}

TEST_F(ZMBuildOrderViewControllerTest, FoldsOpenOnATapSurviveEditsAndCloseForANewAnswer) {
    auto screen = open(buyNow(kScriptedOrderItem));
    ASSERT_TRUE(screen);
    // An item without services ignores its taps and shows no arrow.
    auto plain = std::dynamic_pointer_cast<zm::ZMBuildOrderItemInfoItemCell>(cellOf(*screen, "item:Teapot 2002"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->arrow()->isHidden());
    // The arrow is hidden and could not be tapped, so the handler is called directly. The data
    // source's list of open items has to stay empty.
    plain->expandButtonClicked();
    EXPECT_TRUE(screen->buildOrderDataSource()->itemInfoShowingArray.empty());

    auto title = std::dynamic_pointer_cast<zm::ZMOrderExtInfoTitleItemCell>(cellOf(*screen, "services"));
    ASSERT_TRUE(title);
    ui::testing::tap(*title->expandButton());
    advance(1);
    // The opened row comes right below the services title and the rest move down, from five rows
    // to six. The plus sign marks the title as open.
    EXPECT_EQ(sections(*screen)[1].rows,
              (std::vector<std::string>{"item:Teapot 2002", "item:Teapot 2001", "services+",
                                        "ZMCheckButtonTableViewCell:运费险", "ZMSelectTableViewCell:配送方式",
                                        "ZMInputTableViewCell:给卖家留言"}));
    auto gift = std::dynamic_pointer_cast<zm::ZMBuildOrderItemInfoItemCell>(cellOf(*screen, "item:Teapot 2001"));
    ASSERT_TRUE(gift);
    EXPECT_FALSE(gift->arrow()->isHidden());
    gift->expandButtonClicked();
    advance(1);
    // The two folds are independent. The item's two labels come directly under the item while the
    // services stay open, which makes eight rows.
    EXPECT_EQ(sections(*screen)[1].rows,
              (std::vector<std::string>{"item:Teapot 2002", "item:Teapot 2001+", "ZMLabelTableViewCell:赠品",
                                        "ZMLabelTableViewCell:包邮", "services+", "ZMCheckButtonTableViewCell:运费险",
                                        "ZMSelectTableViewCell:配送方式", "ZMInputTableViewCell:给卖家留言"}));
    // A label with description lines leads to them; one without ignores the tap.
    tapRow(*screen, "ZMLabelTableViewCell:包邮");
    // Still on the form: this label has no lines to show, so the tap pushed nothing.
    EXPECT_EQ(cartTab->topViewController(), screen);
    tapRow(*screen, "ZMLabelTableViewCell:赠品");
    auto lines = std::dynamic_pointer_cast<zm::MultipleValueSelectorController>(cartTab->topViewController());
    ASSERT_TRUE(lines);
    // The selector is used here as a plain list, and its data is the label's description lines in
    // their order.
    EXPECT_EQ(lines->data, fnd::Value::array({"茶杯一只", "杯垫两片"}));
    EXPECT_EQ(lines->numberOfRow, 0);
    cartTab->popViewControllerAnimated(false);
    advance(1);

    // An edit rebuilds the rows and keeps the folds; the second group has no services of its own.
    screen->refresh();
    // Eight rows as before: two items, two labels, the services title with its one service, the
    // delivery choice and the message.
    EXPECT_EQ(sections(*screen)[1].rows.size(), 8u);
    EXPECT_TRUE(hasRow(*screen, "services+"));
    screenshotDecodes("confirm-folds-open");
    // A tap on the title row of an open order folds it again.
    tapRow(*screen, "services+");
    // Only the service row goes. The item's labels stay, since folding the order does not touch
    // the item's fold.
    EXPECT_EQ(sections(*screen)[1].rows.size(), 7u);

    // A new answer starts folded.
    screen->reloadForm();
    answer();
    // Both folds were possible and one was still open. The new answer brings new objects, so the
    // rows are back to the five of a freshly opened form.
    EXPECT_EQ(sections(*screen)[1].rows,
              (std::vector<std::string>{"item:Teapot 2002", "item:Teapot 2001", "services", "ZMSelectTableViewCell:配送方式",
                                        "ZMInputTableViewCell:给卖家留言"}));
}

TEST_F(ZMBuildOrderViewControllerTest, ChoicesPickedInTheirPickersShowInTheirRows) {
    auto screen = open(buyNow(kScriptedOrderItem));
    ASSERT_TRUE(screen);
    // A select opens the selector with its choices; the chosen one replaces the current.
    tapRow(*screen, "ZMSelectTableViewCell:配送方式");
    auto select = std::dynamic_pointer_cast<zm::MultipleValueSelectorController>(cartTab->topViewController());
    ASSERT_TRUE(select);
    // Each line is the name, two spaces and the price. A choice without a price shows its name
    // alone, as the last one does.
    EXPECT_EQ(select->data, fnd::Value::array({"快递  ¥10.00", "EMS  ¥20.00", "平邮"}));
    EXPECT_EQ(select->selectedRowIndexPath(), (ui::IndexPath{0, 0}));
    select->tableView().userSelectRowAtIndexPath({0, 1});
    advance(1);
    EXPECT_EQ(cartTab->topViewController(), screen);
    auto selectCell = cellOf(*screen, "ZMSelectTableViewCell:配送方式");
    ASSERT_TRUE(selectCell);
    EXPECT_EQ(selectCell->detailTextLabel()->text(), "EMS  ¥20.00");
    // EMS costs 10.00 more than the first choice, so the shop goes from 76.00 to 86.00 and the
    // total from 119.00 to 129.00. The other shop's 43.00 is unchanged.
    EXPECT_EQ(sections(*screen)[1].title, "Tea House | 3件，¥86.00");
    EXPECT_EQ(screen->totalPriceLabel()->text(), "¥129.00");

    // A checkbox: ticks in the order given, a group acting as one choice, the disabled one refused.
    tapRow(*screen, "ZMCheckboxTableViewCell:增值服务");
    auto multi = std::dynamic_pointer_cast<zm::MultipleValueMultiSelectorController>(cartTab->topViewController());
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->selectedRows(), (std::vector<ui::IndexPath>{{0, 1}}));
    auto& table = multi->tableView();
    // Row 1 is ticked from the start and row 0 is added after it. Rows 2 and 3 belong to one
    // group, so the tick on 3 replaces the one on 2. Row 4 is disabled and refuses its tap. That
    // leaves 1, 0, 3, in the order ticked and not in row order.
    for (std::size_t row : {0u, 2u, 3u, 4u})
        table.userSelectRowAtIndexPath({0, row});
    EXPECT_EQ(multi->selectedRows(), (std::vector<ui::IndexPath>{{0, 1}, {0, 0}, {0, 3}}));
    EXPECT_FALSE(table.cellForRowAtIndexPath({0, 4})->isUserInteractionEnabled());
    screenshotDecodes("confirm-checkbox-picker");
    // Going back is enough to keep the ticks; the picker needs no confirming step.
    cartTab->popViewControllerAnimated(false);
    advance(1);
    auto box = cellOf(*screen, "ZMCheckboxTableViewCell:增值服务");
    ASSERT_TRUE(box);
    // The names are joined with commas in the order of the ticks: row 1, then row 0, then row 3.
    EXPECT_EQ(box->detailTextLabel()->text(), "延长保修  ¥8.00,礼品包装  ¥5.00,礼盒包装  ¥3.00");

    // A radio picked the same way.
    tapRow(*screen, "ZMRadioTableViewCell:发票类型");
    auto radio = std::dynamic_pointer_cast<zm::MultipleValueSelectorController>(cartTab->topViewController());
    ASSERT_TRUE(radio);
    radio->tableView().userSelectRowAtIndexPath({0, 1});
    advance(1);
    auto radioCell = cellOf(*screen, "ZMRadioTableViewCell:发票类型");
    ASSERT_TRUE(radioCell);
    EXPECT_EQ(radioCell->detailTextLabel()->text(), "单位");

    // A date input: the field is closed, the row opens the picker of its format, which fills it with now.
    auto dayCell = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellOf(*screen, "ZMInputTableViewCell:送达日期"));
    ASSERT_TRUE(dayCell);
    // With the field closed, a tap on the row leads to the picker and cannot bring up the
    // keyboard.
    EXPECT_FALSE(dayCell->textField()->isEnabled());
    EXPECT_EQ(dayCell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    tapRow(*screen, "ZMInputTableViewCell:送达日期");
    auto date = std::dynamic_pointer_cast<zm::ZMDateSelectorController>(cartTab->topViewController());
    ASSERT_TRUE(date);
    EXPECT_EQ(date->type(), zm::ZMDateSelectorController::DateOnly);
    // The date can be written out because now comes from the test's clock and not from the
    // machine's.
    EXPECT_EQ(date->inputObject()->value(), "2012-06-11");
    cartTab->popViewControllerAnimated(false);
    advance(1);
    EXPECT_EQ(std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellOf(*screen, "ZMInputTableViewCell:送达日期"))
                  ->textField()->text(),
              "2012-06-11");

    // A link opens the browser.
    tapRow(*screen, "ZMLinkTableViewCell:购买须知");
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::SimpleWebBrowserController>(cartTab->topViewController()));
    cartTab->popViewControllerAnimated(false);
    advance(1);
    // A button row does nothing.
    tapRow(*screen, "ZMButtonTableViewCell:同意协议");
    EXPECT_EQ(cartTab->topViewController(), screen);
}

TEST_F(ZMBuildOrderViewControllerTest, ACascadeTakesTheChildItsSheetShowsOnDoneAndOnCancel) {
    auto screen = open(buyNow(kScriptedOrderItem));
    ASSERT_TRUE(screen);
    // Make the invoice a choice between alternatives: one child a cascade of its own.
    auto result = screen->buildOrderModel()->buildOrderResult();
    // The second shop's second node is the invoice cascade. It is changed in the built result
    // itself, so no other scripted answer is needed.
    auto cascade = std::dynamic_pointer_cast<zm::ZMCreateTradeNodeTypeCascade>(result->tradeGroup()[1]->extInfo()[1]);
    ASSERT_TRUE(cascade && cascade->nextMeta());
    auto nested = zm::ZMCreateTradeNodeType::nodeWithJSON(fnd::Json::read(
        R"({"type": "cascade", "key": "vat", "name": "增值税发票", "nextMeta": [{"type": "input", "key": "taxNo", "name": "税号"}]})"));
    // This copies the list of children, so the cascade sees the addition only through setNextMeta.
    // A child that is itself a cascade is what turns the children into alternatives, as the check
    // below confirms.
    auto children = *cascade->nextMeta();
    children.push_back(nested);
    cascade->setNextMeta(children);
    ASSERT_TRUE(cascade->isIncompatible());
    // Editing the result does not touch the table. The refresh rebuilds the rows, and the cascade,
    // which showed its children in place, now gets a row of its own.
    screen->refresh();
    auto row = cellOf(*screen, "ZMCascadeTableViewCell:发票");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->detailTextLabel()->text(), "请选择");

    // The first pass chooses row 2 and presses done; the second moves to row 0 and cancels.
    // Starting the second pass with another child already chosen shows that cancelling also takes
    // what the wheel shows and does not restore the former choice.
    for (bool cancel : {false, true}) {
        tapRow(*screen, "ZMCascadeTableViewCell:发票");
        auto sheet = screen->pickerView();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->titles(), (std::vector<std::string>{"发票类型", "发票抬头", "增值税发票"}));
        // The wheel is moved without animation, so it already rests on the row when the button is
        // pressed on the next step.
        sheet->picker()->selectRowInComponent(cancel ? 0 : 2, 0, false);
        if (cancel)
            sheet->backButtonClicked();
        else
            sheet->doneButtonClicked();
        advance(1);
        EXPECT_EQ(cascade->selectedMeta(), cancel ? children[0] : nested) << cancel;
    }
    // After the second pass the invoice type is the chosen child, so its row is in the form. The
    // tax number belongs to the nested cascade, which is no longer chosen, and stays out.
    EXPECT_TRUE(hasRow(*screen, "ZMRadioTableViewCell:发票类型"));
    EXPECT_FALSE(hasRow(*screen, "ZMInputTableViewCell:税号"));
}

TEST_F(ZMBuildOrderViewControllerTest, TheSecurePayRowFollowsTheAppAndTheStoredChoice) {
    struct Case {
        bool installed;
        bool stored;
        bool shown;
        bool on;
    };
    // The stored choice counts only with the app installed: in the first case it is on, yet the
    // row is missing and the switch is off.
    for (const Case c : {Case{false, true, false, false}, Case{true, false, true, false}, Case{true, true, true, true}}) {
        // The scheme and the stored choice are set before the form opens, because the form takes
        // both into account when it is built.
        ui::Application::sharedApplication().setCanOpenScheme("sorvan", c.installed);
        zm::ZMPrefsHelper::setEnableSorvan(c.stored);
        auto screen = open(buyNow(kScriptedOrderItem));
        ASSERT_TRUE(screen);
        EXPECT_EQ(hasRow(*screen, "ZMCheckButtonTableViewCell:安全支付"), c.shown) << c.installed << c.stored;
        // The model has its switch even when no row shows it, so the state can be read in all
        // three cases.
        EXPECT_EQ(screen->buildOrderModel()->sorvanCheckButton()->selected(), c.on) << c.installed << c.stored;
        if (c.shown) {
            // A change is stored.
            auto cell = std::dynamic_pointer_cast<zm::ZMCheckButtonTableViewCell>(cellOf(*screen, "ZMCheckButtonTableViewCell:安全支付"));
            ASSERT_TRUE(cell);
            cell->switchButton()->setOn(!c.on);
            // The event is sent by hand after setOn, standing in for the shopper's tap. The
            // handler that stores the choice listens for this event.
            cell->switchButton()->sendActionsForControlEvents(ui::ControlEventValueChanged);
            EXPECT_EQ(zm::ZMPrefsHelper::enableSorvan(), !c.on);
        }
        // Takes the form off the stack, so the next case starts from the cart tab's root and
        // builds a new form with its own settings.
        cartTab->popToRootViewControllerAnimated(false);
        advance(1);
    }
}

TEST_F(ZMBuildOrderViewControllerTest, ConfirmingEndsTheEditingChecksAndAsksFirst) {
    auto screen = open(buyNow(kScriptedOrderItem));
    ASSERT_TRUE(screen);
    // The phone is required: the check refuses and nothing is sent.
    screen->confirmButtonClicked();
    // The message is the field's name followed by the fixed words for an empty required field.
    EXPECT_EQ(alertTitle(), "手机号码不能为空");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    EXPECT_FALSE(screen->orderSubmitModel()->isLoading());

    // Typing without pressing return: confirming ends the editing, so the typed value is checked.
    auto phone = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellOf(*screen, "ZMInputTableViewCell:手机号码"));
    ASSERT_TRUE(phone);
    ASSERT_TRUE(phone->textField()->becomeFirstResponder());
    ui::testing::typeText(*phone->textField(), "13800000009");
    auto again = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellOf(*screen, "ZMInputTableViewCell:确认手机号码"));
    ASSERT_TRUE(again);
    // Moving the focus to the second field ends the editing of the first, which stores the phone
    // number without a return key.
    ASSERT_TRUE(again->textField()->becomeFirstResponder());
    ui::testing::typeText(*again->textField(), "13800000009");
    // The edited row is kept above the keyboard.
    advance(1);
    // A null view converts to window coordinates, the ones the keyboard's frame is compared in.
    // The cell's bottom edge may touch the keyboard's top but not pass it.
    const gfx::Rect field = again->convertRectToView(again->bounds(), nullptr);
    EXPECT_LE(field.maxY(), ui::Keyboard::frame().y());
    screenshotDecodes("confirm-typing-phone");
    tapRow(*screen, "ZMInputTableViewCell:充值张数");
    auto count = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellOf(*screen, "ZMInputTableViewCell:充值张数"));
    // The tap was on the row and not on the field, so this checks that selecting an input row
    // hands the focus to its field.
    ASSERT_TRUE(count && count->textField()->isFirstResponder());
    ui::testing::typeText(*count->textField(), "2");
    auto title = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellOf(*screen, "ZMInputTableViewCell:发票抬头"));
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->textField()->becomeFirstResponder());
    ui::testing::typeText(*title->textField(), "沙盒公司");
    // The field being edited when confirming: the check code, typed last.
    pickDate(*screen, "ZMInputTableViewCell:送达时间");
    pickDate(*screen, "ZMInputTableViewCell:送达日期");
    // Typed after the date pickers, since each of them pushes and pops a screen. The field thus
    // still has the focus when the confirm button is pressed, which is the case under test.
    auto code = std::dynamic_pointer_cast<zm::ZMCheckCodeTableItemCell>(cellOf(*screen, "checkcode"));
    ASSERT_TRUE(code);
    ASSERT_TRUE(code->textField()->becomeFirstResponder());
    ui::testing::typeText(*code->textField(), "7352");
    screen->confirmButtonClicked();
    advance(1);
    EXPECT_FALSE(ui::Keyboard::isVisible());
    // The check code is kept on the build result, not in a form node, and ending the editing is
    // what put it there.
    EXPECT_EQ(screen->buildOrderModel()->buildOrderResult()->checkCodeValue(), "7352");
    // Reaching the question means that every check passed. The order would be sent only from its
    // confirming button, so after cancelling the submit model is idle.
    ASSERT_EQ(alertTitle(), "确认订单");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "使用以上收货地址及物流方式。");
    EXPECT_TRUE(ui::testing::tapAlertButton("取消"));
    EXPECT_FALSE(screen->orderSubmitModel()->isLoading());
}

// A form from a broken server: a required field named with 3,000 characters. The check's alert carries the
// name cut short and is dismissed like any other; an answer priced past any real order fails the build.
TEST_F(ZMBuildOrderViewControllerTest, AnOverlongFieldNamesAlertIsDismissedAndAbsurdAmountsFailTheBuild) {
    auto screen = open(buyNow("2001"));
    ASSERT_TRUE(screen);
    // Hides the fixture's answer() within this test. It hands the model a finished request holding
    // the given realData, so any content can be tried without the sandbox having to serve it.
    const auto answer = [&](const std::string& realData) {
        auto request = zm::KGWBuildOrderRequest::create();
        request->setResponseJSON(fnd::Value::dictionary({{"iType", "1"}, {"realData", fnd::Json::read(realData)}}));
        screen->buildOrderModel()->requestDidFinishLoad(request);
        advance(1);
    };
    answer(R"({"extInfo": [{"type": "input", "key": "memo", "name": ")" + std::string(3000, 'N') +
           R"(", "validator": [{"type": "requiredValid", "required": "true"}]}]})");
    screen->confirmButtonClicked();
    advance(1);
    // The name is cut to its first 40 characters and an ellipsis, and the fixed words follow
    // uncut, so the alert still says what is wrong.
    ASSERT_EQ(alertTitle(), std::string(40, 'N') + "…不能为空");
    screenshotDecodes("confirm-overlong-name");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    advance(1);
    EXPECT_FALSE(ui::testing::currentAlert());

    // The JSON is well formed and has the usual shape; only the price is out of bounds, with far
    // more digits than a 64-bit integer can hold. The failure therefore comes from the amount, and
    // it shows as the same alert as any failed build.
    answer(R"({"tradeGroup": [{"groupId": "1", "orderGroup": [{"orderId": "o", "itemCell": [{"quantity": "1",
        "tPrice": "-10000000000000000109790636294404554"}]}]}]})");
    ASSERT_EQ(alertTitle(), "数据加载失败");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
}

TEST_F(ZMBuildOrderViewControllerTest, ARowTheKeyboardWillCoverKeepsTheFocusAndComesAboveTheKeys) {
    auto screen = open(buyNow(kScriptedOrderItem));
    ASSERT_TRUE(screen);
    auto& table = *screen->tableView();
    // The row is the table's last visible one, where the keys will come.
    const auto path = rowOf(*screen, "ZMInputTableViewCell:确认手机号码");
    ASSERT_TRUE(path);
    // Bottom scrolling puts the row at the lower edge, the part the keyboard will cover. The
    // layout pass then makes its cell, which the next check relies on.
    table.scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Bottom, false);
    table.layoutIfNeeded();
    ASSERT_TRUE(table.cellForRowAtIndexPath(*path));
    table.userSelectRowAtIndexPath(*path);
    advance(1);
    table.layoutIfNeeded();
    ASSERT_TRUE(ui::Keyboard::isVisible());
    // The cell is fetched again by its index path, because the table has moved for the keyboard
    // and a cell held from before might no longer be the one showing the row.
    auto cell = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(table.cellForRowAtIndexPath(*path));
    ASSERT_TRUE(cell);
    // Moving the row into view must not cost the field its focus, or the keyboard would close
    // again at once. The typing below shows that the keys still reach this field.
    EXPECT_TRUE(cell->textField()->isFirstResponder());
    const gfx::Rect row = cell->convertRectToView(cell->bounds(), nullptr);
    EXPECT_LE(row.maxY(), ui::Keyboard::frame().y());
    ui::testing::typeText(*cell->textField(), "13800000009");
    EXPECT_EQ(cell->textField()->text(), "13800000009");
}

TEST_F(ZMBuildOrderViewControllerTest, AnOrderBeingMadeIsObtainedOnceAfterTheServersWait) {
    auto screen = open(buyNow("2003"));
    ASSERT_TRUE(screen);
    int recounts = 0;
    // The observer is registered under this owner. It is declared after the counter that the
    // callback writes to, so it is destroyed first.
    auto owner = std::make_shared<int>(0);
    fnd::NotificationCenter::defaultCenter().addObserver(owner, ZMBuildOrderViewController::kCartBadgeNotification, nullptr,
                                                         [&](const fnd::Notification&) { ++recounts; });
    // The old form is marked as slow by the sandbox: its submission answers CREATE_ORDER_ING with "1.5".
    typeCheckCode(*screen, "7352");
    screen->confirmButtonClicked();
    ASSERT_EQ(alertTitle(), "确认订单");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    // Having a superview is how these checks tell that the loading view is showing. It has to stay
    // from here through the wait until the order is obtained.
    EXPECT_TRUE(screen->dataLoadingView()->superview());
    auto obtains = std::make_shared<LoadCounter>();
    screen->obtainOrderModel()->addDelegate(obtains);
    // The submission's answer (read on failure too) starts the wait.
    ASSERT_TRUE(runUntil([&] { return screen->orderSubmitModel()->createOrderResult() != nullptr; }));
    runUntilIdle();
    // An order still being made is not reported as a failed purchase: there is no alert, and the
    // form goes on waiting.
    EXPECT_EQ(alertTitle(), "");
    EXPECT_TRUE(screen->dataLoadingView()->superview());
    // The two steps lie on either side of the server's 1.5 seconds: after 1.4 no request exists
    // yet, and after 1.6 it does.
    advance(1.4);
    EXPECT_FALSE(screen->obtainOrderModel()->obtainRequest());
    advance(0.2);
    ASSERT_TRUE(screen->obtainOrderModel()->obtainRequest());
    // The key from the submission's answer ties the later request to this order.
    EXPECT_EQ(screen->obtainOrderModel()->orderKey(), screen->orderSubmitModel()->createOrderResult()->orderKey());
    answer();
    // The obtained order goes to the cashier on the account tab; the badge is recounted.
    EXPECT_FALSE(screen->dataLoadingView()->superview());
    EXPECT_EQ(tabs->selectedViewController(), accountTab);
    // The tab's root and the cashier pushed on it.
    EXPECT_EQ(accountTab->viewControllers().size(), 2u);
    EXPECT_EQ(recounts, 1);
    // One load ended, so the order was asked for once and not repeatedly.
    EXPECT_EQ(obtains->ended, 1);

    // A second wait that fails ends with the alert, and nothing more is sent.
    screen->obtainOrderModel()->setOrderKey("unknown");
    // The delegate method is called directly with a bare error and no response, so the obtain
    // failure must find its title without any text from the server.
    screen->modelDidFailLoadWithError(*screen->obtainOrderModel(), ui::ModelError{fnd::makeError("t", 0, ""), nullptr});
    EXPECT_EQ(alertTitle(), ZMBuildOrderViewController::kObtainFailedTitle);
}

TEST_F(ZMBuildOrderViewControllerTest, SubmissionFailuresAlertAndKeepTheForm) {
    auto screen = open(buyNow("2003"));
    ASSERT_TRUE(screen);
    struct Case {
        std::string msg;
        std::string shown;
    };
    // The network layer's own message is replaced by words for the shopper, while a message from
    // the server, such as one about stock, is shown as it came.
    for (const Case& c : {Case{"HTTPRequest failed", "网络连接失败，请稍后再试"}, Case{"库存不足", "库存不足"}}) {
        auto response = zm::ZMErrorResponse::modelWithJSON(fnd::Value::dictionary({{"msg", c.msg}}));
        // The failure is handed to the form directly, so no order has to be submitted. The error
        // itself carries an empty text; what the alert shows comes from the response.
        screen->modelDidFailLoadWithError(*screen->orderSubmitModel(), ui::ModelError{fnd::makeError("t", 0, ""), response});
        EXPECT_EQ(alertTitle(), "购买失败");
        EXPECT_EQ(ui::testing::currentAlert()->message(), c.shown);
        EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
        // Dismissing the alert leaves the form in place, and the second pass shows that the same
        // form can report a failure again.
        EXPECT_EQ(cartTab->topViewController(), screen);
    }
}

TEST_F(ZMBuildOrderViewControllerTest, WithoutAddressTheEditorIsOfferedAndASavedAddressRebuilds) {
    // The second account has no address, so the build itself is refused and the form opens with an
    // alert over an error status.
    auto screen = open(ZMCreateTradeInfo::initWithCartIds("81001"), kNewcomer);
    ASSERT_TRUE(screen);
    ASSERT_EQ(alertTitle(), "提示");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "请先添加收货地址");
    EXPECT_EQ(screen->statusTitle(), "出错了");
    EXPECT_FALSE(screen->confirmButton()->isEnabled());
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    advance(1);
    auto editor = std::dynamic_pointer_cast<zm::ZMDeliveryAddressEditorController>(cartTab->topViewController());
    ASSERT_TRUE(editor);
    // The editor's save answer: the editor goes and the form is built again (still without address here).
    auto builds = std::make_shared<LoadCounter>();
    // Added only now, so the first build is not counted and the expected single load is the
    // rebuild.
    screen->buildOrderModel()->addDelegate(builds);
    // The editor reports back by selector name. The string has to match the form's registered name
    // letter by letter, including its spelling.
    screen->performSelector("addAddressSuccessed");
    advance(1);
    EXPECT_EQ(cartTab->topViewController(), screen);
    answer();
    // One rebuild ended, and since the account still has no address it brings the same alert back.
    EXPECT_EQ(builds->ended, 1);
    EXPECT_EQ(alertTitle(), "提示");

    // "取消" leaves the page.
    EXPECT_TRUE(ui::testing::tapAlertButton("取消"));
    advance(1);
    // The form is gone from the top of the stack, unlike after the confirming button, which pushed
    // the editor above it.
    EXPECT_NE(cartTab->topViewController(), screen);
}

TEST_F(ZMBuildOrderViewControllerTest, AnOrderOfInvalidItemsOnlyCanBeNeitherConfirmedNorPaid) {
    // The answer lists the invalid item and no trade group.
    auto screen = open(ZMCreateTradeInfo::initWithCartIds("81005"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->buildOrderModel()->buildOrderResult());
    EXPECT_TRUE(screen->buildOrderModel()->buildOrderResult()->tradeGroup().empty());
    const auto shown = titles(*screen);
    // The section is searched for by title and not by position, since the test is about its
    // presence only.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "失效宝贝"), shown.end());
    // The answer itself arrived, so the buttons are off because nothing in it can be bought and
    // not because the build failed. Both ways to submit have to be closed.
    EXPECT_FALSE(screen->confirmButton()->isEnabled());
    EXPECT_FALSE(screen->payBarButton()->isEnabled());
}

TEST_F(ZMBuildOrderViewControllerTest, OtherBuildFailuresAlertAndGoBack) {
    // One of the two cart ids is not in the sandbox's cart. That fails the whole build; the form
    // does not open with the other item alone.
    auto screen = open(ZMCreateTradeInfo::initWithCartIds("81001,99999"));
    ASSERT_TRUE(screen);
    ASSERT_EQ(alertTitle(), "数据加载失败");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "购物车中没有这件宝贝");
    screenshotDecodes("confirm-build-failed");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    advance(1);
    // Here the confirming button leaves the page. Only the missing address has something to offer
    // in its place.
    EXPECT_NE(cartTab->topViewController(), screen);
}

TEST_F(ZMBuildOrderViewControllerTest, TheAddressRowOpensTheChooserAndAnotherAddressRebuilds) {
    auto screen = open(ZMCreateTradeInfo::initWithCartIds("81001,81003"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(sections(*screen)[0].rows, std::vector<std::string>{"address:30002"});
    tapRow(*screen, "address:30002");
    auto chooser = std::dynamic_pointer_cast<zm::ZMAddressSelectViewController>(cartTab->topViewController());
    ASSERT_TRUE(chooser);
    // The colon means that the chooser calls the form back with one argument, the chosen address.
    EXPECT_EQ(chooser->selectAddressSelector(), "selectAddressFinished:");
    // The chooser requests its list when it opens, so its rows exist only after this answer.
    answer();
    EXPECT_EQ(chooser->title(), "收货地址选择");
    ASSERT_EQ(chooser->addressDataSource()->addressList().size(), 3u);
    // The address in use, 30002, is the second in the list, so the tick is on row 1 and row 0 has
    // none.
    EXPECT_EQ(chooser->tableView().cellForRowAtIndexPath({0, 1})->accessoryType(),
              ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(chooser->tableView().cellForRowAtIndexPath({0, 0})->accessoryType(), ui::TableViewCellAccessoryType::None);
    screenshotDecodes("confirm-address-chooser");
    // Row 2 is address 30003. Choosing it closes the chooser and, unlike choosing the current
    // address again, sends a new build request.
    chooser->tableView().userSelectRowAtIndexPath({0, 2});
    advance(1);
    EXPECT_EQ(cartTab->topViewController(), screen);
    // The form still shows the former address until the rebuild's answer is in, so the sections
    // are read after it.
    answer();
    EXPECT_EQ(sections(*screen)[0].rows, std::vector<std::string>{"address:30003"});
    // The new id has to be in the request too: the address row alone would not prove that the
    // server built the order for it.
    EXPECT_EQ(screen->buildOrderModel()->buildOrderRequest()->data()["deliveryId"], fnd::Value("30003"));
}

}  // namespace
