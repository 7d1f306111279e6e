/*
 * Gives each contact command its packing and unpacking by handing the object to the shared
 * packMessage and unpackMessage templates. What goes on the wire, and in which order, is set by
 * the fields() list of each class in the header, so a changed field is changed there and not here.
 * Requests and answers work alike, and one request also limits the length of a field before it is
 * packed.
 */
#include "messaging/core/ImContactCommands.h"

#include "messaging/core/FieldCodec.h"
#include "messaging/core/WireLimits.h"

namespace zm::msg {

void CImReqGetcontact::PackData(std::string& out) { packMessage(*this, out); }
int CImReqGetcontact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspGetcontact::PackData(std::string& out) { packMessage(*this, out); }
int CImRspGetcontact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqGetZmqxContact::PackData(std::string& out) { packMessage(*this, out); }
int CImReqGetZmqxContact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspGetZmqxContact::PackData(std::string& out) { packMessage(*this, out); }
int CImRspGetZmqxContact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqChgcontact::PackData(std::string& out) { packMessage(*this, out); }
int CImReqChgcontact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspChgcontact::PackData(std::string& out) { packMessage(*this, out); }
int CImRspChgcontact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqDelcontact::PackData(std::string& out) { packMessage(*this, out); }
int CImReqDelcontact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspDelcontact::PackData(std::string& out) { packMessage(*this, out); }
int CImRspDelcontact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqAddcontactNew::PackData(std::string& out) { packMessage(*this, out); }
int CImReqAddcontactNew::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspAddcontactNew::PackData(std::string& out) { packMessage(*this, out); }
int CImRspAddcontactNew::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqAddcntackNew::PackData(std::string& out) {
    // Has to stand before packMessage, so that the limit is applied when the fields are read. An
    // id of 64 bytes is sent whole, while one of 65 bytes goes out empty and is not cut short.
    EmptyWhenLonger contact(contactId, kMaxUserIdLength);
    packMessage(*this, out);
}
// The length limit belongs to packing only; no such check is added here for an id that comes in.
int CImReqAddcntackNew::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspAddcntackNew::PackData(std::string& out) { packMessage(*this, out); }
int CImRspAddcntackNew::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImReqSearchLatentContact::PackData(std::string& out) { packMessage(*this, out); }
int CImReqSearchLatentContact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }

void CImRspSearchLatentContact::PackData(std::string& out) { packMessage(*this, out); }
int CImRspSearchLatentContact::UnpackData(const std::string& in) { return unpackMessage(*this, in); }
}  // namespace zm::msg
