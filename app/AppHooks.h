#pragma once
// What the application needs of subsystems the shell does not link: the cart count, the messaging
// account, the prize draw, the message sounds, and for the page taps the chat and the picture search. The program installs adapters for the
// modules it links (app/program/Registrations.cpp); a hook left empty is skipped, so the shell launches
// and runs before those subsystems exist. Tests install recording fakes. Main thread only.

#include "platform/foundation/Date.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zm::app {

// The number of valid lines in the shopper's cart.
class CartCountSource {
public:
    virtual ~CartCountSource() = default;
    // Asks the service; `done` gets the valid count when the answer arrives (never on a failure).
    virtual void queryCartCount(std::function<void(std::uint32_t validCount)> done) = 0;
};

// The messaging client, environment and account.
class MessagingAccount {
public:
    virtual ~MessagingAccount() = default;
    // The environment's client version tag sent at messaging login.
    virtual void setCurrentAppVersion(const std::string& tag) = 0;
    // NO stops the messenger's own check-login timer.
    virtual void setMessengerAutoLogin(bool enabled) = 0;
    // Installs the shopping client's host hook of the messaging screens.
    virtual void installScreensHelper() = 0;
    // The account of the shopping user: nick, messaging id and the account password of the first login.
    virtual void setAccount(const std::string& originalUserId, const std::string& quilloUserId,
                            const std::string& password) = 0;
    virtual bool isLogined() const = 0;
    virtual bool isLoginedOnce() const = 0;
    // The messaging client keeps the login of an earlier run (its token), which a later start logs in with.
    virtual bool hasStoredLogin() const = 0;
    // No hibernation time, or one less than 300 s back; the time is kept across runs of the program.
    virtual bool isNeedAutoLogin() const = 0;
    virtual void autoLogin() = 0;
    virtual void setHibernatedDatetime(fnd::Date date) = 0;
    virtual void autoLogout() = 0;
    virtual std::int64_t unreadMessageCount() const = 0;
    // After a messaging login: message sound as given, no vibration, the messaging store saved.
    virtual void applyLoginSettings(bool messageSound) = 0;
    // Calls sent to the messaging server whose answers have not yet been delivered on the main loop.
    virtual std::size_t callsUnderWay() const = 0;
};

// The prize-draw configuration.
class SlotMachine {
public:
    virtual ~SlotMachine() = default;
    virtual void setup() = 0;
    virtual void loadConfig() = 0;
};

// The message-sound player.
class SoundEffects {
public:
    virtual ~SoundEffects() = default;
    virtual void create() = 0;
    virtual void destroy() = 0;
};

// Chats with shopping accounts, for taps on "talkTo://" in pages.
class ChatOpener {
public:
    virtual ~ChatOpener() = default;
    // The messaging account is logging in at this moment.
    virtual bool isLoggingIn() const = 0;
    // Opens the chat with the shopping account's nick over the parent, logging in where needed; the
    // opener keeps what it needs alive until the next chat.
    virtual void startChat(const std::string& nick, const ui::Ref<ui::ViewController>& parent) = 0;
};

// The picture search by camera.
class CameraSearch {
public:
    virtual ~CameraSearch() = default;
    virtual bool isCameraAvailable() const = 0;
    // Shows the camera from the controller, animated.
    virtual void showCameraFromViewController(const ui::Ref<ui::ViewController>& controller) = 0;
};

struct AppHooks {
    std::shared_ptr<CartCountSource> cartCount;
    std::shared_ptr<MessagingAccount> messaging;
    std::shared_ptr<SlotMachine> slotMachine;
    std::shared_ptr<SoundEffects> soundEffects;
    std::shared_ptr<ChatOpener> chat;
    std::shared_ptr<CameraSearch> cameraSearch;
};

// The process-wide hooks.
AppHooks& appHooks();

}  // namespace zm::app
