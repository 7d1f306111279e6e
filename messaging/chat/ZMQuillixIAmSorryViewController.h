#pragma once
// The apology overlay: a dimmed view recommending the separate messaging app for what this client lacks,
// with a button that opens the app when it is installed (else downloads it from its store page), a cancel
// button and, with the app installed, a never-show option kept in the user defaults. The app's address and
// its store page are the settings "messaging.quillixAppUrl" and "messaging.quillixStoreUrl". The recent
// contacts lay its view over the tab bar and take it away when asked. Main thread only.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace zm::msg {

inline constexpr const char* kQuillixActionNeverHintKey = "pref_quillix_action_never_hint";
inline constexpr const char* kQuillixAppUrlSetting = "messaging.quillixAppUrl";
inline constexpr const char* kQuillixStoreUrlSetting = "messaging.quillixStoreUrl";

class ZMQuillixActionDelegate {
public:
    virtual ~ZMQuillixActionDelegate() = default;
    virtual void dismissQuillixActionViewController() = 0;
};

class ZMQuillixIAmSorryViewController : public ui::ViewController {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMQuillixIAmSorryViewController";
    static constexpr const char* kTitleText = "想使用\"所有联系人\"功能推荐您使用\n手机奎力，与好友一起体验更多\n语音通信功能。";
    static constexpr double kInstalledHeight = 229;
    static constexpr double kNotInstalledHeight = 196;

    static ui::Ref<ZMQuillixIAmSorryViewController> create();

    // Whether the system can open the separate app's address.
    static bool isQuillixAppInstalled();

    const ui::Ref<ui::View>& contentView() const { return m_contentView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Button>& actionButton() const { return m_actionButton; }
    const ui::Ref<ui::Button>& cancelButton() const { return m_cancelButton; }
    const ui::Ref<ui::Button>& neverShowButton() const { return m_neverShowButton; }
    void setDelegate(ui::Weak<ZMQuillixActionDelegate> delegate) { m_delegate = std::move(delegate); }

    void onClickOpenQuillixButton();
    void onClickDownloadQuillixButton();
    void onClickCancelButton();
    void onClickNeverShowButton();
    void layoutContentSubviews();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

protected:
    ZMQuillixIAmSorryViewController() = default;

private:
    void actionTapped();
    // Which of open and download the action button does now.
    bool m_actionOpens = false;
    ui::Ref<ui::View> m_contentView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Button> m_actionButton;
    ui::Ref<ui::Button> m_cancelButton;
    ui::Ref<ui::Button> m_neverShowButton;
    ui::Weak<ZMQuillixActionDelegate> m_delegate;
};

}  // namespace zm::msg
