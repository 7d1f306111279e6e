#include "sandbox/CashierPages.h"

#include "sandbox/ServiceConfig.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace zm::sandbox {

namespace {

// Trade numbers as the pages show them: letters, digits, commas and dashes only, so that a query never
// becomes markup.
std::string plainNumber(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ',' || c == '-' || c == '_')
            kept += c;
    return kept;
}

std::string cashierPage(const std::string& title, const std::string& body) {
    return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body + "</body></html>";
}

void answerPage(const httplib::Request& request, httplib::Response& response, const std::string& title,
                const std::string& body) {
    response.set_header("Set-Cookie", std::string("cashier_visit=") + request.path + "; Path=/");
    response.set_content(cashierPage(title, "<p>" + request.path + "</p>" + body), "text/html; charset=utf-8");
}

// The value of a field of the app's order text ('name="value"' pairs joined by '&'), empty when missing.
std::string orderField(const std::string& order, const std::string& name) {
    const std::string key = name + "=\"";
    const auto at = order.find(key);
    if (at == std::string::npos)
        return {};
    const auto start = at + key.size();
    const auto end = order.find('"', start);
    return end == std::string::npos ? std::string() : order.substr(start, end - start);
}

// A URL scheme as RFC 3986 allows it, so that the page's links cannot carry markup or script.
bool isPlainScheme(const std::string& scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front())))
        return false;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

std::string paymentResultURL(const std::string& scheme, const char* status) {
    return scheme + "://sorvan?" + fnd::percentEscapeQuery(std::string(R"({"memo":{"ResultStatus":")") + status + R"("}})");
}

void answerPaymentApp(const httplib::Request& request, httplib::Response& response) {
    const auto text = fnd::percentUnescape(request.get_param_value("request"));
    const auto json = text ? fnd::Json::parse(*text) : fnd::Result<fnd::Value>(fnd::makeError("sandbox", 1, "bad escape"));
    const std::string scheme = json ? (*json)["fromAppUrlScheme"].stringValue() : std::string();
    if (!json || !json->isDictionary() || !isPlainScheme(scheme)) {
        response.status = 400;
        response.set_content("not a payment request", "text/plain");
        return;
    }
    const std::string order = (*json)["dataString"].stringValue();
    std::string trades = orderField(order, "trade_no");
    std::replace(trades.begin(), trades.end(), ';', ',');
    const std::string body = "<h1>欧思锐</h1><p>确认付款</p><p>交易号 " + plainNumber(trades) +
                             "</p><p><a href=\"" + paymentResultURL(scheme, "9000") + "\">付款</a></p><p><a href=\"" +
                             paymentResultURL(scheme, "6001") + "\">取消</a></p>";
    response.set_content(cashierPage("欧思锐", body), "text/html; charset=utf-8");
}

}  // namespace

void addCashierPages(httplib::Server& server, const ServiceConfig& config) {
    const auto pay = [paidTrades = config.paidTrades](const httplib::Request& request, httplib::Response& response) {
        const std::string number = plainNumber(request.get_param_value("ostrino_trade_no"));
        const bool paying = request.has_param("pay");
        if (paying && paidTrades && !number.empty())
            paidTrades->add(number);
        const std::string paid = paying ? "<p>已付款</p>" : std::string();
        answerPage(request, response, "收银台",
                   "<p>交易号 " + number + "</p>" + paid + "<a href=\"" + kTradePayPath + "?ostrino_trade_no=" + number +
                       "&step=confirm\">确认付款</a> <a href=\"" + kCashierBillPath + "?ostrino_trade_no=" + number +
                       "\">账单详情</a> <a href=\"" + kSlowCashierPath + "\">慢速页面</a> <a href=\"" +
                       kFailingCashierPath + "\">失败页面</a><form action=\"" + kTradePayPath +
                       "\" method=\"post\"><input type=\"hidden\" name=\"ostrino_trade_no\" value=\"" + number +
                       "\"><input type=\"submit\" name=\"pay\" value=\"付款\"></form>");
    };
    server.Get(kPaymentAppPagePath, answerPaymentApp);
    server.Get(kTradePayPath, pay);
    server.Post(kTradePayPath, pay);
    server.Get(kBatchPayPath, [](const httplib::Request& request, httplib::Response& response) {
        answerPage(request, response, "合并付款", "<p>交易号 " + plainNumber(request.get_param_value("trade_nos")) + "</p>");
    });
    server.Get(kConfirmGoodsPath, [](const httplib::Request& request, httplib::Response& response) {
        const std::string number = request.has_param("ostrino_trade_no") ? request.get_param_value("ostrino_trade_no")
                                                                          : request.get_param_value("pay_order_id");
        answerPage(request, response, "确认收货", "<p>确认收货 " + plainNumber(number) + "</p>");
    });
    server.Get(kCashierBillPath, [](const httplib::Request& request, httplib::Response& response) {
        answerPage(request, response, "账单", "<p>账单 " + plainNumber(request.get_param_value("ostrino_trade_no")) + "</p>");
    });
    server.Get(kSlowCashierPath, [](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSlowCashierDelay));
        answerPage(request, response, "慢速页面", "");
    });
    server.Get(kFailingCashierPath, [](const httplib::Request&, httplib::Response& response) {
        response.status = 503;
        response.set_content("unavailable", "application/octet-stream");
    });
}

std::optional<fnd::Value> answerCashierApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                           const std::string& baseUrl) {
    if (api != kConfirmGoodsUrlApi)
        return std::nullopt;
    const std::string id = data["payOrderId"].stringValue();
    const fnd::Value fixture = config.fixture("gateway", api).value_or(fnd::Value::dictionary());
    bool failing = id.empty();
    for (const fnd::Value& refused : fixture["failingPayOrderIds"].arrayValue())
        failing = failing || refused.stringValue() == id;
    if (failing) {
        return fnd::Value::dictionary(
            {{"ret", fnd::Value::array({"FAIL_BIZ_CONFIRM_URL::获取确认收货地址失败"})}, {"data", fnd::Value::dictionary()}});
    }
    return fnd::Value::dictionary(
        {{"ret", fnd::Value::array({"SUCCESS::调用成功"})},
         {"data", fnd::Value::dictionary({{"result", baseUrl + kConfirmGoodsPath + "?refer=zmc&pay_order_id=" + id}})}});
}

}  // namespace zm::sandbox
