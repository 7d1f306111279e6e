#include "messaging/chat/MessengerAccess.h"

namespace zm::msg {

namespace {

std::shared_ptr<MessengerAccess>& installedMessenger() {
    static std::shared_ptr<MessengerAccess> messenger;
    return messenger;
}

}  // namespace

std::shared_ptr<MessengerAccess> MessengerAccess::shared() { return installedMessenger(); }

void MessengerAccess::install(std::shared_ptr<MessengerAccess> messenger) { installedMessenger() = std::move(messenger); }

}  // namespace zm::msg
