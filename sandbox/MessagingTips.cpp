/*
 * Builds notify bodies in two layers: a record is packed with msg::packRecord, set as the content
 * of an operation tip or the data of an IM message, and that message is packed in turn.
 * MessagingServer::pushNotify then queues the result under each session's own key.
 */
#include "sandbox/MessagingTips.h"

#include "messaging/core/FieldCodec.h"
#include "sandbox/MessagingServer.h"

namespace zm::sandbox {

namespace {

// Tip types of the operation tip.
constexpr std::uint8_t kContactOperationTip = 1;
constexpr std::uint8_t kPluginTip = 2;
// The IM message type of a plug-in notice.
constexpr std::uint8_t kPluginMessageType = 4;

// Returns 0 when the account has no logged-in session that can get notifies; the tip is not kept
// for later.
std::size_t pushTip(MessagingServer& server, const std::string& account, std::uint8_t type, std::string content) {
    msg::CImNtfOperationtip tip;
    tip.tipType = type;
    tip.content = std::move(content);
    std::string body;
    tip.PackData(body);
    return server.pushNotify(account, msg::kCmdNtfOperationTip, body);
}

}  // namespace

std::size_t pushContactOperationTip(MessagingServer& server, const std::string& account,
                                    const msg::SNotifyContactOperate& operation) {
    return pushTip(server, account, kContactOperationTip, msg::packRecord(operation));
}

std::size_t pushPluginTip(MessagingServer& server, const std::string& account, const msg::SNotifyPlugin& notice) {
    return pushTip(server, account, kPluginTip, msg::packRecord(notice));
}

std::size_t pushPluginMessage(MessagingServer& server, const std::string& account, const std::string& senderId,
                              std::int64_t msgId, std::uint32_t gmtSend, const msg::SNotifyPlugin& notice) {
    // Goes straight to pushNotify, so the undelivered handler is not called when nobody is logged
    // in, and gmtSend is the caller's value, not the server's clock.
    msg::CImNtfImmessage message;
    message.loginId = senderId;
    message.gmtSend = gmtSend;
    message.msgType = kPluginMessageType;
    message.msgId = msgId;
    message.data = msg::packRecord(notice);
    std::string body;
    message.PackData(body);
    return server.pushNotify(account, msg::kCmdNtfImMessage, body);
}

}  // namespace zm::sandbox
