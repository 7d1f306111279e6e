#pragma once
// The chat screen and the in-chat web screen belong to the chat screens, which register their makers
// here; the chat opener and the link hook make them through these, without linking them. A maker that
// is not registered makes nothing. Main thread only.

#include "platform/db/ManagedObject.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace zm {
class ZMWapItem;
}

namespace zm::msg {

struct ChatScreens {
    // The chat screen of a conversation (initWithQXSession:zmItem:), the item's card shown when one is
    // given; showSellerShop is setShouldShowSellerShop:.
    using ChatMaker = std::function<rt::Ref<ui::ViewController>(
        const rt::Ref<db::ManagedObject>& session, const rt::Ref<ZMWapItem>& item, bool showSellerShop)>;
    // The in-chat web screen, loading the address.
    using LinkWebMaker = std::function<rt::Ref<ui::ViewController>(const std::string& url)>;

    static void setChatMaker(ChatMaker maker);
    static void setLinkWebMaker(LinkWebMaker maker);

    static rt::Ref<ui::ViewController> makeChat(const rt::Ref<db::ManagedObject>& session,
                                                const rt::Ref<ZMWapItem>& item, bool showSellerShop);
    static rt::Ref<ui::ViewController> makeLinkWeb(const std::string& url);
};

}  // namespace zm::msg
