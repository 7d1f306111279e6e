#pragma once
// A real HTTP server on 127.0.0.1 for tests: it binds a free port on construction and answers on threads
// of its own. Routes give scripted answers by path (any method); every request is recorded, with its form
// fields in order and its multipart parts; a held route keeps each answer back until the test releases it.
// Unknown paths answer 404.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zmtest {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The status line carries the standard reason phrase of the status (httplib writes no other).
struct ScriptedAnswer {
    int status = 200;
    HeaderList headers{};
    std::string body{};
    std::string contentType = "text/plain; charset=utf-8";
    double delay = 0;  // seconds of real time before answering
    bool gzip = false; // the body goes out gzip-compressed, with "Content-Encoding: gzip"
    bool hold = false; // every request waits until release()
};

struct RecordedPart {
    std::string name;
    std::string fileName; // empty for a text field
    std::string contentType;
    std::string bytes;
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query; // the raw text after '?'
    HeaderList headers;
    std::string body; // empty for multipart bodies: see parts
    // The fields of a URL-encoded body, decoded, in the order they were sent.
    HeaderList formFields;
    std::vector<RecordedPart> parts;
    // The client's port: requests with the same one came on the same connection.
    int clientPort = 0;

    // Case-insensitive lookup of a header field.
    std::optional<std::string> header(std::string_view name) const;
};

class TestHttpServer {
  public:
    TestHttpServer();
    // Releases held answers and stops.
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(std::string_view path = "") const;

    void route(std::string path, ScriptedAnswer answer);

    std::vector<RecordedRequest> requests() const;
    // Requests received for that path (empty: for every path), held ones included.
    std::size_t requestCount(std::string_view path = "") const;
    // Requests of that path now waiting for release().
    std::size_t heldCount(std::string_view path = "") const;
    // Lets the oldest `count` waiting requests of that path answer.
    void release(std::string_view path, std::size_t count = 1);
    void releaseAll();

    // Blocks (real time) until at least count requests have arrived; for tests whose main loop does not
    // need serving while they wait.
    bool waitForRequests(std::size_t count, double timeoutSeconds = 10.0) const;

    // Keeps a connection open for further requests, idle up to that long (by default each answer closes its
    // connection, so that stopping never waits for idle ones; a test that keeps them waits up to that long).
    void keepConnections(int idleSeconds);
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed), for refused connections.
int closedLoopbackPort();

// A port on 127.0.0.1 held bound but not listening while the object lives: connections to it are refused, and no
// other socket (an outgoing connection's own end included) takes it until release(), for a test that later
// starts a server on the same port.
class ReservedLoopbackPort {
  public:
    ReservedLoopbackPort();
    ~ReservedLoopbackPort();
    ReservedLoopbackPort(const ReservedLoopbackPort&) = delete;
    ReservedLoopbackPort& operator=(const ReservedLoopbackPort&) = delete;

    int port() const { return m_port; }  // -1 when none could be bound
    void release();

  private:
    int m_fd = -1;
    int m_port = -1;
};

} // namespace zmtest
