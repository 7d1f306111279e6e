// Contact and room commands through the wire and back.
#include "messaging/core/tests/RoundTrip.h"

#include "messaging/core/ImContactCommands.h"
#include "messaging/core/MpcsRoomCommands.h"

namespace zm::msg {
namespace {

using ContactCommands = ::testing::Types<CImReqGetcontact, CImRspGetcontact, CImReqGetZmqxContact, CImRspGetZmqxContact,
                                         CImReqChgcontact, CImRspChgcontact, CImReqDelcontact, CImRspDelcontact,
                                         CImReqAddcontactNew, CImRspAddcontactNew, CImReqAddcntackNew, CImRspAddcntackNew,
                                         CImReqSearchLatentContact, CImRspSearchLatentContact>;
// Runs the tests registered for MessageRoundTrip once for each type in the list. A contact command
// that is not listed gets no round trip from here.
INSTANTIATE_TYPED_TEST_SUITE_P(Contacts, MessageRoundTrip, ContactCommands);

using RoomCommands = ::testing::Types<CMpcsReqGetroominfo, CMpcsRspGetroominfo, CMpcsReqSendMsg, CMpcsNtfCreateroom,
                                      CMpcsNtfMessage, CMpcsNtfUsersts>;
// The prefix Rooms has to differ from Contacts, because googletest tells instantiations of the
// same suite apart by it.
INSTANTIATE_TYPED_TEST_SUITE_P(Rooms, MessageRoundTrip, RoomCommands);

}  // namespace
}  // namespace zm::msg
