#pragma once
// The fixture of the More tab's and the settings' screen tests: the account screens' fixture with this
// folder's classes, a navigation stack over the opener, and a recording messaging chat hand-off.

#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/more/MoreClasses.h"
#include "shopping/testing/AccountScreenTest.h"

#include "core/QuilloChatHandOff.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace moretest {

// Records the chats the screens start; a test runs a chat's ready step as the messaging login would.
class RecordingChatHandOff : public zm::QuilloChatHandOff {
public:
    struct Chat {
        std::string nick;
        ui::Weak<ui::ViewController> parent;
        std::function<void()> ready;
        std::weak_ptr<rt::Object> pending;
    };
    std::vector<Chat> chats;
    std::vector<bool> storedSounds;

    rt::Ref<rt::Object> startChat(const std::string& nick, const rt::Ref<zm::ZMWapItem>&,
                                  const ui::Ref<ui::ViewController>& parent, std::function<void()> ready) override {
        auto pending = std::make_shared<rt::Object>();
        chats.push_back({nick, parent, std::move(ready), pending});
        return pending;
    }
    void storeMessageSound(bool enabled) override { storedSounds.push_back(enabled); }
};

class MoreScreenTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::accountmore::registerClasses();
        zm::UserAuthorizeUtility::setSessionUserAuthorized(false);
        ui::Application::sharedApplication().resetForTesting();
        chats = std::make_shared<RecordingChatHandOff>();
        zm::setQuilloChatHandOff(chats);
        fnd::Device::current().setScreen({320, 480}, 2);
        navigation = ui::NavigationController::createWithRootViewController(opener);
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        zm::setQuilloChatHandOff(nullptr);
        zm::UserAuthorizeUtility::setSessionUserAuthorized(false);
        navigation.reset();
        AccountScreenTest::TearDown();
        fnd::Device::current().reset();
        ui::Application::sharedApplication().resetForTesting();
    }

    // Pushes the screen on the stack and lets its appearance end.
    template <class T>
    ui::Ref<T> show(const ui::Ref<T>& screen) {
        navigation->pushViewController(screen, false);
        advance(1);
        return screen;
    }
    // The payment app's server switch and whether the app is installed.
    static void quickPay(bool allowed, bool installed) {
        zm::ZMPrefsHelper::setOstrinoSecurityEnabled(allowed);
        ui::Application::sharedApplication().setCanOpenScheme("sorvan", installed);
        ui::Application::sharedApplication().setCanOpenScheme("ostrino", false);
    }
    // A person turning the switch.
    static void flip(ui::Switch& control) {
        control.setOn(!control.isOn());
        control.sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
    static std::vector<std::string> rowTitles(ui::TableView& table, std::size_t section) {
        std::vector<std::string> titles;
        for (std::size_t row = 0; row < table.numberOfRowsInSection(section); ++row) {
            auto cell = table.cellForRowAtIndexPath({section, row});
            titles.push_back(cell ? cell->textLabel()->text() : std::string("?"));
        }
        return titles;
    }
    ui::Ref<ui::ViewController> top() const { return navigation->topViewController(); }
    // What the window's root presents (modal screens go to the root of the window).
    template <class T>
    ui::Ref<T> presented() const {
        return std::dynamic_pointer_cast<T>(window->rootViewController()->presentedViewController());
    }

    std::shared_ptr<RecordingChatHandOff> chats;
    ui::Ref<ui::NavigationController> navigation;
};

}  // namespace moretest
