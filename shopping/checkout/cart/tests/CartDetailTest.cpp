// The line editor against the sandbox: quantity rules and texts, typing, stepping across groups, the
// after-sale labels, and delete and move handed back to the cart tab.

#include "shopping/checkout/cart/tests/CartScreenTestSupport.h"

#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartBagRequests.h"
#include "shopping/checkout/cart/ZMCartDetailViewController.h"

#include "shell/common/ActivityHUD.h"

#include "platform/foundation/Json.h"

namespace {

using namespace carttest;
using zm::ZMCartDetailViewController;

// Editors are opened through the real cart tab, so they work on the same line objects and list as
// the tab. open returns null when the top screen is no editor, hence the ASSERT after each call
// that uses the result.
class CartDetailTest : public CartScreenTest {
protected:
    // Opens the editor of the line at that row from the cart tab.
    rt::Ref<ZMCartDetailViewController> open(std::size_t section, std::size_t row) {
        showCart();
        // The list has to be loaded before a row can be tapped. These are table rows, not list
        // indexes: {0, 1} is 82001 and {1, 2} is 82004, but {2, 0} is 82005, so a section may have
        // a row ahead of its lines.
        cart->tableView()->userSelectRowAtIndexPath({section, row});
        settle();
        auto editor = std::dynamic_pointer_cast<ZMCartDetailViewController>(cartStack->viewControllers().back());
        EXPECT_TRUE(editor);
        return editor;
    }
    void tapFooter(const rt::Ref<ZMCartDetailViewController>& editor, int tag) {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        auto button = editor->tableView()->tableFooterView()->viewWithTag(tag);
        ASSERT_TRUE(button);
        ui::testing::tap(*button);
    }
    // True only while a request is under way, so ask before settle(). The model is null until a
    // first change gets past the editor's checks, and it stays afterwards.
    bool sends(const rt::Ref<ZMCartDetailViewController>& editor) {
        return editor->updateModel() && editor->updateModel()->isLoading();
    }
    static std::string shownLine(const rt::Ref<ZMCartDetailViewController>& editor) { return editor->item()->cartId(); }
    std::vector<std::string> cartIds() const {
        std::vector<std::string> ids;
        // Only valid groups are walked, in list order, so invalid lines never appear in the
        // result.
        for (const auto& group : cart->cartModel()->cartBagList()->validGroupList())
            for (const auto& line : group->ItemList())
                ids.push_back(line->cartId());
        return ids;
    }
    // Button 0 is previous and button 1 is next, the same numbers that listTypeChanged takes.
    std::pair<bool, bool> previousAndNext(const rt::Ref<ZMCartDetailViewController>& editor) {
        const auto& buttons = editor->segmentControl()->buttons();
        return {buttons[0]->isEnabled(), buttons[1]->isEnabled()};
    }
};

TEST_F(CartDetailTest, QuantityChangesFollowTheRulesAndReachTheCartsList) {
    auto editor = open(0, 2);  // 82002, one unit
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "宝贝详情");
    EXPECT_EQ(editor->numField()->text(), "1");
    tapFooter(editor, ZMCartDetailViewController::kDecreaseTag);
    EXPECT_FALSE(editor->updateModel());  // one unit: nothing

    tapFooter(editor, ZMCartDetailViewController::kIncreaseTag);
    settle();
    // The message is still up once the answer has arrived and goes 0.3 seconds later. The editor
    // keeps the view object, so its removal shows in the superview.
    ASSERT_TRUE(editor->loadingView());
    EXPECT_EQ(editor->loadingView()->textLabel()->text(), "更新成功");
    ui::testing::advance(0.3);
    EXPECT_FALSE(editor->loadingView()->superview());
    EXPECT_EQ(editor->numField()->text(), "2");
    EXPECT_EQ(editor->item()->quantity(), 2u);
    // The cart tab's own list has the quantity and the group's new prices (five units: still 8 per cent off).
    const auto& group = cart->cartModel()->cartBagList()->validGroupList()[0];
    // Index 1 is the line opened as row 2. With the 3 units of 82001 the group now has 3 + 2 = 5.
    EXPECT_EQ(group->ItemList()[1]->quantity(), 2u);
    EXPECT_EQ(group->ItemList()[1]->price()->tprice(), "84.80");

    // A line at its stock and a line without a stock figure refuse more with "库存不足".
    editor->listTypeChanged(0);
    EXPECT_EQ(shownLine(editor), "82001");
    tapFooter(editor, ZMCartDetailViewController::kIncreaseTag);
    EXPECT_EQ(alertText(), "提示 / 库存不足");
    // The model is left over from the accepted change above, so a null check would not do; what
    // counts is that it is not loading.
    EXPECT_FALSE(sends(editor));
    closeAlerts();
    // An empty figure refuses any count tried here, even 1, which is fewer than the 3 units the
    // line has.
    editor->item()->itemHiddenPart()->setMaxQuantity("");
    editor->updateCartItemCount(1);
    EXPECT_EQ(alertText(), "提示 / 库存不足");
    closeAlerts();

    // The service refuses: the quantity stays.
    editor->item()->itemHiddenPart()->setMaxQuantity("9");
    // With the local figure at 9, a count of 4 passes the editor's own check and reaches the
    // service. Its refusal must leave the old 3 in the field.
    editor->updateCartItemCount(4);
    settle();
    EXPECT_EQ(editor->loadingView()->textLabel()->text(), "更新数量失败");
    EXPECT_EQ(editor->numField()->text(), "3");
}

TEST_F(CartDetailTest, TypingTakesDigitsOnlyAndSendsOnDone) {
    auto editor = open(2, 0);  // 82005, two units
    ASSERT_TRUE(editor);
    auto field = editor->numField();
    ASSERT_TRUE(field->becomeFirstResponder());
    // typeText returns how many characters the field took; the letter is turned away with an alert
    // and never enters the text.
    EXPECT_EQ(ui::testing::typeText(*field, "a"), 0u);
    EXPECT_EQ(alertText(), "提示 / 请输入数字");
    closeAlerts();

    // The field is emptied first because typing adds to what is there: a 2 typed after the present
    // 2 would make 22.
    field->setText("");
    ui::testing::typeText(*field, "2");
    ui::testing::pressReturn(*field);
    EXPECT_FALSE(editor->updateModel());  // the current quantity: nothing sent

    ASSERT_TRUE(field->becomeFirstResponder());
    field->setText("");
    ui::testing::typeText(*field, "0");
    ui::testing::pressReturn(*field);
    // A zero is caught on return, not while typing, since it is a digit. The field then goes back
    // to the line's quantity of 2.
    EXPECT_EQ(alertText(), "提示 / 请输入大于0的整数");
    closeAlerts();
    EXPECT_EQ(field->text(), "2");

    ASSERT_TRUE(field->becomeFirstResponder());
    field->setText("");
    ui::testing::typeText(*field, "5");
    ui::testing::pressReturn(*field);
    settle();
    EXPECT_EQ(field->text(), "5");
    EXPECT_FALSE(field->isFirstResponder());
    // Sending also ends the typing, so the room made for the keys has to be gone again.
    EXPECT_EQ(editor->tableView()->contentInset(), gfx::EdgeInsets{});
}

TEST_F(CartDetailTest, TheTableMakesRoomAboveTheKeysWhileTyping) {
    // The two lines put the field at different heights, so the expected top inset is worked out
    // for each from where its field lies.
    for (const auto& [row, id] : {std::pair{std::size_t(1), "82001"}, std::pair{std::size_t(2), "82002"}}) {
        SCOPED_TRACE(id);
        auto editor = open(0, row);
        ASSERT_TRUE(editor);
        auto field = editor->numField();
        // Measured before the field becomes first responder, because the inset set then moves the
        // field.
        const double lower = field->convertRectToView(field->bounds(), nullptr).maxY();
        ASSERT_TRUE(field->becomeFirstResponder());
        const gfx::EdgeInsets inset = editor->tableView()->contentInset();
        // The table is pulled up just enough to bring the field's lower edge to 222: an edge at
        // 300 gives -78, one at 222 or above it on the screen gives 0.
        EXPECT_EQ(inset.top, lower > 222 ? -(lower - 222) : 0);
        EXPECT_EQ(inset.bottom, 100);
        // Dragging the table ends the typing.
        editor->scrollViewWillBeginDragging(*editor->tableView());
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_EQ(editor->tableView()->contentInset(), gfx::EdgeInsets{});
        // open() taps a row in the cart and takes the top of the stack, so the next round has to
        // start from the root.
        cartStack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(CartDetailTest, SteppingCrossesGroupsAndReusesTheAfterSaleLabels) {
    auto editor = open(0, 1);  // 82001: three add-ons
    ASSERT_TRUE(editor);
    // The first line of the first group has nothing before it, so only next is enabled.
    EXPECT_EQ(previousAndNext(editor), std::pair(false, true));
    const auto& table = editor->tableView();
    // The add-ons are the last row of the section. Its height of 80 for three entries and 40 for a
    // single one fits 20 an entry plus 20.
    const std::size_t afterSaleRow = table->numberOfRowsInSection(0) - 1;
    EXPECT_EQ(table->rectForRowAtIndexPath({0, afterSaleRow}).height(), 80);
    // The labels are filled when the row's cell is laid out, so the table needs a layout pass
    // before they are read, here and after each step that checks them.
    table->layoutIfNeeded();
    ASSERT_EQ(editor->afterSaleLabels().size(), 3u);
    EXPECT_EQ(editor->afterSaleLabels()[2]->text(), "礼盒包装¥2.00");
    EXPECT_EQ(editor->afterSaleLabels()[1]->frame().y(), 30);

    editor->listTypeChanged(1);
    EXPECT_EQ(shownLine(editor), "82002");
    editor->listTypeChanged(1);
    EXPECT_EQ(shownLine(editor), "82003");  // the first line of the next group
    editor->listTypeChanged(0);
    EXPECT_EQ(shownLine(editor), "82002");  // the last line of the group before
    // No segment stays selected after a step, so the control works like two push buttons and the
    // same side can be used again.
    EXPECT_EQ(editor->segmentControl()->selectedSegmentIndex(), -1);

    // An empty after-sale label: the row with one empty entry, 40 high, no price label.
    editor->listTypeChanged(1);
    editor->listTypeChanged(1);
    EXPECT_EQ(shownLine(editor), "82004");
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, table->numberOfRowsInSection(0) - 1}).height(), 40);
    // Labels made for earlier lines are kept, so each one left over from the three add-ons of
    // 82001 has to be emptied and hidden.
    for (const auto& label : editor->afterSaleLabels())
        EXPECT_TRUE(label->isHidden() && label->text().empty());

    editor->listTypeChanged(1);
    EXPECT_EQ(shownLine(editor), "82005");
    EXPECT_EQ(previousAndNext(editor), std::pair(true, true));
    // A line without add-ons has no add-on row at all, unlike 82004 with its empty entry.
    EXPECT_EQ(table->numberOfRowsInSection(0), 2u);  // the line and the quantity
    editor->listTypeChanged(1);
    EXPECT_EQ(shownLine(editor), "82007");
    EXPECT_EQ(previousAndNext(editor), std::pair(true, false));
    // The next button is disabled on the last line, so this calls the handler directly to reach
    // the wrap to the start.
    editor->listTypeChanged(1);
    EXPECT_EQ(shownLine(editor), "82001");  // after the last group: the first
}

TEST_F(CartDetailTest, DeleteAndMoveAreFinishedByTheCartTabAfterItsNextLoad) {
    auto editor = open(0, 2);  // 82002
    ASSERT_TRUE(editor);
    tapFooter(editor, ZMCartDetailViewController::kDeleteTag);
    EXPECT_EQ(alertText(), "提示 / 确认删除宝贝？");
    EXPECT_TRUE(ui::testing::tapAlertButton("确认"));
    ui::testing::advance(0.5);
    settle();
    EXPECT_EQ(cartStack->viewControllers().size(), 1u);
    // The editor is gone after the first settle, but the cart tab deletes only after its next
    // load, so a second round of answers is needed before the list is checked.
    settle();
    EXPECT_EQ(cartIds(), (std::vector<std::string>{"82001", "82003", "82004", "82005", "82007"}));

    // 82001 keeps the first group alive, so the section numbers have not shifted and 82004 is
    // still at {1, 2}. Unlike deleting, moving is not confirmed in an alert.
    editor = open(1, 2);  // 82004
    ASSERT_TRUE(editor);
    tapFooter(editor, ZMCartDetailViewController::kMoveTag);
    ui::testing::advance(0.5);
    settle();
    settle();
    EXPECT_EQ(cartIds(), (std::vector<std::string>{"82001", "82003", "82005", "82007"}));
}

TEST_F(CartDetailTest, OutsideTheCartTabChangesSendNothing) {
    // Only the fields the quantity rules read are given: one unit and a stock of 9, so the count
    // of 2 below is not stopped by the stock check.
    auto line = zm::ZMModel::modelWithJSON<zm::ZMCartBagListItem>(fnd::Json::read(
        R"({"itemDisplayPart": {"quantity": "1"}, "itemHiddenPart": {"cartId": "82002", "maxQuantity": "9"}})"));
    auto editor = ZMCartDetailViewController::initWithCartItem(line);
    accountStack->pushViewController(editor, false);
    tabs->setSelectedIndex(2);
    editor->updateCartItemCount(2);
    EXPECT_FALSE(editor->cartModel());
    // The model is created even here, and just not started, which is why it can be used without a
    // null check.
    EXPECT_FALSE(editor->updateModel()->isLoading());
    editor->moveItemToFavouritelist();
    // Nothing is sent, yet the editor still leaves the stack, and only the account tab's root
    // remains.
    EXPECT_EQ(accountStack->viewControllers().size(), 1u);
}

}  // namespace
