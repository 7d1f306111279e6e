#pragma once
// Plain web pages of the maker's site that the client's in-app browser shows, HTML in UTF-8:
//   "/client/help.htm"            the help page (fixtures/pages/help.htm);
//   "/client/apps.htm"            the maker's list of apps (fixtures/pages/apps.htm);
//   "/member/new_register.jhtml"  the web registration page, a stub (fixtures/pages/register.htm);
//   "/client/lottery_order.htm"   an order page of the lottery (fixtures/pages/lottery_order.htm) whose
//                                 links send the lottery web page's commands: continue betting with stakes
//                                 the bet accepts and with stakes it refuses, log in, and an unknown command;
//   "/client/maruvo_postage.htm"  the supermarket channel's delivery-fee page (fixtures/pages/maruvo_postage.htm).
// A page the fixtures do not hold answers 404.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kHelpPagePath = "/client/help.htm";
inline constexpr const char* kAppListPagePath = "/client/apps.htm";
inline constexpr const char* kRegisterPagePath = "/member/new_register.jhtml";
inline constexpr const char* kLotteryOrderPagePath = "/client/lottery_order.htm";
inline constexpr const char* kDeliveryFeePagePath = "/client/maruvo_postage.htm";
// The pages the order form and the account page's notices link to.
inline constexpr const char* kOrderNoticePagePath = "/wap/notice.htm";
inline constexpr const char* kOrderPromotionPagePath = "/wap/prom.htm";
inline constexpr const char* kHelpPayPagePath = "/wap/helpPay.htm";
inline constexpr const char* kDeliveryNoticePagePath = "/notices/delivery.htm";

void addClientPages(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
