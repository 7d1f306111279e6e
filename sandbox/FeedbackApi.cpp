#include "sandbox/FeedbackApi.h"

#include "sandbox/ServiceConfig.h"

#include <deque>
#include <mutex>

namespace zm::sandbox {
namespace {

constexpr std::size_t kKeptFeedback = 100;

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
                                            const SandboxAccount& account) {
    if (api != kFeedbackApi)
        return std::nullopt;
    auto& state = feedbackState();
    std::lock_guard lock(state.mutex);
    state.records.push_back({data["content"].stringValue(), data["apptype"].stringValue(), account.nick});
    if (state.records.size() > kKeptFeedback)
        state.records.pop_front();
    const std::string ret = state.failure.value_or("SUCCESS::调用成功");
    return fnd::Value::dictionary({{"ret", fnd::Value::array({ret})}, {"data", fnd::Value::dictionary()}});
}

std::vector<FeedbackRecord> feedbackRecords() {
    auto& state = feedbackState();
    std::lock_guard lock(state.mutex);
    return {state.records.begin(), state.records.end()};
}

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
