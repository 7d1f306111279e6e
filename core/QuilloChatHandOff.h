#pragma once
// How shopping screens reach the messaging chat, which they do not link: the program installs a hand-off
// over the messaging kit's chat helper; without one the screens open nothing and say so in a log. Main
// thread only.

#include "platform/runtime/Object.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace zm {

class ZMWapItem;

class QuilloChatHandOff {
public:
    virtual ~QuilloChatHandOff() = default;
    // Opens the chat with the shopping nick over the parent, after the login window and the messaging
    // login where they are needed; a chat about an item shows the item's card, which sends its link.
    // With `ready`, `ready` runs in place of opening the chat once both logins stand; a cancelled or
    // failed login runs nothing. The answer is the pending chat: it lives as long as the caller keeps it.
    virtual rt::Ref<rt::Object> startChat(const std::string& nick, const rt::Ref<ZMWapItem>& item,
                                          const ui::Ref<ui::ViewController>& parent, std::function<void()> ready) = 0;
    // The messaging user's own "new message" sound, written into its settings and saved.
    virtual void storeMessageSound(bool enabled) = 0;
};

void setQuilloChatHandOff(std::shared_ptr<QuilloChatHandOff> handOff);
const std::shared_ptr<QuilloChatHandOff>& quilloChatHandOff();

}  // namespace zm
