#pragma once
// What the order list's action buttons and the order detail's bar button share: the payment-number check,
// the rating screen a trade opens, the seller reminder and its feedback.

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace zm {

class KGWRequest;
class ZMErrorResponse;
class ZMTrade;

inline constexpr const char* kReminderApi = "com.zumaro.kgw.trade.notifyDelivery";
inline constexpr const char* kReminderSendingText = "正在发送";
inline constexpr const char* kReminderSentText = "提醒发送成功!";
inline constexpr const char* kReminderFailedTitle = "提醒失败";
inline constexpr const char* kSessionExpiredText = "您的登录信息已过期，请重新登录";
inline constexpr double kReminderToastSeconds = 1.0;

// A payment number that is present, not empty and not "无".
bool hasPaymentNumber(const ZMTrade& trade);

// The rating screen for the trade's lines that wait for the buyer: none when no line waits; the mall rating
// when the first waiting line is a mall seller's ("B"); the one-line rating for exactly one; else the list.
ui::Ref<ui::ViewController> rateControllerForTrade(const rt::Ref<ZMTrade>& trade);

// Asks the gateway to remind the seller of the trade to ship. The failure gets the text for the user: the
// expired-session text for an expired session, else the error's message.
rt::Ref<KGWRequest> sendDeliveryReminder(const ZMTrade& trade, std::function<void()> succeeded,
                                         std::function<void(const std::string& message)> failed);
std::string reminderFailureText(const ZMErrorResponse* error);

// "提醒发送成功!" in a dark rounded box at (100, 138) over the view, gone after a second.
void showReminderToast(const ui::Ref<ui::View>& view);

}  // namespace zm
