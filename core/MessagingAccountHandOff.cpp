/*
 * Keeps the process's one messaging hand-off in a function-local static, empty until one is
 * installed; installing another replaces it, and null removes it.
 */
#include "core/MessagingAccountHandOff.h"

namespace zm {

namespace {

std::shared_ptr<MessagingAccountHandOff>& handOffSlot() {
    static std::shared_ptr<MessagingAccountHandOff> slot;
    return slot;
}

}  // namespace

void setMessagingAccountHandOff(std::shared_ptr<MessagingAccountHandOff> handOff) { handOffSlot() = std::move(handOff); }

const std::shared_ptr<MessagingAccountHandOff>& messagingAccountHandOff() { return handOffSlot(); }

}  // namespace zm
