/*
 * Builds the sandbox's configuration from the settings and answers the lookups its servers make:
 * accounts by session or sid, scripted JSON by name, call numbers and the time. A fixture request
 * passes a name check, becomes a path below the fixtures folder and ends in a cache that copies of
 * the configuration share through a pointer. Two text helpers fit answers to the caller's host and
 * escape them for HTML.
 */
#include "sandbox/ServiceConfig.h"
#include "sandbox/TradeBook.h"
#include "sandbox/WorldState.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/security/Encoding.h"

#include <algorithm>

namespace zm::sandbox {
namespace {

constexpr std::size_t kServiceConfigMaxFixtureBytes = 1024 * 1024;

// Method and API names are dotted words: nothing that could name another folder.
bool isFixtureName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..". With no slash among the allowed characters,
    // the name stays a single path component.
    if (name.empty() || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

}  // namespace

const SandboxAccount* ServiceConfig::accountWithSession(std::string_view session) const {
    for (const SandboxAccount& account : accounts) {
        // The empty test keeps a request without a session from matching an account whose
        // configured session is empty.
        if (!session.empty() && account.session == session)
            return &account;
    }
    return nullptr;
}

const SandboxAccount* ServiceConfig::accountWithSid(std::string_view sid) const {
    for (const SandboxAccount& account : accounts) {
        if (!sid.empty() && account.sid == sid)
            return &account;
    }
    return nullptr;
}

double ServiceConfig::now() const { return clock ? clock() : fnd::now(); }

std::optional<fnd::Value> ServiceConfig::fixture(std::string_view kind, std::string_view name) const {
    if (!isFixtureName(name))
        return std::nullopt;
    auto value = document(fnd::Paths::join(std::string(kind), std::string(name) + ".json"), kServiceConfigMaxFixtureBytes);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return value;
}

std::optional<fnd::Value> ServiceConfig::document(const std::string& relativePath, std::uint64_t maxBytes) const {
    return documents->read(fnd::Paths::join(fixturesFolder, relativePath), maxBytes);
}

std::optional<fnd::Value> FixtureDocuments::read(const std::string& path, std::uint64_t maxBytes) {
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_documents.find(path); found != m_documents.end())
            return found->second;
    }
    // Parsed outside the lock: the first requests of a walk come on several threads for different files.
    auto bytes = fnd::readFile(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    fnd::Value parsed = fnd::Json::read(*bytes);
    std::lock_guard lock(m_mutex);
    // When two threads parsed the same file, try_emplace keeps the first value and drops the
    // second, so both callers get the same document.
    return m_documents.try_emplace(path, std::move(parsed)).first->second;
}

ServiceConfig serviceConfigFromSettings(const fnd::Settings& settings) {
    ServiceConfig config;
    config.appKey = settings.stringValue("api.appKey");
    // A secret that does not decode leaves appSecret empty; the rest of the configuration is still
    // filled in.
    if (auto secret = sec::hexDecode(settings.stringValue("sandbox.appSecret")))
        config.appSecret = std::move(*secret);
    for (const fnd::Value& entry : settings.value("sandbox.accounts").arrayValue()) {
        config.accounts.push_back({entry["nick"].stringValue(), entry["session"].stringValue(),
                                   entry["sid"].stringValue(), entry["ecode"].stringValue()});
    }
    config.fixturesFolder = defaultFixturesFolder();
    config.pictureBase = settings.stringValue("hosts.picture");
    config.world = std::make_shared<WorldState>();
    config.trades = std::make_shared<TradeBook>();
    config.callCounts = std::make_shared<CallCounts>();
    config.badgeExchangeToken = settings.stringValue("promotions.badgeExchangeToken");
    return config;
}

int CallCounts::next(const std::string& key) {
    std::lock_guard lock(m_mutex);
    // A new key starts at 0 in the map, so its first call gets 1.
    return ++m_counts[key];
}

// The checkout's fixtures folder (sandbox/CMakeLists.txt).
extern const char kFixturesDir[];

std::string defaultFixturesFolder() { return kFixturesDir; }

ServiceConfig ServiceConfig::reachedAt(const std::string& host) const {
    ServiceConfig reached = *this;
    if (const auto base = fnd::Url::urlWithString(pictureBase); base && !host.empty())
        reached.pictureBase = "http://" + host + base->path();
    return reached;
}

std::string htmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // Each input character is handled once, so the "&" of an entity written here is not
        // escaped again.
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string withHost(std::string text, const std::string& host) {
    const std::string mark = "@host@";
    const std::string base = "http://" + host;
    // The search resumes behind the inserted address, so a host that itself contained the mark
    // could not make the loop run forever.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + base.size()))
        text.replace(at, mark.size(), base);
    return text;
}

}  // namespace zm::sandbox
