#pragma once
// The butterfly game's gateway APIs and media, computed from the request and fixtures/butterfly/game.json:
//   "kgw.msp.butterfly.getButterflyImageScanInfo"  the recognition switch, the media pack and its stamp;
//   "kgw.msp.butterfly.getButterflyInfo"           one butterfly by "butterflyId" (special-butterfly keys);
//   "kgw.msp.butterfly.getButterflyCatchInfo"      every butterfly (3D-list keys) and the list's banner;
//   "kgw.msp.butterfly.getActivityInfo"            activities paged by "startIndex" (from 0) and "count", with
//                                                  "total" and the page's "count" (places may list others);
//   "kgw.msp.butterfly.getActivityInfoById"        one activity with its butterfly ids;
// and, for a logged-in account only (else "ERRCODE_AUTH_REJECT"):
//   "kgw.msp.butterfly.luckDrawButterfly"          the reward of the draw "promotionId" (cash, gift, item or
//                                                  lost); a gift's "encryptToken" is an HMAC of promotion and
//                                                  nick under the sandbox secret, so nothing is kept;
//   "kgw.msp.butterfly.commitAwardContactInfo"     checks that token and that name, mobile and address are given;
//   "kgw.shop.applyShopbonus"                      the coupon "activityId" of seller "sellerId";
//   "kgw.msp.butterfly.reduceBufferQuantity"       an empty success.
// The game's delivery addresses are the account's address book (sandbox/AddressBook.h).
// Addresses in answers are made from the host the client called ("http://<Host>"), so they reach this
// sandbox whatever its port. The media routes serve butterfly pictures, activity icons and the media pack, a
// zip of "mediaProperty.plist" and its frames built when the routes are added, and the pattern pack trained at
// build time from fixtures/butterfly/pattern.png (404 until it is made). The fixtures' places answer otherwise
// at their positions: recognition off, no butterflies, another media stamp, pictures that answer 404, a login
// wanted for every call, a swarm of one butterfly. The fixtures' dates are written for their "today" and moved by whole days to the day
// (in China) the sandbox's clock tells, so a client on the real clock sees rewards running as tests do.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kButterflyPicturePrefix = "/fluvane/butterfly/";  // <id>_<s|m|l>.png
inline constexpr const char* kActivityIconPrefix = "/fluvane/icon/";           // <activity id>.png
inline constexpr const char* kMediaPackPath = "/fluvane/media/pack.zip";
inline constexpr const char* kPatternPackPrefix = "/fluvane/pattern/";  // <butterfly id>.zdat

// The whole answer ("ret" and "data") of one of the APIs above; none for any other API. `baseUrl` is
// "http://<host>" of the request.
std::optional<fnd::Value> answerButterflyApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                             const std::string& baseUrl);

void addButterflyMediaRoutes(httplib::Server& server, const ServiceConfig& config);

// While held, the activity pages after the first wait (at most 30 s) before they answer, so that a test can
// show the list loading its next page.
void holdLaterActivityPages(bool held);
// The same for the first page, so that a test can answer for the service before it does.
void holdFirstActivityPages(bool held);

}  // namespace zm::sandbox
