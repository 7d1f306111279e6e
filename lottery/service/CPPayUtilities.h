#pragma once
// The payment hand-off of the lottery: after an order is created, its payment is opened outside the
// application, on the lottery pay page, in the payment app or on the payment service's web cashier, by the
// order's pay type. The same shared object holds the betting helper of the bet being built; the hand-off
// itself never reads it (it is opaque here: the betting module knows its type).
//
// The pay page and the cashier are deployment settings ("lottery.payPageHost", "lottery.cashierHost"), as
// is the payment partner id ("lottery.paymentPartner"). Every query value is percent-encoded.

#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

#include <string>

namespace zm::lottery {

using rt::Ref;

struct OrderPayInfo;

class CPPayUtilities {
public:
    static constexpr const char* kPayPagePath = "/lottery/wap/order/payOrder.htm";
    static constexpr const char* kTradePayPath = "/w/trade_pay.do";
    static constexpr const char* kBatchPayPath = "/batch_payment.do";
    static constexpr const char* kPaymentAppUrl = "ostrino://ostrinoclient/?";
    static constexpr const char* kInvalidOrderText = "无效订单，无法继续支付";
    static constexpr double kInvalidOrderAlertSeconds = 5;

    static CPPayUtilities& sharedInstance();

    // Yes when a web page (pay page or cashier) was opened; no for a missing order, after the payment app
    // was opened, or when the system refused the page.
    bool payTrade(const Ref<OrderPayInfo>& order);

    const Ref<rt::Object>& bettingHelper() const { return m_bettingHelper; }
    void setBettingHelper(Ref<rt::Object> helper) { m_bettingHelper = std::move(helper); }

    // The addresses payTrade opens, for the given session and channel ids.
    static std::string payPageUrl(const OrderPayInfo& order, const std::string& sid, const std::string& ttid);
    static std::string paymentAppUrl(const OrderPayInfo& order, const std::string& sid);
    static std::string cashierUrl(const std::string& tradeNumbers, const std::string& sid, const std::string& ttid);

private:
    CPPayUtilities() = default;
    Ref<rt::Object> m_bettingHelper;
};

}  // namespace zm::lottery
