#pragma once
// Opening the messaging server's TCP connection.

#include <cstdint>

namespace zm::msg {

class IosNet {
public:
    // Connects to host:port (IPv4) within timeoutSeconds; answers the connected (blocking) descriptor or
    // -1. A failed attempt returns only once the whole time-out has passed, so that a caller retrying
    // in a loop cannot storm the server.
    static int conntoServerForPortForTimeout(const char* host, std::uint16_t port, std::uint32_t timeoutSeconds);
};

}  // namespace zm::msg
