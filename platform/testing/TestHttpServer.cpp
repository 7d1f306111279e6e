/*
 * Runs a real HTTP server on a loopback port that records what it receives and answers from a
 * table of scripted routes. The httplib handlers gather the body and pass it to Impl::handle,
 * which stores the request, looks up the path, waits if the answer is held or delayed, and then
 * sends it. Handlers run on worker threads while the test thread adds routes, reads requests and
 * releases held answers; one mutex and one condition variable join the two sides. stop() wakes the
 * waiting handlers before it joins the server thread.
 */
#include "platform/testing/TestHttpServer.h"

#include "platform/foundation/NumberParsing.h"

#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zmtest {

namespace {

// The casts matter: std::tolower is undefined for a negative char, which bytes above 127 are where
// char is signed.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string gzipped(std::string_view data) {
    z_stream stream{};
    // Adding 16 to the window bits of 15 selects the gzip format instead of zlib's own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the largest possible result, so one deflate call with Z_FINISH has enough
    // room and must end with Z_STREAM_END.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer down to the bytes really written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// Form decoding: '+' is a space, %XX a byte; a bad escape stays as it is.
std::string formDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. In "a+b%21%4" the first escape becomes '!' and the
        // cut-off one stays, giving "a b!%4".
        const bool escape = text[i] == '%' && i + 2 < text.size();
        const int high = escape ? fnd::hexDigitValue(text[i + 1]) : -1;
        const int low = escape ? fnd::hexDigitValue(text[i + 2]) : -1;
        if (text[i] == '+') {
            out += ' ';
        } else if (high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits before decoding, so an escaped %26 or %3D stays part of its name or value. "a=1&&b&c=x=y"
// gives a with "1", b with an empty value and c with "x=y"; the empty pair is skipped. Order and
// repeated names are kept.
HeaderList urlEncodedFields(std::string_view body) {
    HeaderList fields;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty())
            continue;
        const auto equals = pair.find('=');
        fields.emplace_back(formDecoded(pair.substr(0, equals)), equals == std::string_view::npos
                                                                     ? std::string()
                                                                     : formDecoded(pair.substr(equals + 1)));
    }
    return fields;
}

struct Held {
    std::string path;
    bool released = false;
};

} // namespace

// Returns the first match when a header was sent more than once.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (equalsIgnoringCase(n, name))
            return v;
    return std::nullopt;
}

// The mutex guards routes, requests, held and stopping. The port is set before the server thread
// starts and does not change, so it is read without the lock.
struct TestHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = -1;

    mutable std::mutex mutex;
    // Shared by waiters with different conditions (a request count, a release, the stop), hence
    // notify_all throughout: notify_one could wake the wrong one.
    mutable std::condition_variable changed;
    std::map<std::string, ScriptedAnswer, std::less<>> routes;
    std::vector<RecordedRequest> requests;
    // In order of arrival. Shared pointers keep an entry valid for its handler while others are
    // erased around it.
    std::deque<std::shared_ptr<Held>> held;
    bool stopping = false;

    void handle(const httplib::Request& req, httplib::Response& res, std::string body,
                std::vector<RecordedPart> parts) {
        RecordedRequest record;
        record.method = req.method;
        record.path = req.path;
        // The query is kept as sent, with its escapes, and is empty when the target has no '?'.
        const auto question = req.target.find('?');
        record.query = question == std::string::npos ? std::string() : req.target.substr(question + 1);
        for (const auto& [name, value] : req.headers)
            record.headers.emplace_back(name, value);
        // Must come before the body is moved into the record.
        if (req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
            record.formFields = urlEncodedFields(body);
        record.body = std::move(body);
        record.parts = std::move(parts);
        record.clientPort = req.remote_port;

        std::unique_lock lock(mutex);
        // Recorded before any answer goes out and also for unknown paths, so a test can wait for a
        // request whose answer is still held.
        requests.push_back(std::move(record));
        auto found = routes.find(req.path);
        if (found == routes.end()) {
            changed.notify_all();
            lock.unlock();
            res.status = 404;
            res.set_content("no route", "text/plain");
            return;
        }
        // A copy, because the lock is given up while waiting and afterwards: a route replaced
        // meanwhile affects only later requests.
        const ScriptedAnswer answer = found->second;
        if (answer.hold) {
            auto waiting = std::make_shared<Held>(Held{req.path});
            held.push_back(waiting);
            changed.notify_all();
            // Waiting gives up the mutex, so other requests and release() can proceed. Stopping
            // also ends the wait, or the worker could not finish.
            changed.wait(lock, [&] { return waiting->released || stopping; });
            std::erase(held, waiting);
        } else {
            changed.notify_all();
        }
        // The delay starts after the release: held for 2 seconds with a delay of 0.5, the answer
        // leaves after about 2.5. Stopping cuts it short.
        if (answer.delay > 0)
            changed.wait_for(lock, std::chrono::duration<double>(answer.delay), [&] { return stopping; });
        // Compressing and filling the response need no shared state, so other handlers do not wait
        // for them.
        lock.unlock();

        res.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            res.set_header(name, value);
        std::string payload = answer.gzip ? gzipped(answer.body) : answer.body;
        if (answer.gzip)
            res.set_header("Content-Encoding", "gzip");
        // Only an uncompressed empty body gets here; gzip turns even empty data into a header and
        // trailer.
        if (payload.empty()) {
            res.set_header("Content-Type", answer.contentType);
            return;
        }
        // A body of known length from a provider: httplib compresses only plain bodies, and the answer
        // must go out exactly as scripted.
        const std::size_t size = payload.size();
        // The size was taken beforehand because the capture moves the payload away, and arguments
        // have no fixed order of evaluation.
        res.set_content_provider(
            size, answer.contentType,
            [payload = std::move(payload)](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // The last piece may be shorter than asked for: with 10 bytes in all and offset 8,
                // a request for 4 sends 2.
                const std::size_t n = std::min(length, payload.size() - offset);
                return sink.write(payload.data() + offset, n);
            });
    }
};

TestHttpServer::TestHttpServer() : m_impl(std::make_unique<Impl>()) {
    auto& server = m_impl->server;
    Impl* impl = m_impl.get();
    // A held or delayed answer occupies one worker, so 16 can wait at once; a further request is
    // not even recorded until a worker is free. The server takes ownership of the pool.
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server.set_keep_alive_max_count(1); // one request per connection: stopping never waits for idle ones
    // httplib's default adds SO_REUSEPORT, with which two servers can share a port: tests of several
    // processes would hear each other.
    server.set_socket_options([](int socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    auto plain = [impl](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res, req.body, {});
    };
    auto withReader = [impl](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
        // For a multipart request the body stays empty and the content goes into the parts. The
        // first callback starts a part, the second may run several times for it and appends to the
        // newest. Returning true keeps the reading going.
        std::string body;
        std::vector<RecordedPart> parts;
        if (req.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    parts.back().bytes.append(data, length);
                    return true;
                });
        } else {
            reader([&](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            });
        }
        impl->handle(req, res, std::move(body), std::move(parts));
    };
    // The pattern matches every path, so the choice of answer is left to the routes table, which
    // can change while the server runs.
    server.Get(".*", plain);
    server.Delete(".*", plain);
    server.Options(".*", plain);
    server.Post(".*", withReader);
    server.Put(".*", withReader);
    server.Patch(".*", withReader);

    // Binding here, before the thread starts, makes the port known and a failure throw from the
    // constructor.
    m_impl->port = server.bind_to_any_port("127.0.0.1");
    if (m_impl->port <= 0)
        throw std::runtime_error("the test HTTP server could not bind 127.0.0.1");
    m_impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // stop() does nothing to a server whose loop has not started yet, so wait for it.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHttpServer::~TestHttpServer() {
    stop();
}

// Raises the limit from one request per connection to 100, so that clients can reuse a connection;
// the recorded clientPort then stays the same. An open idle connection occupies a worker until the
// timeout.
void TestHttpServer::keepConnections(int idleSeconds) {
    m_impl->server.set_keep_alive_max_count(100);
    m_impl->server.set_keep_alive_timeout(idleSeconds);
}

// The flag is set under the mutex so that a handler cannot test it, miss the notification and then
// sleep. Waking handlers comes before the join, which waits for them. A second call, such as the
// destructor's, finds nothing left to join.
void TestHttpServer::stop() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->changed.notify_all();
    m_impl->server.stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
}

int TestHttpServer::port() const {
    return m_impl->port;
}

std::string TestHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + std::string(path);
}

// Adds the path or replaces its answer for later requests. The path is compared whole and without
// the query.
void TestHttpServer::route(std::string path, ScriptedAnswer answer) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[std::move(path)] = std::move(answer);
}

// Returns a copy, so the caller can go through it while new requests arrive.
std::vector<RecordedRequest> TestHttpServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

// An empty path counts all requests.
std::size_t TestHttpServer::requestCount(std::string_view path) const {
    std::lock_guard lock(m_impl->mutex);
    return static_cast<std::size_t>(
        std::count_if(m_impl->requests.begin(), m_impl->requests.end(),
                      [&](const auto& r) { return path.empty() || r.path == path; }));
}

// A released entry stays in the list until its handler wakes, so it is left out here and the count
// drops as soon as release() returns.
std::size_t TestHttpServer::heldCount(std::string_view path) const {
    std::lock_guard lock(m_impl->mutex);
    return static_cast<std::size_t>(
        std::count_if(m_impl->held.begin(), m_impl->held.end(),
                      [&](const auto& h) { return !h->released && (path.empty() || h->path == path); }));
}

// Releases the oldest matching requests first: with /a, /b and /a held, a count of 1 for /a frees
// only the first. A count beyond those held is not saved for later requests.
void TestHttpServer::release(std::string_view path, std::size_t count) {
    {
        std::lock_guard lock(m_impl->mutex);
        for (auto& waiting : m_impl->held) {
            if (count == 0)
                break;
            if (!waiting->released && waiting->path == path) {
                waiting->released = true;
                --count;
            }
        }
    }
    m_impl->changed.notify_all();
}

// Frees only what is held now; a later request to a holding route waits again.
void TestHttpServer::releaseAll() {
    {
        std::lock_guard lock(m_impl->mutex);
        for (auto& waiting : m_impl->held)
            waiting->released = true;
    }
    m_impl->changed.notify_all();
}

// The count is the total since the server started, not the number of new requests. Returns false
// if the time runs out first.
bool TestHttpServer::waitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [&] { return m_impl->requests.size() >= count; });
}

// Binds without listening: connections to the port are refused, while other programs cannot bind
// it as long as the socket is open.
ReservedLoopbackPort::ReservedLoopbackPort() : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (m_fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname then reads which it was, in network
    // byte order.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

ReservedLoopbackPort::~ReservedLoopbackPort() { release(); }

void ReservedLoopbackPort::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second call do nothing. Without it the destructor would close the number again,
    // which may by then belong to another file.
    m_fd = -1;
}

int closedLoopbackPort() {
    // The temporary lives until the end of this statement, so the port is read first and given up
    // right after. Where it must stay reserved, keep a ReservedLoopbackPort instead.
    return ReservedLoopbackPort().port();
}

} // namespace zmtest
