#pragma once
// The gateway APIs of login, device id and push, whose answers depend on what the client sends:
//   "com.zumaro.client.sys.getAppToken"  an app token for the user name and the RSA public key
//                                        ("<modulus>\n<exponent>", decimal);
//   "com.zumaro.client.sys.login"        checks the app token, the "ryxToken" and the password, which the
//                                        client encrypts with textbook RSA (decrypted here with the private
//                                        key of the fixture, independently of the client's arithmetic);
//   "com.zumaro.client.sys.autoLogin"    checks the account's auto-login token;
//   "kgw.sys.createDeviceId"             a 40-digit device id derived from "c2";
//   "kgw.push.device.register"           an 8-digit push key derived from the device id;
//   "kgw.push.device.update"             checks "pushToken" = md5(appKey deviceId pushKey).
// Accounts and key are in the fixture "gateway/com.zumaro.client.sys.login.json"; a login answers the
// session values of the settings' account with the same nick. A wrong password fails with the sub message
// of "ERROR_PASSWORD_WRONG". An account with a "checkCode" first demands it: "ERROR_NEED_CHECK_CODE" with a
// fresh "checkCodeId" and its picture at "checkCodeUrl" ("/checkcode/<id>.png"); the code is accepted once
// per id, with the login that follows the demand.

#include "platform/foundation/Value.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kCheckCodePicturePath = "/checkcode/";

// The check-code ids handed out and not yet used, for the life of the server. Any thread.
class CheckCodeLedger {
public:
    // A new id for the user name.
    std::string issue(const ServiceConfig& config, const std::string& userName);
    // Whether the id was handed out for the user name and is still unused; it is used up either way.
    bool consume(const std::string& id, const std::string& userName);

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_pending;
    unsigned long m_issued = 0;
};

// The whole answer ("ret" and "data") of one of these APIs; none for any other API. `timestamp` is the
// request's top-level "t"; `baseUrl` the sandbox's own address (check-code pictures).
std::optional<fnd::Value> answerLoginApi(const ServiceConfig& config, CheckCodeLedger& checkCodes,
                                         const std::string& api, const fnd::Value& data, const std::string& timestamp,
                                         const std::string& baseUrl);

// "/checkcode/<id>.png": the check-code picture (fixtures/pictures/checkcode.png) for any id.
void addCheckCodePictures(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
