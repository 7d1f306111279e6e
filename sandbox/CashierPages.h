#pragma once
// The payment service's web cashier pages, HTML in UTF-8, each setting the cookie "cashier_visit" (the
// page's path) so that a client can tell whether it kept cookies between visits:
//   "/w/trade_pay.do"      pays "ostrino_trade_no": links to the same page with another query
//                          ("确认付款"), to the bill of another path ("账单详情"), to the slow and the failing
//                          page, and a form that posts back to the page ("付款");
//   "/batch_payment.do"    pays "trade_nos" (comma list) at once;
//   "/w/confirmGoods.do"   confirms the receipt of "ostrino_trade_no" or "pay_order_id";
//   "/w/bill.do"           the bill of a payment;
//   "/w/slow.do"           answers only after kSlowCashierDelay seconds (a load that outlasts its timer);
//   "/w/failing.do"        status 503 with content no page can show;
//   "/ostrinoclient/pay"   the payment app's confirmation (the app's stand-in shows it): "request" is the
//                          request the app was opened with (the text after "?" of "sorvan://ostrinoclient/?");
//                          it names the trades and two links back to the scheme the request gives, host
//                          "sorvan": "付款" (ResultStatus 9000) and "取消" (6001). A request that is not the
//                          app's JSON is answered 400.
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
inline constexpr double kSlowCashierDelay = 5.0;
inline constexpr const char* kConfirmGoodsUrlApi = "com.zumaro.wireless.ostrino.getConfirmGoodsUrl";

void addCashierPages(httplib::Server& server, const ServiceConfig& config);

// The whole gateway answer of the receipt-address API; none for any other API.
std::optional<fnd::Value> answerCashierApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                           const std::string& baseUrl);

}  // namespace zm::sandbox
