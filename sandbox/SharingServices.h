#pragma once
// Loopback stand-ins of the two social services the sharing kit posts to, and the maker's share-bind
// service. Paths follow the settings' bases ("sharing.sina.apiBase", "sharing.douban.siteBase" and
// "sharing.douban.apiBase"; only their paths count), consumers are "sharing.<service>.consumerKey/Secret".
//
// Both services: request token, authorisation page (links "授权", "取消" and "帮助"; approving answers a
// redirect to the callback with the token, and for Sina the verifier), access token with the user's id,
// the user lookup (Sina JSON with "name"; Douban an Atom entry with its "<title>"). Sina: status update
// (form) and picture upload (multipart "pic" and "status"); Douban: the miniblog saying (an Atom entry).
// Every call must carry an OAuth 1.0 HMAC-SHA1 signature as the kit computes it (parameters sorted as
// whole name=value texts; multipart and Atom bodies unsigned) and, on the Sina access step, the verifier.
// Sina refuses a repeated text with "error_code" 20019 and a revoked access token with "accessor was
// revoked". The account names come from sharing/accounts.json.
//
// "/share_bind": the gateway session id in the "sid" header field must be a test account's, and the
// body's "zmAccount" that account's nick (403 otherwise).

#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kShareBindPath = "/share_bind";

// What a service accepted: "sina" status updates and uploads, "douban" sayings.
struct SharingPost {
    std::string service;
    std::string path;
    std::string text;
    std::size_t pictureBytes = 0;
    std::string pictureContentType;
};

struct ShareBinding {
    std::string nick;
    std::string shareType;
    std::string shareAccount;
};

void addSharingServices(httplib::Server& server, const ServiceConfig& config);

std::vector<SharingPost> sharingPosts();
std::vector<ShareBinding> shareBindings();
// Withdraws every access token the service has issued so far ("sina" or "douban").
void revokeSharingAccess(const std::string& service);
// Forgets tokens, posts and bindings.
void resetSharingServices();

}  // namespace zm::sandbox
