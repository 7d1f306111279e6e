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
// session values of the settings' account with the same nick.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace zm::sandbox {

struct ServiceConfig;

// The whole answer ("ret" and "data") of one of these APIs; none for any other API. `timestamp` is the
// request's top-level "t".
std::optional<fnd::Value> answerLoginApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                         const std::string& timestamp);

}  // namespace zm::sandbox
