/*
 * Tests the account list and the picker for adding an account, by selecting rows, pressing buttons
 * and reading back what the table shows. Accounts come from bindStored or from a sign-in against
 * the sandbox, and openSettings then puts the list on the window. The expected rows are compared
 * as "section:text" strings, so both the order and the section of the add row are checked. Stored
 * flags, alerts and the table's own update error cover what the rows cannot show.
 */
#include "SharingScreensTestSupport.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "sharing/screens/PXWShareController.h"
#include "platform/runtime/ClassDescription.h"
#include "sharing/PXWSina.h"
#include "shell/tabs/NamedScreens.h"

namespace sharingtest {
namespace {

// Adds to the shared fixture the navigation controller under test and the helpers that open the
// list and read its rows.
class AccountSettingsTest : public SharingScreensTest {
  protected:
    // The account list pushed by its registered name, as the account screens push it.
    rt::Ref<PXWShareController> openSettings() {
        // The argument 1 reaches the screen as its table style; the first test expects Grouped
        // from it.
        auto screen = std::dynamic_pointer_cast<PXWShareController>(
            zm::makeNamedController("PXWShareController", "initWithStyle:", {fnd::Value(1)}));
        navigation = ui::NavigationController::createWithRootViewController(screen);
        window->setRootViewController(navigation);
        advance(1);
        // Lays out pending views so that cells exist before a test reads them.
        ui::View::flushPendingUpdates();
        return screen;
    }

    static std::vector<std::string> rowTexts(ui::TableView& table) {
        std::vector<std::string> texts;
        ui::View::flushPendingUpdates();
        for (std::size_t section = 0; section < table.numberOfSections(); ++section) {
            for (std::size_t row = 0; row < table.numberOfRowsInSection(section); ++row) {
                auto cell = table.cellForRowAtIndexPath({section, row});
                // The prefix is the section, not the row, so two rows of one section read "0:新浪微博"
                // and "0:豆瓣社区". A row without a cell reads "?", which makes the comparison fail
                // instead of crashing.
                texts.push_back(std::to_string(section) + ":" + (cell ? cell->textLabel()->text() : "?"));
            }
        }
        return texts;
    }

    // Kept here so that tests can follow what is pushed and popped through topViewController().
    rt::Ref<ui::NavigationController> navigation;
};

TEST_F(AccountSettingsTest, WithoutAccountsOnlyTheAddRowAndNoEditing) {
    auto screen = openSettings();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "账号设置");
    EXPECT_EQ(screen->tableView()->style(), ui::TableViewStyle::Grouped);
    EXPECT_EQ(rowTexts(*screen->tableView()), std::vector<std::string>{"0:添加新帐号"});
    EXPECT_FALSE(screen->editButton()->isEnabled());

    // The button is disabled, so editing is requested directly; the screen must refuse it, show
    // the alert and keep its row.
    screen->setEditing(true, true);
    EXPECT_EQ(alertText(), "/no account needs to edit");
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(rowTexts(*screen->tableView()), std::vector<std::string>{"0:添加新帐号"});
}

TEST_F(AccountSettingsTest, BindingSinaReturnsToANamedRowWithAutoShare) {
    startSandbox();
    auto screen = openSettings();
    // With no account bound, the add row is alone in section 0; once an account exists it moves to
    // section 1.
    screen->tableView()->userSelectRowAtIndexPath({0, 0});
    advance(1);
    auto choice = std::dynamic_pointer_cast<PXWServTypeController>(navigation->topViewController());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->title(), "添加新帐号");
    EXPECT_EQ(rowTexts(*choice->tableView()), (std::vector<std::string>{"0:新浪微博", "0:豆瓣社区"}));
    saveSnapshot("PXWServTypeController.png");

    choice->tableView()->userSelectRowAtIndexPath({0, 0});
    ASSERT_TRUE(approveSignIn());
    // Waits until the sign-in has finished and the picker is popped, leaving the same list screen
    // on top.
    ASSERT_TRUE(settle([&] { return navigation->topViewController() == screen; }));
    advance(2);
    EXPECT_EQ(rowTexts(*screen->tableView()), (std::vector<std::string>{"0:沙盒微博用户", "1:添加新帐号"}));
    // The test touches no switch, so the flag must have been turned on by the sign-in itself.
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().boolForKey("PXWSina_shouldAutoShare"));
    EXPECT_TRUE(screen->editButton()->isEnabled());
    EXPECT_TRUE(zm::sandbox::sharingPosts().empty()) << "signing in shares nothing";
    saveSnapshot("PXWShareController.png");

    // Only Douban is left to add.
    screen->tableView()->userSelectRowAtIndexPath({1, 0});
    advance(1);
    choice = std::dynamic_pointer_cast<PXWServTypeController>(navigation->topViewController());
    ASSERT_TRUE(choice);
    EXPECT_EQ(rowTexts(*choice->tableView()), std::vector<std::string>{"0:豆瓣社区"});
}

TEST_F(AccountSettingsTest, DeletingTheLastAccountWhileEditing) {
    bindStored("PXWSina", "微博甲");
    auto screen = openSettings();
    EXPECT_EQ(rowTexts(*screen->tableView()), (std::vector<std::string>{"0:微博甲", "1:添加新帐号"}));
    screen->editButton()->sendAction();
    EXPECT_TRUE(screen->isEditing());
    // The add row disappears while editing, which leaves section 0 with the account alone.
    EXPECT_EQ(rowTexts(*screen->tableView()), std::vector<std::string>{"0:微博甲"});

    screen->tableView()->commitEditingStyleForRowAtIndexPath(ui::TableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_FALSE(screen->tableView()->lastUpdateError());
    // Deleting the only row takes its section with it, and the add row stays away until editing
    // ends. A data source that disagreed with the table's deletion would show up in
    // lastUpdateError.
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0u);
    EXPECT_FALSE(PXW::getAuthValueForKeyForSharer("accessKey", "PXWSina")) << "the account is logged out";

    // The same button now ends editing, and the add row returns as section 0, not 1, because no
    // account section precedes it.
    screen->editButton()->sendAction();
    EXPECT_FALSE(screen->isEditing());
    EXPECT_FALSE(screen->tableView()->lastUpdateError());
    EXPECT_EQ(rowTexts(*screen->tableView()), std::vector<std::string>{"0:添加新帐号"});
    EXPECT_FALSE(screen->editButton()->isEnabled());
}

TEST_F(AccountSettingsTest, WithEveryServiceBoundThereIsNoAddRow) {
    bindStored("PXWSina", "微博甲");
    bindStored("PXWDouban");
    auto screen = openSettings();
    // Douban comes first although Sina was bound first: the rows do not follow the order of
    // binding.
    EXPECT_EQ(rowTexts(*screen->tableView()), (std::vector<std::string>{"0:default", "0:微博甲"}))
        << "an account without a name reads default";
    // With no add row to remove or bring back, going in and out of editing must leave the table's
    // counts unchanged.
    screen->setEditing(true, false);
    screen->setEditing(false, false);
    EXPECT_FALSE(screen->tableView()->lastUpdateError());
    EXPECT_EQ(rowTexts(*screen->tableView()), (std::vector<std::string>{"0:default", "0:微博甲"}));

    // Deleting one outside editing brings the add row back.
    screen->tableView()->commitEditingStyleForRowAtIndexPath(ui::TableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_FALSE(screen->tableView()->lastUpdateError());
    EXPECT_EQ(rowTexts(*screen->tableView()), (std::vector<std::string>{"0:微博甲", "1:添加新帐号"}));
}

TEST_F(AccountSettingsTest, TheAutoShareSwitchAndTheBackAction) {
    bindStored("PXWSina", "微博甲");
    auto screen = openSettings();
    // The first argument is the account's row; the flag is stored under the service's class name.
    screen->switchValueChanged(0, true);
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().boolForKey("PXWSina_shouldAutoShare"));
    screen->switchValueChanged(0, false);
    EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().boolForKey("PXWSina_shouldAutoShare"));
    screen->switchValueChanged(5, true);  // no such row: nothing

    auto presented = std::dynamic_pointer_cast<PXWShareController>(zm::makeNamedController("PXWShareController"));
    // The list is put in a presented navigation controller here, so that the back action has a
    // presentation to dismiss.
    window->setRootViewController(root);
    root->presentViewController(ui::NavigationController::createWithRootViewController(presented), false);
    presented->backAction();
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

// A second service class under Sina's title.
class PXWSinaTwin : public zm::sharing::PXWSina {
  public:
    // Lets makeRef reach the protected constructor.
    friend struct ui::Access;
    static rt::Ref<PXWSinaTwin> create() { return ui::makeRef<PXWSinaTwin>(); }

  protected:
    PXWSinaTwin() = default;
};

TEST_F(AccountSettingsTest, ServicesOfTheSameTitleCannotBeChosen) {
    startSandbox();
    // The name must be registered before the registry lists it, because the kit creates services
    // by class name.
    rt::registerClass<PXWSinaTwin, zm::sharing::PXWSina>("PXWSinaTwin");
    useRegistry({"PXWSina", "PXWSinaTwin", "PXWDouban"});
    auto choice = PXWServTypeController::create(PXW::sharedService());
    navigation = ui::NavigationController::createWithRootViewController(choice);
    window->setRootViewController(navigation);
    advance(1);
    EXPECT_EQ(rowTexts(*choice->tableView()), (std::vector<std::string>{"0:新浪微博", "0:新浪微博", "0:豆瓣社区"}));
    // Both Sina rows carry the same title, so the title does not settle which class was meant and
    // neither row may open a sign-in. The second of waiting gives a wrongly started one time to
    // appear. Row 2 has a title of its own and goes through.
    for (std::size_t row : {0u, 1u}) {
        choice->tableView()->userSelectRowAtIndexPath({0, row});
        advance(1);
        EXPECT_FALSE(PXW::currentHelper().currentView()) << row;
    }
    choice->tableView()->userSelectRowAtIndexPath({0, 2});
    EXPECT_TRUE(settle([] { return PXW::currentHelper().currentView() != nullptr; })) << "a single match signs in";
}

}  // namespace
}  // namespace sharingtest
