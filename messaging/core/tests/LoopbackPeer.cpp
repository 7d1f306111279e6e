/*
 * Plays the far end of a TCP connection with blocking sockets, so that a test can drive both ends
 * itself. The constructor starts listening and records the port for clients to dial; connections
 * taken by acceptOne are named by their raw descriptors and stay in one list until closeConn or
 * closeAll closes them. No lock guards that list, so calls must not overlap.
 */
#include "messaging/core/tests/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

namespace zm::msg::testing {

LoopbackPeer::LoopbackPeer(int backlog) {
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero here, so bind takes a free one and getsockname reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd, backlog) != 0 || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("loopback peer cannot listen");
    m_port = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
    closeAll();
    close(m_listenFd);
}

int LoopbackPeer::acceptOne(int timeoutMs) {
    pollfd entry{m_listenFd, POLLIN, 0};
    if (poll(&entry, 1, timeoutMs) != 1)
        return -1;
    const int conn = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn >= 0)
        m_conns.push_back(conn);
    return conn;
}

void LoopbackPeer::send(int conn, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE
        // would by default end the process.
        const ssize_t n = ::send(conn, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string LoopbackPeer::receive(int conn, std::size_t size, int timeoutMs) {
    std::string out;
    char buffer[4096];
    while (out.size() < size) {
        pollfd entry{conn, POLLIN, 0};
        // The time-out covers one wait and starts anew after each chunk, so a slow sender can
        // stretch the whole call beyond it.
        if (poll(&entry, 1, timeoutMs) != 1)
            break;
        const ssize_t n = recv(conn, buffer, std::min(sizeof buffer, size - out.size()), 0);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

void LoopbackPeer::closeConn(int conn) {
    const auto it = std::find(m_conns.begin(), m_conns.end(), conn);
    // An unlisted descriptor is left alone: its number may by now belong to something else.
    if (it != m_conns.end()) {
        close(conn);
        m_conns.erase(it);
    }
}

void LoopbackPeer::closeAll() {
    for (int conn : m_conns)
        close(conn);
    m_conns.clear();
}

std::size_t openDescriptorCount() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (error || !target.native().starts_with("pipe:"))
            ++count;
    }
    return count;
}

}  // namespace zm::msg::testing
