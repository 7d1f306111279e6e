#pragma once
// The payment service's web cashier pages, HTML in UTF-8, each setting the cookie "cashier_visit" (the page's
// path) so that a client can tell whether it kept cookies between visits. They act on the trade book
// (sandbox/TradeBook.h): a number they are given is a trade's payment number ("ostrino_no", or its freight
// insurance's "yfx_id"); or a lottery order's trade; numbers the book does not know (the top-up's) are paid all the same.
//   "/w/trade_pay.do"      pays "ostrino_trade_no": the trades it names with their amounts and the sum; the link
//                          "确认付款" (the same page, "step=confirm") shows how it is paid and the button "付款",
//                          which posts back to the page and pays (the trades wait for the seller to ship); a
//                          paid trade says "已付款", and its form posted again is refused ("不能重复付款")
//                          without a second charge; links to the bill ("账单详情");
//   "/batch_payment.do"    the same for "trade_nos" (comma list) at once;
//   "/w/confirmGoods.do"   confirms the receipt of "ostrino_trade_no" or "pay_order_id" (a tid): the trade with
//                          the button "确认收货" while it waits for the buyer, which posts back and finishes it;
//   "/w/bill.do"           the bill of a payment;
//   "/w/slow.do"           answers only after kSlowCashierDelay seconds (a load that outlasts its timer);
//   "/w/failing.do"        status 503 with content no page can show;
//   "/ostrinoclient/pay"   the payment app's confirmation (the app's stand-in shows it): "request" is the
//                          request the app was opened with (the text after "?" of "sorvan://ostrinoclient/?");
//                          it names the trades and offers "付款" (or "确认收货" for trades that wait for the
//                          buyer), a button that posts the request back: the trades move on and the answer
//                          redirects to the scheme the request gives, host "sorvan", ResultStatus 9000; and the
//                          link "取消" (6001). A request that is not the app's JSON is answered 400, and only a
//                          plain scheme is linked.
//   "/sandbox/ship"        (POST) the sellers ship: "tid" one paid trade, or every paid trade of the buyer "nick";
//                          answers {"shipped": n}. Not a service of the maker: the sandbox's own step, for
//                          people trying the client and for scripts.
// The gateway API "com.zumaro.wireless.ostrino.getConfirmGoodsUrl" answers "result", the receipt page of
// "payOrderId" on the sandbox the caller reached; the ids of its fixture's "failingPayOrderIds" fail.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kTradePayPath = "/w/trade_pay.do";
inline constexpr const char* kBatchPayPath = "/batch_payment.do";
inline constexpr const char* kConfirmGoodsPath = "/w/confirmGoods.do";
inline constexpr const char* kCashierBillPath = "/w/bill.do";
inline constexpr const char* kSlowCashierPath = "/w/slow.do";
inline constexpr const char* kFailingCashierPath = "/w/failing.do";
inline constexpr const char* kPaymentAppPagePath = "/ostrinoclient/pay";
inline constexpr const char* kShipPath = "/sandbox/ship";
inline constexpr double kSlowCashierDelay = 5.0;
inline constexpr const char* kConfirmGoodsUrlApi = "com.zumaro.wireless.ostrino.getConfirmGoodsUrl";

void addCashierPages(httplib::Server& server, const ServiceConfig& config);

// The whole gateway answer of the receipt-address API; none for any other API.
std::optional<fnd::Value> answerCashierApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                           const std::string& baseUrl);

}  // namespace zm::sandbox
