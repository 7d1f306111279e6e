// The settings lists: the rows of both variants, the switches' storage (the sound only after the
// messaging login), cache clearing with its texts, and the rows that open screens.

#include "shopping/account/more/tests/MoreScreenTest.h"

#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/login/ZMSecuritySettingsViewController.h"
#include "shopping/account/more/ZMSettingsController.h"

#include "core/ZMMemoryCache.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/common/ActivityHUD.h"

namespace {

using zm::ZMPrefsHelper;
using zm::ZMSettingsController;
using namespace ui::testing;

// Shows the settings list in its app or user variant, turns switches and taps rows, and compares
// the cells with the stored preferences. Most switches store at once, but the sound waits until a
// recorded chat reports that its login is ready. A list shows stored values again when it is about
// to appear, so the tests call that step after changing storage. Screen scale, payment flags and
// login state are set before the list is created, as they decide its rows or what a tap opens.
class ZMSettingsControllerTest : public moretest::MoreScreenTest {
protected:
    ui::Ref<ZMSettingsController> showSettings(bool user) { return show(ZMSettingsController::createDataWithUser(user)); }
    // Null when the row does not exist or its accessory is not a switch. Tests that use the result
    // directly rely on the row order of the variant they opened.
    static ui::Ref<ui::Switch> switchAt(ZMSettingsController& list, std::size_t section, std::size_t row) {
        auto cell = list.tableView()->cellForRowAtIndexPath({section, row});
        return cell ? std::dynamic_pointer_cast<ui::Switch>(cell->accessoryView()) : nullptr;
    }
    // The question mark separates a missing cell from a cell whose detail text is empty.
    static std::string detailAt(ZMSettingsController& list, std::size_t section, std::size_t row) {
        auto cell = list.tableView()->cellForRowAtIndexPath({section, row});
        return cell ? cell->detailTextLabel()->text() : std::string("?");
    }
    // Gives the text only while the overlay exists, is attached to a view and is not hidden. An
    // empty result therefore means that the user sees no message.
    static std::string hudText() {
        const auto& hud = zm::ZMProgressHUDHelper::sharedHUDHelper().hud();
        return hud && hud->superview() && !hud->isHidden() ? hud->labelText() : std::string();
    }
};

TEST_F(ZMSettingsControllerTest, TheAppSettingsShowTheRetinaRowOnlyOnARetinaScreen) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The scale must be set before the list is made, since it decides whether the retina row
        // is there.
        fnd::Device::current().setScreen({320, 480}, scale);
        auto list = showSettings(false);
        EXPECT_EQ(list->title(), "其它设置");
        ASSERT_EQ(list->tableView()->numberOfSections(), 2u);
        const std::vector<std::string> expected =
            scale == 2 ? std::vector<std::string>{ZMSettingsController::kSoundRow, ZMSettingsController::kRetinaRow}
                       : std::vector<std::string>{ZMSettingsController::kSoundRow};
        EXPECT_EQ(rowTitles(*list->tableView(), 0), expected);
        EXPECT_EQ(rowTitles(*list->tableView(), 1), std::vector<std::string>{ZMSettingsController::kClearCacheRow});
        auto clear = list->tableView()->cellForRowAtIndexPath({1, 0});
        EXPECT_EQ(clear->accessoryType(), ui::TableViewCellAccessoryType::None) << "section 1 has no accessory";
        EXPECT_EQ(clear->selectionStyle(), ui::TableViewCellSelectionStyle::Blue);
        navigation->popToRootViewControllerAnimated(false);
    }
}

// Covers all four combinations of permission and installation. Either one alone leaves three rows,
// and both together add the fourth at the end, so the numbers of the other rows do not change.
TEST_F(ZMSettingsControllerTest, TheUserSettingsShowQuickPayOnlyWhenThePaymentAppMayBeUsed) {
    struct Case {
        bool allowed, installed;
        std::size_t rows;
    } const cases[] = {{false, false, 3}, {true, false, 3}, {false, true, 3}, {true, true, 4}};
    for (const Case& c : cases) {
        // Prints the two flags as digits, for example 10 for allowed but not installed.
        SCOPED_TRACE(std::to_string(c.allowed) + std::to_string(c.installed));
        quickPay(c.allowed, c.installed);
        auto list = showSettings(true);
        auto titles = rowTitles(*list->tableView(), 0);
        ASSERT_EQ(titles.size(), c.rows);
        EXPECT_EQ(titles[0], ZMSettingsController::kSafeCodeRow);
        EXPECT_EQ(titles[1], ZMSettingsController::kShareRow);
        EXPECT_EQ(titles[2], ZMSettingsController::kSyncCartRow);
        if (c.rows == 4) {
            EXPECT_EQ(titles[3], ZMSettingsController::kQuickPayRow);
            EXPECT_TRUE(switchAt(*list, 0, 3)) << "the last row is a switch";
        }
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(ZMSettingsControllerTest, TheSafeCodeStatusFollowsTheStoredFlagEachTimeTheListShows) {
    logInAs(0);
    auto list = showSettings(true);
    EXPECT_EQ(detailAt(*list, 0, 0), "已关闭");
    ASSERT_TRUE(zm::ZMLoginDataStore::storeSafeCode("1357").ok());
    // The status was stored while the list was already open, so the list has to appear again to
    // pick it up.
    list->viewWillAppear(false);
    EXPECT_EQ(detailAt(*list, 0, 0), "已启用");
    zm::ZMLoginDataStore::turnSafeCodeOff();
    list->viewWillAppear(false);
    EXPECT_EQ(detailAt(*list, 0, 0), "已关闭");
}

TEST_F(ZMSettingsControllerTest, SwitchesStoreTheirStateAtOnceAndShowTheStoredValue) {
    quickPay(true, true);
    auto appList = showSettings(false);
    auto retina = switchAt(*appList, 0, 1);
    ASSERT_TRUE(retina);
    EXPECT_FALSE(retina->isOn());
    flip(*retina);
    EXPECT_TRUE(ZMPrefsHelper::enableNonWifiRetinaImage());
    // Shows the list anew and fetches the cell again, which proves that the value comes from
    // storage and not from the switch that was flipped.
    appList->viewWillAppear(false);
    EXPECT_TRUE(switchAt(*appList, 0, 1)->isOn());

    auto userList = showSettings(true);
    flip(*switchAt(*userList, 0, 2));
    EXPECT_TRUE(ZMPrefsHelper::enableSyncCartFromPC());
    // Taken just before the first flip of quick pay, this shows that changing the cart switch did
    // not settle that choice.
    EXPECT_FALSE(ZMPrefsHelper::isHasCheckedSorvan());
    flip(*switchAt(*userList, 0, 3));
    EXPECT_TRUE(ZMPrefsHelper::enableSorvan());
    EXPECT_TRUE(ZMPrefsHelper::isHasCheckedSorvan());
    flip(*switchAt(*userList, 0, 3));
    // The value is off again, as at the start, yet the choice remains marked as made. The two are
    // stored apart so that a user who declined differs from one who was never asked.
    EXPECT_FALSE(ZMPrefsHelper::enableSorvan());
    EXPECT_TRUE(ZMPrefsHelper::isHasCheckedSorvan()) << "any change settles the choice";
}

// Follows three flips from off to on, off and on. Each starts a chat of its own, and just the last
// one is still waiting, so the value finally stored is on.
TEST_F(ZMSettingsControllerTest, TheSoundIsStoredOnlyOnceTheMessagingLoginStands) {
    logInAs(0);
    auto list = showSettings(false);
    auto sound = switchAt(*list, 0, 0);
    ASSERT_TRUE(sound);
    flip(*sound);
    ASSERT_EQ(chats->chats.size(), 1u);
    EXPECT_EQ(chats->chats[0].nick, kNick) << "the user's own nick";
    // The chat holds its parent weakly, so the test locks it to compare it with the list.
    EXPECT_EQ(chats->chats[0].parent.lock(), list);
    EXPECT_FALSE(ZMPrefsHelper::enableQuilloNewMessageSound()) << "nothing stored before the login";

    // A second change drops the first pending chat: its login never comes back.
    flip(*sound);
    flip(*sound);
    ASSERT_EQ(chats->chats.size(), 3u);
    // The pending part of an earlier chat must be gone once a newer flip replaces it. Otherwise a
    // late login could store a value that the user has since changed.
    EXPECT_TRUE(chats->chats[0].pending.expired());
    EXPECT_TRUE(chats->chats[1].pending.expired());
    EXPECT_FALSE(chats->chats[2].pending.expired());
    EXPECT_FALSE(ZMPrefsHelper::enableQuilloNewMessageSound());

    // Plays the moment at which the messaging login succeeds. Both the preference and the
    // messaging settings must change now and not before.
    chats->chats[2].ready();
    EXPECT_TRUE(ZMPrefsHelper::enableQuilloNewMessageSound());
    EXPECT_EQ(chats->storedSounds, std::vector<bool>{true}) << "copied into the messaging settings";
    EXPECT_TRUE(switchAt(*list, 0, 0)->isOn());
}

// No user is logged in and no chat is ever reported ready, so the flip stays on the screen without
// reaching storage. Appearing again is what brings the switch back to the stored value.
TEST_F(ZMSettingsControllerTest, ACancelledLoginStoresNothingAndTheListShowsTheStoredValueAgain) {
    auto list = showSettings(false);
    flip(*switchAt(*list, 0, 0));
    EXPECT_TRUE(switchAt(*list, 0, 0)->isOn()) << "the switch as turned, until the list is shown again";
    list->viewWillAppear(false);
    EXPECT_FALSE(switchAt(*list, 0, 0)->isOn());
    EXPECT_FALSE(ZMPrefsHelper::enableQuilloNewMessageSound());
    EXPECT_TRUE(chats->storedSounds.empty());
}

// The three cases are a refusal, a success and a path leading out of the cache folder, which must
// fail without touching the pictures folder.
TEST_F(ZMSettingsControllerTest, ClearingTheCacheAsksFirstAndReportsTheOutcome) {
    struct Case {
        std::string listed;  // the bundle's list of cache paths
        std::string answer;
        std::string shownAfter;
    } const cases[] = {
        {"pictures", "取消", ""},
        {"pictures", "确定", "清除成功"},
        {"../outside", "确定", "清除失败"},
    };
    auto list = showSettings(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed + " " + c.answer);
        // Written anew for each case before the tap, because the clearing takes its paths from
        // this bundle list.
        writeBundleFile("memoryCachePath.plist",
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>" + c.listed +
                            "</string></array></plist>");
        const std::string cached = fnd::Paths::join(fnd::Paths::cachesFolder(), "pictures");
        // Made again in every pass, so each case starts with a folder that could be removed,
        // whatever the case before did.
        ASSERT_TRUE(fnd::createDirectory(cached).ok());
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {1, 0});
        auto sheet = currentActionSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "确定清除缓存吗");
        std::vector<std::string> seen;
        auto observer = std::make_shared<int>(0);
        // Reads the overlay at the moment clearing begins, which shows that the progress text is
        // up before the work starts. A later look would find just the result.
        fnd::NotificationCenter::defaultCenter().addObserver(
            observer, zm::ZMMemoryCache::kWillStartClearAllCacheNotification, nullptr,
            [&](const fnd::Notification&) { seen.push_back(hudText()); });
        ASSERT_TRUE(tapActionSheetButton(c.answer));
        // The observer refers to a list local to this pass, so it must be removed before the pass
        // ends.
        fnd::NotificationCenter::defaultCenter().removeObserver(observer.get());
        EXPECT_EQ(hudText(), c.shownAfter);
        if (c.answer == "确定") {
            EXPECT_EQ(seen, std::vector<std::string>{"正在清除缓存"});
            // The folder must remain exactly when success is not reported.
            EXPECT_EQ(fnd::fileExists(cached), c.shownAfter != "清除成功");
            // Waits beyond the time the result is shown, which also leaves no overlay behind for a
            // following case.
            advance(ZMSettingsController::kClearResultSeconds + 1);
            EXPECT_EQ(hudText(), "") << "the overlay goes after a second";
        } else {
            EXPECT_TRUE(seen.empty());
        }
    }
}

TEST_F(ZMSettingsControllerTest, TheSafeCodeRowOpensTheSecuritySettingsOnlyAfterAuthorisation) {
    auto list = showSettings(true);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
    advance(1);
    EXPECT_TRUE(presented<zm::LoginWindowController>())
        << "logged out: the login window first";
    closeEverything();
    // After the login window is closed the list is on top, so the refused tap pushed nothing.
    EXPECT_EQ(top(), list);

    logInAs(0);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMSecuritySettingsViewController>(top()))
        << "logged in without a safe code: at once";
}

TEST_F(ZMSettingsControllerTest, TheShareRowOpensNothingWhileNoSharingScreenIsRegistered) {
    auto list = showSettings(true);
    // The sharing screen is looked up by registration, so with none present the tap must end
    // quietly and leave the list in place.
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 1});
    advance(1);
    EXPECT_EQ(top(), list);
}

// The label is centred by its height: in a band of 60 a label of 25 leaves 35, half of which is
// 17.5 above it. The band's own offset of 100 does not enter, since the label's frame is relative
// to the band.
TEST_F(ZMSettingsControllerTest, TheTipIsADarkBandWithACentredLabelThatHideTipHides) {
    auto list = showSettings(false);
    auto tip = ZMSettingsController::createTipViewwithFrameAndTip({0, 100, 320, 60}, "提示");
    ASSERT_EQ(tip->subviews().size(), 1u);
    auto label = std::dynamic_pointer_cast<ui::Label>(tip->subviews()[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), (gfx::Rect{0, 17.5, 320, 25}));
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    // The tip is built without this tag being given, and hiding works on the view that carries it,
    // so the tag is set before the band is added to the list.
    tip->setTag(ZMSettingsController::kTipTag);
    list->view()->addSubview(tip);
    list->hideTip();
    EXPECT_TRUE(tip->isHidden());
}

}  // namespace
