// The kit's share pickers, which nothing in the program opens: the sheet of the item kind's favourite
// services with "更多..." and "取消", and the menu of actions and services with the user's exclusions,
// edited with switches and stored under "PXWExcluded"; and the wrapper that turns to every orientation.

#include "sharing/screens/tests/SharingScreensTestSupport.h"

#include "sharing/screens/PXWShareMenu.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

namespace sharingtest {
namespace {

using Strings = std::vector<std::string>;

// Every test starts from the same small plist of two services and two actions, so the expected
// lists below can be exact. A name added to the plist would change the sheet's button indexes and
// the menu's row numbers.
class PickersTest : public SharingScreensTest {
  protected:
    // The shared set-up comes first, because it prepares the fixture that the bundle file is then
    // written into.
    void SetUp() override {
        SharingScreensTest::SetUp();
        writeBundleFile("PXWSharers.plist",
                        fnd::PropertyList::write(fnd::Value::dictionary({{"services", fnd::Value::array({"PXWSina", "PXWDouban"})},
                                                                         {"actions", fnd::Value::array({"PXWSafari", "PXWCopy"})}}),
                                                 fnd::PropertyList::Format::Xml)
                            .value());
    }
    // Reads the names from the menu's table data and not from its cells, so it sees rows that are
    // not on screen. The section must exist, since the index is not checked.
    static Strings rows(PXWShareMenu& menu, std::size_t section) {
        Strings names;
        for (const auto& entry : menu.tableData()[section])
            names.push_back(entry.name);
        return names;
    }
    // False means either that the switch is off or that the row has no cell or no switch. A row
    // checked as off is therefore also checked as on at another moment, which proves that its
    // switch is there.
    static bool switchOn(PXWShareMenu& menu, const ui::IndexPath& path) {
        auto cell = menu.tableView()->cellForRowAtIndexPath(path);
        auto toggle = cell ? std::dynamic_pointer_cast<ui::Switch>(cell->accessoryView()) : nullptr;
        return toggle && toggle->isOn();
    }
};

TEST_F(PickersTest, TheSheetOffersTheFavouriteServicesThenMoreAndCancel) {
    auto sheet = PXWActionSheet::actionSheetForItem(PXWItem::itemWithText("一段话"));
    EXPECT_EQ(sheet->title(), "分享");
    // Of the text kind's favourites only the services that exist are offered.
    EXPECT_EQ(sheet->sharers(), (Strings{"PXWSina", "PXWDouban"}));
    EXPECT_EQ(sheet->buttonTitles(), (Strings{"新浪微博", "豆瓣社区", "更多...", "取消"}));
    // Buttons count from 0, so the last of the four titles has index 3.
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);

    sheet->showInView(root->view());
    ui::testing::tapActionSheetButton("更多...");
    // The menu is presented by work still pending after the tap; shown() would look too early
    // without this.
    runUntilIdle();
    auto menu = shown<PXWShareMenu>();
    ASSERT_TRUE(menu) << "the menu opens through the presenter";
    // shown() above would accept the base menu as well, so the concrete class is checked
    // separately.
    EXPECT_TRUE(std::dynamic_pointer_cast<PXWCustomShareMenu>(menu));
    ASSERT_TRUE(menu->item());
    EXPECT_EQ(menu->item()->text, "一段话");
}

TEST_F(PickersTest, ChoosingAServiceOnTheSheetSharesThere) {
    // The sandbox must be running before the tap, as it answers the sign-in and records the post
    // read below.
    startSandbox();
    auto sheet = PXWActionSheet::actionSheetForItem(PXWItem::itemWithText("从菜单分享"));
    sheet->showInView(root->view());
    ui::testing::tapActionSheetButton("新浪微博");
    ASSERT_TRUE(approveSignIn()) << "an unbound service signs in first";
    // The post arrives some time after the approval, and back() needs a list that is not empty.
    ASSERT_TRUE(settle([] { return !postsTo("sina").empty(); }));
    EXPECT_EQ(postsTo("sina").back().text, "从菜单分享");
}

TEST_F(PickersTest, TheMenuListsActionsAndServicesAndKeepsTheUsersExclusions) {
    // Stored before the menu is created, so the exclusion is in place whenever the menu first
    // reads it.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value::dictionary({{"PXWSina", "1"}}), kPXWExcludedKey);
    auto menu = PXWCustomShareMenu::initWithStyle(ui::TableViewStyle::Grouped);
    // The link is what fills section 0: both actions accept a URL, while the text set at the end
    // gets neither.
    menu->setItem(PXWItem::itemWithURL("http://127.0.0.1/item.htm?id=1", "茶壶"));
    auto navigation = ui::NavigationController::createWithRootViewController(menu);
    root->presentModalViewController(navigation, false);
    runUntilIdle();
    EXPECT_EQ(menu->title(), "分享");
    // Sorted by name; the excluded service hidden.
    EXPECT_EQ(rows(*menu, 0), (Strings{"safari中打开", "拷贝"}));
    EXPECT_EQ(rows(*menu, 1), Strings{"豆瓣社区"});
    EXPECT_EQ(menu->tableViewTitleForHeaderInSection(*menu->tableView(), 0), "行为");
    EXPECT_EQ(menu->tableViewTitleForHeaderInSection(*menu->tableView(), 1), "服务");

    // Editing shows every service with a switch; a tap flips it; done stores the choice.
    menu->navigationItem()->rightBarButtonItem()->sendAction();
    EXPECT_TRUE(menu->isEditing());
    // The excluded service returns while editing, so 豆瓣社区 moves from row 0 to row 1 and the index
    // paths below count both services.
    EXPECT_EQ(rows(*menu, 1), (Strings{"新浪微博", "豆瓣社区"}));
    EXPECT_FALSE(switchOn(*menu, {1, 0}));
    EXPECT_TRUE(switchOn(*menu, {1, 1}));
    // Both rows are flipped, so the test covers taking an exclusion away as well as adding one.
    menu->tableViewDidSelectRowAtIndexPath(*menu->tableView(), {1, 0});
    menu->tableViewDidSelectRowAtIndexPath(*menu->tableView(), {1, 1});
    EXPECT_TRUE(switchOn(*menu, {1, 0}));
    EXPECT_FALSE(switchOn(*menu, {1, 1}));
    // The same bar button ends the editing that it began.
    menu->navigationItem()->rightBarButtonItem()->sendAction();
    EXPECT_FALSE(menu->isEditing());
    EXPECT_EQ(menu->navigationItem()->rightBarButtonItem()->title(), "编辑");
    // The stored dictionary names the services that are off and is replaced as a whole: PXWSina is
    // gone from it, and only PXWDouban remains.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().objectForKey(kPXWExcludedKey),
              fnd::Value::dictionary({{"PXWDouban", "1"}}));
    EXPECT_EQ(rows(*menu, 1), Strings{"新浪微博"});

    // A text: no action takes one, and the empty section has no header.
    menu->setItem(PXWItem::itemWithText("一段话"));
    EXPECT_EQ(menu->tableViewTitleForHeaderInSection(*menu->tableView(), 0), std::nullopt);
    // Changing the item filters the rows again but keeps the user's exclusion of 豆瓣社区.
    EXPECT_EQ(rows(*menu, 1), Strings{"新浪微博"});
}

TEST_F(PickersTest, TheWrapperTurnsToEveryOrientation) {
    auto wrapper = PXWViewControllerWrapper::create();
    for (auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::PortraitUpsideDown,
                             ui::InterfaceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight})
        EXPECT_TRUE(wrapper->shouldAutorotateToInterfaceOrientation(orientation));
}

}  // namespace
}  // namespace sharingtest
