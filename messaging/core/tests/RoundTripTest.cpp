// Login, presence and message commands, and every record, through the wire and back.
#include "messaging/core/tests/RoundTrip.h"

#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/tests/RecordFill.h"
#include "messaging/core/tests/WireBytes.h"

namespace zm::msg {
namespace {

using MessageCommands = ::testing::Types<CImReqCheckversion, CImRspCheckversion, CImReqLogin, CImRspLogin, CImReqLogoff,
                                         CImNtfForcedisconnect, CImReqSendimmessage, CImNtfImmessage, CImNtfOperationtip,
                                         CImReqDelofflinemsg, CImReqGetQxGroup, CImRspGetQxGroup>;
INSTANTIATE_TYPED_TEST_SUITE_P(Messages, MessageRoundTrip, MessageCommands);

template <class R>
class RecordRoundTrip : public ::testing::Test {};

using RecordTypes = ::testing::Types<SMsgItem, SMessageBody, SMsgConfirm, SOfflineMsgTip, SNotifyPlugin, SUserGroup,
                                     SContactInfo, SChgContactInfo, SLatentContact, SNotifyContactOperate,
                                     SContactOperateExtra, SRoomUserInfo, SMpcsMessage, SRoomInfo>;
TYPED_TEST_SUITE(RecordRoundTrip, RecordTypes);

TYPED_TEST(RecordRoundTrip, PackedAloneAndInsideVectorsWithFieldsAddedLater) {
    TypeParam original;
    int seed = 3;
    fill(original, seed);
    const std::string bytes = packRecord(original);
    TypeParam back;
    ASSERT_EQ(unpackRecord(back, bytes), 0);
    EXPECT_EQ(back, original);

    // A newer peer appends fields; a nested record skips them and the next element still reads.
    std::string extended = bytes;
    extended[0] = static_cast<char>(extended[0] + 2);
    extended += testing::Wire().fStr("added").raw(testing::hex("50 09 00 00 00 00")).bytes();
    const std::string vector = testing::Wire().u32(2).raw(extended).raw(extended).bytes();
    VECTOR<TypeParam> elements;
    int error = 0;
    const char* end = codec::readValue(vector.data(), vector.data() + vector.size(), elements, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(end, vector.data() + vector.size());
    ASSERT_EQ(elements->size(), 2u);
    EXPECT_EQ(elements->at(1), original);
}

}  // namespace
}  // namespace zm::msg
