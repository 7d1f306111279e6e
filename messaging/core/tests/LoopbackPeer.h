#pragma once
// A TCP peer on 127.0.0.1 for the transport's tests: listens on a free port, accepts connections and
// sends, receives or closes on them, all from the test's own thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg::testing {

class LoopbackPeer {
public:
    explicit LoopbackPeer(int backlog = 16);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return m_port; }
    // The next connection, or -1 when none arrives within the time-out.
    int acceptOne(int timeoutMs = 5000);
    void send(int conn, std::string_view bytes);
    // Exactly `size` bytes, or fewer when the connection ends or the time-out passes.
    std::string receive(int conn, std::size_t size, int timeoutMs = 5000);
    void closeConn(int conn);
    void closeAll();

private:
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_conns;
};

// The descriptors this process holds, pipes left out: the sanitizers open a short-lived pipe on any thread
// to probe memory, so counting pipes would see descriptors that nobody under test opened.
std::size_t openDescriptorCount();

}  // namespace zm::msg::testing
