/*
 * Carries one chat request through the logins it needs to a presented chat screen. startChat picks
 * the first step still missing: the shopping login, the messaging login or the chat itself. The
 * logins report back by callback or notification, not by return value, and a successful one leads
 * on to openChatViewController. There m_isUsed lets only the first call through, so repeated
 * success notifications open at most one chat. The helper must stay referenced until then, because
 * its observers hold it weakly.
 */
#include "messaging/chat/ZMQuilloChatHelper.h"

#include "messaging/chat/ChatScreens.h"
#include "messaging/chat/MessengerAccess.h"
#include "messaging/chat/ZMQuilloHelper.h"
#include "messaging/chat/ZMQuilloUser.h"

#include "core/RYX.h"
#include "models/ZMWapItem.h"
#include "shell/common/ActivityHUD.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"

namespace zm::msg {

namespace {

constexpr fnd::Logger kChatHelperLog("msg.chat");

}  // namespace

// Observing needs shared_from_this, which works only once a Ref owns the object, so it follows
// construction instead of sitting in the constructor.
rt::Ref<ZMQuilloChatHelper> ZMQuilloChatHelper::create() {
    rt::Ref<ZMQuilloChatHelper> helper(new ZMQuilloChatHelper());
    helper->observeAccount();
    return helper;
}

// The login window calls back by these strings, so they must stay equal to the names the host's
// helper uses.
void ZMQuilloChatHelper::describeClass(rt::ClassDescription<ZMQuilloChatHelper>& d) {
    d.method("loginToQuillo:", &ZMQuilloChatHelper::loginToQuillo)
        .method("cancelLoginTop:", &ZMQuilloChatHelper::cancelLoginTop);
}

// With the site prefix "cnzumaro", "anna" becomes "cnzumaroanna", and "cnzumaroanna" stays as it
// is. A missing nick stays missing, and openChatViewController then opens no chat unless a
// delegate takes over.
std::optional<std::string> ZMQuilloChatHelper::quilloUserIdFromNick(const std::optional<std::string>& nick) {
    if (!nick)
        return std::nullopt;
    if (nick->starts_with(kQuilloSite))
        return nick;
    return std::string(kQuilloSite) + *nick;
}

rt::Ref<ZMQuilloChatHelper> ZMQuilloChatHelper::chatHelperWithTargetZumaroUserNickNameParentViewController(
    const std::optional<std::string>& nick, const rt::Ref<ui::ViewController>& parent) {
    return chatHelperWithTargetQuilloUserIdTargetItemParentViewController(quilloUserIdFromNick(nick), nullptr, parent);
}

rt::Ref<ZMQuilloChatHelper> ZMQuilloChatHelper::chatHelperWithTargetZumaroUserNickNameTargetItemParentViewController(
    const std::optional<std::string>& nick, const rt::Ref<ZMWapItem>& item, const rt::Ref<ui::ViewController>& parent) {
    return chatHelperWithTargetQuilloUserIdTargetItemParentViewController(quilloUserIdFromNick(nick), item, parent);
}

rt::Ref<ZMQuilloChatHelper> ZMQuilloChatHelper::chatHelperWithTargetQuilloUserIdParentViewController(
    const std::optional<std::string>& userId, const rt::Ref<ui::ViewController>& parent) {
    return chatHelperWithTargetQuilloUserIdTargetItemParentViewController(userId, nullptr, parent);
}

rt::Ref<ZMQuilloChatHelper> ZMQuilloChatHelper::chatHelperWithTargetQuilloUserIdTargetItemParentViewController(
    const std::optional<std::string>& userId, const rt::Ref<ZMWapItem>& item, const rt::Ref<ui::ViewController>& parent) {
    auto helper = create();
    helper->m_targetQuilloUserId = userId;
    helper->m_targetItem = item;
    helper->m_parentViewController = parent;
    return helper;
}

// The observers go with the helper: the centre holds it weakly.
void ZMQuilloChatHelper::observeAccount() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<ZMQuilloChatHelper> weak = std::static_pointer_cast<ZMQuilloChatHelper>(shared_from_this());
    const std::pair<const char*, void (ZMQuilloChatHelper::*)()> handlers[] = {
        {kQuilloDidStartLoginNotification, &ZMQuilloChatHelper::didQuilloStartLogin},
        {kQuilloDidLoginFailedNotification, &ZMQuilloChatHelper::didQuilloFailLogin},
        {kQuilloDidLoginSuccessfullyNotification, &ZMQuilloChatHelper::didQuilloSuccessLogin},
    };
    // The handler pointer is copied into the lambda because the array is gone by the time a
    // notification arrives. The lock keeps the helper alive while its handler runs, even if the
    // screen drops it meanwhile.
    for (const auto& [name, handler] : handlers)
        center.addObserver(weak, name, nullptr, [weak, handler = handler](const fnd::Notification&) {
            if (auto self = weak.lock())
                ((*self).*handler)();
        });
}

const rt::Ref<HUDActivityView>& ZMQuilloChatHelper::activityIndicator() {
    // The frame is read once, so the parent must be set before the first call; without a parent
    // the overlay is made with an empty rectangle and kept.
    if (!m_activityIndicator) {
        const auto parent = parentViewController();
        const gfx::Rect frame = parent ? parent->view()->bounds() : gfx::Rect();
        m_activityIndicator = HUDActivityView::create(frame);
        if (const auto& label = m_activityIndicator->textLabel())
            label->setText(kConnectingText);
    }
    return m_activityIndicator;
}

void ZMQuilloChatHelper::startChat() {
    const auto account = ZMQuilloUser::currentUser();
    if (!RYX::isLoggedIn())
        openLoginViewController();
    else if (account->isLogined())
        openChatViewController();
    else if (account->isLogining())
        didQuilloStartLogin();  // a login started before this helper (the launch's): connecting shows at once
    else
        loginToQuillo({});
}

void ZMQuilloChatHelper::openLoginViewController() {
    ZMQuilloHelper::defaultHelper()->loginToZumaroWithTargetContainerController(shared_from_this(),
                                                                                parentViewController());
}

void ZMQuilloChatHelper::loginToQuillo(const fnd::Value&) { ZMQuilloUser::currentUser()->login(); }

void ZMQuilloChatHelper::cancelLoginTop(const fnd::Value&) {}

void ZMQuilloChatHelper::didQuilloStartLogin() {
    // A used helper ignores later login starts, so a new messaging login does not cover the parent
    // again.
    if (const auto parent = parentViewController(); m_needActivityIndicator && !m_isUsed && parent)
        parent->view()->addSubview(activityIndicator());
}

void ZMQuilloChatHelper::removeOverlay() {
    if (m_activityIndicator)
        m_activityIndicator->removeFromSuperview();
}

void ZMQuilloChatHelper::didQuilloFailLogin() { removeOverlay(); }

void ZMQuilloChatHelper::didQuilloSuccessLogin() {
    // The overlay goes first because the next call can return early and would leave it over the
    // parent.
    removeOverlay();
    openChatViewController();
}

void ZMQuilloChatHelper::openChatViewController() {
    if (m_isUsed)
        return;
    // Set before the work, so a re-entrant call stops above; an attempt that ends early further
    // down also uses up the helper.
    m_isUsed = true;
    const std::string userId = m_targetQuilloUserId.value_or("");
    // The delegate is asked before the id is checked, so it gets an empty string when no id is
    // set.
    if (auto delegate = m_delegate.lock(); delegate && delegate->openChatViewWithTargetUserId(userId))
        return;
    auto messenger = MessengerAccess::shared();
    // Without an id the work ends here, so no session is inserted under the empty string.
    if (!messenger || !m_targetQuilloUserId) {
        kChatHelperLog.warning("no messaging client or no other party: the chat is not opened");
        return;
    }
    auto session = messenger->getQuilloSessionById(userId);
    if (!session)
        session = messenger->insertQuilloSession(0, userId, std::nullopt, 1);
    auto chat = ChatScreens::makeChat(session, m_targetItem, true);
    if (!chat) {
        kChatHelperLog.warning("no chat screen is registered");
        return;
    }
    auto helper = ZMQuilloHelper::defaultHelper();
    auto navigation = helper->createNavigationControllerWithRootViewController(chat);
    const auto parent = parentViewController();
    if (!navigation || !parent)
        return;
    helper->customNavigationBarWhenComeInToQuillo(navigation->navigationBar().get());
    (void)chat->view();
    parent->presentModalViewController(navigation, true);
}

}  // namespace zm::msg
