/*
 * Binds the room commands to the shared packMessage and unpackMessage, which get the whole object.
 * No field is named here: the order stands in each command's fields() in the header, so a change
 * there alters both directions together. Unpack results pass through unchanged for the caller to
 * check.
 */
#include "messaging/core/MpcsRoomCommands.h"

#include "messaging/core/FieldCodec.h"

namespace zm::msg {

void CMpcsReqGetroominfo::PackData(std::string& out) { packMessage(*this, out); }
int CMpcsReqGetroominfo::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CMpcsRspGetroominfo::PackData(std::string& out) { packMessage(*this, out); }
// 0 means only that unpacking succeeded; the room service's own result is in retcode.
int CMpcsRspGetroominfo::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CMpcsReqSendMsg::PackData(std::string& out) { packMessage(*this, out); }
int CMpcsReqSendMsg::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CMpcsNtfCreateroom::PackData(std::string& out) { packMessage(*this, out); }
int CMpcsNtfCreateroom::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CMpcsNtfMessage::PackData(std::string& out) { packMessage(*this, out); }
int CMpcsNtfMessage::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CMpcsNtfUsersts::PackData(std::string& out) { packMessage(*this, out); }
int CMpcsNtfUsersts::UnpackData(const std::string& in) { return unpackMessage(*this, in); }
}  // namespace zm::msg
