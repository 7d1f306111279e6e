// The offline-message service's answer, as the messenger decodes it: the lenient JSON, every item's
// Base64 fields, and the records its kinds carry (contact operations, plug-in notices, chat messages with
// their notices and receipts), packed and read again as the receive path reads them.
#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/services/Base64.h"
#include "platform/foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string decoded(const fnd::Value& text) {
    const auto bytes = zm::msg::Base64::decode(text.stringValue());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zm::msg;
    const auto parsed = fnd::Json::parseLenient(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok())
        return 0;
    for (const fnd::Value& item : parsed.value()["data"].arrayValue()) {
        (void)item["gmtSend"].intValue();
        (void)item["msgType"].intValue();
        const std::string body = decoded(item["data"]);
        SNotifyContactOperate operation;
        (void)unpackRecord(operation, body);
        SNotifyPlugin notice;
        (void)unpackRecord(notice, body);
        SMsgConfirm confirm;
        (void)unpackRecord(confirm, body);
        CImNtfImmessage notify;
        notify.msgId = item["msgId"].intValue();
        notify.loginId = decoded(item["loginId"]);
        notify.nickname = decoded(item["nickname"]);
        notify.data = body;
        std::string packed;
        notify.PackData(packed);
        CImNtfImmessage read;
        (void)read.UnpackData(packed);
    }
    return 0;
}
