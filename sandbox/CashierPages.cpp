/*
 * Serves the sandbox's cashier: HTML pages where a buyer pays trades, confirms receipt or reads a
 * bill, a page that stands in for the payment app, and a gateway answer that links to the receipt
 * page. Trades live in the trade book that tradeBookOf returns for the config; the handlers here
 * keep no state of their own. A request's numbers are first stripped to plain characters, then
 * looked up, and the trades found become lines of HTML. A GET shows what can be done, and a POST
 * pays, confirms or ships in the book.
 */
#include "sandbox/CashierPages.h"

#include "sandbox/Catalogue.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/TradeBook.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringUtils.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>
#include <thread>

namespace zm::sandbox {

namespace {

using Found = TradeBook::Found;

// Trade numbers as the pages show them: letters, digits, commas and dashes only, so that a query never
// becomes markup.
std::string plainNumber(const std::string& text) {
    // Underscores are kept too. Anything else is dropped, not replaced, so "12;34" becomes "1234"
    // and "12,<b>" becomes "12,b". Callers put the result into markup and links without further
    // escaping.
    std::string kept;
    // The cast matters because isalnum is undefined for negative values, which the bytes of UTF-8
    // text can be where char is signed.
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ',' || c == '-' || c == '_')
            kept += c;
    return kept;
}

// Empty pieces are dropped, so "12,,34," gives 12 and 34, and an empty text gives no numbers at
// all. Repeated numbers stay in the list.
std::vector<std::string> numbersIn(const std::string& list) {
    std::vector<std::string> numbers;
    for (const std::string& number : fnd::componentsSeparatedByString(plainNumber(list), ","))
        if (!number.empty())
            numbers.push_back(number);
    return numbers;
}

// Title and body go in as they are, so callers must have escaped whatever came from a request or a
// trade.
std::string cashierPage(const std::string& title, const std::string& body) {
    return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// Besides the page it sets a cookie holding the path just visited. With "Path=/" the browser
// returns it to every path of this host, and each later page overwrites it.
void answerPage(const httplib::Request& request, httplib::Response& response, const std::string& title,
                const std::string& body) {
    response.set_header("Set-Cookie", std::string("cashier_visit=") + request.path + "; Path=/");
    response.set_content(cashierPage(title, body), "text/html; charset=utf-8");
}

std::string statusText(const std::string& status) {
    static const std::map<std::string, std::string, std::less<>> kTexts = {
        {kWaitBuyerPay, "等待付款"},
        {kWaitSellerSend, "已付款，等待卖家发货"},
        {kWaitBuyerConfirm, "卖家已发货，等待确认收货"},
        {kTradeFinished, "交易成功"}};
    // A status missing from the table is shown by its raw name.
    const auto found = kTexts.find(status);
    return found == kTexts.end() ? status : found->second;
}

// What the buyer pays for a trade: its payment and its freight insurance.
std::int64_t amountOf(const fnd::Value& trade) {
    // Works in whole cents so that sums stay exact. A payment of 1000 cents with a fee of 50 gives
    // 1050 when "has_yfx" is true and 1000 when it is not, even if a fee is recorded.
    return centsOf(trade["payment"].stringValue()) + (trade["has_yfx"].boolValue() ? centsOf(trade["yfx_fee"].stringValue()) : 0);
}

// One line per trade, each trade once, and their sum.
std::string tradeLines(const std::vector<Found>& found, std::int64_t& sum) {
    std::string lines;
    std::set<std::string> shown;
    // The sum is reset here, so it covers this call only, whatever the caller's variable held.
    sum = 0;
    for (const Found& entry : found) {
        // The insert fails for a tid already seen, so a trade found twice adds neither a line nor
        // money: two entries of a 1050 cent trade sum to 1050, not 2100.
        if (!shown.insert(entry.trade["tid"].stringValue()).second)
            continue;
        sum += amountOf(entry.trade);
        lines += "<p>" + htmlEscaped(entry.trade["title"].stringValue()) + " ¥ " + yuanOf(amountOf(entry.trade)) + " " +
                 statusText(entry.trade["status"].stringValue()) + "</p>";
    }
    return lines;
}

// False for an empty list, so callers that must tell "no trades" from "none in this status" also
// check for emptiness.
bool anyIn(const std::vector<Found>& found, const char* status) {
    return std::any_of(found.begin(), found.end(), [&](const Found& entry) { return entry.trade["status"].stringValue() == status; });
}

// Only the value is escaped; the name must be plain text chosen by the code.
std::string hiddenField(const std::string& name, const std::string& value) {
    return "<input type=\"hidden\" name=\"" + name + "\" value=\"" + htmlEscaped(value) + "\">";
}

// The pay page of `parameter` ("ostrino_trade_no" or "trade_nos"): the trades, then the way to pay them.
void answerPayPage(const ServiceConfig& config, const httplib::Request& request, httplib::Response& response,
                   const std::string& parameter) {
    // Commas survive the cleaning, so a batch travels whole through the links and the hidden field
    // of each step.
    const std::string numbers = plainNumber(request.get_param_value(parameter));
    const auto book = tradeBookOf(config);
    // The last of three steps. A plain GET offers a link, the link adds "step=confirm" and shows
    // the form, and the form's "pay" button posts here. A POST without "pay" only shows the page.
    if (request.method == "POST" && request.has_param("pay")) {
        std::int64_t sum = 0;
        // Trades already paid are not charged again: a form sent twice (a second tap before the answer, or the
        // page posted again) is refused and still names the trades.
        const bool known = !book->byPaymentNumbers(config, numbersIn(numbers)).empty();
        // Holds just the trades this call paid. Empty for known numbers means there was nothing
        // left to charge; for unknown numbers it leads to the plain success text below.
        const auto charged = book->pay(config, numbersIn(numbers));
        // Looked up again after paying, so that the lines show the new status. The sum is filled
        // because tradeLines needs it, but this answer does not show it.
        const std::string lines = tradeLines(book->byPaymentNumbers(config, numbersIn(numbers)), sum);
        // Only bought trades wait for a seller; a lottery order's is done once paid.
        const std::string outcome = known && charged.empty()           ? "<p>这笔交易已付款，不能重复付款。</p>"
                                    : anyIn(charged, kWaitSellerSend) ? "<p>付款成功，卖家将尽快发货。</p>"
                                                                      : "<p>付款成功。</p>";
        answerPage(request, response, "收银台",
                   "<h1>欧思锐收银台</h1><p>交易号 " + numbers + "</p><p>已付款</p>" + lines + outcome +
                       "<p><a href=\"" + kCashierBillPath + "?ostrino_trade_no=" + numbers + "\">账单详情</a></p>");
        return;
    }
    const auto found = book->byPaymentNumbers(config, numbersIn(numbers));
    std::int64_t sum = 0;
    // tradeLines also fills the sum, so this statement must come before the one that prints the
    // amount.
    std::string body = "<h1>欧思锐收银台</h1><p>交易号 " + numbers + "</p>" + tradeLines(found, sum);
    if (!found.empty())
        body += "<p>应付金额 ¥ " + yuanOf(sum) + "</p>";
    // Numbers the book does not know are paid as they are.
    if (found.empty() || anyIn(found, kWaitBuyerPay)) {
        // Both the form and the link repeat the parameter name this page was opened with, because
        // the next request is read under that same name.
        if (request.get_param_value("step") == "confirm")
            body += "<p>付款方式：欧思锐余额（沙盒收银台，无需密码）</p><form action=\"" + request.path +
                    "\" method=\"post\">" + hiddenField(parameter, numbers) +
                    "<input type=\"submit\" name=\"pay\" value=\"付款\"></form>";
        else
            body += "<p><a href=\"" + request.path + "?" + parameter + "=" + numbers + "&step=confirm\">确认付款</a></p>";
    } else {
        // Reached only when trades were found and none of them waits for the buyer's payment.
        body += "<p>已付款</p>";
    }
    // The bill page reads only "ostrino_trade_no", so the numbers go under that name even when
    // this page was opened with "trade_nos".
    body += "<p><a href=\"" + std::string(kCashierBillPath) + "?ostrino_trade_no=" + numbers + "\">账单详情</a></p>";
    answerPage(request, response, "收银台", body);
}

// Shows the receipt page and, on a POST with "confirm", confirms the trade. The payment number is
// used if given; otherwise it is found through the tid.
void answerReceiptPage(const ServiceConfig& config, const httplib::Request& request, httplib::Response& response) {
    const auto book = tradeBookOf(config);
    // The receipt of a tid ("pay_order_id") is that of its payment number.
    std::string number = plainNumber(request.get_param_value("ostrino_trade_no"));
    const std::string tid = plainNumber(request.get_param_value("pay_order_id"));
    // Remembers which name the request used, so that the form posts the same kind of number back
    // and the POST resolves it the same way.
    std::string parameter = "ostrino_trade_no";
    if (number.empty()) {
        parameter = "pay_order_id";
        if (const auto found = book->byTid(config, tid))
            number = found->trade["ostrino_no"].stringValue();
    }
    // When the tid is unknown there is no payment number, and the page names the tid the client
    // sent.
    const std::string shownNumber = number.empty() ? tid : number;
    std::int64_t sum = 0;
    std::string body = "<h1>收货确认</h1><p>确认收货 " + shownNumber + "</p>";
    if (request.method == "POST" && request.has_param("confirm")) {
        // Returns the trades this call confirmed; an empty list becomes the refusal text, as on a
        // second post of the same form.
        const auto confirmed = book->confirmReceipt(config, {number});
        body += tradeLines(confirmed, sum);
        body += confirmed.empty() ? "<p>这笔交易现在不能确认收货。</p>" : "<p>交易成功</p><p>您已确认收货，现在可以评价了。</p>";
        answerPage(request, response, "收货确认", body);
        return;
    }
    // Without a number the book is not asked, and the page ends after its heading.
    const auto found = number.empty() ? std::vector<Found>{} : book->byPaymentNumbers(config, {number});
    body += tradeLines(found, sum);
    // The order of the cases matters: one trade awaiting confirmation is enough to offer the
    // button, even if others under the number are finished.
    if (anyIn(found, kWaitBuyerConfirm))
        body += "<p>请收到宝贝后再确认收货，确认后货款将付给卖家。</p><form action=\"" + request.path + "\" method=\"post\">" +
                hiddenField(parameter, parameter == "pay_order_id" ? tid : number) +
                "<input type=\"submit\" name=\"confirm\" value=\"确认收货\"></form>";
    else if (anyIn(found, kTradeFinished))
        body += "<p>交易成功</p>";
    else if (!found.empty())
        body += "<p>这笔交易现在不能确认收货。</p>";
    answerPage(request, response, "收货确认", body);
}

// The value of a field of the app's order text ('name="value"' pairs joined by '&'), empty when missing.
std::string orderField(const std::string& order, const std::string& name) {
    // The opening quote is part of the key, so the value starts right after it: for "trade_no",
    // the text trade_no="12;34" yields 12;34.
    const std::string key = name + "=\"";
    const auto at = order.find(key);
    if (at == std::string::npos)
        return {};
    const auto start = at + key.size();
    const auto end = order.find('"', start);
    // A value without its closing quote counts as missing.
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

// The result travels as JSON, percent-escaped into the query. The scheme and status are inserted
// unescaped, so the scheme must have passed isPlainScheme and the status must need no JSON
// escaping.
std::string paymentResultURL(const std::string& scheme, const char* status) {
    return scheme + "://sorvan?" + fnd::percentEscapeQuery(std::string(R"({"memo":{"ResultStatus":")") + status + R"("}})");
}

// The app's request: its trade numbers and the scheme to answer on; none for anything else.
struct AppRequest {
    // The whole request after unescaping, kept so that the form can post it back and have it
    // parsed again.
    std::string text;
    std::string scheme;
    std::vector<std::string> numbers;
};

std::optional<AppRequest> appRequestOf(const std::string& text) {
    const auto json = fnd::Json::parse(text);
    if (!json || !json->isDictionary() || !isPlainScheme((*json)["fromAppUrlScheme"].stringValue()))
        return std::nullopt;
    std::string trades = orderField((*json)["dataString"].stringValue(), "trade_no");
    // Must happen before numbersIn, which drops semicolons: "12;34" has to become "12,34" or it
    // would be read as the single number 1234.
    std::replace(trades.begin(), trades.end(), ';', ',');
    return AppRequest{text, (*json)["fromAppUrlScheme"].stringValue(), numbersIn(trades)};
}

void answerPaymentApp(const ServiceConfig& config, const httplib::Request& request, httplib::Response& response) {
    // The page gets the request escaped once more in its query; the form posts it back as it is.
    const std::string raw = request.get_param_value("request");
    // On a GET one layer of escaping is left after the server decoded the query. A posted form has
    // none left, and unescaping it again would alter any percent sign in the request.
    const auto unescaped = request.method == "POST" ? std::optional<std::string>(raw) : fnd::percentUnescape(raw);
    const auto app = unescaped ? appRequestOf(*unescaped) : std::nullopt;
    if (!app) {
        response.status = 400;
        response.set_content("not a payment request", "text/plain");
        return;
    }
    const auto book = tradeBookOf(config);
    const auto found = book->byPaymentNumbers(config, app->numbers);
    // The trades waiting for the buyer are confirmed received; any other request pays.
    const bool receipt = !found.empty() && anyIn(found, kWaitBuyerConfirm) && !anyIn(found, kWaitBuyerPay);
    if (request.method == "POST") {
        if (receipt)
            book->confirmReceipt(config, app->numbers);
        else
            book->pay(config, app->numbers);
        // Redirecting to the app's own scheme hands control back to the app, with the result in
        // the address.
        response.set_redirect(paymentResultURL(app->scheme, "9000"));
        return;
    }
    std::int64_t sum = 0;
    std::string body = std::string("<h1>欧思锐</h1><p>") + (receipt ? "确认收货" : "确认付款") + "</p><p>交易号 " +
                       fnd::componentsJoinedByString(app->numbers, ",") + "</p>" + tradeLines(found, sum);
    if (!found.empty() && !receipt)
        body += "<p>应付金额 ¥ " + yuanOf(sum) + "</p>";
    // The form posts to this same page, where the choice between paying and confirming is made
    // afresh from the book. The cancel link goes straight to the app and leaves the book
    // untouched.
    body += std::string("<form action=\"") + kPaymentAppPagePath + "\" method=\"post\">" + hiddenField("request", app->text) +
            "<input type=\"submit\" value=\"" + (receipt ? "确认收货" : "付款") + "\"></form><p><a href=\"" +
            paymentResultURL(app->scheme, "6001") + "\">取消</a></p>";
    response.set_content(cashierPage("欧思锐", body), "text/html; charset=utf-8");
}

void answerShip(const ServiceConfig& config, const httplib::Request& request, httplib::Response& response) {
    const auto book = tradeBookOf(config);
    const std::string tid = request.get_param_value("tid");
    std::string nick = request.get_param_value("nick");
    // The owner of a known tid replaces any nick in the request. An unknown tid leaves the nick as
    // given, so the request is refused only if that is empty too.
    if (!tid.empty()) {
        if (const auto found = book->byTid(config, tid))
            nick = found->nick;
    }
    if (nick.empty()) {
        response.status = 400;
        response.set_content(R"json({"error":"name the paid trade (tid) or its buyer (nick)"})json", "application/json");
        return;
    }
    const auto shipped = book->ship(config, nick, tid);
    // The count may be 0, which is still a success.
    response.set_content(fnd::Json::write(fnd::Value::dictionary({{"shipped", static_cast<std::int64_t>(shipped.size())}})),
                         "application/json");
}

}  // namespace

void addCashierPages(httplib::Server& server, const ServiceConfig& config) {
    for (const auto& [path, parameter] : {std::pair{kTradePayPath, "ostrino_trade_no"}, std::pair{kBatchPayPath, "trade_nos"}}) {
        // The config is captured by value, here and below, because the handlers run long after
        // this call has returned. One handler serves both GET and POST and tells them apart by the
        // request's method.
        const auto pay = [config, parameter = std::string(parameter)](const httplib::Request& request, httplib::Response& response) {
            answerPayPage(config, request, response, parameter);
        };
        server.Get(path, pay);
        server.Post(path, pay);
    }
    const auto receipt = [config](const httplib::Request& request, httplib::Response& response) {
        answerReceiptPage(config, request, response);
    };
    server.Get(kConfirmGoodsPath, receipt);
    server.Post(kConfirmGoodsPath, receipt);
    const auto app = [config](const httplib::Request& request, httplib::Response& response) {
        answerPaymentApp(config, request, response);
    };
    server.Get(kPaymentAppPagePath, app);
    server.Post(kPaymentAppPagePath, app);
    server.Post(kShipPath, [config](const httplib::Request& request, httplib::Response& response) {
        answerShip(config, request, response);
    });
    server.Get(kCashierBillPath, [config](const httplib::Request& request, httplib::Response& response) {
        const std::string numbers = plainNumber(request.get_param_value("ostrino_trade_no"));
        std::int64_t sum = 0;
        const std::string lines = tradeLines(tradeBookOf(config)->byPaymentNumbers(config, numbersIn(numbers)), sum);
        answerPage(request, response, "账单", "<h1>账单</h1><p>账单 " + numbers + "</p>" + lines);
    });
    server.Get(kSlowCashierPath, [](const httplib::Request& request, httplib::Response& response) {
        // Blocks the thread that serves this request for the whole delay, in seconds, before
        // anything is sent.
        std::this_thread::sleep_for(std::chrono::duration<double>(kSlowCashierDelay));
        answerPage(request, response, "慢速页面", "<p>慢速页面</p>");
    });
    server.Get(kFailingCashierPath, [](const httplib::Request&, httplib::Response& response) {
        response.status = 503;
        response.set_content("unavailable", "application/octet-stream");
    });
}

// Gives none for any other API, which differs from a failure answer: that one is a full reply with
// an error in "ret".
std::optional<fnd::Value> answerCashierApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                           const std::string& baseUrl) {
    if (api != kConfirmGoodsUrlApi)
        return std::nullopt;
    const std::string id = data["payOrderId"].stringValue();
    // Without a fixture the list of refused ids is empty, so only an empty id fails.
    const fnd::Value fixture = config.fixture("gateway", api).value_or(fnd::Value::dictionary());
    bool failing = id.empty();
    for (const fnd::Value& refused : fixture["failingPayOrderIds"].arrayValue())
        failing = failing || refused.stringValue() == id;
    if (failing) {
        return fnd::Value::dictionary(
            {{"ret", fnd::Value::array({"FAIL_BIZ_CONFIRM_URL::获取确认收货地址失败"})}, {"data", fnd::Value::dictionary()}});
    }
    // The link carries the id as "pay_order_id", which answerReceiptPage takes as a tid and turns
    // into the payment number.
    return fnd::Value::dictionary(
        {{"ret", fnd::Value::array({"SUCCESS::调用成功"})},
         {"data", fnd::Value::dictionary({{"result", baseUrl + kConfirmGoodsPath + "?refer=zmc&pay_order_id=" + id}})}});
}

}  // namespace zm::sandbox
