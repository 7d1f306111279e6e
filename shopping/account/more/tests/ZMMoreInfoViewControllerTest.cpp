// The More tab: its rows, the weekly rating invitation, the new-version mark, the way to feedback; the
// about screen's labels, credits by shaking, update section and legal pages.

#include "shopping/account/more/tests/MoreScreenTest.h"

#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/login/ZMSafeCodeInputViewController.h"
#include "shopping/account/more/ZMAboutAppController.h"
#include "shopping/account/more/ZMAboutLegalController.h"
#include "shopping/account/more/ZMFeedbackViewController.h"
#include "shopping/account/more/ZMMoreInfoViewController.h"
#include "shopping/account/more/ZMSettingsController.h"

#include "core/ZMPrefsHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WebView.h"
#include "shell/navigation/SimpleWebBrowserController.h"

#include <fstream>
#include <sstream>

namespace {

using zm::ZMAboutAppController;
using zm::ZMMoreInfoViewController;
using namespace ui::testing;

// Drives the More screen and the about screen through their own calls and checks what comes of
// them: the screen on top, the alert, the opened addresses and the table's cells. The fixture puts
// the navigation stack in the first of two tabs and shows the More screen on it; the about tests
// build on the same fixture, so their screen lies above More in that stack. Stored version
// answers, bundle files and login state must be set before the step that reads them. Time moves
// when a test advances it, which lets days pass between two taps.
constexpr double kDay = 86400;

class ZMMoreInfoViewControllerTest : public moretest::MoreScreenTest {
protected:
    // The base set-up comes first because it provides the window and the navigation stack used
    // here. The More screen is shown last, when its stack already belongs to the selected tab.
    void SetUp() override {
        MoreScreenTest::SetUp();
        // The More tab beside another tab, as in the program.
        other = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        tabs = ui::TabBarController::create();
        window->setRootViewController(tabs);
        tabs->setViewControllers({navigation, other});
        tabs->setSelectedIndex(0);
        more = show(ZMMoreInfoViewController::create());
    }

    // Calls the table delegate directly with a section and a row, then advances a second so that a
    // push or an alert started by the tap is in place before the test looks.
    void tapRow(std::size_t section, std::size_t row) {
        more->tableViewDidSelectRowAtIndexPath(*more->tableView(), {section, row});
        advance(1);
    }
    // Null when the top screen is of another class, so a test can assert on the result to learn
    // which screen opened.
    ui::Ref<ZMAboutAppController> about() const { return std::dynamic_pointer_cast<ZMAboutAppController>(top()); }
    // Lets the screen appear again so that the row reflects the version answer stored last, then
    // looks for the mark by its tag in the about row. A missing cell counts as no mark.
    bool markShown() {
        more->viewWillAppear(false);
        auto cell = more->tableView()->cellForRowAtIndexPath({1, 0});
        return cell && cell->viewWithTag(ZMMoreInfoViewController::kNewVersionMarkTag);
    }
    // An empty optional stands for no answer stored, which the screen must treat differently from
    // an unreadable one without failing on either.
    void storeVersionAnswer(const std::optional<std::string>& json) { zm::ZMPrefsHelper::setLastAppVersionJsonInfo(json); }
    // Posts the notification itself in place of a movement of the device. It names no screen, so
    // deciding whether the shake counts is left to the about screen.
    static void shake() {
        fnd::NotificationCenter::defaultCenter().postNotificationName(ZMAboutAppController::kShakeNotification);
    }
    // Reads a resource from the source tree so that tests use the real text. A file that cannot be
    // opened gives an empty string here, and the failure shows up in the checks that follow.
    static std::string repositoryResource(const std::string& name) {
        std::ifstream in(fnd::Paths::join(zmtest::sourceDir(), "resources/" + name));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ui::Ref<ui::NavigationController> other;
    ui::Ref<ui::TabBarController> tabs;
    ui::Ref<ZMMoreInfoViewController> more;
};

TEST_F(ZMMoreInfoViewControllerTest, TheTabListsSettingsAboutFeedbackAndHelp) {
    EXPECT_EQ(more->title(), "更多");
    ASSERT_EQ(more->tableView()->numberOfSections(), 3u);
    EXPECT_EQ(rowTitles(*more->tableView(), 0), std::vector<std::string>{"设置"});
    EXPECT_EQ(rowTitles(*more->tableView(), 1), std::vector<std::string>{"关于本软件"});
    EXPECT_EQ(rowTitles(*more->tableView(), 2), (std::vector<std::string>{"使用反馈", "使用帮助"}));

    tapRow(0, 0);
    auto settings = std::dynamic_pointer_cast<zm::ZMSettingsController>(top());
    ASSERT_TRUE(settings);
    // Settings come in two variants, and this row belongs to the one without user settings, so it
    // tells which variant the tab opened.
    EXPECT_EQ(rowTitles(*settings->tableView(), 1), std::vector<std::string>{"清除缓存"}) << "the app settings";
    // Back to More, so that the next tap starts from the screen that owns the table.
    navigation->popViewControllerAnimated(false);

    tapRow(2, 1);
    auto help = std::dynamic_pointer_cast<zm::SimpleWebBrowserController>(top());
    ASSERT_TRUE(help);
    // Compares just the path, leaving the host open. A screen without an address yields an empty
    // string and fails the check.
    EXPECT_NE(help->initialURL().value_or("").find("/client/help.htm"), std::string::npos);
}

// The taps form one timeline: an invitation at the start, none about 6 days later, and one again
// after a further 7 days and a second. Each step relies on the date left by the step before, so
// their order matters.
TEST_F(ZMMoreInfoViewControllerTest, TheRatingInvitationComesTheFirstTimeAndAgainAfterSevenDays) {
    tapRow(1, 0);
    ASSERT_EQ(alertTitle(), "提示") << "the first opening";
    EXPECT_EQ(currentAlert()->message(), "如果喜欢,请给我一个好评,谢谢.");
    // Declining must lead on to the about screen, unlike accepting, which is checked at the end.
    ASSERT_TRUE(tapAlertButton("暂不"));
    advance(1);
    ASSERT_TRUE(about()) << "not now still opens the about screen";
    navigation->popViewControllerAnimated(false);

    // Together with the few seconds spent on taps this is still less than 7 days since the first
    // opening.
    advance(6 * kDay);
    tapRow(1, 0);
    EXPECT_EQ(alertTitle(), "") << "within 7 days: straight to the about screen";
    ASSERT_TRUE(about());
    navigation->popViewControllerAnimated(false);

    // The extra second puts the gap beyond 7 days even when it is counted from the second opening,
    // not the first.
    advance(7 * kDay + 1);
    tapRow(1, 0);
    ASSERT_EQ(alertTitle(), "提示") << "more than 7 days after the last opening";
    ASSERT_TRUE(tapAlertButton("评价"));
    advance(1);
    EXPECT_EQ(top(), more) << "rating opens the store page only";
    // The whole list is compared, so the check also shows that neither of the two earlier openings
    // sent the user to the store.
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
              std::vector<std::string>{"http://apps.store.test/app/zumaro"});
}

TEST_F(ZMMoreInfoViewControllerTest, TheAboutRowIsMarkedOnlyForANewerVersionWithAnAddress) {
    // The bundle's version is 2.6.0.
    struct Case {
        std::optional<std::string> stored;
        bool marked;
    } const cases[] = {
        {std::nullopt, false},
        {"not json", false},
        {R"({"update_url":"","version":"9.0"})", false},
        {R"({"update_url":"http://apps.store.test/app/zumaro","version":"2.6.0"})", false},
        {R"({"update_url":"http://apps.store.test/app/zumaro","version":"2.10"})", true},
        {R"({"update_url":"http://apps.store.test/app/zumaro","version":"2.5.9"})", false},
        {R"({"update_url":"http://apps.store.test/app/zumaro","version":"2.6.0.1"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("none"));
        storeVersionAnswer(c.stored);
        EXPECT_EQ(markShown(), c.marked);
        // The static check must agree with the drawn mark for the same stored answer.
        EXPECT_EQ(ZMMoreInfoViewController::isHaveNewVersion(), c.marked);
    }
}

// Walks through the three states of a session in turn: logged out, logged in with a safe code
// still to be entered, and authorised. Just the last one reaches the feedback screen.
TEST_F(ZMMoreInfoViewControllerTest, FeedbackOpensOnlyAfterTheSessionsAuthorisation) {
    tapRow(2, 0);
    EXPECT_TRUE(presented<zm::LoginWindowController>())
        << "logged out: the login window";
    closeEverything();
    // Closing the login window must leave More on top, which shows that feedback was not pushed
    // underneath it.
    EXPECT_EQ(top(), more);

    logInAs(0);
    // With a safe code stored, being logged in is no longer enough for the session to pass.
    ASSERT_TRUE(zm::ZMLoginDataStore::storeSafeCode("2468").ok());
    tapRow(2, 0);
    EXPECT_TRUE(presented<zm::ZMSafeCodeInputViewController>())
        << "a safe code not yet given in this run";
    closeEverything();

    // Sets the session's flag directly, so the test does not depend on how the code entry screen
    // works.
    zm::UserAuthorizeUtility::setSessionUserAuthorized(true);
    tapRow(2, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMFeedbackViewController>(top()));
}

// Stand-ins of the item lists' and favourites' screens, which this module does not link.
class HistoryStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<HistoryStandIn> create() { return ui::makeRef<HistoryStandIn>(); }
};
class FavouritesStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<FavouritesStandIn> create() { return ui::makeRef<FavouritesStandIn>(); }
    // Receives a general value and keeps it as an integer, so the test can read back what the More
    // screen passed.
    void setInitDisplayList(const fnd::Value& list) { displayList = list.intValue(); }
    // Publishes the setter under its selector name. The More screen knows this class by name
    // alone, so the call has to find the method through this description.
    static void describeClass(rt::ClassDescription<FavouritesStandIn>& d) {
        d.method("setInitDisplayList:", &FavouritesStandIn::setInitDisplayList);
    }
    // Starts at 0, so the 1 expected by the test can come only from the setter having been called.
    std::int64_t displayList = 0;
};

TEST_F(ZMMoreInfoViewControllerTest, OperationsNoRowOffersOpenTheirScreensByNameOrNothing) {
    more->showVisitHistoryController();
    more->showFavoritesController();
    more->showAccountInfoController();
    EXPECT_EQ(top(), more) << "no such screens registered: nothing opens";

    more->showMoreApps();
    advance(1);
    auto apps = std::dynamic_pointer_cast<zm::SimpleWebBrowserController>(top());
    ASSERT_TRUE(apps);
    EXPECT_NE(apps->initialURL().value_or("").find("/client/apps.htm"), std::string::npos);
    // Leaves the web page so that the next screen opens from More again.
    navigation->popViewControllerAnimated(false);
    advance(1);

    rt::registerClass<HistoryStandIn, ui::ViewController>("ZMAuctionLocalListController");
    rt::registerClass<FavouritesStandIn, ui::ViewController>("ZMFavoriteListController");
    more->showVisitHistoryController();
    advance(1);
    auto history = std::dynamic_pointer_cast<HistoryStandIn>(top());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->title(), "浏览过的宝贝");
    more->showFavoritesController();
    advance(1);
    auto favourites = std::dynamic_pointer_cast<FavouritesStandIn>(top());
    ASSERT_TRUE(favourites);
    // The favourites screen was pushed over the history screen, and its list number arrived
    // through the described setter.
    EXPECT_EQ(favourites->displayList, 1) << "items first";
}

class ZMAboutAppControllerTest : public ZMMoreInfoViewControllerTest {
protected:
    // Reloads the table after showing the screen, so the row counts that follow are taken from the
    // current stored answer and bundle.
    ui::Ref<ZMAboutAppController> openAbout() {
        auto screen = show(ZMAboutAppController::create());
        screen->tableView()->reloadData();
        return screen;
    }
    // Returns a question mark when no label has the tag, so that a missing label is not mistaken
    // for one with empty text.
    static std::string labelText(ui::TableViewCell& cell, int tag) {
        auto label = std::dynamic_pointer_cast<ui::Label>(cell.viewWithTag(tag));
        return label ? label->text() : std::string("?");
    }
};

TEST_F(ZMAboutAppControllerTest, TheAboutCellShowsNameVersionBuildAndRights) {
    // The credits file has to be in the bundle before the screen opens, or it might be read too
    // early.
    writeBundleFile("about_credits.json", repositoryResource("about_credits.json"));
    auto screen = openAbout();
    EXPECT_EQ(screen->title(), "关于");
    auto cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(labelText(*cell, ZMAboutAppController::kNameLabelTag), "Zumaro");
    EXPECT_EQ(labelText(*cell, ZMAboutAppController::kVersionLabelTag), "Version 2.6.0 (Build 260)");
    EXPECT_NE(labelText(*cell, ZMAboutAppController::kRightsLabelTag).find("Zumaro"), std::string::npos);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(2), 3u);
    EXPECT_EQ(rowTitles(*screen->tableView(), 2),
              (std::vector<std::string>{"版权信息", "软件许可使用协议", "特别说明"}));
    ASSERT_TRUE(screen->tableView()->tableFooterView());
    EXPECT_EQ(screen->tableView()->tableFooterView()->subviews().size(), 2u) << "the two logos";
}

// The sequence covers more than one round: the credits row comes with shake 3 and goes with shake
// 4, the count starts afresh, shakes 5 and 6 change nothing, and shake 7 brings the row back.
TEST_F(ZMAboutAppControllerTest, CreditsAppearOnTheThirdShakeAndGoOnTheFourth) {
    auto screen = openAbout();
    const std::vector<std::size_t> expected = {1, 1, 2, 1, 1, 1, 2};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        shake();
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), expected[i]) << "shake " << i + 1;
    }
}

TEST_F(ZMAboutAppControllerTest, ShakesCountOnlyWhileTheAboutScreenIsVisibleOnTheSelectedTab) {
    auto screen = openAbout();
    tabs->setSelectedIndex(1);
    // Three shakes are exactly the number that would bring the credits if they counted, so
    // ignoring them is a real result.
    for (int i = 0; i < 3; ++i)
        shake();
    EXPECT_EQ(screen->shakenCount(), 0) << "another tab is selected";
    tabs->setSelectedIndex(0);
    // Now the right tab is selected, but the about screen is covered within its own stack, which
    // is the second condition for counting.
    navigation->pushViewController(ui::ViewController::create(), false);
    for (int i = 0; i < 3; ++i)
        shake();
    EXPECT_EQ(screen->shakenCount(), 0) << "another screen is on top";
    navigation->popViewControllerAnimated(false);
    // Works with exactly three taps because the count is still 0 after the ignored shakes.
    for (int i = 0; i < 3; ++i)
        screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    EXPECT_EQ(screen->cellsCount(), 2) << "three taps on the about cell count as shakes";
}

TEST_F(ZMAboutAppControllerTest, TheUpdateSectionShowsOnlyForANewerVersionAndGrowsWithItsNotes) {
    struct Case {
        std::string notes;
        bool taller;
    } const cases[] = {{"", false}, {"修复了若干问题。\n新增了更多设置。\n改进了首页。", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes);
        // The notes are placed inside a JSON string, where a raw line break is not allowed, so
        // each one is turned into a backslash and the letter n first.
        storeVersionAnswer(R"({"update_url":"http://apps.store.test/app/zumaro","version":"3.0","notes":")" +
                           fnd::stringByReplacingOccurrencesOfString(c.notes, "\n", "\\n") + "\"}");
        auto screen = openAbout();
        ASSERT_EQ(screen->tableView()->numberOfRowsInSection(1), 1u);
        // The height is an optional value and is read without a check, so the delegate must answer
        // for this row. Without notes it is 60, and three lines of notes must make it more.
        const double height = *screen->tableViewHeightForRowAtIndexPath(*screen->tableView(), {1, 0});
        if (c.taller)
            EXPECT_GT(height, 60);
        else
            EXPECT_DOUBLE_EQ(height, 60);
        auto cell = screen->tableView()->cellForRowAtIndexPath({1, 0});
        ASSERT_TRUE(cell);
        auto update = findViewOfType<ui::Button>(*cell);
        ASSERT_TRUE(update);
        update->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        // Looks at the last address because each pass of the loop adds one to the same list.
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), "http://apps.store.test/app/zumaro");
        navigation->popViewControllerAnimated(false);
    }
    // Version 9.0 is newer and has notes, so the empty address alone is what removes the section.
    storeVersionAnswer(R"({"update_url":"","version":"9.0","notes":"x"})");
    auto screen = openAbout();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 0u) << "no address: no update section";
}

TEST_F(ZMAboutAppControllerTest, ALegalPageComesFromTheBundleAndReachesOnlyItsFiles) {
    // Puts the page for the first legal row into the bundle. The third row, opened at the end, has
    // no page there.
    writeBundleFile("Legal.html", repositoryResource("Legal.html"));
    auto screen = openAbout();
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {2, 0});
    advance(1);
    auto legal = std::dynamic_pointer_cast<zm::ZMAboutLegalController>(top());
    ASSERT_TRUE(legal);
    EXPECT_EQ(legal->title(), "版权信息");
    EXPECT_EQ(legal->name(), "Legal");
    ASSERT_TRUE(legal->webView());
    // The page loads asynchronously, so its title can be asked for only after the pending work has
    // run.
    runUntilIdle();
    EXPECT_EQ(legal->webView()->stringByEvaluatingJavaScriptFromString("document.title"), "版权信息");

    // The web view holds its delegate weakly. Locking it gives the test a reference that lasts
    // through the calls below.
    auto policy = legal->webView()->delegate().lock();
    ASSERT_TRUE(policy);
    const std::string bundle = "file://" + bundleFolder();
    struct Case {
        std::string url;
        bool allowed;
    } const cases[] = {
        {bundle + "/agreement.html", true},
        {bundle + "/sub/picture.png", true},
        {bundle + "/../outside.html", false},
        {bundle + "/sub/%2E%2E/%2E%2E/outside.html", false},
        {"file:///etc/passwd", false},
        {"http://example.test/", false},
    };
    // Addresses are judged by where they lead. In the fourth case %2E%2E stands for two dots, so
    // the path enters sub, climbs back to the bundle and then climbs out of it, and must be
    // refused just like the plain form. Other files and web addresses are refused as well.
    for (const Case& c : cases)
        EXPECT_EQ(policy->webViewShouldStartLoadWithRequestNavigationType(*legal->webView(), net::HttpRequest(c.url),
                                                                          ui::WebViewNavigationType::LinkClicked),
                  std::optional<bool>(c.allowed))
            << c.url;

    // A page missing from the bundle shows an empty page.
    navigation->popViewControllerAnimated(false);
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {2, 2});
    advance(1);
    auto missing = std::dynamic_pointer_cast<zm::ZMAboutLegalController>(top());
    ASSERT_TRUE(missing);
    runUntilIdle();
    EXPECT_EQ(missing->webView()->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

}  // namespace
