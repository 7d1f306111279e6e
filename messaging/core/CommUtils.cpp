/*
 * Turns host and service text into an IPv4 socket address, switches descriptors to non-blocking
 * mode and writes bytes to them. The functions share no state and need no order of calls. A host
 * name lookup may block its caller; descriptor calls interrupted by a signal are repeated.
 */
#include "messaging/core/CommUtils.h"

#include "platform/foundation/Log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zm::msg {

namespace {

constexpr fnd::Logger kLog{"msg.net"};

bool isDecimal(const char* text) {
    if (!*text)
        return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

}  // namespace

bool resolveSockAddr(const char* host, const char* service, const char* protocol, sockaddr_in& out) {
    // Zeroed first, so a failed call leaves the port 0, though the address may already be filled
    // in.
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;

    if (!host || !*host) {
        out.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (inet_pton(AF_INET, host, &out.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
            return false;
        out.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }

    if (!service)
        return false;
    if (isDecimal(service)) {
        const long port = std::strtol(service, nullptr, 10);
        // Both tests count: "65536" has five digits but is out of range, while "000080" is refused
        // for its length although its value is 80.
        if (std::strlen(service) > 5 || port > 65535)
            return false;
        out.sin_port = htons(static_cast<std::uint16_t>(port));
        return true;
    }
    servent entry{};
    servent* result = nullptr;
    char buffer[1024];
    if (getservbyname_r(service, protocol, &entry, buffer, sizeof buffer, &result) != 0 || !result)
        return false;
    out.sin_port = static_cast<in_port_t>(result->s_port);  // already in network order
    return true;
}

void setnonblocking(int fd) {
    int flags;
    do
        flags = fcntl(fd, F_GETFL);
    while (flags < 0 && errno == EINTR);
    if (flags < 0)
        return;
    int rc;
    // F_SETFL replaces the status flags as a set, so those just read are passed back with the new
    // one.
    do
        rc = fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        kLog.error("fatal: setnonblocking failed on fd %d: %s", fd, std::strerror(errno));
        std::abort();
    }
}

ssize_t writeFd(int fd, const void* data, std::size_t size) {
    ssize_t n;
    do
        n = send(fd, data, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    // send works on sockets only; a pipe or file fails with ENOTSOCK, and the same bytes then go
    // through write.
    if (n < 0 && errno == ENOTSOCK) {
        do
            n = write(fd, data, size);
        while (n < 0 && errno == EINTR);
    }
    return n;
}

}  // namespace zm::msg
