/*
 * Plays the messaging web service on an httplib server, with answers taken from fixtures. The API
 * routes share one path: the caller is looked up by token and user id, the route builds a body,
 * and the call is recorded and answered. The upload handler does the same steps itself, because
 * its user id arrives differently, and stores the bytes that the files route later serves.
 * Recorded calls and uploads live in one process-wide state guarded by a mutex, so every server in
 * the process shares them. The picture and page routes check no caller and are not recorded.
 */
#include "sandbox/MessagingWebEndpoint.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/security/Encoding.h"
#include "sandbox/ServiceConfig.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>

namespace zm::sandbox {

namespace {

// Upper bound of the recorded calls, so a long run does not grow the list without end.
constexpr std::size_t kKeptCalls = 1000;
// Upper bound of the uploads held in memory at one time.
constexpr std::size_t kKeptFiles = 64;

// The mutex guards the calls and the files. The file counter is atomic instead, so an upload can
// take its name before it locks.
struct MessagingWebEndpointState {
    std::mutex mutex;
    // Oldest first; new calls go to the back and the front is dropped when the list is full.
    std::vector<MessagingWebCall> calls;
    std::map<std::string, std::pair<std::string, std::string>> files;  // name -> bytes, content type
    // Counts up over the whole process and is never reset, so a file name is not given out twice,
    // even after its file was dropped.
    std::atomic<int> nextFile{1};
};

// Built on first use, which the language makes thread-safe for a local static. Handlers on
// different server threads may therefore be the first to call it.
MessagingWebEndpointState& state() {
    static MessagingWebEndpointState s;
    return s;
}

// A file of a fixtures folder by a plain name (letters, digits, "-", "_" and "."; no ".."), else 404.
void serveFixtureFile(const std::string& fixtures, httplib::Response& response, const std::string& folder,
                      const std::string& name, const char* type) {
    // The cast matters: isalnum is undefined for a negative char, which any byte above 127 becomes
    // where char is signed.
    const bool plainName = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
    // The name check comes before the disk is touched. With no slash and no ".." in it, the name
    // cannot lead out of the folder: "a/b.png" and "..png" both end as 404 without a read.
    auto bytes = plainName && name.find("..") == std::string::npos
                     ? fnd::readFile(fnd::Paths::join(fnd::Paths::join(fixtures, folder), name))
                     : fnd::Result<std::string>(fnd::makeError("sandbox", 404, "no such file"));
    // A refused name and a file that cannot be read look the same to the client.
    if (!bytes.ok()) {
        response.status = 404;
        return;
    }
    response.set_content(bytes.value(), type);
}

// One test account that may call. A call may name it by either of the two ids, but answers are
// looked up under userId.
struct MessagingWebEndpointAccount {
    std::string token;
    std::string userId;
    std::string loginId;
};

// Without the accounts fixture the list is empty, and every checked call is then answered 401.
std::vector<MessagingWebEndpointAccount> accountsOf(const ServiceConfig& config) {
    std::vector<MessagingWebEndpointAccount> accounts;
    if (auto fixture = config.fixture("messaging", "accounts"))
        for (const auto& entry : (*fixture)["accounts"].arrayValue())
            accounts.push_back({entry["token"].stringValue(), entry["userId"].stringValue(),
                                entry["loginId"].stringValue()});
    return accounts;
}

// The account whose token and user id (plain, or with its site prefix) the call carries.
const MessagingWebEndpointAccount* caller(const std::vector<MessagingWebEndpointAccount>& accounts, const std::string& token, const std::string& userId) {
    // Stops a call without a token from matching an account whose own token is empty.
    if (token.empty()) return nullptr;
    // The result points into the given vector, so it holds only as long as that vector does; the
    // handlers pass the copy they captured.
    for (const auto& account : accounts)
        if (account.token == token && (account.userId == userId || account.loginId == userId)) return &account;
    return nullptr;
}

// Looks among the query and form fields first, then among the multipart parts, where httplib puts
// even the plain text fields of an upload. A missing name gives an empty string, so callers cannot
// tell it from an empty value.
std::string messagingWebEndpointParam(const httplib::Request& request, const std::string& name) {
    if (request.has_param(name.c_str())) return request.get_param_value(name.c_str());
    if (request.has_file(name)) return request.get_file_value(name).content;
    return {};
}

// The HTTP status is 200 even for a refusal; the client learns of it from "code" or "retCode" in
// the body.
void messagingWebEndpointAnswer(httplib::Response& response, const fnd::Value& body) {
    response.status = 200;
    response.set_content(fnd::Json::write(body), "application/json; charset=utf-8");
}

// A null data value leaves the "data" key out altogether, which is how plain confirmations and
// refusals are made.
fnd::Value coded(int code, fnd::Value data = {}) {
    fnd::Dictionary body{{"code", code}, {"msg", code == 200 ? "ok" : "refused"}};
    if (!data.isNull()) body.set("data", std::move(data));
    return body;
}

// Keeps the names of the parameters and not their values. Names from the query or form come before
// those of multipart parts, each group in the key order of its multimap, and a repeated name
// appears once per value.
void messagingWebEndpointRecord(const httplib::Request& request, int code) {
    MessagingWebCall call{request.method, request.path, {}, code};
    for (const auto& [name, value] : request.params) call.parameterNames.push_back(name);
    for (const auto& [name, file] : request.files) call.parameterNames.push_back(name);
    auto& s = state();
    // Taken only now, since the record was built from the request alone and needs no shared state.
    std::lock_guard lock(s.mutex);
    // Makes room before adding, so the list never holds more than kKeptCalls entries.
    if (s.calls.size() >= kKeptCalls) s.calls.erase(s.calls.begin());
    s.calls.push_back(std::move(call));
}

// Empty pieces are dropped, so the trailing comma clients send does no harm: "a,b," gives "a" and
// "b", and an empty text gives no ids.
std::vector<std::string> idList(const std::string& text) {
    std::vector<std::string> ids;
    for (auto& id : fnd::componentsSeparatedByString(text, ","))
        if (!id.empty()) ids.push_back(id);
    return ids;
}

// Follows the order of the requested ids. Unknown ids are skipped without an error, a repeated id
// gives its profile twice, and a table that is not a dictionary gives an empty "users" list.
fnd::Value profilesOf(const fnd::Value& table, const std::string& ids) {
    fnd::Array users;
    for (const auto& id : idList(ids))
        if (table.isDictionary() && table.dictionaryValue().contains(id)) users.push_back(table[id]);
    return fnd::Dictionary{{"users", std::move(users)}};
}

// These answers carry "retCode", with 0 for success, in place of the "code" used by the other
// routes. An unknown request type gives 1.
fnd::Value pluginAnswer(const fnd::Value& plugins, const httplib::Request& request) {
    const std::string type = messagingWebEndpointParam(request, "requesttype");
    if (type == "1") {
        // The list holds only the id and change time of plugins not marked abandoned; the details
        // come from request type 2.
        fnd::Array list;
        for (const auto& plugin : plugins.arrayValue())
            if (plugin["abandoned"].intValue() == 0)
                list.push_back(fnd::Dictionary{{"id", plugin["id"]}, {"gmtModify", plugin["gmtModify"]}});
        return fnd::Dictionary{{"retCode", 0}, {"plugin_id_list", std::move(list)}};
    }
    if (type == "2") {
        const auto wanted = idList(messagingWebEndpointParam(request, "pluginids"));
        fnd::Array list;
        // The outer loop runs over the fixture, so details come in fixture order and not in the
        // order asked. Abandoned plugins are not filtered here, so one asked for by id is still
        // described.
        for (const auto& plugin : plugins.arrayValue())
            for (const auto& id : wanted)
                if (plugin["id"].stringValue() == id) list.push_back(plugin);
        return fnd::Dictionary{{"retCode", 0}, {"plugin_detail_list", std::move(list)}};
    }
    if (type == "3" || type == "4") return fnd::Dictionary{{"retCode", 0}};
    return fnd::Dictionary{{"retCode", 1}};
}

// Text that cannot be decoded becomes an empty string, which the caller check then compares like
// any other user id.
std::string decodedBase64(const std::string& text) {
    auto bytes = sec::base64Decode(text);
    return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
}

}  // namespace

// Registers all routes. The handlers capture copies of what they need from the config, so the
// config need not outlive this call.
void addMessagingWebEndpoint(httplib::Server& server, const ServiceConfig& config) {
    // Accounts and API answers are read once, here. Later edits to those two fixtures do not show
    // until the endpoint is added again, while pictures, voices and pages are read from disk on
    // each request.
    const auto accounts = accountsOf(config);
    const fnd::Value data = config.fixture("messaging", "webapi").value_or(fnd::Value());
    const std::string prefix = kMessagingWebPrefix;

    // The calls of the web API: checked caller, then the route's answer.
    auto route = [&server, accounts](const std::string& method, const std::string& path,
                                     std::function<fnd::Value(const httplib::Request&, const MessagingWebEndpointAccount&)> make) {
        // Captures by value because the server keeps the handler long after this function has
        // returned; the server reference in the outer lambda is used only during registration.
        auto handler = [accounts, make](const httplib::Request& request, httplib::Response& response) {
            const MessagingWebEndpointAccount* account = caller(accounts, messagingWebEndpointParam(request, "token"), messagingWebEndpointParam(request, "userId"));
            // A route's own function runs only for a known caller, so it may rely on the account
            // it is given.
            fnd::Value body = account ? make(request, *account) : coded(401);
            // Plugin answers have no "code", so their "retCode" is recorded: a good plugin list
            // counts as 0, a good profile as 200, an unknown caller as 401.
            messagingWebEndpointRecord(request, static_cast<int>(body["code"].isNull() ? body["retCode"].intValue() : body["code"].intValue()));
            messagingWebEndpointAnswer(response, body);
        };
        if (method == "GET")
            server.Get(path.c_str(), handler);
        else
            server.Post(path.c_str(), handler);
    };

    route("GET", prefix + "/api/v2/account/profile.json", [data](const httplib::Request& request, const MessagingWebEndpointAccount& account) {
        // An update is confirmed but nothing is stored, so the next read still gives the fixture's
        // profile.
        if (messagingWebEndpointParam(request, "PUT") == "true") return coded(200);
        const std::string uid = messagingWebEndpointParam(request, "uid");
        if (!uid.empty()) {
            const fnd::Value& profile = data["profiles"][uid];
            return profile.isNull() ? coded(404) : coded(200, profile);
        }
        // The own profile names the caller as the caller named itself.
        fnd::Value own = data["profiles"][account.userId];
        if (own.isNull()) return coded(404);
        // The profile was found under userId, but a caller that signed in with its loginId gets
        // that loginId back here.
        own.set("user_id", messagingWebEndpointParam(request, "userId"));
        return coded(200, own);
    });
    route("GET", prefix + "/api/v2/users/zumaro/profile.json", [data](const httplib::Request& request, const MessagingWebEndpointAccount&) {
        const fnd::Value& profile = data["zumaroProfiles"][messagingWebEndpointParam(request, "zm_id")];
        return profile.isNull() ? coded(404) : coded(200, profile);
    });
    // Does not answer 404 as the single-profile route does: if none of the ids is known, the code
    // is 200 with an empty "users" list.
    route("POST", prefix + "/api/v2/users/profiles.json", [data](const httplib::Request& request, const MessagingWebEndpointAccount&) {
        return coded(200, profilesOf(data["profiles"], messagingWebEndpointParam(request, "uids")));
    });
    route("POST", prefix + "/api/v2/users/zumaro/profiles.json", [data](const httplib::Request& request, const MessagingWebEndpointAccount&) {
        return coded(200, profilesOf(data["zumaroProfiles"], messagingWebEndpointParam(request, "zm_ids")));
    });
    route("GET", prefix + "/api/qnuser/setting.json", [data](const httplib::Request& request, const MessagingWebEndpointAccount& account) {
        const std::string key = messagingWebEndpointParam(request, "settingKey");
        const fnd::Value& settings = data["settings"][account.userId];
        // An account without settings gets an empty dictionary, so "data" is still present for
        // clients that read it.
        if (key == "all") return coded(200, settings.isNull() ? fnd::Value(fnd::Dictionary()) : settings);
        const fnd::Value& value = settings[key];
        // A known key comes back as a dictionary of that one entry, an unknown one as an empty
        // dictionary, both with code 200.
        return coded(200, value.isNull() ? fnd::Value(fnd::Dictionary()) : fnd::Value(fnd::Dictionary{{key, value}}));
    });
    // Only checks that a key was named. The value is not kept, so setting.json goes on answering
    // from the fixture.
    route("POST", prefix + "/api/qnuser/updateSetting.json", [](const httplib::Request& request, const MessagingWebEndpointAccount&) {
        return messagingWebEndpointParam(request, "settingKey").empty() ? coded(400) : coded(200);
    });
    route("GET", prefix + "/api/v2/contacts/activated.json", [data](const httplib::Request&, const MessagingWebEndpointAccount&) {
        return coded(200, data["activated"]);
    });
    route("GET", "/mobileimweb/qnplugin/userplugin", [data](const httplib::Request& request, const MessagingWebEndpointAccount&) {
        return pluginAnswer(data["plugins"], request);
    });
    route("GET", "/zumworld/menu.json", [data](const httplib::Request&, const MessagingWebEndpointAccount&) {
        return coded(200, data["zumZoneMenu"]);
    });
    route("GET", "/amberfall/typeList.json", [data](const httplib::Request&, const MessagingWebEndpointAccount&) {
        return coded(200, data["amberfallTypes"]);
    });
    for (const char* path : {"/amberfall/shake.json", "/amberfall/fetch.json"})
        route("GET", path, [](const httplib::Request&, const MessagingWebEndpointAccount&) { return coded(200); });

    // Registered without the shared route helper because the caller's id is in "uid", in Base64,
    // instead of in "userId".
    server.Post(kMessagingUploadPath, [accounts](const httplib::Request& request, httplib::Response& response) {
        const MessagingWebEndpointAccount* account = caller(accounts, messagingWebEndpointParam(request, "token"), decodedBase64(messagingWebEndpointParam(request, "uid")));
        // An unknown caller is 401 whether or not a file came; a known caller without the
        // "file_data" part is 400.
        if (!account || !request.has_file("file_data")) {
            messagingWebEndpointRecord(request, account ? 400 : 401);
            return messagingWebEndpointAnswer(response, coded(account ? 400 : 401));
        }
        const auto file = request.get_file_value("file_data");
        const std::string type = messagingWebEndpointParam(request, "type");
        // Type "1" is a picture; every other type is stored under ".amr" and served as plain
        // bytes.
        const std::string extension = type == "1" ? ".jpg" : ".amr";
        auto& s = state();
        // The atomic increment gives parallel uploads different names: a first picture becomes
        // "f1.jpg" and a voice message after it "f2.amr".
        const std::string name = "f" + std::to_string(s.nextFile++) + extension;
        {
            // The inner scope must end before messagingWebEndpointRecord is called below: it locks
            // the same mutex, which is not recursive.
            std::lock_guard lock(s.mutex);
            if (s.files.size() >= kKeptFiles) s.files.erase(s.files.begin());
            s.files[name] = {file.content, type == "1" ? "image/jpeg" : "application/octet-stream"};
        }
        // The service's URLs name port 80 before the file; the client takes ":80/" out.
        const std::string base = "http://" + request.get_header_value("Host") + "/mobileimweb/files:80/";
        // The receiver id goes back exactly as it was sent, not decoded as "uid" was.
        fnd::Dictionary result{{"message_id", messagingWebEndpointParam(request, "message_id")},
                               {"receiver_id", messagingWebEndpointParam(request, "receiver_id")},
                               {"type", type},
                               {"url", base + name}};
        // No smaller picture is made; the thumbnail address is that of the full picture.
        if (type == "1") result.set("thumbnail", base + name);
        messagingWebEndpointRecord(request, 200);
        messagingWebEndpointAnswer(response, coded(200, std::move(result)));
    });
    // Uploaded files, else the files of the fixtures: voice messages (messaging/voice/<name>.amr) and
    // animated emoticons people send by address (messaging/files/<name>.gif).
    server.Get(std::string(kMessagingFilesPath) + "(.+)", [fixtures = config.fixturesFolder](const httplib::Request& request,
                                                                   httplib::Response& response) {
        const std::string name = request.matches[1].str();
        {
            // Uploads are looked up first and so win over a fixture of the same name. The content
            // is copied into the response while the lock is held, since another upload may erase
            // the entry right after.
            auto& s = state();
            std::lock_guard lock(s.mutex);
            if (const auto found = s.files.find(name); found != s.files.end()) {
                response.set_content(found->second.first, found->second.second.c_str());
                return;
            }
        }
        // Reached without the lock, so reading from disk does not hold up other calls. A name with
        // another ending, such as a ".jpg" no longer kept, is 404.
        if (name.ends_with(".amr"))
            serveFixtureFile(fixtures, response, "messaging/voice", name, "application/octet-stream");
        else if (name.ends_with(".gif"))
            serveFixtureFile(fixtures, response, "messaging/files", name, "image/gif");
        else
            response.status = 404;
    });
    // The pictures of the fixtures' chat messages, and the messaging check code's picture.
    server.Get(R"(/chat/pictures/(.+\.png))", [fixtures = config.fixturesFolder](const httplib::Request& request, httplib::Response& response) {
        // The pattern also lets slashes through, as in "a/b.png"; serveFixtureFile turns those
        // down with 404.
        serveFixtureFile(fixtures, response, "pictures", request.matches[1].str(), "image/png");
    });
    // Pages linked from the fixtures' chat messages: titled and untitled pages, one that always fails (no page
    // a web view shows) and one that moves to another program's scheme.
    server.Get(R"(/chat/links/(.+\.htm))", [fixtures = config.fixturesFolder](const httplib::Request& request,
                                                                              httplib::Response& response) {
        // The two special names are handled before the disk is looked at, so a fixture file of the
        // same name would not be served.
        const std::string name = request.matches[1].str();
        if (name == "failing.htm") {
            response.status = 503;
            response.set_content("unavailable", "application/octet-stream");
        } else if (name == "elsewhere.htm") {
            response.status = 302;
            response.set_header("Location", "quillix://open");
        } else {
            serveFixtureFile(fixtures, response, "messaging/links", name, "text/html; charset=utf-8");
        }
    });
    server.Get(R"(/authcode/(.+\.png))", [fixtures = config.fixturesFolder](const httplib::Request& request, httplib::Response& response) {
        // The prefix is added here: "/authcode/x.png" is read from "pictures/authcode_x.png".
        serveFixtureFile(fixtures, response, "pictures", "authcode_" + request.matches[1].str(), "image/png");
    });
}

// Returns a copy made under the lock, so a caller can go through it while the servers keep
// recording.
std::vector<MessagingWebCall> messagingWebCalls() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

}  // namespace zm::sandbox
