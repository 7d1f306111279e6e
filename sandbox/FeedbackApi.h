#pragma once
// The gateway's "com.zumaro.client.user.feedback": a logged-in user's remark about the app. Each call is
// recorded ("content", "apptype" and the session's nick) in a process-wide log, and answered with success,
// or with the failure set by setFeedbackFailure while one is set. The gateway checks the session first
// (the fixture requires one), so only a logged-in remark reaches this. A medal exchange (content starting
// "zEzevo勋章|") is accepted only from the user it names, with a contact that ends with the exchange token;
// others are refused ("EXCHANGE_REFUSED").

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::sandbox {

struct SandboxAccount;

inline constexpr const char* kFeedbackApi = "com.zumaro.client.user.feedback";

struct FeedbackRecord {
    std::string content;
    std::string appType;
    std::string nick;
};

// The whole answer for the feedback API; none for any other API.
std::optional<fnd::Value> answerFeedbackApi(const std::string& api, const fnd::Value& data,
                                            const SandboxAccount& account, const std::string& exchangeToken);

// The remarks received so far, oldest first (the latest 100).
std::vector<FeedbackRecord> feedbackRecords();
void clearFeedbackRecords();
// Every sandbox of the process answers feedback with this "ret" entry ("CODE::message") from now on;
// none answers success again. A failed remark is recorded too.
void setFeedbackFailure(std::optional<std::string> ret);

}  // namespace zm::sandbox
