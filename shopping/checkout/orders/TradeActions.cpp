/*
 * Holds the steps that a trade's action buttons share: testing the payment number, choosing a
 * rating screen, asking the gateway to remind the seller, and showing a short toast. A rating
 * screen is made by name and returned for the caller to present. The reminder's outcome comes back
 * through two callbacks, with a failure already turned into text.
 */
#include "shopping/checkout/orders/TradeActions.h"

#include "core/KGWRequest.h"
#include "core/ZMErrorResponse.h"
#include "models/ZMTrade.h"
#include "platform/foundation/MainLoop.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "shell/tabs/NamedScreens.h"

namespace zm {

bool hasPaymentNumber(const ZMTrade& trade) {
    return !trade.ostrino_no().empty() && trade.ostrino_no() != "无";
}

ui::Ref<ui::ViewController> rateControllerForTrade(const rt::Ref<ZMTrade>& trade) {
    if (!trade)
        return nullptr;
    const auto waiting = trade->ordersNeedBuyerRate();
    if (waiting.empty())
        return nullptr;
    // The first waiting line decides for the whole trade, and its seller type is tested before the
    // count, so a single waiting "B" line also opens the mall rating.
    if (waiting.front()->seller_type() == "B")
        return makeNamedController("ZMPalvoRateController", "initWithTrade:", {fnd::Value(trade)});
    if (waiting.size() == 1)
        return makeNamedController("TradeRateController", "initWithOrder:ofTrade:",
                                   {fnd::Value(waiting.front()), fnd::Value(trade)});
    return makeNamedController("TradeRateListController", "initWithTrade:", {fnd::Value(trade)});
}

std::string reminderFailureText(const ZMErrorResponse* error) {
    // Without an error object the message is empty, but the failure callback still runs.
    if (!error)
        return {};
    // The request base hands an expired session out as "27"; the gateway's own code is accepted too.
    if (error->isSessinInvalid())
        return kSessionExpiredText;
    return error->userMessage();
}

rt::Ref<KGWRequest> sendDeliveryReminder(const ZMTrade& trade, std::function<void()> succeeded,
                                         std::function<void(const std::string& message)> failed) {
    auto request = KGWRequest::requestWithMethod(kReminderApi);
    request->addParamForKey(fnd::Value(trade.tid().value_or(0)), "orderId");
    request->setSuccessBlock([succeeded = std::move(succeeded)](RYXRequest&) {
        if (succeeded)
            succeeded();
    });
    request->setFailBlock([failed = std::move(failed)](RYXRequest& answered) {
        if (failed)
            failed(reminderFailureText(answered.responseError().get()));
    });
    // Both blocks are set before sending, so an answer finds them in place.
    request->sendRequest();
    return request;
}

void showReminderToast(const ui::Ref<ui::View>& view) {
    if (!view)
        return;
    auto toast = ui::Label::create({100, 138, 120, 80});
    toast->setBackgroundColor(gfx::Color::black().withAlpha(0.7));
    toast->layer().cornerRadius = 6;
    toast->setClipsToBounds(true);
    toast->setTextAlignment(gfx::TextAlignment::Center);
    toast->setTextColor(gfx::Color::whiteColor());
    toast->setFont(gfx::Font::boldSystemFont(12));
    toast->setText(kReminderSentText);
    view->addSubview(toast);
    // The timer holds the label weakly, so a toast whose view has gone within the second is not
    // kept alive for it.
    fnd::MainLoop::main().postAfter(kReminderToastSeconds, [weak = ui::Weak<ui::Label>(toast)] {
        if (auto shown = weak.lock())
            shown->removeFromSuperview();
    });
}

}  // namespace zm
