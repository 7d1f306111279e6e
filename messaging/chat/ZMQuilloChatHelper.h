#pragma once
// Opens a chat from any screen of the shopping client. A screen makes a helper for the other party, keeps
// it and calls startChat: the helper makes sure the user is logged in to the shopping account (the login
// window) and to messaging (the account's login, with the "正在连接" overlay on the parent's view), then
// presents the chat screen modally in the host's navigation controller with the messaging bar skin. A
// delegate may take over that last step. A helper does its last step once; while its screen keeps it, a
// helper whose login failed opens its chat at the next successful messaging login, whoever started it.
// Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>

namespace zm {
class HUDActivityView;
class ZMWapItem;
}  // namespace zm

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::msg {

inline constexpr const char* kConnectingText = "正在连接";

class ZMQuilloChatHelperDelegate {
public:
    virtual ~ZMQuilloChatHelperDelegate() = default;
    // True when the delegate opened what it wanted for the messaging user id.
    virtual bool openChatViewWithTargetUserId(const std::string&) { return false; }
};

class ZMQuilloChatHelper : public rt::Object {
public:
    // A plain helper (init): the overlay on, observing the account's three login notifications for life.
    static rt::Ref<ZMQuilloChatHelper> create();
    static rt::Ref<ZMQuilloChatHelper> chatHelperWithTargetZumaroUserNickNameParentViewController(
        const std::optional<std::string>& nick, const rt::Ref<ui::ViewController>& parent);
    static rt::Ref<ZMQuilloChatHelper> chatHelperWithTargetZumaroUserNickNameTargetItemParentViewController(
        const std::optional<std::string>& nick, const rt::Ref<ZMWapItem>& item, const rt::Ref<ui::ViewController>& parent);
    static rt::Ref<ZMQuilloChatHelper> chatHelperWithTargetQuilloUserIdParentViewController(
        const std::optional<std::string>& userId, const rt::Ref<ui::ViewController>& parent);
    static rt::Ref<ZMQuilloChatHelper> chatHelperWithTargetQuilloUserIdTargetItemParentViewController(
        const std::optional<std::string>& userId, const rt::Ref<ZMWapItem>& item,
        const rt::Ref<ui::ViewController>& parent);
    // The messaging user id of a shopping nick: "cnzumaro" in front unless it is there already.
    static std::optional<std::string> quilloUserIdFromNick(const std::optional<std::string>& nick);

    static void describeClass(rt::ClassDescription<ZMQuilloChatHelper>& d);

    const std::optional<std::string>& targetQuilloUserId() const { return m_targetQuilloUserId; }
    void setTargetQuilloUserId(std::optional<std::string> userId) { m_targetQuilloUserId = std::move(userId); }
    const rt::Ref<ZMWapItem>& targetItem() const { return m_targetItem; }
    void setTargetItem(rt::Ref<ZMWapItem> item) { m_targetItem = std::move(item); }
    // The screen the chat opens from, held weakly: the screen keeps its helper, and a helper kept elsewhere
    // (the page chats' opener, until the program ends) must not keep the screens alive past the window.
    rt::Ref<ui::ViewController> parentViewController() const { return m_parentViewController.lock(); }
    void setParentViewController(const rt::Ref<ui::ViewController>& parent) { m_parentViewController = parent; }
    bool needActivityIndicator() const { return m_needActivityIndicator; }
    void setNeedActivityIndicator(bool need) { m_needActivityIndicator = need; }
    void setDelegate(rt::Weak<ZMQuilloChatHelperDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isUsed() const { return m_isUsed; }
    // The overlay, made on first use over the parent's view bounds.
    const rt::Ref<HUDActivityView>& activityIndicator();

    void startChat();
    void openLoginViewController();
    // The login window's callbacks.
    void loginToQuillo(const fnd::Value& ignored);
    void cancelLoginTop(const fnd::Value& ignored);
    void openChatViewController();
    void didQuilloStartLogin();
    void didQuilloFailLogin();
    void didQuilloSuccessLogin();

private:
    ZMQuilloChatHelper() = default;
    void observeAccount();
    void removeOverlay();

    std::optional<std::string> m_targetQuilloUserId;
    rt::Ref<ZMWapItem> m_targetItem;
    rt::Weak<ui::ViewController> m_parentViewController;
    bool m_needActivityIndicator = true;
    rt::Weak<ZMQuilloChatHelperDelegate> m_delegate;
    bool m_isUsed = false;
    rt::Ref<HUDActivityView> m_activityIndicator;
};

}  // namespace zm::msg
