/*
 * Turns a failure's negative code into a text and shows it in an alert with one button.
 * showAlertWithDefMsg wraps a caller's default text in a one-entry map and passes it to
 * showAlertWithDic, which picks one text from that map or from messageByErrorCode. The two free
 * functions at the end show a given message without looking at a code.
 */
#include "lottery/service/LotteryError.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"

namespace zm::lottery {

namespace {

constexpr const char* kAlertTitle = "提示";
constexpr const char* kAlertButton = "确定";

constexpr const char* kIssueClosedText = "本期代购已截止,欢迎您下次购买";
constexpr const char* kOrderFailedText = "订单创建失败，请重新购买";
constexpr const char* kAmountText = "（数字彩）订单金额超过2000，请重新购买/（竞彩足球）订单金额超过5000，请重新购买";

}  // namespace

// Codes without a case, such as -107 or -126, answer none, so that showAlertWithDic can go on to
// the caller's default text; adding a case here takes that text away from the screens.
std::optional<std::string> LotteryError::messageByErrorCode(int code) {
    switch (code) {
        case -1: return "网络连接不可用，请检查网络设置";
        case -2: return "系统开小差，请稍后再试";
        case -105: return "用户身份验证错误";
        case -108: return "身份证号填写错误，请核实";
        case -109: return "您未满18周岁，不能购买彩票";
        case -110: return "您还不是彩票用户，请到“更多”页面完善身份信息";
        case -111:
            return "您的身份信息不完整，请登录互联网" + fnd::Settings::shared().stringValue("lottery.shopWebHost") +
                   "，进入彩票频道中我的彩票，完善身份信息后再投注";
        case -112:
        case -117:
        case -122: return kIssueClosedText;
        case -113: return "抱歉，该彩种暂停销售";
        case -114: return "系统出小差，请稍后再试";
        case -115:
        case -116:
        case -119: return kOrderFailedText;
        case -118:
        case -124: return kAmountText;
        case -120: return "您投注的号码中部分被限号，请选择其他号码投注";
        case -121: return "订单数量超过上限，请重新购买";
        case -123:
            return "您的身份信息不完整，请访问" + fnd::Settings::shared().stringValue("lottery.lotteryWebHost") +
                   "，进入我的彩票完善身份信息后再投注";
        case -125: return "该合买已满员，请您尝试其他合买，谢谢！";
        case -141: return "您还没有绑定欧思锐账号，请先绑定欧思锐账号后再来完善身份信息";
        default: return std::nullopt;
    }
}

// With a map that holds only kDefaultMessageKey and a text X, code -107 shows X, while -105 shows
// its fixed text and X is ignored.
void LotteryError::showAlertWithDic(const std::map<int, std::string>* messages) const {
    if (code >= 0)
        return;
    std::optional<std::string> message;
    if (messages) {
        if (auto it = messages->find(code); it != messages->end())
            message = it->second;
    }
    if (!message)
        message = messageByErrorCode(code);
    if (!message && messages) {
        if (auto it = messages->find(kDefaultMessageKey); it != messages->end())
            message = it->second;
    }
    if (!message)
        return;
    ui::AlertView::create(kAlertTitle, *message, {}, std::string(kAlertButton))->show();
}

void LotteryError::showAlertWithDefMsg(const std::optional<std::string>& defaultMessage) const {
    if (!defaultMessage) {
        showAlertWithDic(nullptr);
        return;
    }
    // The map need only live for this call, since showAlertWithDic keeps no pointer to it.
    const std::map<int, std::string> messages{{kDefaultMessageKey, *defaultMessage}};
    showAlertWithDic(&messages);
}

void showLotteryAlert(const std::string& message) {
    ui::AlertView::create("温馨提示", message, {}, std::string(kAlertButton))->show();
}

void showSelfClosingAlert(const std::string& message, double seconds) {
    auto alert = ui::AlertView::create(kAlertTitle, message, {}, std::nullopt);
    alert->show();
    // The captured reference keeps the alert alive until the timer fires; the alert has no button,
    // so this call closes it.
    fnd::MainLoop::main().postAfter(seconds, [alert] { alert->dismissWithClickedButtonIndex(0, true); });
}

}  // namespace zm::lottery
