/*
 * Adapts the messaging kit to the interfaces that the application and the shopping screens call.
 * Account calls go to the current user object, while settings go to a data environment and are
 * written out with saveCoreData(). A chat runs through a helper that has to be held: the opener
 * keeps its latest one, and the hand-off returns an object that owns it. installMessagingHooks()
 * puts the adapters in place, and the account adapter reaches for the shared environment and
 * client only when a call needs them.
 */
#include "app/program/MessagingHooks.h"

#include "messaging/chat/MessengerClientAccess.h"
#include "messaging/chat/ZMQuilloChatHelper.h"
#include "messaging/chat/ZMQuilloUser.h"
#include "messaging/chat/ZMQuillozEzevoHelper.h"
#include "messaging/core/IosNet.h"
#include "messaging/core/client/Messenger.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/SoundEffect.h"

#include "platform/foundation/Log.h"

namespace zm::app {

namespace {

constexpr fnd::Logger kMessagingHooksLog("app.messaging");

std::shared_ptr<msg::ZMQuilloUser> account() { return msg::ZMQuilloUser::currentUser(); }

// A chat started for a shopping screen: its helper, and the step that replaces opening the chat.
class PendingQuilloChat : public rt::Object, public msg::ZMQuilloChatHelperDelegate {
public:
    rt::Ref<msg::ZMQuilloChatHelper> helper;
    std::function<void()> ready;
    bool openChatViewWithTargetUserId(const std::string&) override {
        // The copy keeps the step alive while it runs, even if the step itself replaces or clears
        // `ready`.
        if (auto step = ready)
            step();
        return true;
    }
};

}  // namespace

QuilloMessagingAccount::QuilloMessagingAccount(ClientAutoLogin clientAutoLogin,
                                               std::shared_ptr<msg::DataEnvironment> environment)
    : m_clientAutoLogin(std::move(clientAutoLogin)), m_environment(std::move(environment)) {}

// An environment passed to the constructor wins. Otherwise the shared one is fetched on the first
// call and kept, so later calls stay on that same object.
msg::DataEnvironment& QuilloMessagingAccount::environment() const {
    if (!m_environment)
        m_environment = msg::DataEnvironment::sharedDataEnvironment();
    return *m_environment;
}

void QuilloMessagingAccount::setCurrentAppVersion(const std::string& tag) { environment().setCurrentAppVer(tag); }

void QuilloMessagingAccount::setMessengerAutoLogin(bool enabled) {
    if (m_clientAutoLogin)
        m_clientAutoLogin(enabled);
    else
        msg::Messenger::sharedMessenger()->setAutoLogin(enabled);
}

void QuilloMessagingAccount::installScreensHelper() {
    msg::ZMQuilloHelper::setDefaultHelper(std::make_shared<msg::ZMQuillozEzevoHelper>());
}

void QuilloMessagingAccount::setAccount(const std::string& originalUserId, const std::string& quilloUserId,
                                        const std::string& password) {
    // Looked up once, so that all three values land on the same user object.
    const auto user = account();
    user->setOriginalUserId(originalUserId);
    user->setQuilloUserId(quilloUserId);
    user->setPassword(password);
}

bool QuilloMessagingAccount::isLogined() const { return account()->isLogined(); }

bool QuilloMessagingAccount::isLoginedOnce() const { return account()->isLoginedOnce(); }

bool QuilloMessagingAccount::hasStoredLogin() const {
    // The token is read only when a last login is recorded; a missing token and an empty one both
    // count as no stored login.
    const auto token = environment().hasLastLogined() ? environment().getToken() : std::nullopt;
    return token && !token->empty();
}

bool QuilloMessagingAccount::isNeedAutoLogin() const { return account()->isNeedAutoLogin(); }

void QuilloMessagingAccount::autoLogin() { account()->autoLogin(); }

// A time of this run only: a start logs in with the stored login however long the last run is gone.
void QuilloMessagingAccount::setHibernatedDatetime(fnd::Date date) { account()->setHibernatedDatetime(date); }

void QuilloMessagingAccount::autoLogout() { account()->autoLogout(); }

std::int64_t QuilloMessagingAccount::unreadMessageCount() const { return account()->unreadMessageCount(); }

void QuilloMessagingAccount::applyLoginSettings(bool messageSound) {
    auto& env = environment();
    // Without user info there is nothing to set, but the save below still runs.
    if (auto settings = env.getUserInfo()) {
        settings->setValue("messageSound", fnd::Value(messageSound));
        // Vibration is switched off whatever the argument: a call with true leaves sound on and
        // vibration off.
        settings->setValue("messageVibration", fnd::Value(false));
    }
    // A failed save is only logged; the caller is not told.
    if (auto error = env.saveCoreData())
        kMessagingHooksLog.warning("the messaging settings were not saved: %s", error->describe());
}

std::size_t QuilloMessagingAccount::callsUnderWay() const {
    auto& net = msg::IosNet::sharedInstance();
    // Calls being delivered count as well as pending ones: 2 pending and 1 in delivery give 3, and
    // 0 means that neither kind is left.
    return net.pendingCallCount() + net.deliveringCallCount();
}

bool QuilloChatOpener::isLoggingIn() const { return account()->isLogining(); }

void QuilloChatOpener::startChat(const std::string& nick, const ui::Ref<ui::ViewController>& parent) {
    // Stored before startChat(), so the member already holds the helper while the chat starts; the
    // assignment also lets go of the previous one.
    m_helper = msg::ZMQuilloChatHelper::chatHelperWithTargetZumaroUserNickNameParentViewController(nick, parent);
    m_helper->startChat();
}

void MessageSoundEffects::create() { (void)msg::ZMSoundEffect::create(); }

void MessageSoundEffects::destroy() { msg::ZMSoundEffect::destory(); }

rt::Ref<rt::Object> QuilloChatHelperHandOff::startChat(const std::string& nick, const rt::Ref<ZMWapItem>& item,
                                                       const ui::Ref<ui::ViewController>& parent,
                                                       std::function<void()> ready) {
    // This object keeps no reference to the pending chat, so the caller must hold the returned one
    // until the chat has opened or `ready` has run.
    auto pending = std::make_shared<PendingQuilloChat>();
    pending->helper =
        msg::ZMQuilloChatHelper::chatHelperWithTargetZumaroUserNickNameTargetItemParentViewController(nick, item, parent);
    if (ready) {
        pending->ready = std::move(ready);
        // Set before startChat(), so a chat that opens during that call already finds the
        // delegate. With no `ready` step there is no delegate, and the helper opens the chat
        // itself.
        pending->helper->setDelegate(std::static_pointer_cast<msg::ZMQuilloChatHelperDelegate>(pending));
    }
    pending->helper->startChat();
    return pending;
}

void QuilloChatHelperHandOff::storeMessageSound(bool enabled) {
    // Nothing is cached here: without an environment of its own, the hand-off looks up the shared
    // one on each call.
    auto& env = m_environment ? *m_environment : *msg::DataEnvironment::sharedDataEnvironment();
    if (auto settings = env.getUserInfo())
        settings->setValue("messageSound", fnd::Value(enabled));
    if (auto error = env.saveCoreData())
        kMessagingHooksLog.warning("the message sound was not saved: %s", error->describe());
}

void installMessagingHooks() {
    msg::MessengerClientAccess::installShared();
    auto& hooks = appHooks();
    // Built with empty parts, so this line fetches neither the shared environment nor the
    // messaging client.
    hooks.messaging = std::make_shared<QuilloMessagingAccount>();
    hooks.chat = std::make_shared<QuilloChatOpener>();
    hooks.soundEffects = std::make_shared<MessageSoundEffects>();
    setQuilloChatHandOff(std::make_shared<QuilloChatHelperHandOff>());
}

}  // namespace zm::app
