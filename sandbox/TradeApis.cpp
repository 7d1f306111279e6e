#include "sandbox/TradeApis.h"

#include "platform/foundation/Json.h"
#include "platform/security/Digest.h"
#include "sandbox/ServiceConfig.h"

namespace zm::sandbox {
namespace {

constexpr const char* kOrderKeyPrefix = "sandbox-order-";

fnd::Value tradeApisAnswerWith(fnd::Value ret, fnd::Value data) {
    return fnd::Value::dictionary({{"ret", std::move(ret)}, {"data", std::move(data)}});
}

fnd::Value tradeApisSuccess(fnd::Value data) {
    return tradeApisAnswerWith(fnd::Value::array({"SUCCESS::调用成功"}), std::move(data));
}

fnd::Value tradeApisFailure(const std::string& code, const std::string& message) {
    return tradeApisAnswerWith(fnd::Value::array({code + "::" + message}), fnd::Value::dictionary());
}

// The same form always makes the same order.
std::string orderKeyFor(const fnd::Value& form) { return kOrderKeyPrefix + sec::md5Hex(fnd::Json::write(form)); }

// helpPayUrl: the page another person pays on, given only when the form asked for it.
fnd::Value madeOrder(const std::string& orderKey, bool securityPay, const std::string& helpPayUrl) {
    const std::string id = orderKey.substr(std::string(kOrderKeyPrefix).size(), 8);
    fnd::Value order = fnd::Value::dictionary({{"bizOrderId", "5" + id},
                                               {"ostrinoOrderId", "2" + id + ",3" + id},
                                               {"buyerNumId", "4101"},
                                               {"secrityPay", securityPay ? "true" : "false"}});
    if (!helpPayUrl.empty())
        order.set("nextUrl", helpPayUrl + "?order=" + id);
    return order;
}

fnd::Value buildOrder(const fnd::Value& fixture, const fnd::Value& data) {
    const bool oldFormat = data["buyNow"].stringValue() == "true" &&
                           data["itemId"].stringValue() == fixture["oldFormatItemId"].stringValue();
    return tradeApisSuccess(fixture[oldFormat ? "oldFormat" : "data"]);
}

fnd::Value createOrder(const fnd::Value& fixture, const fnd::Value& data) {
    const std::string orderKey = orderKeyFor(data);
    if (data["slowOrder"].stringValue() == "true") {
        return tradeApisAnswerWith(
            fnd::Value::array({std::string("FAIL_BIZ_") + kOrderBeingMadeCode + "::订单正在创建中",
                               std::string(kOrderBeingMadeCode) + "::" + kOrderBeingMadeCode}),
            fnd::Value::dictionary({{"time", "1.5"}, {"orderKey", orderKey}}));
    }
    const std::string helpPayUrl = data.contains("helpPay") ? fixture["helpPayUrl"].stringValue() : std::string();
    return tradeApisSuccess(madeOrder(orderKey, data.contains("securityPay"), helpPayUrl));
}

fnd::Value obtainOrder(const fnd::Value& data) {
    const std::string orderKey = data["orderKey"].stringValue();
    if (orderKey.rfind(kOrderKeyPrefix, 0) != 0 || orderKey.size() < std::string(kOrderKeyPrefix).size() + 8)
        return tradeApisFailure("ORDER_NOT_FOUND", "订单不存在");
    return tradeApisSuccess(madeOrder(orderKey, false, {}));
}

fnd::Value queryTradeBuy(const fnd::Value& fixture, const fnd::Value& data) {
    fnd::Value answer = fixture["data"];
    for (const char* name : {"itemId", "skuId", "quantity", "address"}) {
        if (data.contains(name))
            answer.set(name, data[name]);
    }
    return tradeApisSuccess(answer);
}

}  // namespace

fnd::Value addressedOrder(fnd::Value built, const std::optional<fnd::Value>& deliveryAddress) {
    if (!deliveryAddress) {
        return tradeApisAnswerWith(fnd::Value::array({std::string("FAIL_BIZ_") + kNoAddressCode + "::请先添加收货地址",
                                                      std::string(kNoAddressCode) + "::" + kNoAddressCode}),
                                   fnd::Value::dictionary());
    }
    fnd::Value form = built["data"];
    if (form["iType"].stringValue() != "1" || !form["realData"].isDictionary())
        return built;
    fnd::Value realData = form["realData"];
    realData.set("address", *deliveryAddress);
    form.set("realData", realData);
    built.set("data", form);
    return built;
}

std::optional<fnd::Value> answerTradeApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data) {
    if (api == "kgw.trade.obtainOrder")
        return obtainOrder(data);
    if (api != kBuildOrderApi && api != "kgw.trade.queryTradeBuy" && api != "kgw.trade.createOrder")
        return std::nullopt;
    const fnd::Value fixture = config.fixture("gateway", api).value_or(fnd::Value::dictionary());
    if (api == "kgw.trade.createOrder")
        return createOrder(fixture, data);
    return api == kBuildOrderApi ? buildOrder(fixture, data) : queryTradeBuy(fixture, data);
}

}  // namespace zm::sandbox
