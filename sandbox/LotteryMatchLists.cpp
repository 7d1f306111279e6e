/*
 * Computes match-list answers from a fixture and holds the switches that alter them. An answer is
 * a copy of the fixture whose days and matches are rebuilt: dates shifted, left-out matches
 * dropped, the asked odds put under "multiSp". The switches are one process-wide set behind a
 * mutex, so a setter affects the answers computed after it. Delays are only stored and handed back
 * here; the waiting is left to the caller.
 */
#include "sandbox/LotteryMatchLists.h"

#include "sandbox/SandboxDays.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace zm::sandbox {
namespace {

struct Switches {
    std::mutex mutex;
    std::vector<std::string> leftOut;
    bool empty = false;
    // Keyed by the play type exactly as given, so "" and "200" are separate entries here although
    // both select the same odds.
    std::map<std::string, double> delays;
};

Switches& switches() {
    static Switches s;
    return s;
}

fnd::Value movedMatch(fnd::Value match, std::chrono::days by) {
    for (const char* key : {"buyTime", "startTime"})
        if (match[key].isString())
            match.set(key, movedDateText(match[key].stringValue(), by));
    // An issue id that does not read as a day keeps its value.
    if (const auto issue = dayOfText(std::to_string(match["issueId"].intValue()), true))
        match.set("issueId", fnd::Value(std::stoll(dayText(*issue + by, true))));
    return match;
}

}  // namespace

fnd::Value matchListAnswer(const fnd::Value& fixture, const std::string& playType, double now) {
    std::vector<std::string> leftOut;
    bool empty = false;
    {
        // Copied under the lock, so the answer is built without holding it.
        auto& s = switches();
        std::lock_guard lock(s.mutex);
        leftOut = s.leftOut;
        empty = s.empty;
    }
    fnd::Value answer = fixture;
    fnd::Array days;
    // "" and "200" both give "multiSp", while "201" gives "multiSp201".
    const std::string oddsKey = "multiSp" + (playType.empty() || playType == "200" ? std::string() : playType);
    const fnd::Array& listed = fixture["matchInfoList"].arrayValue();
    const auto first = listed.empty() ? std::nullopt : dayOfText(listed.front()["matchsTimes"].stringValue());
    // With a first day of 5 June and today 8 June the shift is 3 days, so a day listed as 6 June
    // becomes 9 June. An empty list or an unreadable first date shifts nothing.
    const std::chrono::days by = first ? chinaDay(now) - *first : std::chrono::days(0);
    for (const fnd::Value& day : empty ? fnd::Array() : listed) {
        fnd::Value kept = day;
        kept.set("matchsTimes", movedDateText(day["matchsTimes"].stringValue(), by));
        fnd::Array matches;
        for (const fnd::Value& match : day["matchList"].arrayValue()) {
            const std::string id = match["matchId"].stringValue();
            if (std::find(leftOut.begin(), leftOut.end(), id) != leftOut.end())
                continue;
            fnd::Value sold = movedMatch(match, by);
            // A match without odds under that key keeps its own "multiSp".
            if (const fnd::Value& odds = match[oddsKey]; !odds.isNull())
                sold.set("multiSp", odds);
            matches.push_back(std::move(sold));
        }
        // A day whose matches were all left out stays in the answer with an empty list.
        kept.set("matchList", fnd::Value(std::move(matches)));
        days.push_back(std::move(kept));
    }
    answer.set("matchInfoList", fnd::Value(std::move(days)));
    return answer;
}

void setMatchListLeftOut(std::vector<std::string> matchIds) {
    auto& s = switches();
    std::lock_guard lock(s.mutex);
    s.leftOut = std::move(matchIds);
}

void setMatchListEmpty(bool empty) {
    auto& s = switches();
    std::lock_guard lock(s.mutex);
    s.empty = empty;
}

void setMatchListDelay(const std::string& playType, double seconds) {
    auto& s = switches();
    std::lock_guard lock(s.mutex);
    s.delays[playType] = seconds;
}

double matchListDelay(const std::string& playType) {
    auto& s = switches();
    std::lock_guard lock(s.mutex);
    const auto found = s.delays.find(playType);
    return found == s.delays.end() ? 0 : found->second;
}

void resetMatchListSwitches() {
    auto& s = switches();
    std::lock_guard lock(s.mutex);
    s.leftOut.clear();
    s.empty = false;
    s.delays.clear();
}

}  // namespace zm::sandbox
