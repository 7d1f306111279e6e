#include "messaging/chat/MessengerAccess.h"

namespace zm::msg {

namespace {

// Never destroyed: screens held by the program's window until its very end (a chat open at quit) still ask
// for it while the process's statics go.
std::shared_ptr<MessengerAccess>& installedMessenger() {
    static auto& messenger = *new std::shared_ptr<MessengerAccess>;
    return messenger;
}

}  // namespace

std::shared_ptr<MessengerAccess> MessengerAccess::shared() { return installedMessenger(); }

void MessengerAccess::install(std::shared_ptr<MessengerAccess> messenger) { installedMessenger() = std::move(messenger); }

}  // namespace zm::msg
