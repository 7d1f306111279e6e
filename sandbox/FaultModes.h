#pragma once
// Faults the sandbox plays on chosen endpoints, so that a test or a person can see what the client does
// when a service fails. An endpoint is a path ("/detail_rate.htm") or the name of an API that a request
// names in its "method" or "api" parameter ("zumaro.trades.bought.get"). A fault is one of:
//
//   error    answers 500
//   timeout  holds the request without answering (for `seconds`, 60 unless told, or until the sandbox
//            stops), then closes the connection
//   close    closes the connection after the answer's headers, before its body
//   short    a short page: the entries of the answer (its arrays of objects) dropped, and its totals
//            (numeric fields named like total, count or items) claiming `total` (45 unless told)
//   empty    an empty page: the entries dropped and the totals 0
//   slow     the answer, `seconds` late (3 unless told)
//
// A fault holds for its next `times` requests (0: until cleared). Every request is counted here, once, by its
// path and the API it names (the sandbox's one count: hits, and the server's requestCounts read it), so a test
// can tell how often a client asked.
//
// They are switched in three ways: the settings key "sandbox.faults" at start ({"<endpoint>": "<mode>"} or
// {"<endpoint>": {"mode": ..., "times": ..., "seconds": ..., "total": ...}}), the control route
// (kFaultsPath: GET shows the faults and hits, POST with endpoint, mode and the options sets one, mode
// "none" clears it, DELETE clears every fault and hit), and, in-process, SandboxServer::faults().

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
}

namespace zm::sandbox {

inline constexpr const char* kFaultsPath = "/sandbox/faults";

enum class FaultMode { None, Error, Timeout, Close, ShortPage, EmptyPage, Slow };

struct Fault {
    FaultMode mode = FaultMode::None;
    int times = 0;       // requests it holds for; 0: until cleared
    double seconds = 0;  // timeout: how long a request is held; slow: the delay; 0: the mode's default
    long total = 45;     // short: the total the page claims
};

// "error", "timeout", "close", "short", "empty", "slow", "none"; and back.
const char* faultModeName(FaultMode mode);
fnd::Result<FaultMode> faultModeNamed(const std::string& name);
// A fault from its settings value (a mode's name, or a dictionary of mode and options).
fnd::Result<Fault> faultFromValue(const fnd::Value& value);

class FaultModes {
public:
    FaultModes() = default;
    FaultModes(const FaultModes&) = delete;
    FaultModes& operator=(const FaultModes&) = delete;

    // mode None clears the endpoint's fault.
    void set(const std::string& endpoint, Fault fault);
    // Every fault and every count gone.
    void clear();
    // Requests that named the endpoint (its path or its API) since the last clear.
    std::size_t hits(const std::string& endpoint) const;
    // The requests since the last clear by kind: the path, with the API it names as "?method=" or "?api="
    // ("/gw?api=mtop.wdetail.getItemDetail").
    std::map<std::string, std::size_t> requestCounts() const;
    // The faults and the counts, as the control route shows them.
    fnd::Value describe() const;
    // Sets the faults of a "sandbox.faults" value; an error names the endpoint it cannot read.
    fnd::Status setFromValue(const fnd::Value& faults);

    // The control route and the handlers that play the faults on every other answer (they take the
    // server's hooks before routing and after it); requestStarts, when given, runs first before routing.
    void install(httplib::Server& server, std::function<void()> requestStarts = {});
    // Lets every held request go (the server stops).
    void releaseHeld();
    // Requests a timeout or a slow fault holds now.
    std::size_t held() const;
    // Ends the holds of the requests held now (a timeout cuts off, a slow answer goes), as if their time were
    // up; later requests meet their faults as before. A test looks at the client while an answer is held
    // (held() tells when it is), then lets it come.
    void letHeldGo();

private:
    // A kind of request: its path and the API it names in parameter ("method" or "api"; none: empty).
    struct Asked {
        std::string path, parameter, api;
        auto operator<=>(const Asked&) const = default;
    };
    // The request's path and the API it names in its query or posted form.
    static Asked askedBy(const httplib::Request& request);
    // Counts a request and takes the fault it meets (counting down a fault of some times).
    Fault meet(const Asked& asked);
    bool hasFaults() const;
    // Waits that long, or less when released; false when released.
    bool hold(double seconds);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_releasing = false;
    std::uint64_t m_holdsEnded = 0;  // letHeldGo calls
    std::size_t m_holding = 0;
    std::map<std::string, Fault> m_faults;
    std::map<Asked, std::size_t> m_asked;
};

}  // namespace zm::sandbox
