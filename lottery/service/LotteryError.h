#pragma once
// Failures of the lottery service as the screens see them: a domain, a negative code (-1 for any transport
// failure, -100 to -141 for the answer's status word) and, for the share-exceeded answers only, the object
// that carries "leaveCount". Also the texts of the codes and the alerts the screens show for a failure.

#include "platform/foundation/Value.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zm::lottery {

inline constexpr const char* kServerReturnErrorDomain = "server_return_error";
inline constexpr const char* kShareExceededDomain = "united_order_share_exceeded";

// The default-message key of showAlertWithDic: the text for every code without a fixed text.
inline constexpr int kDefaultMessageKey = -65535;

enum LotteryErrorCode : int {
    kTransportFailed = -1,
    kNotJson = -100,
    kUnknownError = -101,
    kUnauthorizedUser = -105,
    kZeroResults = -107,
    kNeedLotteryUserDetail = -111,
    kUnitedOrderFull = -125,
    kShareExceeded = -126,
    kUnknownStatus = -140,
    kNoPaymentAccount = -141,
};

struct LotteryError {
    std::string domain = kServerReturnErrorDomain;
    int code = 0;
    fnd::Value userInfo;  // null except for the share-exceeded answers

    static LotteryError withCode(int code) { return LotteryError{kServerReturnErrorDomain, code, {}}; }

    // The fixed text of a code, or none.
    static std::optional<std::string> messageByErrorCode(int code);
    // The alert of this error: nothing for codes of 0 or more; else the dictionary's text for the code, the
    // code's fixed text, or the dictionary's default text (kDefaultMessageKey), in that order.
    void showAlertWithDic(const std::map<int, std::string>* messages) const;
    // The same with only a default text (none: codes without a fixed text show nothing).
    void showAlertWithDefMsg(const std::optional<std::string>& defaultMessage) const;
};

// A reader's answer: the value (which may itself be "nothing", a null Ref) or the error.
template <class T>
class [[nodiscard]] LotteryResult {
public:
    LotteryResult(T value) : m_v(std::move(value)) {}
    LotteryResult(LotteryError error) : m_v(std::move(error)) {}
    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(m_v); }
    const T& value() const& { return std::get<0>(m_v); }
    T&& value() && { return std::get<0>(std::move(m_v)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const& { return value(); }
    const LotteryError& error() const { return std::get<1>(m_v); }

private:
    std::variant<T, LotteryError> m_v;
};

// The lottery screens' plain notice: "温馨提示", the message and the one button "确定". It stands in for the
// application's own alert until that exists.
void showLotteryAlert(const std::string& message);

// An alert titled "提示" with no button that closes itself after the given seconds (main loop).
void showSelfClosingAlert(const std::string& message, double seconds);

}  // namespace zm::lottery
