// Login, presence and message commands, and every record, through the wire and back.
#include "messaging/core/tests/RoundTrip.h"

#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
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

// A vector read over an earlier one (an answer unpacked into the same object again) ends up as if read into a new
// one: each element holds what its bytes say, a field its bytes lack has its default rather than the earlier
// element's value, and an element that fails is dropped with the rest.
TEST(ReadOverEarlierValues, ElementsHoldOnlyWhatTheirBytesSay) {
    auto message = [](std::string_view sender, std::int64_t time, bool withAux) {
        testing::Wire wire;
        wire.u8(withAux ? 5 : 4).fStr(sender).fU8(0).fStr("data").fI64(time);
        if (withAux)
            wire.fU64(99);
        return wire;
    };
    VECTOR<SMpcsMessage> elements;
    int error = 0;
    const std::string earlier = testing::Wire()
                                    .u32(3)
                                    .raw(message("a sender id longer than the short-text buffer", 1, true))
                                    .raw(message("second", 2, true))
                                    .raw(message("third", 3, true))
                                    .bytes();
    ASSERT_NE(codec::readValue(earlier.data(), earlier.data() + earlier.size(), elements, error), nullptr);
    ASSERT_EQ(elements->size(), 3u);

    const std::string later = testing::Wire().u32(2).raw(message("s", 10, false)).raw(message("t", 11, true)).bytes();
    EXPECT_EQ(codec::readValue(later.data(), later.data() + later.size(), elements, error), later.data() + later.size());
    EXPECT_EQ(error, 0);
    const std::vector<SMpcsMessage> expected = {{"s", 0, "data", 10, 0}, {"t", 0, "data", 11, 99}};
    EXPECT_EQ(elements.get(), expected);

    // The last element of the input without its optional last field: its texts and numbers are checked against
    // the bytes that are left rather than against the smallest size of every field it knows.
    const std::string last = testing::Wire().u32(1).raw(message("the last sender", 12, false)).bytes();
    EXPECT_EQ(codec::readValue(last.data(), last.data() + last.size(), elements, error), last.data() + last.size());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(elements.get(), (std::vector<SMpcsMessage>{{"the last sender", 0, "data", 12, 0}}));
    ASSERT_NE(codec::readValue(later.data(), later.data() + later.size(), elements, error), nullptr);

    const std::string cut = later.substr(0, later.size() - 3);
    EXPECT_EQ(codec::readValue(cut.data(), cut.data() + cut.size(), elements, error), nullptr);
    EXPECT_EQ(error, kPackShort);
    ASSERT_EQ(elements->size(), 1u);
    EXPECT_EQ(elements->at(0), expected[0]);
}

}  // namespace
}  // namespace zm::msg
