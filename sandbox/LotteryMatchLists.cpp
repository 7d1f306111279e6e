#include "sandbox/LotteryMatchLists.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

namespace zm::sandbox {
namespace {

struct Switches {
    std::mutex mutex;
    std::vector<std::string> leftOut;
    bool empty = false;
    std::map<std::string, double> delays;
};

Switches& switches() {
    static Switches s;
    return s;
}

constexpr double kMatchListChinaOffset = 8 * 3600;

// The day of a text that starts "yyyy-MM-dd" (or "yyyyMMdd" when `compact`), as days since 1970.
std::optional<std::chrono::sys_days> matchListDayOf(const std::string& text, bool compact = false) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (std::sscanf(text.c_str(), compact ? "%4d%2u%2u" : "%4d-%2u-%2u", &y, &m, &d) != 3)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date);
}

std::string matchListDayText(std::chrono::sys_days day, bool compact = false) {
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, compact ? "%04d%02u%02u" : "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The text with its leading date moved by `by` days; a list day's "星期X" follows its date.
std::string matchListMovedText(const std::string& text, std::chrono::days by) {
    static const char* kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    const auto day = matchListDayOf(text);
    if (!day)
        return text;
    const auto moved = *day + by;
    std::string rest = text.substr(10);
    if (rest.find("星期") != std::string::npos)
        rest = std::string(" ") + kWeekdays[std::chrono::weekday(moved).c_encoding()];
    return matchListDayText(moved) + rest;
}

fnd::Value movedMatch(fnd::Value match, std::chrono::days by) {
    for (const char* key : {"buyTime", "startTime"})
        if (match[key].isString())
            match.set(key, matchListMovedText(match[key].stringValue(), by));
    if (const auto issue = matchListDayOf(std::to_string(match["issueId"].intValue()), true))
        match.set("issueId", fnd::Value(std::stoll(matchListDayText(*issue + by, true))));
    return match;
}

}  // namespace

fnd::Value matchListAnswer(const fnd::Value& fixture, const std::string& playType, double now) {
    std::vector<std::string> leftOut;
    bool empty = false;
    {
        auto& s = switches();
        std::lock_guard lock(s.mutex);
        leftOut = s.leftOut;
        empty = s.empty;
    }
    fnd::Value answer = fixture;
    fnd::Array days;
    const std::string oddsKey = "multiSp" + (playType.empty() || playType == "200" ? std::string() : playType);
    const fnd::Array& listed = fixture["matchInfoList"].arrayValue();
    const auto first = listed.empty() ? std::nullopt : matchListDayOf(listed.front()["matchsTimes"].stringValue());
    const std::chrono::sys_days today{std::chrono::days(static_cast<int>(std::floor((now + kMatchListChinaOffset) / 86400)))};
    const std::chrono::days by = first ? today - *first : std::chrono::days(0);
    for (const fnd::Value& day : empty ? fnd::Array() : listed) {
        fnd::Value kept = day;
        kept.set("matchsTimes", matchListMovedText(day["matchsTimes"].stringValue(), by));
        fnd::Array matches;
        for (const fnd::Value& match : day["matchList"].arrayValue()) {
            const std::string id = match["matchId"].stringValue();
            if (std::find(leftOut.begin(), leftOut.end(), id) != leftOut.end())
                continue;
            fnd::Value sold = movedMatch(match, by);
            if (const fnd::Value& odds = match[oddsKey]; !odds.isNull())
                sold.set("multiSp", odds);
            matches.push_back(std::move(sold));
        }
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
