#pragma once
// The gateway APIs whose signature is bound to the login: for them a logged-in request signs with the
// gateway's ecode in front of the secret.

#include <string>
#include <string_view>
#include <vector>

namespace zm {

class KGWRequestSignConfig {
public:
    static const std::vector<std::string>& loginSignApis();
    // Exact comparison with the names of loginSignApis.
    static bool needLoginSignForMethod(std::string_view api);
};

}  // namespace zm
