/*
 * Plays the Sina and Douban sharing services: OAuth 1.0 sign-in, profile lookup and posting, plus
 * the route that ties a sharing account to a sandbox account. A client obtains a request token,
 * has it approved in the browser pages, exchanges it for an access token and signs its API calls
 * with that token's secret. Tokens, posts and bindings live in one state for the whole process,
 * guarded by one mutex. Posts and bindings can be read back as copies, access can be revoked, and
 * a reset empties everything.
 */
#include "sandbox/SharingServices.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/security/Random.h"
#include "sandbox/ServiceConfig.h"

#include <httplib.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace zm::sandbox {

namespace {

// Compared with the UTF-16 length of the text, not with its bytes.
constexpr std::size_t kMaxSinaStatusLength = 140;

// One entry serves both kinds of token: request tokens have access false, access tokens have it
// true. The secret is half of the HMAC key of calls that carry the token. Entries are built by
// position, so a change in the order of the fields must be followed where they are created.
struct IssuedOAuthToken {
    std::string service;
    std::string secret;
    std::string verifier;  // request tokens of Sina, once approved
    bool access = false;
    bool revoked = false;
};

// The mutex covers all the containers below. It is not recursive, so code that holds it must not
// call a function that locks it again, such as checkOAuthSignature.
struct SharingState {
    std::mutex mutex;
    std::map<std::string, IssuedOAuthToken> tokens;
    std::vector<SharingPost> posts;
    std::vector<ShareBinding> bindings;
    std::map<std::string, std::string> lastText;  // per access token: Sina refuses a repeat
};

// Created at the first call, which C++ makes thread-safe for a local static. Servers in the same
// process share this one state.
SharingState& sharingState() {
    static SharingState instance;
    return instance;
}

// The differences between the two services, as data. The route handlers capture it by value,
// because the objects made in addSharingServices are gone when requests arrive.
struct SocialService {
    std::string name;          // "sina", "douban"
    std::string consumerKey;
    std::string consumerSecret;
    std::string authPrefix;    // the OAuth paths sit below it
    std::string apiPrefix;     // the API calls
    bool verifier = false;     // the access step must carry the approval's verifier
};

std::string pathOfSetting(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    std::string path = parsed ? parsed->path() : std::string();
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::string randomTokenText(std::size_t bytes) {
    auto random = sec::randomBytes(bytes);
    // Base64 text is longer than its input, so the cut leaves exactly the requested length: 24
    // bytes encode to 32 characters, of which 24 are kept. The text may contain "+" and "/", which
    // is why the token answers percent-encode it.
    return random.ok() ? sec::base64Encode(*random).substr(0, bytes) : std::string(bytes, 'x');
}

std::string randomTokenDigits(std::size_t count) {
    auto random = sec::randomBytes(count);
    std::string digits;
    for (std::size_t i = 0; i < count; ++i)
        digits += static_cast<char>('0' + (random.ok() ? (*random)[i] % 10 : i));
    return digits;
}

std::string oauthEncode(std::string_view text) {
    return fnd::percentEscape(text);
}

std::string oauthDecode(std::string_view text) {
    // Text that cannot be unescaped is kept as it came, so a stray percent sign does not lose the
    // parameter.
    return fnd::percentUnescape(text).value_or(std::string(text));
}

// The "name=value" pairs of a form-encoded text, decoded.
std::vector<std::pair<std::string, std::string>> formEncodedPairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // The loop ends because the last piece sets start to size + 1. "a=1&b" gives ("a", "1") and
    // ("b", ""), while empty pieces, as in "a=1&&b=2", are skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t equals = piece.find('=');
            pairs.emplace_back(oauthDecode(piece.substr(0, equals)),
                               equals == std::string_view::npos ? std::string() : oauthDecode(piece.substr(equals + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

// The parameters of the Authorization field ("OAuth realm=\"\", name=\"value\", ...").
std::map<std::string, std::string> oauthHeaderParameters(const std::string& field) {
    std::map<std::string, std::string> parameters;
    // Another authorization scheme yields no parameters, and checkOAuthSignature then refuses the
    // call for its missing signature method.
    if (field.rfind("OAuth ", 0) != 0)
        return parameters;
    std::string_view rest = std::string_view(field).substr(6);
    while (!rest.empty()) {
        const std::size_t equals = rest.find("=\"");
        if (equals == std::string_view::npos)
            break;
        const std::size_t close = rest.find('"', equals + 2);
        if (close == std::string_view::npos)
            break;
        std::string name(rest.substr(0, equals));
        // Behind the first parameter the rest begins with the separating comma and space, which
        // would otherwise become part of the name.
        name.erase(0, name.find_first_not_of(", "));
        // The 2 skips the equals sign and the opening quote. In oauth_token="ab%2Fc" equals is 11
        // and close is 19, so 6 characters are taken and decoded to "ab/c".
        parameters[name] = oauthDecode(rest.substr(equals + 2, close - equals - 2));
        rest = rest.substr(close + 1);
    }
    return parameters;
}

// valid is false until the signature has matched, so an early return means refusal. The token may
// already be filled in by then; callers must look at valid first.
struct SignedOAuthCall {
    bool valid = false;
    std::string token;  // oauth_token, empty for none
    std::map<std::string, std::string> oauth;
};

// Checks the HMAC-SHA1 signature the way the kit computes it.
SignedOAuthCall checkOAuthSignature(const SocialService& service, const httplib::Request& request) {
    SignedOAuthCall call;
    call.oauth = oauthHeaderParameters(request.get_header_value("Authorization"));
    auto oauth = [&call](const char* name) {
        auto found = call.oauth.find(name);
        return found == call.oauth.end() ? std::string() : found->second;
    };
    if (oauth("oauth_consumer_key") != service.consumerKey || oauth("oauth_signature_method") != "HMAC-SHA1")
        return call;
    call.token = oauth("oauth_token");
    std::string tokenSecret;
    {
        // The lock covers just the lookup. The secret is copied out, so the hashing below does not
        // hold up other requests.
        std::lock_guard lock(sharingState().mutex);
        if (!call.token.empty()) {
            auto found = sharingState().tokens.find(call.token);
            // A token belongs to the service that issued it: a Sina token presented to Douban is
            // refused here. A call without a token skips this block and keeps an empty token
            // secret.
            if (found == sharingState().tokens.end() || found->second.service != service.name)
                return call;
            tokenSecret = found->second.secret;
        }
    }
    std::vector<std::string> pairs;
    for (const auto& [name, value] : call.oauth) {
        // The signature cannot cover itself, and OAuth 1.0 leaves the realm out of the signed
        // parameters.
        if (name != "oauth_signature" && name != "realm")
            pairs.push_back(oauthEncode(name) + "=" + oauthEncode(value));
    }
    const std::size_t mark = request.target.find('?');
    if (mark != std::string::npos) {
        // Query parameters are read from the raw target and form parameters from the raw body,
        // each decoded and encoded again, so that both sides sign the same spelling of a value.
        for (const auto& [name, value] : formEncodedPairs(std::string_view(request.target).substr(mark + 1)))
            pairs.push_back(oauthEncode(name) + "=" + oauthEncode(value));
    }
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        for (const auto& [name, value] : formEncodedPairs(request.body))
            pairs.push_back(oauthEncode(name) + "=" + oauthEncode(value));
    }
    // The picture upload is signed before its body becomes multipart: its text parts are signed, its file not.
    for (const auto& [name, part] : request.files) {
        if (part.filename.empty())
            pairs.push_back(oauthEncode(name) + "=" + oauthEncode(part.content));
    }
    // Sorting makes the result independent of the order in which header, query and body supplied
    // the pairs. It works on the encoded text, so it has to come after the encoding.
    std::sort(pairs.begin(), pairs.end());
    std::string normalized;
    for (const auto& pair : pairs)
        normalized += (normalized.empty() ? "" : "&") + pair;
    // The address is rebuilt from the Host header and the path without its query, whose parameters
    // are already among the pairs. A client has to sign the same host and port that it sends in
    // that header.
    const std::string url = "http://" + request.get_header_value("Host") + request.path;
    const std::string base = request.method + "&" + oauthEncode(url) + "&" + oauthEncode(normalized);
    // The "&" stays even when the token secret is empty: a request_token call is signed with the
    // consumer secret followed by a bare "&".
    const std::string key = oauthEncode(service.consumerSecret) + "&" + oauthEncode(tokenSecret);
    const std::string expected = sec::base64Encode(sec::hmac(sec::HashAlgorithm::Sha1, key, base));
    call.valid = sec::equalsInConstantTime(expected, oauth("oauth_signature"));
    return call;
}

fnd::Value sharingAccount(const ServiceConfig& config, const std::string& service) {
    // Without an accounts fixture the lookup goes to an empty dictionary instead of failing.
    return config.fixture("sharing", "accounts").value_or(fnd::Value::dictionary())[service];
}

void answerSharingJson(httplib::Response& response, int status, const fnd::Value& body) {
    response.status = status;
    response.set_content(fnd::Json::write(body), "application/json;charset=UTF-8");
}

// Sina's errors are JSON with a numeric code and a text. For Douban the code is dropped and the
// text alone is the body.
void refuseCall(const SocialService& service, httplib::Response& response, int status, int code, const std::string& text) {
    if (service.name == "sina") {
        answerSharingJson(response, status, fnd::Value::dictionary({{"error_code", code}, {"error", text}}));
    } else {
        response.status = status;
        response.set_content(text, "text/plain;charset=UTF-8");
    }
}

// A signed call on a live access token; answers the token, or refuses and answers none.
std::optional<std::string> acceptAccessCall(const SocialService& service, const httplib::Request& request,
                                      httplib::Response& response) {
    // The signature is checked first, and it locks the state by itself, so the lock below must be
    // taken only after it returns.
    const SignedOAuthCall call = checkOAuthSignature(service, request);
    if (!call.valid || call.token.empty()) {
        refuseCall(service, response, 401, 40107, "signature_invalid");
        return std::nullopt;
    }
    std::lock_guard lock(sharingState().mutex);
    const IssuedOAuthToken& token = sharingState().tokens[call.token];
    // A request token also has a secret and can sign correctly, so its kind has to be tested
    // separately from the signature.
    if (!token.access) {
        refuseCall(service, response, 401, 40113, "token_rejected");
        return std::nullopt;
    }
    // A revoked token still signs validly, which lets the client be told of the revocation instead
    // of a wrong signature.
    if (token.revoked) {
        refuseCall(service, response, 401, 40072, "accessor was revoked!");
        return std::nullopt;
    }
    return call.token;
}

// Registers the sign-in in the order a client walks it: request_token, authorize, approve or
// cancel, access_token. The steps are linked only by the token stored in the shared state, and
// each handler looks it up anew.
void addOAuthRoutes(httplib::Server& server, const ServiceConfig& config, const SocialService& service) {
    server.Post(service.authPrefix + "/request_token", [service](const httplib::Request& request, httplib::Response& response) {
        const SignedOAuthCall call = checkOAuthSignature(service, request);
        // The first step is signed with the consumer secret alone, so a call that already names a
        // token is refused.
        if (!call.valid || !call.token.empty()) {
            refuseCall(service, response, 401, 40107, "signature_invalid");
            return;
        }
        const std::string token = "rt-" + service.name + "-" + randomTokenDigits(12);
        const std::string secret = randomTokenText(24);
        {
            std::lock_guard lock(sharingState().mutex);
            sharingState().tokens[token] = IssuedOAuthToken{service.name, secret, {}, false, false};
        }
        response.set_content("oauth_token=" + oauthEncode(token) + "&oauth_token_secret=" + oauthEncode(secret) +
                                 "&oauth_callback_confirmed=true",
                             "text/plain");
    });
    server.Get(service.authPrefix + "/authorize", [service](const httplib::Request& request, httplib::Response& response) {
        const std::string token = request.get_param_value("oauth_token");
        const std::string callback = request.get_param_value("oauth_callback");
        bool known = false;
        {
            std::lock_guard lock(sharingState().mutex);
            auto found = sharingState().tokens.find(token);
            // The approval links are shown just for a pending request token of this very service,
            // not for an access token or the other service's token.
            known = found != sharingState().tokens.end() && !found->second.access && found->second.service == service.name;
        }
        std::string page = "<html><head><title>授权</title></head><body>";
        if (!known) {
            page += "<p>令牌无效</p>";
        } else {
            // Token and callback travel on in the link, because the server keeps no record of the
            // callback between the page and the approval.
            const std::string query = "?oauth_token=" + oauthEncode(token) + "&oauth_callback=" + oauthEncode(callback);
            page += "<h1>授权访问</h1><p>允许应用访问你的帐号吗?</p>";
            page += "<p><a href=\"" + service.authPrefix + "/authorize/approve" + query + "\">授权</a></p>";
            page += "<p><a href=\"" + service.authPrefix + "/authorize/cancel\">取消</a></p>";
            page += "<p><a href=\"" + service.authPrefix + "/help\">帮助</a></p>";
        }
        response.set_content(page + "</body></html>", "text/html;charset=UTF-8");
    });
    server.Get(service.authPrefix + "/authorize/approve", [service](const httplib::Request& request, httplib::Response& response) {
        const std::string token = request.get_param_value("oauth_token");
        const std::string callback = request.get_param_value("oauth_callback");
        std::string verifier;
        {
            std::lock_guard lock(sharingState().mutex);
            auto found = sharingState().tokens.find(token);
            // Tested again because this address can be opened without the page before it, and the
            // token may have been exchanged in the meantime.
            if (found == sharingState().tokens.end() || found->second.access || found->second.service != service.name) {
                response.status = 404;
                return;
            }
            // Each approval writes new digits over the old ones, so after a second approval only
            // the latest verifier is accepted. For Douban it stays empty and is left out of the
            // redirect.
            if (service.verifier)
                verifier = found->second.verifier = randomTokenDigits(6);
        }
        std::string target = callback + (callback.find('?') == std::string::npos ? "?" : "&") +
                             "oauth_token=" + oauthEncode(token);
        if (!verifier.empty())
            target += "&oauth_verifier=" + verifier;
        response.set_redirect(target);
    });
    // Cancelling changes no state: the request token stays pending and could still be approved.
    server.Get(service.authPrefix + "/authorize/cancel", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>已取消</title></head><body><p>你已取消授权。</p></body></html>",
                             "text/html;charset=UTF-8");
    });
    server.Get(service.authPrefix + "/help", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>帮助</title></head><body><p>授权后应用可以代你发布内容。</p></body></html>",
                             "text/html;charset=UTF-8");
    });
    server.Post(service.authPrefix + "/access_token", [service, config](const httplib::Request& request, httplib::Response& response) {
        const SignedOAuthCall call = checkOAuthSignature(service, request);
        if (!call.valid || call.token.empty()) {
            refuseCall(service, response, 401, 40107, "signature_invalid");
            return;
        }
        const std::string token = "at-" + service.name + "-" + randomTokenDigits(12);
        const std::string secret = randomTokenText(24);
        {
            std::lock_guard lock(sharingState().mutex);
            IssuedOAuthToken& pending = sharingState().tokens[call.token];
            // An access token cannot be exchanged again. Where a verifier is required, an empty
            // stored one means the token was not approved; testing for that first keeps an empty
            // oauth_verifier from matching it.
            if (pending.access || (service.verifier && (pending.verifier.empty() ||
                                                        call.oauth.count("oauth_verifier") == 0 ||
                                                        call.oauth.at("oauth_verifier") != pending.verifier))) {
                refuseCall(service, response, 401, 40118, "verifier_invalid");
                return;
            }
            // This also ends the life of the reference pending, which must not be used below.
            sharingState().tokens.erase(call.token);  // a request token is exchanged once
            sharingState().tokens[token] = IssuedOAuthToken{service.name, secret, {}, true, false};
        }
        // The two services name the user's id differently in the token answer; its value comes
        // from the accounts fixture.
        const std::string userKey = service.name == "sina" ? "user_id" : "douban_user_id";
        response.set_content("oauth_token=" + oauthEncode(token) + "&oauth_token_secret=" + oauthEncode(secret) + "&" + userKey +
                                 "=" + oauthEncode(sharingAccount(config, service.name)["userId"].stringValue()),
                             "text/plain");
    });
}

void addSinaApi(httplib::Server& server, const ServiceConfig& config, const SocialService& service) {
    server.Post(service.apiPrefix + "/users/show.json", [service, config](const httplib::Request& request, httplib::Response& response) {
        if (!acceptAccessCall(service, request, response))
            return;
        const fnd::Value account = sharingAccount(config, service.name);
        // Only the service's one scripted account exists, so another id gets Sina's unknown-user
        // error even with a valid token.
        if (request.get_param_value("user_id") != account["userId"].stringValue()) {
            refuseCall(service, response, 400, 20003, "User does not exists!");
            return;
        }
        answerSharingJson(response, 200, fnd::Value::dictionary({{"id", account["userId"]}, {"name", account["name"]}}));
    });
    // Shared by the plain and the picture post. The checks run from token to parameters to text,
    // and a post is recorded only when all have passed. The two routes copy this lambda, so it
    // does not depend on this function's locals.
    auto post = [service](const httplib::Request& request, httplib::Response& response, bool upload) {
        const auto token = acceptAccessCall(service, request, response);
        if (!token)
            return;
        SharingPost record{service.name, request.path, {}, 0, {}};
        if (upload) {
            if (!request.has_file("pic") || !request.has_file("status")) {
                refuseCall(service, response, 400, 10008, "param error");
                return;
            }
            const auto picture = request.get_file_value("pic");
            // Only the size and type of the picture are recorded, not its bytes.
            record.pictureBytes = picture.content.size();
            record.pictureContentType = picture.content_type;
            record.text = request.get_file_value("status").content;
        } else {
            record.text = request.get_param_value("status");
        }
        if (record.text.empty()) {
            refuseCall(service, response, 400, 20008, "content is null!");
            return;
        }
        // Characters outside the basic plane count as two units: 70 such emoji make 140 and pass,
        // 71 make 142 and are refused.
        if (fnd::utf16Length(record.text) > kMaxSinaStatusLength) {
            refuseCall(service, response, 400, 20012, "Text too long, please input text less than 140 characters!");
            return;
        }
        {
            std::lock_guard lock(sharingState().mutex);
            // The first post of a token finds an empty entry, which cannot equal the text because
            // empty texts were refused above. Only the directly preceding text counts: A, B, A is
            // accepted, A, A is not. Comparing and storing under one lock keeps two simultaneous
            // equal posts from both passing.
            std::string& last = sharingState().lastText[*token];
            if (last == record.text) {
                refuseCall(service, response, 400, 20019, "repeated weibo text!");
                return;
            }
            last = record.text;
            sharingState().posts.push_back(record);
        }
        answerSharingJson(response, 200, fnd::Value::dictionary({{"id", static_cast<std::int64_t>(sharingState().posts.size())},
                                                          {"text", record.text}}));
    };
    server.Post(service.apiPrefix + "/statuses/update.json",
                [post](const httplib::Request& request, httplib::Response& response) { post(request, response, false); });
    server.Post(service.apiPrefix + "/statuses/upload.json",
                [post](const httplib::Request& request, httplib::Response& response) { post(request, response, true); });
}

// Covers what element text needs; quotes stay as they are, so the result is not meant for
// attributes.
std::string escapeAtomText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

void addDoubanApi(httplib::Server& server, const ServiceConfig& config, const SocialService& service) {
    server.Get(service.apiPrefix + R"(/people/([^/]+))", [service, config](const httplib::Request& request, httplib::Response& response) {
        if (!acceptAccessCall(service, request, response))
            return;
        const fnd::Value account = sharingAccount(config, service.name);
        // The last path segment must name the scripted account; another id is answered with a bare
        // 404.
        if (oauthDecode(request.matches[1].str()) != account["userId"].stringValue()) {
            response.status = 404;
            return;
        }
        response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?><entry><id>" + account["userId"].stringValue() +
                                 "</id><title>" + escapeAtomText(account["name"].stringValue()) + "</title></entry>",
                             "application/atom+xml;charset=UTF-8");
    });
    server.Post(service.apiPrefix + "/miniblog/saying", [service](const httplib::Request& request, httplib::Response& response) {
        if (!acceptAccessCall(service, request, response))
            return;
        const std::string& body = request.body;
        const std::size_t open = body.find("<content>");
        const std::size_t close = body.find("</content>");
        // Accepts one plain content element without parsing XML. The first "<" after the opening
        // tag, which is 9 characters long, must start the closing tag, so
        // "<content>a<b>c</content>" is refused.
        const bool wellFormed = body.rfind("<?xml", 0) == 0 && open != std::string::npos && close != std::string::npos &&
                                close > open && body.find('<', open + 9) == close;
        if (request.get_header_value("Content-Type").rfind("application/atom+xml", 0) != 0 || !wellFormed) {
            refuseCall(service, response, 400, 0, "bad entry");
            return;
        }
        // In "<?xml?><content>hi</content>" open is 7 and close is 18, so 18 - 7 - 9 = 2
        // characters are taken: "hi".
        std::string text = body.substr(open + 9, close - open - 9);
        text = fnd::stringByReplacingOccurrencesOfString(text, "&lt;", "<");
        text = fnd::stringByReplacingOccurrencesOfString(text, "&gt;", ">");
        // The ampersand has to come last. Text written as "&amp;lt;" then ends as the literal
        // "&lt;"; replaced first, it would be turned into "<" by the later steps.
        text = fnd::stringByReplacingOccurrencesOfString(text, "&amp;", "&");
        {
            std::lock_guard lock(sharingState().mutex);
            sharingState().posts.push_back(SharingPost{service.name, request.path, text, 0, {}});
        }
        response.status = 201;
        response.set_content(body, "application/atom+xml;charset=UTF-8");
    });
}

// Unlike the routes above, this one uses the gateway session from the "sid" header and no OAuth
// signature.
void addShareBind(httplib::Server& server, const ServiceConfig& config) {
    server.Post(kShareBindPath, [config](const httplib::Request& request, httplib::Response& response) {
        const SandboxAccount* account = config.accountWithSid(request.get_header_value("sid"));
        if (!account) {
            answerSharingJson(response, 401, fnd::Value::dictionary({{"error", "not logged in"}}));
            return;
        }
        const fnd::Value body = fnd::Json::read(request.body);
        // The exact size refuses extra fields: beside the two tested here there is room only for
        // zmAccount, which is compared below.
        if (!body.isDictionary() || body.dictionaryValue().size() != 3 || !body["share_Type"].isString() ||
            !body["share_Account"].isString()) {
            answerSharingJson(response, 400, fnd::Value::dictionary({{"error", "bad request"}}));
            return;
        }
        // The session decides who is asking; a body naming another nick is refused, so one account
        // cannot record a binding for another.
        if (body["zmAccount"].stringValue() != account->nick) {
            answerSharingJson(response, 403, fnd::Value::dictionary({{"error", "another account"}}));
            return;
        }
        {
            std::lock_guard lock(sharingState().mutex);
            sharingState().bindings.push_back(
                {account->nick, body["share_Type"].stringValue(), body["share_Account"].stringValue()});
        }
        answerSharingJson(response, 200, fnd::Value::dictionary({{"bound", true}}));
    });
}

}  // namespace

void addSharingServices(httplib::Server& server, const ServiceConfig& config) {
    const auto& settings = fnd::Settings::shared();
    const std::string sinaApi = pathOfSetting(settings.stringValue("sharing.sina.apiBase"));
    const SocialService sina{"sina", settings.stringValue("sharing.sina.consumerKey"),
                       settings.stringValue("sharing.sina.consumerSecret"), sinaApi + "/oauth", sinaApi, true};
    const SocialService douban{"douban", settings.stringValue("sharing.douban.consumerKey"),
                         settings.stringValue("sharing.douban.consumerSecret"),
                         pathOfSetting(settings.stringValue("sharing.douban.siteBase")) + "/service/auth",
                         pathOfSetting(settings.stringValue("sharing.douban.apiBase")), false};
    addOAuthRoutes(server, config, sina);
    addOAuthRoutes(server, config, douban);
    addSinaApi(server, config, sina);
    addDoubanApi(server, config, douban);
    addShareBind(server, config);
}

// Returns a copy made under the lock, so the caller can go through it while requests add more
// posts.
std::vector<SharingPost> sharingPosts() {
    std::lock_guard lock(sharingState().mutex);
    return sharingState().posts;
}

std::vector<ShareBinding> shareBindings() {
    std::lock_guard lock(sharingState().mutex);
    return sharingState().bindings;
}

// Marks the service's present access tokens instead of erasing them, so that their next call gets
// the revocation error. Pending request tokens are untouched, and a new sign-in yields a working
// token.
void revokeSharingAccess(const std::string& service) {
    std::lock_guard lock(sharingState().mutex);
    for (auto& [key, token] : sharingState().tokens) {
        if (token.access && token.service == service)
            token.revoked = true;
    }
}

// Clears the containers together under one lock. Tokens issued before are unknown afterwards and
// fail the signature check, while the registered routes remain.
void resetSharingServices() {
    std::lock_guard lock(sharingState().mutex);
    sharingState().tokens.clear();
    sharingState().posts.clear();
    sharingState().bindings.clear();
    sharingState().lastText.clear();
}

}  // namespace zm::sandbox
