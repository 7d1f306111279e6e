#pragma once
// What the sandbox's service endpoints know: the app key and secret they check signatures with, the test
// accounts whose sessions they accept, the folder of scripted answers and the clock they tell.
//
// Scripted answers are JSON files: <fixtures>/router/<method>.json for the open API platform and
// <fixtures>/gateway/<api>.json for the gateway (see fixtures/README.md).

#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {
class Settings;
}

namespace zm::sandbox {

class TradeBook;
class WorldState;

struct SandboxAccount {
    std::string nick;
    std::string session;  // open-platform session
    std::string sid;      // gateway session id
    std::string ecode;    // gateway ecode of the login-bound signatures
};

// Calls counted by key while a server runs, for answers that change after the first call.
class CallCounts {
public:
    // This call's number for the key, from 1.
    int next(const std::string& key);

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_counts;
};

// Fixture files parsed at their first use and kept while the configuration's servers run: the sandbox's answers
// are computed from them on every request, and parsing them again each time was most of its work. A read value
// shares its parts with the kept one until the caller changes it. Thread-safe.
class FixtureDocuments {
public:
    // The file's JSON document (null when it is not JSON); none when it cannot be read, which is not kept.
    std::optional<fnd::Value> read(const std::string& path, std::uint64_t maxBytes);

private:
    std::mutex m_mutex;
    std::map<std::string, fnd::Value, std::less<>> m_documents;
};

struct ServiceConfig {
    std::string appKey;
    std::vector<std::uint8_t> appSecret;
    std::vector<SandboxAccount> accounts;
    std::string fixturesFolder;
    // "hosts.picture": the catalogue's pictures are addressed below it.
    std::string pictureBase;
    // Seconds since 1970; empty: the main loop's clock.
    std::function<double()> clock;
    // What people did, and where it is kept (WorldState.h), and the bought trades (TradeBook.h); both made by
    // serviceConfigFromSettings. None: nothing is remembered, each answer starts from the fixtures.
    std::shared_ptr<WorldState> world;
    std::shared_ptr<TradeBook> trades;
    // Made by serviceConfigFromSettings; none: every call counts as the first.
    std::shared_ptr<CallCounts> callCounts;
    // "promotions.badgeExchangeToken": the mark a medal exchange message must end with.
    std::string badgeExchangeToken;
    // Shared by every copy of the configuration, so that each server reads a fixture file once.
    std::shared_ptr<FixtureDocuments> documents = std::make_shared<FixtureDocuments>();

    const SandboxAccount* accountWithSession(std::string_view session) const;
    const SandboxAccount* accountWithSid(std::string_view sid) const;
    double now() const;
    // The scripted answer of a method or API of that kind ("router", "gateway"); none when there is no
    // fixture, or the name could leave the folder.
    std::optional<fnd::Value> fixture(std::string_view kind, std::string_view name) const;
    // The JSON document of a file below the fixtures folder ("home/home_banner.json"), as FixtureDocuments::read.
    std::optional<fnd::Value> document(const std::string& relativePath, std::uint64_t maxBytes) const;
    // This configuration with the picture base moved to the address a caller reached the sandbox by (its
    // "Host" header; its port may not be the settings' one), so the pictures an answer names load from here.
    ServiceConfig reachedAt(const std::string& host) const;
};

// "api.appKey", the hexadecimal "sandbox.appSecret", "sandbox.accounts", and the repository's fixtures.
ServiceConfig serviceConfigFromSettings(const fnd::Settings& settings);
// The fixtures folder of the source tree.
std::string defaultFixturesFolder();
// Fixture text with every "@host@" made the address the request came to ("http://" + its Host header),
// so that answers name this server whatever port it listens on.
std::string withHost(std::string text, const std::string& host);
// Text made safe to stand in a page or an attribute (& < > " escaped).
std::string htmlEscaped(const std::string& text);

}  // namespace zm::sandbox
