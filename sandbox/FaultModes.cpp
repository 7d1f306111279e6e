/*
 * Makes chosen endpoints misbehave on demand and counts the requests they get. An endpoint is a
 * request path or an API name, and its fault comes from code, from a configuration value or from
 * the control route. After a route has answered, the post-routing handler identifies the request,
 * counts it, takes its fault through meet and alters the finished response. Delays wait on a
 * condition variable, so that letHeldGo and releaseHeld can end them early. One mutex guards
 * faults, counts and the state of the delays.
 */
#include "sandbox/FaultModes.h"

#include "platform/foundation/Json.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string_view>

namespace zm::sandbox {

namespace {

constexpr const char* kFaultErrorDomain = "sandbox.faults";
// This and the next value apply when a fault's seconds is 0.
constexpr double kDefaultTimeoutSeconds = 60;
constexpr double kDefaultSlowSeconds = 3;

// Used in both directions, so a name that is read is also the name that is shown. A new mode needs
// a row here, a case in install's switch and a mention in faultModeNamed's error text.
constexpr std::pair<FaultMode, const char*> kModeNames[] = {
    {FaultMode::None, "none"},       {FaultMode::Error, "error"},      {FaultMode::Timeout, "timeout"},
    {FaultMode::Close, "close"},     {FaultMode::ShortPage, "short"},  {FaultMode::EmptyPage, "empty"},
    {FaultMode::Slow, "slow"},
};

std::string lowercase(std::string_view text) {
    std::string lower(text);
    // Taking the character as unsigned matters: tolower is undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// A field that tells how many entries a list holds in all: "total_results", "totalCount", "count", a
// paginator's "items".
bool isTotalField(std::string_view key) {
    const std::string lower = lowercase(key);
    // "items" must be the whole key, while the other two words may stand anywhere in it.
    return lower.find("total") != std::string::npos || lower.find("count") != std::string::npos || lower == "items";
}

bool isNumericText(const std::string& text) {
    // The check for empty is needed because all_of holds for an empty range. A sign or a decimal
    // point makes the text non-numeric, so "-1" and "1.5" are left alone.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isListOfEntries(const fnd::Value& value) {
    const fnd::Array* items = value.getArray();
    // Only a list made up entirely of dictionaries counts as entries. A list of plain texts, such
    // as a "ret" array, is kept.
    return items && !items->empty() &&
           std::all_of(items->begin(), items->end(), [](const fnd::Value& item) { return item.isDictionary(); });
}

// The answer with its entries dropped and its totals claiming `total` (numbers stay numbers, texts texts).
fnd::Value withoutEntries(const fnd::Value& value, long total) {
    // With total 7, {"totalCount": "42", "list": [{"id": 1}], "ret": ["OK"]} becomes
    // {"totalCount": "7", "list": [], "ret": ["OK"]}. A list of entries is dropped whole, so
    // nothing inside it is visited.
    if (isListOfEntries(value))
        return fnd::Value(fnd::Array{});
    if (const fnd::Array* items = value.getArray()) {
        fnd::Array kept;
        for (const auto& item : *items)
            kept.push_back(withoutEntries(item, total));
        return fnd::Value(std::move(kept));
    }
    const fnd::Dictionary* fields = value.getDictionary();
    if (!fields)
        return value;
    fnd::Dictionary kept;
    for (const auto& [key, field] : *fields) {
        // The type is checked along with the name: "items" holding a number is a total, but
        // "items" holding a list falls through to the recursion, which empties it.
        if (isTotalField(key) && field.isNumber())
            kept.set(key, fnd::Value(static_cast<std::int64_t>(total)));
        else if (isTotalField(key) && field.isString() && isNumericText(field.string()))
            kept.set(key, fnd::Value(std::to_string(total)));
        else
            kept.set(key, withoutEntries(field, total));
    }
    return fnd::Value(std::move(kept));
}

// The JSON inside an answer's body (a callback's or a prefix's text around it stays), rewritten; the body
// as it was when it holds none.
std::string rewritePage(const std::string& body, long total) {
    // In cb({"count":3}) the first brace is at 3 and the last at 13, so those 11 characters are
    // parsed and "cb(" and ")" are put back around the result.
    const auto begin = body.find_first_of("{[");
    const auto end = body.find_last_of("}]");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return body;
    auto parsed = fnd::Json::parse(std::string_view(body).substr(begin, end - begin + 1));
    if (!parsed)
        return body;
    return body.substr(0, begin) + fnd::Json::write(withoutEntries(*parsed, total)) + body.substr(end + 1);
}

// A new body, sent as it is.
void setBody(httplib::Response& response, std::string body) {
    response.headers.erase("Content-Encoding");
    // Headers are a multimap and set_header adds to it, so without the erase the answer would
    // carry two lengths.
    response.headers.erase("Content-Length");
    response.set_header("Content-Length", std::to_string(body.size()));
    response.body = std::move(body);
}

// Only the headers go out, promising a body that never comes; the server then closes the connection.
void cutOff(httplib::Response& response) {
    response.headers.erase("Content-Encoding");
    response.headers.erase("Content-Length");
    // Any length above 0 would do, as long as the client expects more than the empty body.
    response.set_header("Content-Length", "1024");
    response.body.clear();
}

// Uses the same keys that faultFromValue reads.
fnd::Value faultValue(const Fault& fault) {
    return fnd::Value::dictionary({{"mode", faultModeName(fault.mode)},
                                   {"times", fault.times},
                                   {"seconds", fault.seconds},
                                   {"total", static_cast<std::int64_t>(fault.total)}});
}

}  // namespace

const char* faultModeName(FaultMode mode) {
    for (const auto& [known, name] : kModeNames)
        if (known == mode)
            return name;
    return "none";
}

fnd::Result<FaultMode> faultModeNamed(const std::string& name) {
    // The match is exact, so "Error" is refused.
    for (const auto& [mode, known] : kModeNames)
        if (name == known)
            return mode;
    return fnd::makeError(kFaultErrorDomain, 1,
                          "unknown fault mode \"" + name + "\" (error, timeout, close, short, empty, slow, none)");
}

fnd::Result<Fault> faultFromValue(const fnd::Value& value) {
    // The short form: a bare name such as "close" leaves every other field at Fault's own default.
    if (value.isString()) {
        auto mode = faultModeNamed(value.string());
        if (!mode)
            return mode.error();
        return Fault{*mode};
    }
    if (!value.isDictionary() || !value["mode"].isString())
        return fnd::makeError(kFaultErrorDomain, 2, "a fault is a mode's name or an object with a \"mode\"");
    auto mode = faultModeNamed(value["mode"].string());
    if (!mode)
        return mode.error();
    Fault fault{*mode};
    // A times of 0 means no limit, because meet only counts down from values above 0.
    fault.times = static_cast<int>(value["times"].intValue());
    fault.seconds = value["seconds"].realValue();
    // Set only when given, so that Fault's own default total survives.
    if (value.contains("total"))
        fault.total = static_cast<long>(value["total"].intValue());
    if (fault.times < 0 || fault.seconds < 0 || fault.total < 0)
        return fnd::makeError(kFaultErrorDomain, 3, "a fault's times, seconds and total are not negative");
    return fault;
}

void FaultModes::set(const std::string& endpoint, Fault fault) {
    std::lock_guard lock(m_mutex);
    // "none" removes the entry instead of storing it, so hasFaults stays false when nothing can go
    // wrong. Any other mode replaces the endpoint's fault together with its remaining times.
    if (fault.mode == FaultMode::None)
        m_faults.erase(endpoint);
    else
        m_faults[endpoint] = fault;
}

void FaultModes::clear() {
    // Requests already being held are not woken by this; they wait on.
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    m_asked.clear();
}

std::size_t FaultModes::hits(const std::string& endpoint) const {
    std::lock_guard lock(m_mutex);
    std::size_t hits = 0;
    for (const auto& [asked, count] : m_asked)
        if (asked.path == endpoint || (!asked.api.empty() && asked.api == endpoint))
            hits += count;
    return hits;
}

std::map<std::string, std::size_t> FaultModes::requestCounts() const {
    std::lock_guard lock(m_mutex);
    std::map<std::string, std::size_t> counts;
    // Requests to one path are kept apart by API, as in "/router?method=a.b".
    for (const auto& [asked, count] : m_asked)
        counts[asked.api.empty() ? asked.path : asked.path + "?" + asked.parameter + "=" + asked.api] += count;
    return counts;
}

fnd::Value FaultModes::describe() const {
    std::lock_guard lock(m_mutex);
    fnd::Dictionary faults;
    for (const auto& [endpoint, fault] : m_faults)
        faults.set(endpoint, faultValue(fault));
    // Unlike requestCounts, a request that names an API is counted under two keys. Three calls of
    // "a.b" at "/router" show 3 for each, so the numbers do not add up to the requests made.
    std::map<std::string, std::int64_t> counts;
    for (const auto& [asked, count] : m_asked) {
        counts[asked.path] += static_cast<std::int64_t>(count);
        if (!asked.api.empty())
            counts[asked.api] += static_cast<std::int64_t>(count);
    }
    fnd::Dictionary hits;
    for (const auto& [endpoint, count] : counts)
        hits.set(endpoint, fnd::Value(count));
    return fnd::Value::dictionary({{"faults", fnd::Value(std::move(faults))}, {"hits", fnd::Value(std::move(hits))}});
}

fnd::Status FaultModes::setFromValue(const fnd::Value& faults) {
    if (faults.isNull())
        return fnd::Status::success();
    const fnd::Dictionary* entries = faults.getDictionary();
    if (!entries)
        return fnd::makeError(kFaultErrorDomain, 4, "sandbox.faults is an object of endpoints");
    for (const auto& [endpoint, value] : *entries) {
        auto fault = faultFromValue(value);
        // Keeps the original code and puts the endpoint before the message, so the faulty entry
        // can be found. Entries handled before it stay set.
        if (!fault)
            return fnd::makeError(kFaultErrorDomain, fault.error().code, endpoint + ": " + fault.error().message);
        set(endpoint, *fault);
    }
    return fnd::Status::success();
}

FaultModes::Asked FaultModes::askedBy(const httplib::Request& request) {
    // The order decides: a request with both parameters is known by its "method". The parameter's
    // name is kept for requestCounts.
    for (const char* name : {"method", "api"})
        if (request.has_param(name))
            return {request.path, name, request.get_param_value(name)};
    return {request.path, {}, {}};
}

Fault FaultModes::meet(const Asked& asked) {
    std::lock_guard lock(m_mutex);
    // Counted whether or not a fault is set.
    ++m_asked[asked];
    // The path is tried before the API name, and only the first fault found is taken and used up.
    for (const std::string* endpoint : {&asked.path, &asked.api}) {
        const auto found = m_faults.find(*endpoint);
        if (found == m_faults.end())
            continue;
        // Copied before the erase below, which would leave found dangling. With times 2, the first
        // request leaves 1, the second reaches 0 and removes the fault, and the third is answered
        // normally.
        const Fault fault = found->second;
        if (fault.times > 0 && --found->second.times == 0)
            m_faults.erase(found);
        return fault;
    }
    return {};
}

bool FaultModes::hasFaults() const {
    std::lock_guard lock(m_mutex);
    return !m_faults.empty();
}

// Blocks the calling thread and returns true if the whole time passed, false if it was released
// early. The wait gives up the mutex, so other requests go on meanwhile.
bool FaultModes::hold(double seconds) {
    std::unique_lock lock(m_mutex);
    // Remembers the count at the start, so that letHeldGo ends only the holds already under way.
    // If it is 4 here, a raise to 5 frees this one, while a hold that begins afterwards remembers
    // 5 and waits.
    const std::uint64_t ended = m_holdsEnded;
    ++m_holding;
    const bool released = m_released.wait_for(lock, std::chrono::duration<double>(seconds),
                                               [&] { return m_releasing || m_holdsEnded != ended; });
    --m_holding;
    return !released;
}

std::size_t FaultModes::held() const {
    std::lock_guard lock(m_mutex);
    return m_holding;
}

void FaultModes::letHeldGo() {
    {
        std::lock_guard lock(m_mutex);
        // Changed under the mutex, so a hold cannot test its condition, miss the change and then
        // sleep through the notification.
        ++m_holdsEnded;
    }
    m_released.notify_all();
}

void FaultModes::releaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        // Unlike the count in letHeldGo, this flag also makes holds that start later return at
        // once.
        m_releasing = true;
    }
    m_released.notify_all();
}

// The handlers keep this pointer, so the object must live as long as the server handles requests.
void FaultModes::install(httplib::Server& server, std::function<void()> requestStarts) {
    server.Get(kFaultsPath, [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(fnd::Json::write(describe()), "application/json");
    });
    server.Post(kFaultsPath, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string endpoint = request.get_param_value("endpoint");
        // Goes through faultFromValue like a configured fault, so both ways in share the same
        // checks. Only the parameters that were sent are added.
        fnd::Value options = fnd::Value::dictionary({{"mode", request.get_param_value("mode")}});
        for (const char* name : {"times", "seconds", "total"})
            if (request.has_param(name))
                options.set(name, fnd::Value(std::strtod(request.get_param_value(name).c_str(), nullptr)));
        auto fault = faultFromValue(options);
        if (endpoint.empty() || !fault) {
            response.status = 400;
            // The endpoint is tested first because fault.error() may be read only when parsing
            // failed; with an endpoint present, that is the one reason left to be here.
            response.set_content(endpoint.empty() ? "no endpoint" : fault.error().message, "text/plain");
            return;
        }
        set(endpoint, *fault);
        response.set_content(fnd::Json::write(describe()), "application/json");
    });
    server.Delete(kFaultsPath, [this](const httplib::Request&, httplib::Response& response) {
        clear();
        response.set_content(fnd::Json::write(describe()), "application/json");
    });
    // While faults are set, answers go out uncompressed, so that a page's text can be rewritten after its
    // route made it (the server compresses before the handler below runs). The request is the server's
    // own object, not a constant, so changing it is sound.
    server.set_pre_routing_handler([this, requestStarts = std::move(requestStarts)](const httplib::Request& request,
                                                                                     httplib::Response&) {
        if (requestStarts)
            requestStarts();
        if (hasFaults())
            const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
        // Unhandled lets the normal routing carry on.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // After the route answered, just before the answer goes out: the request is whole (form parameters
    // included), so an API named in a posted form is found too.
    server.set_post_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // The control route is neither counted nor subject to faults, so a fault can still be
        // inspected and lifted.
        if (request.path == kFaultsPath)
            return;
        // The route has already done its work, so whatever it changed stands even when the client
        // is sent an error.
        const Fault fault = meet(askedBy(request));
        switch (fault.mode) {
        case FaultMode::None:
            return;
        case FaultMode::Error:
            response.status = 500;
            response.headers.erase("Content-Type");
            response.set_header("Content-Type", "text/plain");
            setBody(response, "sandbox fault: error");
            return;
        case FaultMode::Timeout:
            // The connection is cut whether the time ran out or the hold was released.
            hold(fault.seconds > 0 ? fault.seconds : kDefaultTimeoutSeconds);
            cutOff(response);
            return;
        case FaultMode::Close:
            cutOff(response);
            return;
        // Both page modes empty the lists. This one claims fault.total entries, so the totals can
        // disagree with the empty page, while EmptyPage claims 0.
        case FaultMode::ShortPage:
            setBody(response, rewritePage(response.body, fault.total));
            return;
        case FaultMode::EmptyPage:
            setBody(response, rewritePage(response.body, 0));
            return;
        // The answer itself is untouched and goes out after the wait.
        case FaultMode::Slow:
            hold(fault.seconds > 0 ? fault.seconds : kDefaultSlowSeconds);
            return;
        }
    });
}

}  // namespace zm::sandbox
