#pragma once
// The contact-group command of the sandbox's messaging server (GetQxGroup), answered from
// fixtures/messaging/groups.json: return code 0, every group of the fixture and its stamp.

namespace zm::sandbox {

struct ServiceConfig;
class MessagingServer;

void addMessagingGroupCommand(MessagingServer& server, const ServiceConfig& config);

}  // namespace zm::sandbox
