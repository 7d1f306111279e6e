#pragma once
// The settings list in two variants. The app settings (More tab): the messaging sound, retina pictures
// (on a retina screen only) and cache clearing. The user settings (account page): the safe code, the
// sharing accounts, cart synchronisation and, when the payment app may be used, quick pay. Every setting
// is a boolean preference written at once; the sound only once the user stands logged in to the shop and
// to messaging (the chat hand-off's ready step), so a cancelled login stores nothing.

#include "shopping/account/more/UIDataTableViewController.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Switch.h"

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMSettingsController : public UIDataTableViewController, public ui::ActionSheetDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "其它设置";
    static constexpr int kTipTag = 1000;

    static constexpr const char* kSoundRow = "奎洛消息声音提醒";
    static constexpr const char* kRetinaRow = "总是显示高清图片";
    static constexpr const char* kClearCacheRow = "清除缓存";
    static constexpr const char* kSafeCodeRow = "安全码设置";
    static constexpr const char* kShareRow = "分享设置";
    static constexpr const char* kSyncCartRow = "和电脑购物车同步";
    static constexpr const char* kQuickPayRow = "开启快捷支付服务";
    static constexpr const char* kSafeCodeOn = "已启用";
    static constexpr const char* kSafeCodeOff = "已关闭";
    static constexpr const char* kClearCacheQuestion = "确定清除缓存吗";
    static constexpr const char* kClearingText = "正在清除缓存";
    static constexpr const char* kClearedText = "清除成功";
    static constexpr const char* kClearFailedText = "清除失败";
    static constexpr double kClearResultSeconds = 1.0;

    // The app settings (init).
    static ui::Ref<ZMSettingsController> create();
    // The user settings when `user`, else the app settings.
    static ui::Ref<ZMSettingsController> createDataWithUser(bool user);
    ~ZMSettingsController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // --- detail makers ---
    DataRow::Detail safeCodeSettingStatus(const ui::IndexPath& path);
    DataRow::Detail switchViewForNonWifiRetinaImage(const ui::IndexPath& path);
    DataRow::Detail switchViewForQuilloSound(const ui::IndexPath& path);
    DataRow::Detail switchViewForSyncCartFromPC(const ui::IndexPath& path);
    DataRow::Detail switchViewForGroSorvan(const ui::IndexPath& path);

    // --- cache clearing ---
    void clearMemoryCache(const ui::IndexPath& path);
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void clearMemoryCacheBegin();
    void clearMemoryCacheConfirm();
    void failedClearCache();
    void finishedClearCache();

    // A dark tip over part of the screen (tag kTipTag once added); hideTip hides it.
    static ui::Ref<ui::View> createTipViewwithFrameAndTip(gfx::Rect frame, const std::string& tip);
    void hideTip();

    // --- switches ---
    void enableQuilloNewMessageSoundChanged(ui::Switch& sender);
    void enableNonWifiRetinaImageChanged(ui::Switch& sender);
    void enableSyncCartFromPCChanged(ui::Switch& sender);
    void enableSorvanChanged(ui::Switch& sender);
    // The chat hand-off's ready step: the pending sound change is stored.
    void openChatViewWithTargetUserId();
    const ui::Ref<ui::Switch>& quilloSoundOpenSwitch() const { return m_quilloSoundOpenSwitch; }
    const rt::Ref<rt::Object>& quilloChatHelper() const { return m_quilloChatHelper; }

    // --- rows that open screens ---
    // The security settings, after the session's authorisation.
    void showSafeCodeSettingController(const ui::IndexPath& path);
    void safeCodeSettingAuthorized(const fnd::Value& ignored);
    void showAccountMgmtController(const ui::IndexPath& path);

    static void describeClass(rt::ClassDescription<ZMSettingsController>& d);

protected:
    ZMSettingsController() : UIDataTableViewController(ui::TableViewStyle::Grouped) {}

private:
    void initDataWithUser(bool user);
    void stopObservingCache();
    ui::Ref<ui::Switch> makeSwitch(bool on, void (ZMSettingsController::*changed)(ui::Switch&));

    ui::Ref<ui::Switch> m_quilloSoundOpenSwitch;
    rt::Ref<rt::Object> m_quilloChatHelper;
    std::shared_ptr<int> m_cacheObserver;
};

}  // namespace zm
