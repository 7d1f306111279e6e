/*
 * Gives each message command its PackData and UnpackData by handing the object itself to
 * packMessage and unpackMessage. The check-version, login and send-message requests first pass
 * their length-limited strings through EmptyWhenLonger, so an overlong value goes out empty
 * instead of cut. Unpacking applies no such limit here and returns unpackMessage's code unchanged.
 */
#include "messaging/core/ImMessageCommands.h"

#include "messaging/core/FieldCodec.h"
#include "messaging/core/WireLimits.h"

namespace zm::msg {

void CImReqCheckversion::PackData(std::string& out) {
    // This has to be a named object built before packMessage: it stays in scope until PackData
    // returns, so it covers the packing. A 128-byte version is sent whole, one of 129 bytes as an
    // empty string.
    EmptyWhenLonger version(cliVersion, kMaxClientVersionLength);
    packMessage(*this, out);
}
int CImReqCheckversion::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspCheckversion::PackData(std::string& out) { packMessage(*this, out); }
int CImRspCheckversion::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqLogin::PackData(std::string& out) {
    EmptyWhenLonger password(passwd, kMaxPasswordLength);
    EmptyWhenLonger version(cliVersion, kMaxClientVersionLength);
    packMessage(*this, out);
}
int CImReqLogin::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspLogin::PackData(std::string& out) { packMessage(*this, out); }
int CImRspLogin::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqLogoff::PackData(std::string& out) { packMessage(*this, out); }
int CImReqLogoff::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImNtfForcedisconnect::PackData(std::string& out) { packMessage(*this, out); }
int CImNtfForcedisconnect::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqSendimmessage::PackData(std::string& out) {
    // PackData returns nothing, so a caller that must know about an overlong receiver id has to
    // check its length beforehand.
    EmptyWhenLonger receiver(receiverId, kMaxUserIdLength);
    packMessage(*this, out);
}
int CImReqSendimmessage::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImNtfImmessage::PackData(std::string& out) { packMessage(*this, out); }
int CImNtfImmessage::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImNtfOperationtip::PackData(std::string& out) { packMessage(*this, out); }
int CImNtfOperationtip::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqDelofflinemsg::PackData(std::string& out) { packMessage(*this, out); }
int CImReqDelofflinemsg::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqGetQxGroup::PackData(std::string& out) { packMessage(*this, out); }
int CImReqGetQxGroup::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspGetQxGroup::PackData(std::string& out) { packMessage(*this, out); }
int CImRspGetQxGroup::UnpackData(const std::string& in) { return unpackMessage(*this, in); }
}  // namespace zm::msg
