/*
 * Turns the fixture's groups and stamp into one packed answer when the command is registered, and
 * has the server return those bytes to every request, so later changes to the fixture do not show.
 */
#include "sandbox/MessagingGroups.h"

#include "messaging/core/ImMessageCommands.h"
#include "sandbox/MessagingServer.h"
#include "sandbox/ServiceConfig.h"

namespace zm::sandbox {

void addMessagingGroupCommand(MessagingServer& server, const ServiceConfig& config) {
    const fnd::Value fixture = config.fixture("messaging", "groups").value_or(fnd::Value());
    // Packed once: every request gets the same answer.
    msg::CImRspGetQxGroup answer;
    answer.retcode = 0;
    answer.groupStamp = static_cast<std::uint32_t>(fixture["stamp"].intValue());
    for (const fnd::Value& entry : fixture["groups"].arrayValue())
        answer.groups.mutate().push_back(
            {entry["groupId"].intValue(), entry["parentId"].intValue(), entry["name"].stringValue()});
    std::string body;
    answer.PackData(body);
    // The handler owns a copy of the bytes, as the local ones end with this function.
    server.setAnswerHandler(msg::kCmdGetQxGroup,
                            [body](const ReceivedMessage&) -> std::optional<std::string> { return body; });
}

}  // namespace zm::sandbox
