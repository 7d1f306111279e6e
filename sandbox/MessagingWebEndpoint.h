#pragma once
// The sandbox's messaging web service, the kit's web API over HTTP (answers from
// fixtures/messaging/webapi.json, callers from fixtures/messaging/accounts.json):
//   /im/api/v2/account/profile.json          GET: own profile, or "uid"'s; with PUT=true an update
//   /im/api/v2/users/zumaro/profile.json     GET "zm_id": a shopping-account profile
//   /im/api/v2/users/profiles.json           POST "uids" ("a,b,"): {"data": {"users": [...]}}
//   /im/api/v2/users/zumaro/profiles.json    POST "zm_ids": the same for shopping accounts
//   /im/api/qnuser/setting.json              GET "settingKey" ("all" or one key)
//   /im/api/qnuser/updateSetting.json        POST "settingKey", "settingValue"
//   /im/api/v2/contacts/activated.json       GET: activated address-book contacts by group
//   /mobileimweb/qnplugin/userplugin         GET "requesttype" 1 list, 2 details ("pluginids"), 3/4 manager
//   /zumworld/menu.json, /amberfall/typeList.json, /amberfall/shake.json, /amberfall/fetch.json: stubs
//   /mobileimweb/fileupload/uploadPriFile/uid  POST multipart: the upload ("file_data" part, Base64 "uid"
//                                            and "receiver_id", "token", "type", "message_id")
// Every call needs the "token" and user id ("userId", or the upload's "uid") of one messaging test account;
// others are answered {"code": 401}. Uploaded files are kept in memory and served under
// /mobileimweb/files/<name>; the answer's URLs carry ":80/" before that name, as the service's do. That
// route also serves the fixtures' voice messages (messaging/voice/*.amr) and animated emoticons
// (messaging/files/*.gif). Without a caller check: the pictures of the fixtures' chat messages
// (/chat/pictures/<name>.png from pictures/), the check-code picture of a messaging account
// (/authcode/<name>.png: pictures/authcode_<name>.png) and the pages their links open (/chat/links/:
// titled.htm and untitled.htm from messaging/links/, failing.htm always 503, elsewhere.htm a redirect
// to "quillix://open").

#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kMessagingWebPrefix = "/im";
inline constexpr const char* kMessagingUploadPath = "/mobileimweb/fileupload/uploadPriFile/uid";
inline constexpr const char* kMessagingFilesPath = "/mobileimweb/files/";

// What the service received, for tests: the path and the parameter names in order.
struct MessagingWebCall {
    std::string method;
    std::string path;
    std::vector<std::string> parameterNames;
    int code = 0;  // the answer's "code" (or "retCode")
};

void addMessagingWebEndpoint(httplib::Server& server, const ServiceConfig& config);

std::vector<MessagingWebCall> messagingWebCalls();

}  // namespace zm::sandbox
