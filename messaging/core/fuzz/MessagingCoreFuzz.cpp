// Arbitrary bytes against everything that reads the messaging wire: the header unpacker, every body
// unpacker, the decompressor and the framing loop fed in pieces.

#include "messaging/core/CMscHead.h"
#include "messaging/core/FieldCodec.h"
#include "messaging/core/INetImpl.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/ProtoTcpConnect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace zm::msg;

// Runs each input through three readers in turn. The first byte picks one decoder in unpackBody
// and also sets the piece size for the framing loop; the remaining bytes are the body that all
// three share. Results of the unpackers are dropped, because refusing bad bytes is a normal
// outcome and only a crash or a sanitizer report counts. The network core is kept between inputs,
// so its received messages are drained at the end of each one.
template <class M>
void unpackAs(const std::string& body) {
    M message;
    (void)message.UnpackData(body);
}

// Records have no UnpackData call here; they go through the free function unpackRecord instead.
template <class R>
void unpackRecordAs(const std::string& body) {
    R record;
    (void)unpackRecord(record, body);
}

void unpackBody(std::uint8_t selector, const std::string& body) {
    // Cases 0 to 41 are listed and 42 to 45 fall to the default, the decompressor. For example, 87
    // gives 41, the map, and 90 gives 44. Renumbering cases or changing 46 changes what already
    // collected inputs exercise.
    switch (selector % 46) {
    case 0: return unpackAs<CImRspCheckversion>(body);
    case 1: return unpackAs<CImRspLogin>(body);
    case 2: return unpackAs<CImNtfForcedisconnect>(body);
    case 3: return unpackAs<CImReqSendimmessage>(body);
    case 4: return unpackAs<CImNtfImmessage>(body);
    case 5: return unpackAs<CImNtfOperationtip>(body);
    case 6: return unpackAs<CImReqGetQxGroup>(body);
    case 7: return unpackAs<CImRspGetQxGroup>(body);
    case 8: return unpackAs<CImReqGetcontact>(body);
    case 9: return unpackAs<CImRspGetcontact>(body);
    case 10: return unpackAs<CImReqGetZmqxContact>(body);
    case 11: return unpackAs<CImRspGetZmqxContact>(body);
    case 12: return unpackAs<CImReqChgcontact>(body);
    case 13: return unpackAs<CImRspChgcontact>(body);
    case 14: return unpackAs<CImReqDelcontact>(body);
    case 15: return unpackAs<CImRspDelcontact>(body);
    case 16: return unpackAs<CImReqAddcontactNew>(body);
    case 17: return unpackAs<CImRspAddcontactNew>(body);
    case 18: return unpackAs<CImReqAddcntackNew>(body);
    case 19: return unpackAs<CImRspAddcntackNew>(body);
    case 20: return unpackAs<CImReqSearchLatentContact>(body);
    case 21: return unpackAs<CImRspSearchLatentContact>(body);
    case 22: return unpackAs<CMpcsRspGetroominfo>(body);
    case 23: return unpackAs<CMpcsReqSendMsg>(body);
    case 24: return unpackAs<CMpcsNtfCreateroom>(body);
    case 25: return unpackAs<CMpcsNtfMessage>(body);
    case 26: return unpackAs<CMpcsNtfUsersts>(body);
    case 27: return unpackAs<CImReqCheckversion>(body);
    case 28: return unpackAs<CImReqLogin>(body);
    case 29: return unpackAs<CImReqLogoff>(body);
    case 30: return unpackAs<CImReqDelofflinemsg>(body);
    case 31: return unpackAs<CMpcsReqGetroominfo>(body);
    case 32: return unpackRecordAs<SMessageBody>(body);
    case 33: return unpackRecordAs<SMsgConfirm>(body);
    case 34: return unpackRecordAs<SOfflineMsgTip>(body);
    case 35: return unpackRecordAs<SNotifyPlugin>(body);
    case 36: return unpackRecordAs<SNotifyContactOperate>(body);
    case 37: return unpackRecordAs<SContactOperateExtra>(body);
    case 38: return unpackRecordAs<SContactInfo>(body);
    case 39: return unpackRecordAs<SRoomInfo>(body);
    case 40: {
        CPackData pk;
        // The bytes are lent, so body has to outlive pk.
        pk.lendInput(body);
        pk.PeekField();
        return;
    }
    case 41: {
        CPackData pk;
        pk.lendInput(body);
        std::map<std::string, std::string> map;
        pk >> map;
        return;
    }
    default: {
        // The decompressor takes a string it may change, while body is const and still needed by
        // the caller.
        std::string copy = body;
        (void)CPackData::UncompressData2(copy, 0);
        return;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte, and size - 1 would wrap around.
    if (size == 0)
        return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    unpackBody(data[0], body);

    CMscHead head;
    (void)head.UnpackData(body);

    // The framing loop, with the input cut where its first byte says.
    static INetImpl core([] { return 0.0; });
    // A new connection for each input keeps a half-received frame from leaking into the next one.
    // The descriptor -1 means that no real socket is behind it.
    ProtoTcpConnect connection(core, -1);
    // The step runs from 1 to 31 and is never 0, which would loop forever. With a first byte of
    // 100 it is 8, so a 20-byte body arrives as 8, 8 and 4 bytes.
    const std::size_t step = data[0] % 31 + 1;
    for (std::size_t at = 0; at < body.size(); at += step)
        if (!connection.receiveBytes(std::string_view(body).substr(at, step)))
            break;
    // Takes out what the framing loop queued; in the static core it would otherwise pile up from
    // input to input.
    while (core.GetRecvMsg(0)) {
    }
    return 0;
}
