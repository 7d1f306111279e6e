/*
 * Answers the feedback API and keeps the remarks in one process-wide log. A call is recorded first
 * and judged afterwards, so failed and refused remarks can be read back too. The log and the
 * failure set for tests share one state, and its mutex is held whenever either is read or changed.
 */
#include "sandbox/FeedbackApi.h"

#include "sandbox/ServiceConfig.h"

#include "platform/foundation/StringUtils.h"

#include <deque>
#include <mutex>

namespace zm::sandbox {
namespace {

constexpr std::size_t kKeptFeedback = 100;
constexpr std::string_view kExchangeMark = "zEzevo勋章|";

// An exchange names the user after the medals and ends its contact with the token.
bool isAcceptedExchange(const std::string& content, const std::string& nick, const std::string& token) {
    // The content must split into exactly four parts, as in "mark|medals|nick|contact_token", so
    // one "|" too many refuses it. An empty token accepts nothing.
    const auto parts = fnd::componentsSeparatedByString(content, "|");
    return parts.size() == 4 && !token.empty() && parts[2] == nick && parts[3].size() > token.size() &&
           parts[3].ends_with("_" + token);
}

struct FeedbackState {
    std::mutex mutex;
    std::deque<FeedbackRecord> records;
    std::optional<std::string> failure;
};

FeedbackState& feedbackState() {
    static FeedbackState state;
    return state;
}

}  // namespace

std::optional<fnd::Value> answerFeedbackApi(const std::string& api, const fnd::Value& data,
                                            const SandboxAccount& account, const std::string& exchangeToken) {
    if (api != kFeedbackApi)
        return std::nullopt;
    auto& state = feedbackState();
    std::lock_guard lock(state.mutex);
    state.records.push_back({data["content"].stringValue(), data["apptype"].stringValue(), account.nick});
    // Each call adds one record, so dropping one is enough: the 101st pushes out the oldest.
    if (state.records.size() > kKeptFeedback)
        state.records.pop_front();
    std::string ret = state.failure.value_or("SUCCESS::调用成功");
    const std::string content = data["content"].stringValue();
    // Comes after the set failure is read, so a refused exchange answers EXCHANGE_REFUSED even
    // while a failure is set.
    if (content.starts_with(kExchangeMark) && !isAcceptedExchange(content, account.nick, exchangeToken))
        ret = "EXCHANGE_REFUSED::兑换信息无效";
    return fnd::Value::dictionary({{"ret", fnd::Value::array({ret})}, {"data", fnd::Value::dictionary()}});
}

std::vector<FeedbackRecord> feedbackRecords() {
    auto& state = feedbackState();
    std::lock_guard lock(state.mutex);
    return {state.records.begin(), state.records.end()};
}

// Leaves a set failure in place; only setFeedbackFailure changes that.
void clearFeedbackRecords() {
    auto& state = feedbackState();
    std::lock_guard lock(state.mutex);
    state.records.clear();
}

void setFeedbackFailure(std::optional<std::string> ret) {
    auto& state = feedbackState();
    std::lock_guard lock(state.mutex);
    state.failure = std::move(ret);
}

}  // namespace zm::sandbox
