#pragma once
// Test pushes of the sandbox's messaging server that carry records of their own: contact-operation and
// plug-in operation tips, and plug-in notices sent as IM messages (type 4). Each answers how many
// sessions of the account got it.

#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zm::sandbox {

class MessagingServer;

std::size_t pushContactOperationTip(MessagingServer& server, const std::string& account,
                                    const msg::SNotifyContactOperate& operation);
std::size_t pushPluginTip(MessagingServer& server, const std::string& account, const msg::SNotifyPlugin& notice);
std::size_t pushPluginMessage(MessagingServer& server, const std::string& account, const std::string& senderId,
                              std::int64_t msgId, std::uint32_t gmtSend, const msg::SNotifyPlugin& notice);

}  // namespace zm::sandbox
