#pragma once
// The sandbox's open API platform at "/router/rest" (GET or form POST). It checks the app key, the
// signature (upper-case MD5 over secret, the sorted name-value pairs without "sign", secret) and, for
// methods whose fixture requires it, the session; then answers the fixture's "response" under
// "<method without 'zumaro.', dots as '_'>_response", or its "error_response".
//
// Its own errors, as {"error_response": {"code": n, "msg": ...}}: 101 "Invalid app key", 102 "Invalid
// method", 103 "Invalid signature", 27 "Invalid session".

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kOpenApiPath = "/router/rest";

void addOpenApiEndpoint(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
