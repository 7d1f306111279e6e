#pragma once
// Every command class packed and unpacked again: plain, compressed, DES-encrypted and both, as the header
// flags say, through the framing of the network core. The pattern is instantiated for the command
// families in separate files, so that no one file compiles every command.

#include "messaging/core/CMscHead.h"
#include "messaging/core/DesContext.h"
#include "messaging/core/FieldCodec.h"
#include "messaging/core/INetImpl.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/ProtoTcpConnect.h"
#include "messaging/core/tests/RecordFill.h"
#include "messaging/core/tests/WireBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zm::msg {
namespace {

using testing::describe;
using testing::fill;

template <class M>
M filledMessage() {
    M message;
    int seed = 1;
    fill(message, seed);
    return message;
}

struct Sent {
    std::string wire;  // header, extension and body
    bool compressed = false;
};

// The send path: compress when asked and worthwhile, checksum, encrypt when asked, frame.
Sent sendPath(std::uint32_t cmdid, std::string body, bool zlib, bool des, const DesContext& key) {
    Sent sent;
    sent.compressed = zlib && CPackData::CompressData2(body, 0);
    CMscHead head;
    head.cmdtype = 1;
    head.cmdid = cmdid;
    head.seqid = 77;
    head.compress = sent.compressed ? 1 : 0;
    head.checksum = CMscHead::CalcChecksum(body);
    if (des) {
        auto encrypted = key.encryptBody(body);
        EXPECT_TRUE(encrypted.ok());
        body = *encrypted;
        head.encrypt = 1;
    }
    head.flags = CMscHead::kFlagExtension;
    head.ext = "server";
    head.len = static_cast<std::uint32_t>(4 + head.ext.size() + body.size());
    head.PackData(sent.wire);
    sent.wire += body;
    return sent;
}

// The receive path: frame, decrypt and uncompress as the flags say.
std::string receivePath(const std::string& wire, std::uint32_t cmdid, const DesContext& key) {
    INetImpl core([] { return 0.0; });
    ProtoTcpConnect connection(core, -1);
    EXPECT_TRUE(connection.receiveBytes(wire));
    const auto message = core.GetRecvMsg(0);
    EXPECT_TRUE(message);
    if (!message)
        return {};
    EXPECT_EQ(message->cmdid, cmdid);
    EXPECT_EQ(message->seqid, 77u);
    EXPECT_EQ(message->ext, "server");
    std::string body = message->body;
    if (message->desFlag) {
        auto decrypted = key.decryptBody(body);
        EXPECT_TRUE(decrypted.ok());
        body = *decrypted;
    }
    // The cipher's zero fill adds nothing to the sum.
    EXPECT_EQ(CMscHead::CalcChecksum(body), message->checksum);
    if (message->zlibFlag) {
        EXPECT_EQ(CPackData::UncompressData2(body, 0), 1);
    }
    return body;
}

template <class M>
class MessageRoundTrip : public ::testing::Test {};
TYPED_TEST_SUITE_P(MessageRoundTrip);


TYPED_TEST_P(MessageRoundTrip, ThroughTheWireWithEveryBodyForm) {
    const auto key = DesContext::fromSessionKey("8bytekey and more");
    ASSERT_TRUE(key);
    TypeParam original = filledMessage<TypeParam>();
    std::string body;
    original.PackData(body);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.size(), codec::recordSize(original));

    for (const bool zlib : {false, true}) {
        for (const bool des : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "zlib " << zlib << " des " << des);
            const Sent sent = sendPath(TypeParam::kCmdId, body, zlib, des, *key);
            // Every filled body carries long repetitive strings or enough numbers to shrink.
            if (zlib && body.size() >= 64) {
                EXPECT_TRUE(sent.compressed);
            }
            TypeParam back;
            ASSERT_EQ(back.UnpackData(receivePath(sent.wire, TypeParam::kCmdId, *key)), 0);
            EXPECT_EQ(describe(back), describe(original));
        }
    }
}

TYPED_TEST_P(MessageRoundTrip, FewerThanTheRequiredFieldsOrAnotherFirstTypeFail) {
    std::string body;
    filledMessage<TypeParam>().PackData(body);

    std::string fewer = body;
    fewer[0] = static_cast<char>(TypeParam::kRequiredFields - 1);
    TypeParam shortMessage;
    EXPECT_EQ(shortMessage.UnpackData(fewer), kPackShort);

    std::string retyped = body;
    retyped[1] = static_cast<char>(static_cast<unsigned char>(retyped[1]) == ft::kString ? ft::kUInt32 : ft::kString);
    TypeParam wrongType;
    EXPECT_EQ(wrongType.UnpackData(retyped), kPackWrongType);
}

REGISTER_TYPED_TEST_SUITE_P(MessageRoundTrip, ThroughTheWireWithEveryBodyForm,
                            FewerThanTheRequiredFieldsOrAnotherFirstTypeFail);

}  // namespace
}  // namespace zm::msg
