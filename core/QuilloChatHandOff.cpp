/*
 * Keeps the single installed hand-off in a function-local static, which is built on first use and
 * stays null until one is installed.
 */
#include "core/QuilloChatHandOff.h"

namespace zm {

namespace {

std::shared_ptr<QuilloChatHandOff>& chatHandOffSlot() {
    static std::shared_ptr<QuilloChatHandOff> slot;
    return slot;
}

}  // namespace

void setQuilloChatHandOff(std::shared_ptr<QuilloChatHandOff> handOff) { chatHandOffSlot() = std::move(handOff); }

const std::shared_ptr<QuilloChatHandOff>& quilloChatHandOff() { return chatHandOffSlot(); }

}  // namespace zm
