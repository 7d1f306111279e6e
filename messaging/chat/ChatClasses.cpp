#include "messaging/chat/ChatClasses.h"

#include "messaging/chat/ChatScreens.h"
#include "messaging/chat/ZMChatViewController.h"
#include "messaging/chat/ZMQuilloChatHelper.h"
#include "messaging/chat/ZMSingleImageViewController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::msg {

void registerChatClasses() {
    ui::registerClasses();
    rt::registerClass<ZMQuilloChatHelper>("ZMQuilloChatHelper");
    rt::registerClass<ZMSingleImageViewController, ui::ViewController>("ZMSingleImageViewController");
    rt::registerClass<ZMChatViewController, ui::ViewController>(ZMChatViewController::kClassName);
    ChatScreens::setChatMaker([](const rt::Ref<db::ManagedObject>& session, const rt::Ref<ZMWapItem>& item,
                                 bool showSellerShop) -> rt::Ref<ui::ViewController> {
        auto chat = ZMChatViewController::create(session, item);
        chat->setShouldShowSellerShop(showSellerShop);
        return chat;
    });
}

}  // namespace zm::msg
