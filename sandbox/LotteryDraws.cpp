/*
 * Computes lottery issues and their draws from the time passed in, with no stored draws. A type
 * selects a schedule, the schedule and the time give the issue on sale, and stepping forward from
 * it yields the issues to buy, stepping back the past draws. Winning numbers come from a generator
 * seeded by type and issue name. Match and single-issue results come from fixtures instead, with
 * their dates shifted to fit the current day. Process-wide switches behind one mutex alter status,
 * draw times and history length; refusals and delays are only stored here for callers to query.
 */
#include "sandbox/LotteryDraws.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TimeZone.h"
#include "sandbox/SandboxDays.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

namespace zm::sandbox {
namespace {

// A fixed offset without daylight saving, which is why a day can be stepped as exactly 24 hours
// throughout.
constexpr double kChinaOffset = 8 * 3600;
constexpr double kDay = 24 * 3600;
constexpr int kHistoryLength = 100;

// All closes of a day have to lie after its midnight and no later than the next one, in rising
// order, because the search for the current issue relies on that. With one issue a day the step
// has no effect.
struct Schedule {
    int perDay;        // issues a day
    int firstClose;    // minutes after midnight when the first issue closes
    int step;          // minutes between closes
    int drawDelay;     // minutes from close to draw
    int pursueCount;   // issues offered after the current one
};

// Type 14 closes first at 10:10 and last at 610 + 83 * 10 = 1440 minutes, which is midnight; type
// 15 closes first at 9:10 and last at 550 + 77 * 10 = 1320 minutes, 22:00. Types not named here
// get one issue a day, closing at 20:00 and drawn 30 minutes later.
Schedule scheduleOf(int type) {
    if (type == 14)
        return {84, 10 * 60 + 10, 10, 2, 10};
    if (type == 15)
        return {78, 9 * 60 + 10, 10, 2, 10};
    if (type == 20 || type == 21 || type == 16 || type == 24)
        return {1, 24 * 60 - 30, 0, 0, 0};  // sports: one sale day, nothing to pursue
    return {1, 20 * 60, 0, 30, 5};
}

// One issue: its day (local midnight, seconds since 1970 as UTC wall time) and its number that day.
struct Issue {
    double day;
    int number;  // 1-based
};

// The day is kept as China wall time, so the offset is taken off at the end to get a real moment.
// Issue 3 of type 14 closes 610 + 2 * 10 = 630 minutes after midnight, at 10:30.
double closeOf(const Schedule& s, const Issue& i) { return i.day + 60.0 * (s.firstClose + (i.number - 1) * s.step) - kChinaOffset; }

// Sales of an issue open when the one before it closes. For a single daily issue that is
// yesterday's close; the first of several issues a day opens at China midnight instead, not at the
// last close of the day before.
double startOf(const Schedule& s, const Issue& i) {
    if (i.number > 1)
        return closeOf(s, {i.day, i.number - 1});
    if (s.perDay == 1)
        return closeOf(s, {i.day - kDay, 1});
    return i.day - kChinaOffset;
}

Issue nextOf(const Schedule& s, Issue i) { return i.number < s.perDay ? Issue{i.day, i.number + 1} : Issue{i.day + kDay, 1}; }

Issue previousOf(const Schedule& s, Issue i) { return i.number > 1 ? Issue{i.day, i.number - 1} : Issue{i.day - kDay, s.perDay}; }

// The issue on sale at that time: the first whose close is still ahead.
Issue currentIssue(const Schedule& s, double now) {
    // The offset is added before rounding down, so the day changes at China midnight and not at
    // UTC midnight.
    Issue i{std::floor((now + kChinaOffset) / kDay) * kDay, 1};
    while (closeOf(s, i) <= now)
        i = nextOf(s, i);
    return i;
}

// Zone and locale are set explicitly, so the text does not depend on the settings of the host.
fnd::DateFormatter chinaFormatter(const char* pattern) {
    fnd::DateFormatter formatter(pattern);
    formatter.setTimeZone(fnd::TimeZone::timeZoneForSecondsFromGMT(static_cast<int>(kChinaOffset)));
    formatter.setLocale(fnd::Locale("en_US_POSIX"));
    return formatter;
}


std::string issueName(int type, const Schedule& s, const Issue& i) {
    // Noon of the issue's day in China, well away from both midnights, so the formatted date is
    // that day's.
    const fnd::Date day(i.day - kChinaOffset + 12 * 3600);
    if (s.perDay == 1)
        return chinaFormatter("yyyyMMdd").stringFromDate(day);
    const std::string date = chinaFormatter("yyyyMMdd").stringFromDate(day);
    // Type 14 pads the number to three digits and other types with several issues a day to two:
    // issue 5 on 2013-05-17 is "20130517005" for type 14 and "2013051705" for type 15.
    return fnd::stringWithFormat(type == 14 ? "%@%03d" : "%@%02d", date, i.number);
}

std::string issueId(int type, const std::string& name) { return std::to_string(type) + name; }

// A small generator seeded by the type and issue, so a draw never changes.
struct Draw {
    std::uint64_t state;
    // Mixes the type in first and then each character of the name, so types that share an issue
    // name start from different states. The unsigned arithmetic wraps by design.
    Draw(int type, const std::string& name) : state(1469598103934665603ull ^ static_cast<std::uint64_t>(type)) {
        for (unsigned char c : name)
            state = (state ^ c) * 1099511628211ull;
    }
    int next(int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Uses the high bits, because the low bits of a generator with a power-of-two modulus
        // repeat after short periods. The bound has to be above 0.
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(bound));
    }
    // Repeated picks are absorbed by the set, which also returns the numbers in ascending order.
    // The count must not exceed high - low + 1, or the loop would never end.
    std::vector<int> distinct(int count, int low, int high) {
        std::set<int> picked;
        while (static_cast<int>(picked.size()) < count)
            picked.insert(low + next(high - low + 1));
        return {picked.begin(), picked.end()};
    }
};

std::string joined(const std::vector<int>& numbers, const char* format, const char* separator) {
    std::vector<std::string> parts;
    for (int n : numbers)
        parts.push_back(fnd::stringWithFormat(format, n));
    return fnd::componentsJoinedByString(parts, separator);
}

// The part after "|" is picked separately from the part before it, so for type 7 it can repeat one
// of the first seven numbers. Types 16 and 24 carry the draw time in place of numbers, and a type
// without a case gets an empty text.
std::string luckyNumber(int type, const std::string& name, double drawTime) {
    Draw d(type, name);
    switch (type) {
        case 1: return joined(d.distinct(6, 1, 33), "%02d", "") + "|" + joined(d.distinct(1, 1, 16), "%02d", "");
        case 8: return joined(d.distinct(5, 1, 35), "%02d", "") + "|" + joined(d.distinct(2, 1, 12), "%02d", "");
        case 7: return joined(d.distinct(7, 1, 30), "%02d", "") + "|" + joined(d.distinct(1, 1, 30), "%02d", "");
        case 2:
        case 6: return fnd::stringWithFormat("%d%d%d", d.next(10), d.next(10), d.next(10));
        case 18: return fnd::stringWithFormat("%d%d%d%d%d", d.next(10), d.next(10), d.next(10), d.next(10), d.next(10));
        case 13: return fnd::stringWithFormat("%d,%d,%d,%d,%d,%d,%d", d.next(10), d.next(10), d.next(10), d.next(10),
                                              d.next(10), d.next(10), d.next(10));
        case 15: return joined(d.distinct(5, 1, 11), "%02d", ",");
        case 14:
        case 17:
        case 19: return fnd::stringWithFormat("%d,%d,%d,%d,%d", d.next(10), d.next(10), d.next(10), d.next(10), d.next(10));
        case 11: {
            std::vector<std::string> results;
            for (int i = 0; i < 14; ++i)
                results.push_back(std::to_string(std::array<int, 3>{3, 1, 0}[static_cast<std::size_t>(d.next(3))]));
            return fnd::componentsJoinedByString(results, ",");
        }
        case 22: return joined(d.distinct(5, 1, 15), "%02d", "");
        case 16:
        case 24: return lotteryTimeText(drawTime);
        default: return "";
    }
}

// Keeps the order and any duplicates of the request, and drops values outside 1 to 99.
std::vector<int> typesOf(const std::string& text) {
    std::vector<int> types;
    for (const std::string& part : fnd::componentsSeparatedByString(text, ":")) {
        const auto type = fnd::Value(part).intValue();
        if (type > 0 && type < 100)
            types.push_back(static_cast<int>(type));
    }
    return types;
}

fnd::Value drawOf(int type, const Schedule& s, const Issue& i) {
    const std::string name = issueName(type, s, i);
    const double drawTime = closeOf(s, i) + 60.0 * s.drawDelay;
    return fnd::Value::dictionary({{"lottery_type", type},
                                   {"issue", name},
                                   {"issue_id", issueId(type, name)},
                                   {"award_time", lotteryTimeText(drawTime)},
                                   {"lucky_number", luckyNumber(type, name, drawTime)}});
}

// The mutex guards all the other fields. It is not recursive, so code that holds it must not call
// a helper that locks it again, such as scenarioOf or historyLengthOf.
struct Scenarios {
    std::mutex mutex;
    std::map<int, LotteryIssueScenario> byType;
    bool refused = false;
    double delay = 0;
    std::map<int, int> historyLength;
    std::map<int, std::string> newestDrawTime;
    std::set<std::string> refusedPaths;
    std::map<std::string, double> delays;
};

Scenarios& scenarios() {
    static auto* shared = new Scenarios;  // read from server threads until the process ends
    return *shared;
}

LotteryIssueScenario scenarioOf(int type) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    const auto found = s.byType.find(type);
    return found == s.byType.end() ? LotteryIssueScenario::Normal : found->second;
}

// The issue's status word and draw time under the type's scenario.
void applyScenario(int type, fnd::Value& entry, double now) {
    switch (scenarioOf(type)) {
        case LotteryIssueScenario::Closed: entry.set("issue_status", "issue_overdue"); break;
        case LotteryIssueScenario::Suspended: entry.set("issue_status", "stop_sale"); break;
        case LotteryIssueScenario::Failed: entry.set("issue_status", "get_issue_fail"); break;
        case LotteryIssueScenario::DrawsToday:
        case LotteryIssueScenario::DrawsTomorrow: {
            const double day = scenarioOf(type) == LotteryIssueScenario::DrawsToday ? 0 : kDay;
            // This formatter is given no China zone, unlike the others here: the scenario's today
            // and tomorrow are meant in the process's own zone.
            entry.set("openAwardTime", fnd::DateFormatter("yyyy-MM-dd").stringFromDate(fnd::Date(now + day)) + " 23:30:00");
            break;
        }
        case LotteryIssueScenario::Normal: break;
    }
}

int historyLengthOf(int type) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    const auto found = s.historyLength.find(type);
    return found == s.historyLength.end() ? kHistoryLength : found->second;
}

// The draw that many places back from the newest, at the fixed time of the newest draw when one is set.
fnd::Value pastDraw(int type, const Schedule& schedule, const Issue& issue, int age) {
    fnd::Value draw = drawOf(type, schedule, issue);
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    if (const auto fixed = s.newestDrawTime.find(type); age == 0 && fixed != s.newestDrawTime.end())
        draw.set("award_time", fixed->second);
    return draw;
}

}  // namespace

std::string lotteryTimeText(double secondsSince1970) {
    return chinaFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date(secondsSince1970));
}

void setLotteryIssueScenario(int lotteryType, LotteryIssueScenario scenario) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    s.byType[lotteryType] = scenario;
}

void setLotteryIssuesRefused(bool refused) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    s.refused = refused;
}

bool lotteryIssuesRefused() {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    return s.refused;
}

void setLotteryIssuesDelay(double seconds) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    s.delay = seconds;
}

double lotteryIssuesDelay() {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    return s.delay;
}

void setLotteryHistoryLength(int lotteryType, int draws) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    // A negative length is stored as 0, which means no past draws.
    s.historyLength[lotteryType] = std::max(0, draws);
}

void setLotteryNewestDrawTime(int lotteryType, const std::string& time) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    s.newestDrawTime[lotteryType] = time;
}

void setLotteryRequestRefused(const std::string& path, bool refused) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    // Only refused paths are kept in the set, so allowing a path that was never refused changes
    // nothing.
    if (refused)
        s.refusedPaths.insert(path);
    else
        s.refusedPaths.erase(path);
}

bool lotteryRequestRefused(const std::string& path) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    return s.refusedPaths.count(path) > 0;
}

void setLotteryRequestDelay(const std::string& path, double seconds) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    s.delays[path] = seconds;
}

double lotteryRequestDelay(const std::string& path) {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    const auto found = s.delays.find(path);
    return found == s.delays.end() ? 0 : found->second;
}

// Clears all switches under one lock. A new field in Scenarios has to be cleared here too, or it
// would leak from one use of the process-wide state into the next.
void resetLotteryIssueScenarios() {
    auto& s = scenarios();
    std::lock_guard lock(s.mutex);
    s.byType.clear();
    s.refused = false;
    s.delay = 0;
    s.historyLength.clear();
    s.newestDrawTime.clear();
    s.refusedPaths.clear();
    s.delays.clear();
}

fnd::Value issuesAnswer(const std::string& lotteryTypes, double now) {
    fnd::Array lotteries;
    for (int type : typesOf(lotteryTypes)) {
        const Schedule s = scheduleOf(type);
        Issue issue = currentIssue(s, now);
        fnd::Array issues;
        // Index 0 is the issue on sale and the rest are the ones after it: 11 entries for type 14,
        // 6 for a daily type such as 1, and just one for the sports types. Only the first carries
        // times and scenario effects.
        for (int index = 0; index <= s.pursueCount; ++index, issue = nextOf(s, issue)) {
            const std::string name = issueName(type, s, issue);
            fnd::Value entry = fnd::Value::dictionary({{"index", index},
                                                        {"issue", name},
                                                        {"issue_id", issueId(type, name)},
                                                        {"issue_status", "state_normal"}});
            if (index == 0) {
                entry.set("last_buy_time", lotteryTimeText(closeOf(s, issue)));
                entry.set("startTime", lotteryTimeText(startOf(s, issue)));
                entry.set("openAwardTime", lotteryTimeText(closeOf(s, issue) + 60.0 * s.drawDelay));
                entry.set("totalaward", type == 1 || type == 8 ? "123456789" : "");
                entry.set("isSupportUnited", type == 1 || type == 2 || type == 8 ? 1 : 0);
                applyScenario(type, entry, now);
            }
            issues.push_back(std::move(entry));
        }
        lotteries.push_back(fnd::Value::dictionary(
            {{"lottery_type", type}, {"lottery_desc", s.perDay > 1 ? "10分钟一期，天天开奖" : "每天开奖"}, {"issues", issues}}));
    }
    return fnd::Value::dictionary({{"server_time", lotteryTimeText(now)}, {"lotteries", lotteries}});
}

fnd::Value awardsAnswer(const std::string& lotteryTypes, double now) {
    fnd::Array lotteries;
    for (int type : typesOf(lotteryTypes)) {
        if (historyLengthOf(type) == 0)
            continue;
        const Schedule s = scheduleOf(type);
        // The issue before the one on sale counts as the newest draw, from the moment it closes.
        // Age 0 lets a fixed newest draw time apply.
        lotteries.push_back(pastDraw(type, s, previousOf(s, currentIssue(s, now)), 0));
    }
    return fnd::Value::dictionary({{"lotteries", lotteries}});
}

fnd::Value matchAwardsAnswer(const fnd::Value& fixture, const std::string& day, double now) {
    static const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    const std::string today = chinaFormatter("yyyyMMdd").stringFromDate(fnd::Date(now));
    const auto asked = chinaFormatter("yyyyMMdd").dateFromString(day.empty() ? today : day);
    // Stays empty for a day that cannot be parsed or is still to come. Comparing the texts is
    // enough for the latter, because yyyyMMdd sorts in date order.
    fnd::Array days;
    // No results yet for a day after today.
    if (!asked || (!day.empty() && day > today))
        return fnd::Value::dictionary({{"matchInfoList", days}});
    const fnd::Calendar calendar(fnd::TimeZone::timeZoneForSecondsFromGMT(static_cast<int>(kChinaOffset)));
    for (const fnd::Value& entry : fixture[day.empty() || day == today ? "today" : "other"].arrayValue()) {
        // Counts back from noon of the asked day, so the result falls in the middle of the wanted
        // China day.
        const fnd::Date date(asked->timeIntervalSince1970() + 12 * 3600 - kDay * static_cast<double>(entry["daysBefore"].intValue()));
        const int weekday = calendar.components(date).weekday;  // 1 Sunday
        // The calendar counts from Sunday as 1, the match number from Monday as 1 to Sunday as 7.
        // Friday 2013-05-17 has weekday 6 and gives the head "201305175"; match 3 then becomes
        // "201305175003".
        const std::string head = chinaFormatter("yyyyMMdd").stringFromDate(date) + std::to_string(weekday == 1 ? 7 : weekday - 1);
        fnd::Array matches;
        for (fnd::Value match : entry["matchList"].arrayValue()) {
            match.set("matchOrder", head + fnd::stringWithFormat("%03d", static_cast<int>(match["matchOrder"].intValue())));
            matches.push_back(std::move(match));
        }
        days.push_back(fnd::Value::dictionary(
            {{"matchsTimes", chinaFormatter("yyyy-MM-dd").stringFromDate(date) + " " + kWeekdays[weekday - 1]},
             {"matchList", matches}}));
    }
    return fnd::Value::dictionary({{"matchInfoList", days}});
}

fnd::Value issueAwardsAnswer(const fnd::Value& fixture, const std::string& issueId, double now) {
    const auto written = dayOfText(fixture["day"].stringValue());
    // A fixture whose day cannot be read is served with its dates unmoved.
    const std::chrono::days by = written ? chinaDay(now) - *written : std::chrono::days(0);
    // A sale day is written either way ("2013-05-17" or "20130517") and keeps its way.
    const auto moved = [by](const fnd::Value& text) {
        const std::string written = text.stringValue();
        if (const auto compact = written.size() == 8 ? dayOfText(written, true) : std::nullopt)
            return fnd::Value(dayText(*compact + by, true));
        return fnd::Value(movedDateText(written, by));
    };
    fnd::Array issues;
    fnd::Value matches = fnd::Value(fnd::Array());
    for (const fnd::Value& issue : fixture["issues"].arrayValue()) {
        fnd::Value listed = issue;
        listed.remove("matchInfoList");
        for (const char* key : {"startTime", "endTime"})
            if (listed[key].isString())
                listed.set(key, moved(listed[key]));
        // With no id asked, the still empty result list marks the first issue. The id is compared
        // both as text and as a number, so a fixture may write it either way. An id that matches
        // nothing leaves the match list empty.
        if ((issueId.empty() && issues.empty()) || listed["issue_id"].stringValue() == issueId ||
            std::to_string(listed["issue_id"].intValue()) == issueId) {
            fnd::Array days;
            // Read from the untouched issue, because the listed copy has already lost its matches.
            for (fnd::Value day : issue["matchInfoList"].arrayValue()) {
                day.set("matchsTimes", moved(day["matchsTimes"]));
                days.push_back(std::move(day));
            }
            matches = fnd::Value(std::move(days));
        }
        issues.push_back(std::move(listed));
    }
    return fnd::Value::dictionary({{"dc_award_issues", issues}, {"matchInfoList", matches}});
}

fnd::Value multiAwardsAnswer(int lotteryType, int page, int rowsPerPage, double now) {
    const Schedule s = scheduleOf(lotteryType);
    const int length = historyLengthOf(lotteryType);
    // Pages count from 1, and a page below that is treated as the first. Page 3 with 20 rows
    // covers draws 40 to 59, where 0 is the newest.
    const int first = std::max(0, (page - 1) * rowsPerPage);
    // Past the end of the history this is not above the first index, so the page is empty while
    // "total_rows" still gives the full length.
    const int last = std::min(length, first + std::max(0, rowsPerPage));
    Issue issue = previousOf(s, currentIssue(s, now));
    // Issues are reached only by stepping, so the draws of earlier pages are walked over one by
    // one.
    for (int i = 0; i < first; ++i)
        issue = previousOf(s, issue);
    fnd::Array awards;
    for (int i = first; i < last; ++i, issue = previousOf(s, issue))
        awards.push_back(pastDraw(lotteryType, s, issue, i));
    return fnd::Value::dictionary({{"lottery_type", lotteryType}, {"total_rows", length}, {"awards", awards}});
}

}  // namespace zm::sandbox
