// The address book's screens against the sandbox: the list in the answer's order with the default checked,
// the empty book, the detail rows and buttons, set-as-default and delete from the detail, a swipe delete
// kept on refusal, and the editor's picker (preselection, cache, a city without districts, a late answer),
// its field checks and its save texts.

#include "shopping/account/addresses/AddressClasses.h"
#include "shopping/account/addresses/ZMDeliveryAddressEditorController.h"
#include "shopping/account/addresses/ZMDeliveryDetailViewController.h"
#include "shopping/account/addresses/ZMDeliveryViewController.h"
#include "shopping/testing/AccountScreenTest.h"

#include "shell/tabs/NamedScreens.h"

#include "models/ZMShippingAddress.h"
#include "shell/common/ActivityHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace {

using zm::ZMDeliveryAddressEditorController;
using zm::ZMDeliveryDetailViewController;
using zm::ZMDeliveryViewController;
using Row = ZMDeliveryAddressEditorController::Row;

// An opener of the editor that counts its save-success selector.
class EditorOpener : public ui::ViewController {
public:
    // The friendship sits beside a protected constructor: objects are meant to come from create().
    friend struct ui::Access;
    static ui::Ref<EditorOpener> create() { return ui::makeRef<EditorOpener>(); }
    // Stays 0 when the server refuses an address and becomes 1 after the first accepted save.
    int saved = 0;
    void addressSaved() { ++saved; }
    // The selector is found by this text, so it must stay equal to the "addressSaved" that
    // openEditor hands to the editor.
    static void describeClass(rt::ClassDescription<EditorOpener>& d) { d.method("addressSaved", &EditorOpener::addressSaved); }

protected:
    EditorOpener() = default;
};

// Fixture with two ways in: showList puts the address list at the root, openEditor puts an
// EditorOpener there with the editor above it. Both replace the navigation and the window's root,
// so a test may call them repeatedly and only the latest screen is on show.
class AddressScreensTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        // Registration has to precede openEditor, which creates the editor by its class name.
        zm::addresses::registerClasses();
        rt::registerClass<EditorOpener, ui::ViewController>("AddressEditorOpener");
    }
    void TearDown() override {
        // The screens are let go while the base fixture is still set up, before its own teardown
        // runs.
        navigation.reset();
        AccountScreenTest::TearDown();
    }
    // The list of the account, shown and loaded.
    ui::Ref<ZMDeliveryViewController> showList(std::size_t account = 0) {
        // The index picks the sandbox user: 0 starts with three addresses, 1 with none and 2 with
        // two.
        logInAs(account);
        auto list = ZMDeliveryViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(list);
        window->setRootViewController(navigation);
        // The first load has to be answered before the list is returned, so that tests can read
        // addresses() and the rows straight away.
        settle();
        advance(1);
        return list;
    }
    // Every request answered, chained ones included (each holds itself until its answer is delivered).
    void settle() {
        // The count covers all requests, not those of one screen. A fatal assertion needs a void
        // function and leaves only this helper, so after a timeout the calling test still runs on.
        ASSERT_TRUE(runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; }));
        runUntilIdle();
    }
    // Gives one text for each row, "title|detail", with "|v" added for a checkmark. The default
    // address of account 0 reads "王小明 浙江省杭州市西湖区|文二路2号|v".
    static std::vector<std::string> rows(ZMDeliveryViewController& list) {
        std::vector<std::string> texts;
        auto& table = *list.tableView();
        for (std::size_t row = 0; row < table.numberOfRowsInSection(0); ++row) {
            // The cell comes from the controller's data source method and not from the table's
            // visible cells, so rows off the screen are covered too.
            auto cell = list.tableViewCellForRowAtIndexPath(table, {0, row});
            texts.push_back(cell->textLabel()->text() + "|" + cell->detailTextLabel()->text() +
                            (cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark ? "|v" : ""));
        }
        return texts;
    }
    // Without an address the editor is in its "new" form, with one in its "change" form; the title
    // tells them apart.
    ui::Ref<ZMDeliveryAddressEditorController> openEditor(const rt::Ref<zm::ZMShippingAddress>& address = nullptr) {
        logInAs(0);
        // A fresh opener for each editor, so its count of saves starts at 0.
        editorOpener = EditorOpener::create();
        // The opener lies beneath the editor, so the top controller shows whether the editor
        // closed itself after a save.
        navigation = ui::NavigationController::createWithRootViewController(editorOpener);
        window->setRootViewController(navigation);
        auto editor = std::dynamic_pointer_cast<ZMDeliveryAddressEditorController>(
            zm::makeNamedController("ZMDeliveryAddressEditorController"));
        EXPECT_TRUE(editor);
        (void)editor->performSelector("setDelegate:", fnd::Value(editorOpener));
        (void)editor->performSelector("setSaveSuccessSelector:", fnd::Value("addressSaved"));
        // The address is set before the push, so the editor already has it when it comes on show.
        if (address)
            editor->setShippingAddr(address);
        navigation->pushViewController(editor, false);
        return editor;
    }
    // Reads the names in one picker column: 0 holds the provinces, 1 the cities of the chosen
    // province, 2 the districts of the chosen city.
    static std::vector<std::string> names(const ZMDeliveryAddressEditorController& editor, std::size_t column) {
        std::vector<std::string> out;
        for (const fnd::Value& division : editor.pickerList(column))
            out.push_back(division["divisionName"].stringValue());
        return out;
    }
    // Sets the text without asking for focus, so the focus checks of the save test look at what
    // the editor did.
    static void fill(ZMDeliveryAddressEditorController& editor, Row row, const std::string& text) {
        editor.fieldOfRow(row)->setText(text);
    }

    // Replaced by showList and openEditor; it keeps the root screen and those pushed on it alive.
    ui::Ref<ui::NavigationController> navigation;
    // Set by openEditor only, so it is null in tests that merely show the list.
    ui::Ref<EditorOpener> editorOpener;
};

TEST_F(AddressScreensTest, ListShowsTheAnswersOrderWithTheDefaultCheckedOrTheEmptyBookText) {
    auto list = showList();
    // The default address stays second, which shows that the list does not move it to the front.
    // The first address has no district, and its title simply ends after the city.
    EXPECT_EQ(rows(*list), (std::vector<std::string>{"王小明 浙江省杭州市|文三路1号", "王小明 浙江省杭州市西湖区|文二路2号|v",
                                                     "李华 上海市上海市黄浦区|南京东路3号"}));
    // Passes both when the label was never made and when it was made but is not on the view.
    EXPECT_FALSE(list->messageLabel() && list->messageLabel()->superview());
    EXPECT_EQ(list->navigationItem()->rightBarButtonItem()->title(), "添加新地址");

    // Logging in as the second account replaces the first list on the window.
    auto empty = showList(1);
    EXPECT_TRUE(empty->addresses().empty());
    ASSERT_TRUE(empty->messageLabel());
    EXPECT_EQ(empty->messageLabel()->text(), "该用户无收货地址");
    EXPECT_TRUE(empty->messageLabel()->superview());

    // "添加新地址" still opens the editor.
    empty->addAction();
    // Lets the push finish before the top controller is read.
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZMDeliveryAddressEditorController>(navigation->topViewController()));
}

TEST_F(AddressScreensTest, DetailRowsAndButtonsFollowTheAddress) {
    auto list = showList();
    // One row of the list with what its detail should show; the row indexes the addresses of
    // account 0.
    struct Case {
        std::size_t row;
        std::vector<std::string> titles;
        // The default address has two sections, any other has three.
        std::size_t sections;
    };
    const Case cases[] = {
        {0, {"收货人姓名", "手机号码", "邮政编码", "所在地区", "详细地址"}, 3},
        {1, {"收货人姓名", "手机号码", "邮政编码", "所在地区", "详细地址"}, 2},
        {2, {"收货人姓名", "邮政编码", "所在地区", "详细地址"}, 3},  // no mobile
    };
    for (const Case& c : cases) {
        // The detail is not pushed here; reading view() is what gets its table built before the
        // checks use it.
        auto detail = ZMDeliveryDetailViewController::createWithAddr(list->addresses()[c.row]);
        (void)detail->view();
        EXPECT_EQ(detail->nameArray(), c.titles) << c.row;
        EXPECT_EQ(detail->numberOfSectionsInTableView(*detail->tableView()), c.sections) << c.row;
        auto header = detail->tableViewViewForHeaderInSection(*detail->tableView(), 0);
        // Two sections stand for "is the default" here, so a header is expected for row 1 and none
        // for rows 0 and 2.
        EXPECT_EQ(header != nullptr, c.sections == 2) << "only the default has the header";
    }
    auto noMobile = ZMDeliveryDetailViewController::createWithAddr(list->addresses()[2]);
    // The values run parallel to the titles: without a mobile there are four of each, with no
    // blank left in the mobile's place. They can be read before the view has been asked for.
    EXPECT_EQ(noMobile->valueArray(), (std::vector<std::string>{"李华", "200001", "上海市上海市黄浦区", "南京东路3号"}));
    EXPECT_EQ(noMobile->title(), "收货地址:李华");
}

// The three parts build on each other: every step starts from the addresses that the step before
// left on the server, so their order matters.
TEST_F(AddressScreensTest, SetAsDefaultAndDeleteFromTheDetailReloadTheList) {
    auto list = showList();
    ui::testing::tap(*list->tableView()->cellForRowAtIndexPath({0, 2}));
    advance(1);
    auto detail = std::dynamic_pointer_cast<ZMDeliveryDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findViewByText(*detail->view(), "设置成默认收货地址")));
    // Checked before settle(), while the request is still unanswered; afterwards the detail
    // closes.
    ASSERT_TRUE(detail->loadingView());
    EXPECT_EQ(detail->loadingView()->textLabel()->text(), "正在设置...");
    settle();
    advance(1);
    EXPECT_EQ(navigation->topViewController(), list) << "the detail closed";
    // Only the mark changes: 李华 stays in row 2 and gains "|v", while row 1 loses it.
    EXPECT_EQ(rows(*list)[2], "李华 上海市上海市黄浦区|南京东路3号|v") << "the mark moved";
    EXPECT_EQ(rows(*list)[1], "王小明 浙江省杭州市西湖区|文二路2号");

    // Delete asks first; cancelling changes nothing.
    ui::testing::tap(*list->tableView()->cellForRowAtIndexPath({0, 0}));
    advance(1);
    // The earlier detail has closed, so the variable must be pointed at the new one opened for row
    // 0.
    detail = std::dynamic_pointer_cast<ZMDeliveryDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findViewByText(*detail->view(), "删除收货地址")));
    ASSERT_TRUE(ui::testing::currentActionSheet());
    EXPECT_EQ(ui::testing::currentActionSheet()->title(), "确定删除收货地址，此操作不可逆");
    ASSERT_TRUE(ui::testing::tapActionSheetButton("取消"));
    settle();
    // The same detail is still on top after the cancel, so its delete button can be tapped a
    // second time.
    EXPECT_EQ(navigation->topViewController(), detail);
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findViewByText(*detail->view(), "删除收货地址")));
    ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
    // The first settle covers the delete, advance lets the detail close, and the second settle
    // catches a list request begun in the meantime.
    settle();
    advance(1);
    settle();
    EXPECT_EQ(navigation->topViewController(), list);
    ASSERT_EQ(list->addresses().size(), 2u);
    // 30002 was the second address and has moved up to index 0.
    EXPECT_EQ(list->addresses()[0]->deliverId(), "30002");

    // The refused address (in use) keeps the detail open with the alert.
    ui::testing::tap(*list->tableView()->cellForRowAtIndexPath({0, 1}));
    advance(1);
    // With the first address gone, row 1 is now 李华, which was row 2 at the start. It is the same
    // address that the swipe test sees refused.
    detail = std::dynamic_pointer_cast<ZMDeliveryDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findViewByText(*detail->view(), "删除收货地址")));
    ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
    settle();
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->message(), "删除地址失败，请稍候再试");
    // The detail must survive a refusal, unlike the successful delete above, which closed it.
    EXPECT_EQ(navigation->topViewController(), detail);
}

TEST_F(AddressScreensTest, SwipeDeleteRemovesTheRowOnlyWhenTheServerAgrees) {
    auto list = showList();
    auto& table = *list->tableView();
    // Row 2 is the address the sandbox will not delete, so the refusal is tried first, on the full
    // list of three.
    ASSERT_TRUE(table.swipeToDeleteRowAtIndexPath({0, 2}));
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findViewByText(table, "删除")));
    settle();
    EXPECT_EQ(list->addresses().size(), 3u) << "refused: the row stays";
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "提示");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "删除地址失败，请稍候再试");
    // The label is what the empty book uses; a failed delete must not cover the rows that are
    // still there.
    EXPECT_FALSE(list->messageLabel() && list->messageLabel()->superview()) << "no full-view label";
    // The alert is dismissed first, so that the next swipe does not start beneath it.
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));

    ASSERT_TRUE(table.swipeToDeleteRowAtIndexPath({0, 0}));
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findViewByText(table, "删除")));
    // There is no settle() between the tap and this line, so a row taken out too early would show
    // up here as 2.
    EXPECT_EQ(list->addresses().size(), 3u) << "not before the answer";
    settle();
    ASSERT_EQ(list->addresses().size(), 2u);
    // The addresses and the table have to shrink together; a mismatch would make the table ask for
    // a row that no longer exists.
    EXPECT_EQ(table.numberOfRowsInSection(0), 2u);
    EXPECT_EQ(list->addresses()[0]->deliverId(), "30002");
}

TEST_F(AddressScreensTest, NewAddressWalksToTheFirstDistrictAndChangedOneToItsOwn) {
    auto editor = openEditor();
    EXPECT_EQ(editor->title(), "新建收货地址");
    // Read before settle(), since the overlay belongs to the time in which nothing has been
    // answered.
    ASSERT_TRUE(editor->loadingView() && editor->loadingView()->superview()) << "overlay until the first answer";
    settle();
    advance(1);
    // The editor goes from the first province to its first city and on to that city's first
    // district, each list being asked for in turn; settle() waits for the whole chain.
    EXPECT_EQ(names(*editor, 0), (std::vector<std::string>{"北京市", "上海市", "浙江省", "广东省"}));
    EXPECT_EQ(names(*editor, 2), (std::vector<std::string>{"东城区", "朝阳区"}));
    EXPECT_EQ(editor->divisionLabel()->text(), "北京市北京市东城区");
    // The code belongs to the deepest choice, here the district 东城区.
    EXPECT_EQ(editor->divisionCode(), "110101");
    EXPECT_TRUE(editor->fieldOfRow(Row::NameRow)->isFirstResponder()) << "the name takes the keyboard first";

    // The address of row 1 in the list, built by hand so that no list needs to be loaded first.
    auto address = zm::ZMModel::modelWithJSON<zm::ZMShippingAddress>(fnd::Value::dictionary(
        {{"deliverId", "30002"}, {"fullName", "王小明"}, {"mobile", "13800000001"}, {"post", "310012"},
         {"divisionCode", "330106"}, {"province", "浙江省"}, {"city", "杭州市"}, {"area", "西湖区"},
         {"addressDetail", "文二路2号"}, {"status", "1"}}));
    auto changed = openEditor(address);
    EXPECT_EQ(changed->title(), "修改收货地址");
    // Checked before settle(): the text fields come from the address itself and do not wait for
    // the division lists.
    EXPECT_EQ(changed->fieldOfRow(Row::StreetRow)->text(), "文二路2号");
    settle();
    advance(1);
    EXPECT_EQ(changed->divisionLabel()->text(), "浙江省杭州市西湖区");
    // The walk stops at the address's own district, 330106, and not at the city's first, 330102.
    EXPECT_EQ(changed->divisionCode(), "330106");

    // A district gone from the lists: the first district of its city.
    address->setDivisionCode("330199");
    // No district has the code 330199, yet 浙江省 and 杭州市 are still found. Only the last column falls
    // back, to 上城区 with 330102.
    auto gone = openEditor(address);
    settle();
    advance(1);
    EXPECT_EQ(gone->divisionLabel()->text(), "浙江省杭州市上城区");
    EXPECT_EQ(gone->divisionCode(), "330102");
}

TEST_F(AddressScreensTest, PickerUsesItsCacheAndFallsBackWhereAColumnIsEmpty) {
    auto editor = openEditor();
    settle();
    // Selections below are given as row, then column: (3, 0) picks 广东省, the fourth province. The
    // reference is valid only as long as the editor is kept.
    auto& picker = *editor->pickerView();
    // A province whose city has no districts: the city is saved.
    picker.userSelectRowInComponent(3, 0);
    settle();
    EXPECT_EQ(names(*editor, 1), (std::vector<std::string>{"深圳市"}));
    EXPECT_TRUE(editor->pickerList(2).empty());
    // The label leaves out the missing level, and the code is then that of the city.
    EXPECT_EQ(editor->divisionLabel()->text(), "广东省深圳市");
    EXPECT_EQ(editor->divisionCode(), "440300");
    picker.userSelectRowInComponent(0, 2);  // an empty column's selection is ignored
    EXPECT_EQ(editor->divisionCode(), "440300");

    // Back to the first province: from the cache, without a call.
    picker.userSelectRowInComponent(0, 0);
    // No settle() comes before these checks, so the cached lists have to fill the columns and the
    // label within the selection itself.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u);
    EXPECT_EQ(editor->divisionLabel()->text(), "北京市北京市东城区");

    // A late city answer for a province no longer chosen does not fill the columns.
    picker.userSelectRowInComponent(1, 0);  // 上海市, asked
    // Neither 上海市 nor 浙江省 has been chosen before, so both need a request, and with no settle() in
    // between the two overlap.
    picker.userSelectRowInComponent(2, 0);  // 浙江省, asked
    settle();
    // Had the answer for 上海市 been used, this column would hold its cities in place of those of
    // 浙江省.
    EXPECT_EQ(names(*editor, 1), (std::vector<std::string>{"杭州市", "宁波市"}));
    EXPECT_EQ(editor->divisionLabel()->text(), "浙江省杭州市上城区");
    EXPECT_EQ(editor->divisionCode(), "330102");
}

TEST_F(AddressScreensTest, SavingChecksFieldsInOrderAndReportsTheServersMessage) {
    auto editor = openEditor();
    // The division is filled in by the first answers, so that only the text fields are left to
    // fail the checks.
    settle();
    advance(1);
    // Each case adds to the fields already filled by the cases before it: the third fills only the
    // mobile, the name being there from the second, so the postcode is the first empty one.
    struct Case {
        std::vector<std::pair<Row, std::string>> filled;
        std::string message;
        Row focused;
    };
    const Case cases[] = {
        {{}, "收货人姓名不能为空", Row::NameRow},
        {{{Row::NameRow, "陈新"}}, "手机号码不能为空", Row::MobileRow},
        {{{Row::MobileRow, "13700000000"}}, "邮政编码不能为空", Row::PostRow},
        {{{Row::PostRow, "315000"}}, "详细地址不能为空", Row::StreetRow},
    };
    for (const Case& c : cases) {
        for (const auto& [row, text] : c.filled)
            fill(*editor, row, text);
        // The name field has the focus from the opening, so the first case would pass unearned if
        // it were not taken away here.
        editor->fieldOfRow(Row::NameRow)->resignFirstResponder();
        editor->saveAddressAction();
        ASSERT_TRUE(ui::testing::currentAlert());
        EXPECT_EQ(ui::testing::currentAlert()->message(), c.message);
        // Focus is checked after the alert has been dismissed and the queue has run, when the
        // field can take the keyboard.
        ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
        runUntilIdle();
        EXPECT_TRUE(editor->fieldOfRow(c.focused)->isFirstResponder()) << c.message;
    }
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u) << "nothing sent while a field is empty";

    // The server refuses a street of over 120 characters with its message.
    fill(*editor, Row::StreetRow, std::string(130, 'x'));
    // 130 characters are over the limit of 120 but not empty, so the editor's own checks let them
    // through and the server has to refuse them.
    editor->saveAddressAction();
    settle();
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "地址上传失败");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "街道地址不能为空，且不超过120个字");
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    // A refused save must not reach the opener's selector.
    EXPECT_EQ(editorOpener->saved, 0);

    // Only the street is written again: the refusal left the other fields as they were.
    fill(*editor, Row::StreetRow, "中山路5号");
    editor->saveAddressAction();
    settle();
    EXPECT_EQ(editorOpener->saved, 1);
    // EditorOpener only counts and closes nothing, so an editor no longer on top would have closed
    // itself.
    EXPECT_EQ(navigation->topViewController(), editor) << "the opener decides where to go";

    // Without the service: the offline text.
    sandbox->stop();
    // The fields are still valid from the last save, so the attempt gets past the checks and fails
    // on the connection.
    editor->saveAddressAction();
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(ui::testing::currentAlert()->message(), "数据加载失败,请检查您的设备是否已联网");
}

TEST_F(AddressScreensTest, ListAddsThroughTheEditorAndShowsTheNewAddress) {
    // This account starts with two addresses, so the new one is expected as the third.
    auto list = showList(2);
    list->addAction();
    advance(1);
    auto editor = std::dynamic_pointer_cast<ZMDeliveryAddressEditorController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    // The division lists have to arrive first: the test never touches the picker and saves the
    // preselected 北京市北京市东城区.
    settle();
    fill(*editor, Row::NameRow, "赵旅");
    fill(*editor, Row::MobileRow, "13900000003");
    fill(*editor, Row::PostRow, "310002");
    fill(*editor, Row::StreetRow, "延安路10号");
    editor->saveAddressAction();
    // The save is answered, the editor closes, and the second settle waits for the list's reload;
    // without it the old two rows could still be there.
    settle();
    advance(1);
    settle();
    // Here the list is the opener and, unlike EditorOpener, returns to itself after the save.
    EXPECT_EQ(navigation->topViewController(), list);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->message(), "地址上传成功！");
    ASSERT_EQ(list->addresses().size(), 3u);
    // The new address comes last and without "|v", so adding it did not make it the default.
    EXPECT_EQ(rows(*list)[2], "赵旅 北京市北京市东城区|延安路10号");
}

}  // namespace
