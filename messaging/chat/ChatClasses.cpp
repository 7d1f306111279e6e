#include "messaging/chat/ChatClasses.h"

#include "messaging/chat/ZMQuilloChatHelper.h"
#include "messaging/chat/ZMSingleImageViewController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::msg {

void registerChatClasses() {
    ui::registerClasses();
    rt::registerClass<ZMQuilloChatHelper>("ZMQuilloChatHelper");
    rt::registerClass<ZMSingleImageViewController, ui::ViewController>("ZMSingleImageViewController");
}

}  // namespace zm::msg
