/*
 * Answers the small web services from fixtures, each request taking one path through serve(): the
 * query is split, the route's check runs, the route fills the answer and the outcome is logged.
 * Two states shared by the server threads each have their own mutex: the log, and the chosen entry
 * of each tip document, which the setters change and answerTip() looks up anew for every request.
 * Handlers that need the configuration hold a copy of it.
 */
#include "sandbox/AppServicesEndpoint.h"

#include "sandbox/ServiceConfig.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Url.h"
#include "platform/security/Encoding.h"

#include <httplib.h>

#include <map>

#include <deque>
#include <mutex>
#include <optional>

namespace zm::sandbox {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
constexpr std::size_t kMaxLogged = 1000;

struct Log {
    std::mutex mutex;
    std::deque<AppServiceRequest> requests;
};

Log& log() {
    static Log* shared = new Log;  // served from server threads until the process ends
    return *shared;
}

// One push can pass the bound by one entry at most, so dropping a single entry restores it: with
// 1000 kept, the next request pushes the oldest out.
void record(AppServiceRequest request) {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    l.requests.push_back(std::move(request));
    if (l.requests.size() > kMaxLogged)
        l.requests.pop_front();
}

// The query as sent, split and unescaped; '+' stays '+' (the Base64 texts keep theirs).
std::optional<Pairs> queryPairs(const std::string& query) {
    // A query that cannot be split gives none, which serve() turns into a 400 and base64Pairs()
    // into a failed check.
    auto items = fnd::Url::parseQuery(query);
    if (!items)
        return std::nullopt;
    Pairs pairs;
    for (auto& item : *items)
        pairs.emplace_back(std::move(item.name), std::move(item.value));
    return pairs;
}

// The first pair of that name wins. A missing name and an empty value both give an empty text, so
// the checks below treat them alike.
std::string valueOf(const Pairs& pairs, std::string_view name) {
    for (const auto& [key, value] : pairs) {
        if (key == name)
            return value;
    }
    return {};
}

// "a=1&b=2" from Base64; none when either layer is malformed.
std::optional<Pairs> base64Pairs(const std::string& base64) {
    // A missing parameter arrives here as an empty text; the test for empty bytes makes it fail
    // instead of passing as an identifier without pairs.
    auto bytes = sec::base64Decode(base64);
    if (!bytes || bytes->empty())
        return std::nullopt;
    return queryPairs(std::string(bytes->begin(), bytes->end()));
}

// Cut from the target as received, because httplib's own parameters are already decoded and
// queryPairs() has to see each '+' as it was sent.
std::string rawQuery(const httplib::Request& request) {
    const std::size_t mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

// The body as JSON, its "@host@" marks naming the address the request came to.
void answerJson(httplib::Response& response, const std::optional<fnd::Value>& body, const std::string& host = {}) {
    if (!body) {
        response.status = 404;
        return;
    }
    // The marks are replaced in the written text, so they are found at any depth of the body
    // without walking through its values.
    response.set_content(withHost(fnd::Json::write(*body), host), "application/json; charset=utf-8");
}

// Checks and records one request; the handler fills the answer when the check passes.
template <class Check, class Answer>
void serve(const httplib::Request& request, httplib::Response& response, Check check, Answer answer) {
    // Filled before the check runs, because the check may add to it: the version check and the
    // phone collector leave their decoded pairs here for the log. A query that cannot be split is
    // logged too, with its path and no pairs.
    AppServiceRequest entry;
    entry.path = request.path;
    auto query = queryPairs(rawQuery(request));
    if (query)
        entry.query = *query;
    if (query && check(entry)) {
        // Set before the answer is made, so that a handler can still turn it into a 404; the log
        // entry takes whichever status stands afterwards.
        response.status = 200;
        answer(response);
    } else {
        response.status = 400;
        response.set_content("bad request", "text/plain");
    }
    entry.status = response.status;
    record(std::move(entry));
}

// Guards tipVariants(). The map's entries are handed out by reference, so hold this lock for as
// long as such a reference is in use.
std::mutex& tipMutex() {
    static auto* mutex = new std::mutex;  // read from server threads until the process ends
    return *mutex;
}

// The chosen entry of each tip document, by fixture name.
std::map<std::string, std::string>& tipVariants() {
    static auto* variants = new std::map<std::string, std::string>{{"lottery_sale", kLotteryTipDefault},
                                                                     {"trip_sale", kFlightTipDefault},
                                                                     {"zezevo_hotsearch", kHotSearchDefault},
                                                                     {"charge_promotion", kRechargeTipDefault}};
    return *variants;
}

// The tip's "@host@" marks name the address the request came to: its page loads from this server, on whatever
// port it listens.
void answerTip(httplib::Response& response, const ServiceConfig& config, const std::string& document,
               const std::string& host) {
    // Copied out under the lock, so that the fixture is read and the answer built without holding
    // up the setters or other requests.
    std::string variant;
    {
        std::lock_guard lock(tipMutex());
        variant = tipVariants()[document];
    }
    const auto file = config.fixture("appservices", document);
    // An entry that is no dictionary ends here as text. A missing fixture also ends here, as an
    // empty text with the 200 that serve() set, not as a 404.
    if (!file || !(*file)[variant].isDictionary()) {
        response.set_content(file ? (*file)[variant].stringValue() : std::string(), "text/html; charset=utf-8");
        return;
    }
    fnd::Value tip = (*file)[variant];
    // This refers into the tip, so it must not be used once set() or remove() has changed the tip.
    const fnd::Value& ends = tip["endsInSeconds"];
    if (ends.isNumber()) {
        // Worked out for each request, so the end keeps its distance from the clock: 3600 asked
        // for at 12:00:00 gives a text ending in 130000, and a negative number gives an end
        // already past.
        tip.set("systemAlertEndDatetimeString",
                fnd::DateFormatter("yyyyMMddHHmmss").stringFromDate(fnd::Date(config.now() + ends.realValue())));
        tip.remove("endsInSeconds");
    }
    answerJson(response, tip, host);
}

}  // namespace

// Counts from the next answerTip() on; a request that has already copied the old name finishes
// with it.
void setLotteryTipVariant(std::string variant) {
    std::lock_guard lock(tipMutex());
    // The key has to be the very name the route passes to answerTip(); another text would only add
    // an entry that no route looks up.
    tipVariants()["lottery_sale"] = std::move(variant);
}

void setFlightTipVariant(std::string variant) {
    std::lock_guard lock(tipMutex());
    tipVariants()["trip_sale"] = std::move(variant);
}

void setRechargeTipVariant(std::string variant) {
    std::lock_guard lock(tipMutex());
    tipVariants()["charge_promotion"] = std::move(variant);
}

void setHotSearchVariant(std::string variant) {
    std::lock_guard lock(tipMutex());
    tipVariants()["zezevo_hotsearch"] = std::move(variant);
}

void addAppServicesEndpoint(httplib::Server& server, const ServiceConfig& config) {
    // The inner lambdas may capture by reference because serve() calls them before it returns; the
    // outer one outlives this function and therefore copies the configuration.
    server.Get(kConfigUpdatePath, [config](const httplib::Request& req, httplib::Response& res) {
        serve(req, res, [](AppServiceRequest&) { return true; },
              [&](httplib::Response& r) {
                  answerJson(r, config.fixture("appservices", "configupdate"), req.get_header_value("Host"));
              });
    });
    server.Get(kCheckVersionPath, [config](const httplib::Request& req, httplib::Response& res) {
        serve(
            req, res,
            [](AppServiceRequest& entry) {
                // Both values must be there and not empty. The pairs reach the log only when the
                // check passes, so a refused request shows just its raw query.
                auto client = base64Pairs(valueOf(entry.query, "client"));
                if (!client || valueOf(*client, "app").empty() || valueOf(*client, "udid").empty())
                    return false;
                entry.decoded = *client;
                return true;
            },
            [&](httplib::Response& r) { answerJson(r, config.fixture("appservices", "checkversion")); });
    });
    server.Get(kStatisticsPath, [](const httplib::Request& req, httplib::Response& res) {
        serve(
            req, res,
            [](AppServiceRequest& entry) {
                for (const char* name : {"ttid", "imei", "clt_act", "env"}) {
                    if (valueOf(entry.query, name).empty())
                        return false;
                }
                return true;
            },
            [](httplib::Response& r) { r.set_content("ok", "text/plain"); });
    });
    server.Get(kLotteryTipPath, [config](const httplib::Request& req, httplib::Response& res) {
        serve(req, res, [](AppServiceRequest&) { return true; },
              [&](httplib::Response& r) { answerTip(r, config, "lottery_sale", req.get_header_value("Host")); });
    });
    server.Get(kRechargeTipPath, [config](const httplib::Request& req, httplib::Response& res) {
        serve(req, res, [](AppServiceRequest&) { return true; },
              [&](httplib::Response& r) { answerTip(r, config, "charge_promotion", req.get_header_value("Host")); });
    });
    server.Get(kFlightTipPath, [config](const httplib::Request& req, httplib::Response& res) {
        serve(req, res, [](AppServiceRequest&) { return true; },
              [&](httplib::Response& r) { answerTip(r, config, "trip_sale", req.get_header_value("Host")); });
    });
    server.Get(kTradeManagerNoticesPath, [config](const httplib::Request& req, httplib::Response& res) {
        serve(req, res, [](AppServiceRequest&) { return true; },
              [&](httplib::Response& r) {
                  // Only the array under "notices" is answered, without the dictionary around it;
                  // a missing fixture becomes a 404 in answerJson().
                  const auto file = config.fixture("appservices", "trade_manager_notices");
                  answerJson(r, file ? std::optional<fnd::Value>((*file)["notices"]) : std::nullopt,
                             req.get_header_value("Host"));
              });
    });
    server.Get(kAvatarPath, [config](const httplib::Request& req, httplib::Response& res) {
        // Only the start of the id is looked at, so every nick gets the same picture; any other id
        // is answered 400.
        serve(req, res, [](AppServiceRequest& entry) { return valueOf(entry.query, "longId").starts_with("cnzumaro"); },
              [&](httplib::Response& r) {
                  const auto picture = fnd::readFile(config.fixturesFolder + "/pictures/avatar.png");
                  if (!picture) {
                      r.status = 404;
                      return;
                  }
                  r.set_content(*picture, "image/png");
              });
    });
    server.Get(kHotSearchPath, [config](const httplib::Request& req, httplib::Response& res) {
        serve(req, res, [](AppServiceRequest&) { return true; },
              [&](httplib::Response& r) { answerTip(r, config, "zezevo_hotsearch", req.get_header_value("Host")); });
    });
    server.Get(kPhoneCollectorPath, [](const httplib::Request& req, httplib::Response& res) {
        serve(
            req, res,
            [](AppServiceRequest& entry) {
                // Two layers are undone, first the Base64 and then the escapes of each pair. A
                // missing "data" fails as well.
                auto pairs = base64Pairs(valueOf(entry.query, "data"));
                if (!pairs)
                    return false;
                entry.decoded = *pairs;
                return true;
            },
            [](httplib::Response& r) { r.set_content("ok", "text/plain"); });
    });
}

// Gives a copy made under the lock, so the caller can go through it while further requests are
// logged.
std::vector<AppServiceRequest> appServiceRequests() {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    return {l.requests.begin(), l.requests.end()};
}

// Empties only the log; the chosen tip entries stay as they were last set.
void clearAppServiceRequests() {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    l.requests.clear();
}

}  // namespace zm::sandbox
