/*
 * Keeps one replaceable maker function per screen and forwards each request to it, so callers get
 * a finished screen without knowing its class. Setting a maker again replaces the earlier one.
 */
#include "messaging/chat/ChatScreens.h"

namespace zm::msg {

namespace {

struct ChatScreenMakers {
    ChatScreens::ChatMaker chat;
    ChatScreens::LinkWebMaker linkWeb;
};

// Built on first call, so a maker can be set even during static initialization.
ChatScreenMakers& chatScreenMakers() {
    static ChatScreenMakers makers;
    return makers;
}

}  // namespace

void ChatScreens::setChatMaker(ChatMaker maker) { chatScreenMakers().chat = std::move(maker); }

void ChatScreens::setLinkWebMaker(LinkWebMaker maker) { chatScreenMakers().linkWeb = std::move(maker); }

rt::Ref<ui::ViewController> ChatScreens::makeChat(const rt::Ref<db::ManagedObject>& session,
                                                  const rt::Ref<ZMWapItem>& item, bool showSellerShop) {
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    const auto& maker = chatScreenMakers().chat;
    return maker ? maker(session, item, showSellerShop) : nullptr;
}

rt::Ref<ui::ViewController> ChatScreens::makeLinkWeb(const std::string& url) {
    const auto& maker = chatScreenMakers().linkWeb;
    return maker ? maker(url) : nullptr;
}

}  // namespace zm::msg
