#include "messaging/core/IosNet.h"

#include "messaging/core/CommUtils.h"

#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace zm::msg {

namespace {

constexpr fnd::Logger kLog{"msg.net"};

constexpr int kSocketBufferSize = 131072;

// Non-blocking connect, then a wait for writability until the deadline; the descriptor is left blocking.
bool connectWithin(int fd, const sockaddr_in& address, std::chrono::steady_clock::time_point deadline) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{fd, POLLOUT, 0};
            const int rc = poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc == 1) {
                int error = 0;
                socklen_t size = sizeof error;
                connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            }
            break;
        }
    }
    return fcntl(fd, F_SETFL, flags) == 0 && connected;
}

}  // namespace

int IosNet::conntoServerForPortForTimeout(const char* host, std::uint16_t port, std::uint32_t timeoutSeconds) {
    const auto start = std::chrono::steady_clock::now();
    const auto timeout = std::chrono::seconds(timeoutSeconds);
    char service[16];
    std::snprintf(service, sizeof service, "%d", static_cast<int>(port));
    sockaddr_in address{};
    if (!resolveSockAddr(host, service, "tcp", address))
        return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int size = kSocketBufferSize;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) != 0) {
        close(fd);
        return -1;
    }

    if (connectWithin(fd, address, start + timeout)) {
        kLog.debug("%s(%d): conn to server=%s:%d success,fd=%d", __func__, __LINE__, host ? host : "", port, fd);
    } else {
        kLog.debug("%s(%d): conn to server=%s:%d failed", __func__, __LINE__, host ? host : "", port);
        close(fd);
        fd = -1;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    kLog.debug("%s(%d): cost time=%ld seconds", __func__, __LINE__,
           static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()));
    if (fd < 0 && elapsed < timeout)
        std::this_thread::sleep_for(timeout - elapsed);
    return fd;
}

}  // namespace zm::msg
