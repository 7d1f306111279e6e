#pragma once
// The program's adapters over the messaging kit: the application's messaging account over the shopping
// client's messaging account (msg::ZMQuilloUser) and the messaging environment, the chat of page taps over
// the chat helper, and the message sounds. Main thread only.

#include "app/AppHooks.h"
#include "core/QuilloChatHandOff.h"

#include "platform/runtime/Ref.h"

#include <functional>
#include <memory>

namespace zm::msg {
class DataEnvironment;
class ZMQuilloChatHelper;
}  // namespace zm::msg

namespace zm::app {

// The process's messaging account (resolved on each call, so that it follows a replaced one).
class QuilloMessagingAccount : public MessagingAccount {
public:
    // Switches the messaging client's own re-login timer.
    using ClientAutoLogin = std::function<void(bool enabled)>;

    // Empty parts take the process's: the shared environment, and the messaging client's timer (that client
    // is made then, after the version tag it reads at its start has been set).
    explicit QuilloMessagingAccount(ClientAutoLogin clientAutoLogin = {},
                                    std::shared_ptr<msg::DataEnvironment> environment = nullptr);

    void setCurrentAppVersion(const std::string& tag) override;
    void setMessengerAutoLogin(bool enabled) override;
    void installScreensHelper() override;
    void setAccount(const std::string& originalUserId, const std::string& quilloUserId,
                    const std::string& password) override;
    bool isLogined() const override;
    bool isLoginedOnce() const override;
    bool hasStoredLogin() const override;
    bool isNeedAutoLogin() const override;
    void autoLogin() override;
    void setHibernatedDatetime(fnd::Date date) override;
    void autoLogout() override;
    std::int64_t unreadMessageCount() const override;
    void applyLoginSettings(bool messageSound) override;
    std::size_t callsUnderWay() const override;

private:
    msg::DataEnvironment& environment() const;

    ClientAutoLogin m_clientAutoLogin;
    mutable std::shared_ptr<msg::DataEnvironment> m_environment;
};

// Chats of page taps: one chat helper per chat, kept until the next one so that a chat waiting for a
// messaging login still opens when that login succeeds.
class QuilloChatOpener : public ChatOpener {
public:
    bool isLoggingIn() const override;
    void startChat(const std::string& nick, const ui::Ref<ui::ViewController>& parent) override;

private:
    rt::Ref<msg::ZMQuilloChatHelper> m_helper;
};

// The shopping screens' chats (settings, feedback) over the chat helper: a pending chat keeps its helper,
// and a `ready` step takes the place of opening the chat.
class QuilloChatHelperHandOff : public QuilloChatHandOff {
public:
    explicit QuilloChatHelperHandOff(std::shared_ptr<msg::DataEnvironment> environment = nullptr)
        : m_environment(std::move(environment)) {}
    rt::Ref<rt::Object> startChat(const std::string& nick, const rt::Ref<ZMWapItem>& item,
                                  const ui::Ref<ui::ViewController>& parent, std::function<void()> ready) override;
    void storeMessageSound(bool enabled) override;

private:
    std::shared_ptr<msg::DataEnvironment> m_environment;
};

// The application's process-wide sound object.
class MessageSoundEffects : public SoundEffects {
public:
    void create() override;
    void destroy() override;
};

// Installs the three adapters into appHooks() and the shopping screens' chat hand-off, and binds the messaging kit's seam to the process's
// messaging client.
void installMessagingHooks();

}  // namespace zm::app
