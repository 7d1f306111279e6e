/*
 * Enters the chat module's classes in the runtime's class table under the names they are looked up
 * by, then hands ChatScreens the two functions that build the chat and in-chat web screens. The
 * toolkit's own classes go in first, then the module's, then the interface files and makers. The
 * messaging tab's root is defined here, as a variant of the recent contacts screen that differs in
 * how it is created.
 */
#include "messaging/chat/ChatClasses.h"

#include "messaging/chat/ChatScreens.h"
#include "messaging/chat/FaceKeyboardView.h"
#include "messaging/chat/LinkWebViewController.h"
#include "messaging/chat/ZMChatViewController.h"
#include "messaging/chat/ZMQuillixCheckCodeViewController.h"
#include "messaging/chat/ZMQuillixViewController.h"
#include "messaging/chat/ZMQuilloChatHelper.h"
#include "messaging/chat/ZMSingleImageViewController.h"

#include "platform/foundation/Device.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/UiClasses.h"

namespace zm::msg {

namespace {

// The messaging tab's root name; the recent contacts.
class MessagingTabRootController : public ZMQuillixViewController {
public:
    friend struct ui::Access;
    // Login observing and the tab pictures are set up here and not in the constructor, so a screen
    // built without going through this method has neither.
    static ui::Ref<MessagingTabRootController> create() {
        auto screen = ui::makeRef<MessagingTabRootController>();
        screen->observeLogin();
        // The tab's pictures go on the screen's own item, as the other tabs' roots do; the tab bar gives
        // them to the stack's item.
        auto& item = *screen->tabBarItem();
        const auto unselected = ui::URLCache::shared()->imageForURL("bundle://NewMessageTab_unselected.png");
        item.setImage(unselected);
        // Finished pictures are set only from system 5.0 on; an older system such as 4.3 keeps the
        // plain picture set above.
        if (fnd::Device::current().compareSystemVersion("5.0") >= 0)
            item.setFinishedSelectedImageWithFinishedUnselectedImage(
                ui::URLCache::shared()->imageForURL("bundle://NewMessageTab_selected.png"), unselected);
        return screen;
    }

protected:
    MessagingTabRootController() = default;
};

}  // namespace

void registerChatClasses() {
    ui::registerClasses();
    rt::registerClass<ZMQuilloChatHelper>("ZMQuilloChatHelper");
    rt::registerClass<ZMSingleImageViewController, ui::ViewController>("ZMSingleImageViewController");
    rt::registerClass<ZMChatViewController, ui::ViewController>(ZMChatViewController::kClassName);
    rt::registerClass<ZMQuillixViewController, ui::ViewController>(ZMQuillixViewController::kClassName);
    // The second type is the base class, here the recent contacts screen registered just above.
    rt::registerClass<MessagingTabRootController, ZMQuillixViewController>("MessagingTabRootController");
    rt::registerClass<ZMQuillixCheckCodeViewController, ui::ViewController>(ZMQuillixCheckCodeViewController::kClassName);
    rt::registerClass<LinkWebViewController, ui::ViewController>(LinkWebViewController::kClassName);
    LinkWebViewController::registerInterfaceFile();
    FaceKeyboardView::registerInterfaceFiles();
    ChatScreens::setLinkWebMaker([](const std::string& url) -> rt::Ref<ui::ViewController> {
        return LinkWebViewController::createWithURL(url);
    });
    // The chat's create takes no shop flag, so the maker sets it before anyone receives the
    // screen.
    ChatScreens::setChatMaker([](const rt::Ref<db::ManagedObject>& session, const rt::Ref<ZMWapItem>& item,
                                 bool showSellerShop) -> rt::Ref<ui::ViewController> {
        auto chat = ZMChatViewController::create(session, item);
        chat->setShouldShowSellerShop(showSellerShop);
        return chat;
    });
}

}  // namespace zm::msg
