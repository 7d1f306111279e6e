/*
 * Builds the rows of a settings list once, at creation, and binds each to methods of the screen:
 * one kind makes the detail shown in the row, a text or a switch, the other answers a tap.
 * Switches start from the stored preference and write back through their change handler, so
 * reloading the table brings the display in line with what is stored. Two jobs end later than the
 * tap that starts them. Cache clearing listens for one of two notifications under a token it drops
 * at the first result, and the message sound waits for the chat hand-off to call back. Both
 * callbacks hold the screen weakly.
 */
#include "shopping/account/more/ZMSettingsController.h"

#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/login/ZMSecuritySettingsViewController.h"
#include "shopping/account/more/AccountScreens.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/QuilloChatHandOff.h"
#include "core/RYX.h"
#include "core/ZMMemoryCache.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/SmallLabelsAndButtons.h"

namespace zm {

namespace {

constexpr fnd::Logger kSettingsLog("account.settings");

}  // namespace

ui::Ref<ZMSettingsController> ZMSettingsController::create() { return createDataWithUser(false); }

// The rows are filled in after construction, not in the constructor, so the object is already held
// by a Ref when its methods are bound into them.
ui::Ref<ZMSettingsController> ZMSettingsController::createDataWithUser(bool user) {
    auto controller = ui::makeRef<ZMSettingsController>();
    controller->initDataWithUser(user);
    return controller;
}

ZMSettingsController::~ZMSettingsController() { stopObservingCache(); }

// With `user` there is one section of three rows, or four with quick pay. Without it there are two
// sections: the sound row, joined by the retina row on a retina screen, and then the clear-cache
// row alone. The conditions are checked only here, so a screen already created keeps its rows when
// they change.
void ZMSettingsController::initDataWithUser(bool user) {
    using Self = ZMSettingsController;
    std::vector<DataSection> data;
    if (user) {
        DataSection rows{{kSafeCodeRow, {}, bound(&Self::safeCodeSettingStatus), bound(&Self::showSafeCodeSettingController)},
                         {kShareRow, "", {}, bound(&Self::showAccountMgmtController)},
                         {kSyncCartRow, {}, bound(&Self::switchViewForSyncCartFromPC), {}}};
        if (ZMSorvanUtility::showOstrinoSetting())
            rows.push_back({kQuickPayRow, {}, bound(&Self::switchViewForGroSorvan), {}});
        data.push_back(std::move(rows));
    } else {
        DataSection first{{kSoundRow, {}, bound(&Self::switchViewForQuilloSound), {}}};
        // The optional row joins the first section instead of opening its own, which keeps
        // clear-cache at section 1, the index tableViewCellForRowAtIndexPath tests for.
        if (AppExecEnvHelper::isRetinaDisplay())
            first.push_back({kRetinaRow, {}, bound(&Self::switchViewForNonWifiRetinaImage), {}});
        data.push_back(std::move(first));
        data.push_back({{kClearCacheRow, "", {}, bound(&Self::clearMemoryCache)}});
    }
    setTableData(std::move(data));
}

void ZMSettingsController::viewDidLoad() {
    UIDataTableViewController::viewDidLoad();
    tableView()->setBackgroundView(nullptr);
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    setTitle(kTitle);
}

void ZMSettingsController::viewWillAppear(bool animated) {
    UIDataTableViewController::viewWillAppear(animated);
    // Reloading on each appearance refreshes details that may have changed while another screen
    // was on top, such as the safe code status after a visit to the security settings.
    tableView()->reloadData();
}

void ZMSettingsController::viewDidUnload() {
    stopObservingCache();
    UIDataTableViewController::viewDidUnload();
}

ui::Ref<ui::TableViewCell> ZMSettingsController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
    auto cell = UIDataTableViewController::tableViewCellForRowAtIndexPath(table, path);
    // Only the app settings have a section 1, and it holds just the clear-cache row. Its tap asks
    // a question instead of opening a screen, so it gets no accessory; this runs after the base
    // class has made the cell, so it has the last word.
    if (path.section == 1)
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    return cell;
}

DataRow::Detail ZMSettingsController::safeCodeSettingStatus(const ui::IndexPath&) {
    return std::string(ZMLoginDataStore::isSafeCodeSet() ? kSafeCodeOn : kSafeCodeOff);
}

// Shared by the switch rows. The state is set before the action is attached, so the initial value
// can't reach `changed` and be taken for a user's choice. The action captures the screen weakly:
// the screen's table holds the switch, and a strong capture would close an ownership cycle.
ui::Ref<ui::Switch> ZMSettingsController::makeSwitch(bool on, void (ZMSettingsController::*changed)(ui::Switch&)) {
    auto control = ui::Switch::create();
    control->setOn(on);
    ui::Weak<ZMSettingsController> weak = std::static_pointer_cast<ZMSettingsController>(self());
    control->addAction(
        [weak, changed](ui::Control& sender) {
            if (auto screen = weak.lock())
                ((*screen).*changed)(static_cast<ui::Switch&>(sender));
        },
        ui::ControlEventValueChanged);
    return control;
}

DataRow::Detail ZMSettingsController::switchViewForNonWifiRetinaImage(const ui::IndexPath&) {
    return makeSwitch(ZMPrefsHelper::enableNonWifiRetinaImage(), &ZMSettingsController::enableNonWifiRetinaImageChanged);
}

DataRow::Detail ZMSettingsController::switchViewForQuilloSound(const ui::IndexPath&) {
    return makeSwitch(ZMPrefsHelper::enableQuilloNewMessageSound(),
                      &ZMSettingsController::enableQuilloNewMessageSoundChanged);
}

DataRow::Detail ZMSettingsController::switchViewForSyncCartFromPC(const ui::IndexPath&) {
    return makeSwitch(ZMPrefsHelper::enableSyncCartFromPC(), &ZMSettingsController::enableSyncCartFromPCChanged);
}

DataRow::Detail ZMSettingsController::switchViewForGroSorvan(const ui::IndexPath&) {
    return makeSwitch(ZMPrefsHelper::enableSorvan(), &ZMSettingsController::enableSorvanChanged);
}

void ZMSettingsController::clearMemoryCache(const ui::IndexPath&) {
    auto sheet = ui::ActionSheet::create(kClearCacheQuestion, selfAs<ui::ActionSheetDelegate>(this), std::string("取消"),
                                         std::nullopt, {"确定"});
    sheet->setActionSheetStyle(ui::ActionSheetStyle::Default);
    // The sheet goes over the whole window when the view is in one, and otherwise falls back to
    // the view itself.
    ui::Window* window = view()->window();
    sheet->showInView(window ? window->shared_from_this() : view());
}

void ZMSettingsController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // The index is compared with the sheet's own answer, not a fixed number, so the test doesn't
    // depend on how the buttons are numbered. Cancelling does nothing.
    if (index == sheet.firstOtherButtonIndex())
        clearMemoryCacheConfirm();
}

// The order matters. Observers of an earlier run go first, so one result isn't handled twice; the
// new ones are registered and the loading overlay shown before clearing starts, so even a result
// posted during the clearAllMemoryCache call finds both in place.
void ZMSettingsController::clearMemoryCacheConfirm() {
    stopObservingCache();
    // Only the address of this object counts, as the key under which both observers are registered
    // and removed; its value is not read.
    m_cacheObserver = std::make_shared<int>(0);
    ui::Weak<ZMSettingsController> weak = std::static_pointer_cast<ZMSettingsController>(self());
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(m_cacheObserver, ZMMemoryCache::kDidClearAllCacheFailedNotification, nullptr,
                       [weak](const fnd::Notification&) {
                           if (auto screen = weak.lock())
                               screen->failedClearCache();
                       });
    center.addObserver(m_cacheObserver, ZMMemoryCache::kDidFinishClearAllCacheNotification, nullptr,
                       [weak](const fnd::Notification&) {
                           if (auto screen = weak.lock())
                               screen->finishedClearCache();
                       });
    clearMemoryCacheBegin();
    ZMMemoryCache::clearAllMemoryCache();
}

void ZMSettingsController::clearMemoryCacheBegin() {
    ZMProgressHUDHelper::sharedHUDHelper().showLoadingInView(view(), kClearingText);
}

void ZMSettingsController::failedClearCache() {
    stopObservingCache();
    ZMProgressHUDHelper::sharedHUDHelper().hideWithText(kClearFailedText, kClearResultSeconds);
}

void ZMSettingsController::finishedClearCache() {
    stopObservingCache();
    ZMProgressHUDHelper::sharedHUDHelper().hideWithText(kClearedText, kClearResultSeconds);
}

// Removes both observers at once, because they share the token, so whichever result arrives first
// also ends the wait for the other. The token is released only after the removal that needs its
// address. With no token it does nothing, so repeated calls are fine.
void ZMSettingsController::stopObservingCache() {
    if (m_cacheObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_cacheObserver.get());
    m_cacheObserver.reset();
}

ui::Ref<ui::View> ZMSettingsController::createTipViewwithFrameAndTip(gfx::Rect frame, const std::string& tip) {
    auto tipView = ui::View::create(frame);
    tipView->setBackgroundColor(gfx::Color::black().withAlpha(0.3));
    // The label is 25 high and centred vertically: in a frame 100 high it starts at (100 - 25) / 2
    // = 37.5. The returned view has no tag yet, and hideTip finds it only by kTipTag.
    auto label = ui::Label::create({0, (frame.size.height - 25) / 2, frame.size.width, 25});
    label->setText(tip);
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    tipView->addSubview(label);
    return tipView;
}

void ZMSettingsController::hideTip() {
    if (auto tip = view()->viewWithTag(kTipTag))
        tip->setHidden(true);
}

// Nothing is stored here. The flipped switch is remembered and the hand-off is asked for a chat
// without an item, whose ready step, openChatViewWithTargetUserId, does the storing. The pending
// object of an earlier flip is released first, so the screen holds at most one.
void ZMSettingsController::enableQuilloNewMessageSoundChanged(ui::Switch& sender) {
    m_quilloChatHelper.reset();
    const auto& handOff = quilloChatHandOff();
    if (!handOff) {
        kSettingsLog.warning("no messaging in this program: the message sound stays as it was");
        return;
    }
    // Kept by the screen because a reload can replace the row's switch while the login is pending;
    // the ready step still needs the one the user turned.
    m_quilloSoundOpenSwitch = std::static_pointer_cast<ui::Switch>(sender.shared_from_this());
    ui::Weak<ZMSettingsController> weak = std::static_pointer_cast<ZMSettingsController>(self());
    m_quilloChatHelper = handOff->startChat(RYX::userNick(), nullptr, self(), [weak] {
        if (auto screen = weak.lock())
            screen->openChatViewWithTargetUserId();
    });
}

// Reads the switch as it stands now, not as it stood when the chat was started. The preference is
// written before the reload, since the reloaded row takes its state from it, and the hand-off is
// then given the stored value.
void ZMSettingsController::openChatViewWithTargetUserId() {
    if (m_quilloSoundOpenSwitch)
        ZMPrefsHelper::setEnableQuilloNewMessageSound(m_quilloSoundOpenSwitch->isOn());
    tableView()->reloadData();
    if (const auto& handOff = quilloChatHandOff())
        handOff->storeMessageSound(ZMPrefsHelper::enableQuilloNewMessageSound());
}

void ZMSettingsController::enableNonWifiRetinaImageChanged(ui::Switch& sender) {
    ZMPrefsHelper::setEnableNonWifiRetinaImage(sender.isOn());
}

void ZMSettingsController::enableSyncCartFromPCChanged(ui::Switch& sender) {
    ZMPrefsHelper::setEnableSyncCartFromPC(sender.isOn());
}

void ZMSettingsController::enableSorvanChanged(ui::Switch& sender) { ZMPrefsHelper::setEnableSorvan(sender.isOn()); }

void ZMSettingsController::showSafeCodeSettingController(const ui::IndexPath&) {
    // The callback is passed by name, so this string must match the one registered in
    // describeClass; changing only one of them breaks the link.
    UserAuthorizeUtility::userSessionAuthorize(self(), "safeCodeSettingAuthorized:");
}

void ZMSettingsController::safeCodeSettingAuthorized(const fnd::Value&) {
    // Without a navigation controller there is no stack to push on, and the authorisation then has
    // no visible effect.
    if (auto* navigation = navigationController())
        navigation->pushViewController(ZMSecuritySettingsViewController::create(), true);
}

void ZMSettingsController::showAccountMgmtController(const ui::IndexPath&) {
    if (auto* navigation = navigationController())
        pushShareController(*navigation);
}

void ZMSettingsController::describeClass(rt::ClassDescription<ZMSettingsController>& d) {
    d.method("safeCodeSettingAuthorized:", &ZMSettingsController::safeCodeSettingAuthorized);
}

}  // namespace zm
