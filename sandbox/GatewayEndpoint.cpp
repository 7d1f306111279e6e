/*
 * Serves the mobile API gateway: one handler, registered for GET and POST, gathers the request's
 * fields and passes them through a fixed chain of checks. A request that passes is offered to the
 * API families in turn, and the first one that returns a value gives the answer; if none does, the
 * fixture itself is the answer. Refusals travel the same way as successes, as a "ret" entry in a
 * JSON body. The stores behind carts, addresses, rewards and check codes are created once per
 * addGatewayEndpoint call and shared by its requests.
 */
#include "sandbox/GatewayEndpoint.h"

#include "sandbox/CategoryContent.h"

#include "sandbox/AddressBook.h"
#include "sandbox/ButterflyGame.h"
#include "sandbox/FeedbackApi.h"
#include "sandbox/ItemDetailApis.h"
#include "sandbox/LoginApis.h"
#include "sandbox/RewardApis.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ScanLookupApis.h"
#include "sandbox/ShoppingApis.h"
#include "sandbox/ShopperStore.h"
#include "sandbox/CashierPages.h"
#include "sandbox/TradeApis.h"
#include "sandbox/TradeRatings.h"
#include "sandbox/TraceUpload.h"

#include "platform/foundation/Json.h"
#include "platform/security/Digest.h"

#include <httplib.h>

#include <cmath>
#include <set>

namespace zm::sandbox {
namespace {

fnd::Value failure(const char* ret) {
    return fnd::Value::dictionary({{"ret", fnd::Value::array({ret})}, {"data", fnd::Value::dictionary()}});
}

// A missing parameter reads as empty text. Where absent and empty must differ, as for "t" in the
// signature, the caller checks count itself.
std::string param(const httplib::Params& params, const std::string& name) {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// Rebuilds the signature from the parameters as received. The order of the fields is part of the
// result, and a missing one still leaves its "&": without an imsi, the text has two "&" in a row
// before the digest of the data.
std::string expectedSignature(const ServiceConfig& config, const httplib::Params& params, const std::string& ecode) {
    std::string text = "&" + sec::md5Hex(config.appKey);
    for (const char* name : {"api", "v", "imei", "imsi"})
        text += "&" + param(params, name);
    text += "&" + sec::md5Hex(param(params, "data"));
    if (params.count("t"))
        text += "&" + param(params, "t");
    // The key material goes in front of the text. With an ecode the digest runs over ecode, "&",
    // secret, text; without one it starts directly at the secret, with no leading "&".
    std::vector<std::uint8_t> bytes;
    if (!ecode.empty()) {
        bytes.assign(ecode.begin(), ecode.end());
        bytes.push_back('&');
    }
    bytes.insert(bytes.end(), config.appSecret.begin(), config.appSecret.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    return sec::md5Hex(bytes);
}

fnd::Value answer(const ServiceConfig& config, const httplib::Params& params,
                  const std::string& resources, ShopperStore& shoppers, AddressBook& addresses,
                  RewardDesk& rewards, CheckCodeLedger& checkCodes, const std::string& host) {
    const std::string baseUrl = "http://" + host;
    if (config.appKey.empty() || param(params, "appKey") != config.appKey)
        return failure("ERR_APPKEY_INVALID::app key invalid");
    const std::string api = param(params, "api");
    const bool timestamp = api == kTimestampApi;
    const auto fixture = timestamp ? std::optional<fnd::Value>(fnd::Value::dictionary()) : config.fixture("gateway", api);
    if (!fixture)
        return failure("ERR_API_UNKNOWN::api unknown");
    const fnd::Value data = fnd::Json::read(param(params, "data"));
    if (!data.isDictionary())
        return failure("ERR_PARAM_INVALID::data is not a JSON object");

    // The session is looked up before the signature is checked because the account's ecode may be
    // part of the signing key. A request with both an expired session and a bad signature
    // therefore reports the session.
    const SandboxAccount* account = config.accountWithSid(data["sid"].stringValue());
    if ((*fixture)["requiresSession"].boolValue() && !account)
        return failure("ERR_SID_INVALID::session expired");
    // Without an account the ecode stays empty, so a "loginSign" API that does not require a
    // session is then checked against the plain signature.
    const std::string ecode = account && (*fixture)["loginSign"].boolValue() ? account->ecode : std::string();
    // A configuration without an app secret refuses every request that gets here.
    if (config.appSecret.empty() || !sec::equalsInConstantTime(param(params, "sign"), expectedSignature(config, params, ecode)))
        return failure("ERR_SIGN_INVALID::signature invalid");
    // From here the order matters only where two families know the same API: the earlier one wins.
    if (std::optional<fnd::Value> computed = answerLoginApi(config, checkCodes, api, data, param(params, "t"), baseUrl))
        return *computed;
    if (std::optional<fnd::Value> computed = answerTraceUpload(api, resources))
        return *computed;
    if (std::optional<fnd::Value> computed = answerItemApi(config, api, data))
        return *computed;
    if (std::optional<fnd::Value> computed = rewards.answer(api, data, account))
        return *computed;
    // The item page's pictures, the shop's items and the shop search's logos load from the sandbox the caller
    // reached.
    static const std::set<std::string, std::less<>> kPictured = {
        "kgw.wdetail.getItemDetail", "com.zumaro.search.api.getShopList", "com.zumaro.search.api.getShopItemList",
        "com.zumaro.search.api.getShopItemByCatId"};
    const ServiceConfig reached = kPictured.contains(api) ? config.reachedAt(host) : config;
    if (std::optional<fnd::Value> computed = answerShoppingApi(reached, api, data, param(params, "v")))
        return *computed;
    if (std::optional<fnd::Value> computed = answerCategoryApi(config, api, data))
        return *computed;
    // These families need an account to work on. Without one they are skipped, and the request
    // goes on to the later families and the fixture.
    if (account) {
        if (std::optional<fnd::Value> computed = answerFeedbackApi(api, data, *account, config.badgeExchangeToken))
            return *computed;
        if (std::optional<fnd::Value> computed = shoppers.answer(api, data, param(params, "v"), *account))
            return *computed;
        if (std::optional<fnd::Value> computed = addresses.answer(api, data, *account))
            return *computed;
        if (std::optional<fnd::Value> computed = answerMallRateApi(config, api, data, *account))
            return *computed;
    }
    if (std::optional<fnd::Value> computed = answerCashierApi(config, api, data, baseUrl))
        return *computed;
    if (std::optional<fnd::Value> computed = answerButterflyApi(config, api, data, baseUrl))
        return *computed;
    // Takes the account as a pointer that may be null, and reads the same carts and addresses that
    // the calls above change.
    if (std::optional<fnd::Value> computed = answerTradeApi(config, OrderStores{shoppers, addresses}, account, api, data))
        return *computed;
    if (std::optional<fnd::Value> computed = answerScanLookupApi(config.reachedAt(host), api, data))
        return *computed;

    // No family computed an answer, so the fixture's own "ret" and "data" are sent, with success
    // and an empty dictionary where it leaves them out.
    fnd::Value result = fnd::Value::dictionary();
    const fnd::Value* ret = fixture->find("ret");
    result.set("ret", ret ? *ret : fnd::Value::array({"SUCCESS::调用成功"}));
    fnd::Value body = (*fixture)["data"];
    // The clock counts seconds, so 1.5 becomes the text "1500".
    if (timestamp)
        body.set("t", std::to_string(static_cast<long long>(std::llround(config.now() * 1000.0))));
    result.set("data", body.isNull() ? fnd::Value::dictionary() : body);
    return result;
}

}  // namespace

void addGatewayEndpoint(httplib::Server& server, const ServiceConfig& config) {
    // The carts, favourites and address books live as long as the server.
    auto shoppers = std::make_shared<ShopperStore>(config);
    auto addresses = std::make_shared<AddressBook>(config);
    auto checkCodes = std::make_shared<CheckCodeLedger>();
    auto rewards = std::make_shared<RewardDesk>(config);
    // The handler owns a copy of the configuration and shares the stores. Both routes below get
    // copies of this handler, so a cart filled by POST is the one a GET sees.
    auto handler = [config, shoppers, addresses, rewards, checkCodes](const httplib::Request& request, httplib::Response& response) {
        // A multipart post carries its fields as parts; the binary "resources" part is the tracking upload.
        httplib::Params params = request.params;
        std::string resources;
        for (const auto& [name, part] : request.files) {
            if (name == kTraceUploadParameter)
                resources = part.content;
            else
                params.emplace(name, part.content);
        }
        const std::string host = request.get_header_value("Host");
        // withHost works on the finished JSON text, so it is applied to every answer, fixture or
        // computed.
        response.set_content(withHost(fnd::Json::write(answer(config, params, resources, *shoppers, *addresses, *rewards, *checkCodes, host)), host),
                             "application/json;charset=UTF-8");
    };
    server.Get(kGatewayPath, handler);
    server.Post(kGatewayPath, handler);
    addCheckCodePictures(server, config);
}

}  // namespace zm::sandbox
