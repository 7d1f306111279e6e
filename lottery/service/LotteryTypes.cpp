/*
 * Holds the names and logos of the lottery types, works out an issue's state and display texts,
 * and builds issues and draws from service answers. The parser methods at the end check the
 * envelope, then fill IssueInfo objects or construct AwardInfo objects, whose constructor cuts the
 * winning-number text apart by lottery type. issuesPareser stores the server's clock offset in
 * each IssueInfo, and isValid later relies on it together with the status and the buying times.
 */
#include "lottery/service/LotteryTypes.h"

#include "lottery/service/AnswerReading.h"
#include "lottery/service/LotteryParser.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/StringFormat.h"

#include <array>
#include <cctype>
#include <utility>

namespace zm::lottery {

using namespace reading;

namespace {

struct TypeEntry {
    const char* name;
    const char* logo;
};

constexpr const char* kOtherLogo = "lottery_logo_gengduo";

// Codes 1 to 24.
constexpr std::array<TypeEntry, 24> kTypes{{
    {"双色球", "lottery_logo_ssq"},
    {"福彩3D", "lottery_logo_3d"},
    {"时时乐", kOtherLogo},
    {"时时彩星级玩法", kOtherLogo},
    {"时时彩大小单双玩法", kOtherLogo},
    {"排列三", "lottery_logo_pl3"},
    {"七乐彩", "lottery_logo_7lc"},
    {"大乐透", "lottery_logo_dlt"},
    {"快乐扑克", kOtherLogo},
    {"", kOtherLogo},
    {"胜负十四场", "lottery_logo_14jc"},
    {"任9", "lottery_logo_9jc"},
    {"七星彩", "lottery_logo_qxc"},
    {"新时时彩", "lottery_logo_ssc"},
    {"11运夺金", "lottery_logo_syydj"},
    {"足球单场", "lottery_logo_dc"},
    {"老时时彩", "lottery_logo_ssc"},
    {"排列五", "lottery_logo_pl5"},
    {"快乐8", "lottery_logo_kl8"},
    {"竞彩篮球", "lottery_logo_jclq"},
    {"竞彩足球", "lottery_logo_jczq"},
    {"15选5", "lottery_logo_15x5"},
    {"", kOtherLogo},
    {"胜负过关", "lottery_logo_dc"},
}};

// Codes start at 1 and the array at 0, so code 21 reads kTypes[20], "竞彩足球". Codes outside 1 to 24
// give null, which both callers replace with a fallback. The rows must keep their order.
const TypeEntry* typeEntry(int lotteryType) {
    if (lotteryType < 1 || lotteryType > static_cast<int>(kTypes.size()))
        return nullptr;
    return &kTypes[static_cast<std::size_t>(lotteryType - 1)];
}

constexpr std::array<std::pair<std::string_view, int>, 7> kStatusWords{{
    {"state_normal", kIssueNormal},
    {"issue_overdue", kIssueOverdue},
    {"stop_sale", kIssueStopSale},
    {"issue_stop_sale", kIssueIssueStopSale},
    {"no_issue", kIssueNoIssue},
    {"get_issue_fail", kIssueGetFailed},
    {"system_error", kIssueSystemError},
}};

// Characters of an ASCII winning-number text, read by position.
std::optional<int> twoDigits(const std::string& text, std::size_t at) {
    if (at + 2 > text.size())
        return std::nullopt;
    return fnd::Value(text.substr(at, 2)).intValue();
}

std::optional<int> oneCharacter(const std::string& text, std::size_t at) {
    if (at >= text.size())
        return std::nullopt;
    // A '*' becomes -1, which no single digit can give, so a caller can tell it from a drawn 0.
    if (text[at] == '*')
        return -1;
    return fnd::Value(text.substr(at, 1)).intValue();
}

// Numbers at the given positions; none when the text is too short for any of them.
template <class Read>
std::optional<std::vector<int>> numbersAt(const std::string& text, std::size_t first, std::size_t count,
                                          std::size_t step, Read read) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        // Characters between the positions are not looked at: with step 2 and oneCharacter,
        // "1,2,3" gives 1, 2, 3 whatever the separator is.
        auto number = read(text, first + i * step);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

// Fills from the right, which restores leading zeros lost in the number: 12 with count 3 gives 0,
// 1, 2. Digits beyond count are dropped from the left, so 1234 gives 2, 3, 4.
std::vector<int> digitsOf(std::int64_t n, int count) {
    std::vector<int> digits(static_cast<std::size_t>(count));
    for (int i = count - 1; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = static_cast<int>(n % 10);
        n /= 10;
    }
    return digits;
}

std::vector<int> commaNumbers(const std::string& text) {
    std::vector<int> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        numbers.push_back(static_cast<int>(fnd::Value(text.substr(start, comma - start)).intValue()));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return numbers;
}

Ref<AwardInfo> awardFromEntry(const fnd::Value& entry, int lotteryType) {
    return std::make_shared<AwardInfo>(lotteryType, textOf(entry, "issue"), textOf(entry, "issue_id"),
                                       timeTextOf(entry, "award_time"), textOf(entry, "lucky_number"));
}

}  // namespace

std::string LotteryGlobalMethod::LotteryNameByType(int lotteryType) {
    const TypeEntry* entry = typeEntry(lotteryType);
    return entry ? entry->name : "";
}

// Order types count from 0, unlike lottery types, so 3 is "追号".
std::optional<std::string> LotteryGlobalMethod::OrderTypeNameByType(int orderType) {
    static constexpr std::array<const char*, 5> kNames{"代购", "发起合买", "参加合买", "追号", "定制跟单"};
    if (orderType < 0 || orderType >= static_cast<int>(kNames.size()))
        return std::nullopt;
    return kNames[static_cast<std::size_t>(orderType)];
}

std::string LotteryGlobalMethod::LotteryLogoByType(int lotteryType) {
    const TypeEntry* entry = typeEntry(lotteryType);
    return entry ? entry->logo : kOtherLogo;
}

// An empty word counts as a system error, whereas a word missing from the table gives none, which
// lets the setters keep the status they had.
std::optional<int> issueStatusFromWord(const std::string& word) {
    if (word.empty())
        return kIssueSystemError;
    for (const auto& [known, status] : kStatusWords) {
        if (known == word)
            return status;
    }
    return std::nullopt;
}

void PursueIssueInfo::setStatusByString(const std::string& word) { status = issueStatusFromWord(word).value_or(status); }

void IssueInfo::setStatusByString(const std::string& word) { status = issueStatusFromWord(word).value_or(status); }

// Seconds the server is ahead of the device, negative when it is behind, with the fraction cut
// off: server 1000 and device 940 give 60. An unreadable time gives 0, so the device clock then
// counts as it is.
void IssueInfo::setMistimingFromServerTime(const std::string& time) {
    const auto server = serviceDate(time);
    m_mistiming = server ? static_cast<int>(server->timeIntervalSince1970() - fnd::now()) : 0;
}

// Open for buying only strictly between the start and the last buying time, on the server's clock.
// An unreadable last buying time closes the issue, but an unreadable start time does not.
bool IssueInfo::isValid() const {
    if (status != kIssueNormal)
        return false;
    const auto lastBuy = serviceDate(lastBuyTime);
    if (!lastBuy)
        return false;
    const double now = fnd::now() + m_mistiming;
    if (!(lastBuy->timeIntervalSince1970() > now))
        return false;
    const auto start = serviceDate(startTime);
    return !start || now > start->timeIntervalSince1970();
}

// The tag selects the text: 1 the issue or its status, 2 the buying deadline or selling hours, 3
// the prize pool, 4 whether the draw is today.
std::string IssueInfo::GetIssueInfo(int type, int tag) const {
    const bool sportsDaily = type == 20 || type == 21;
    switch (tag) {
        case 1:
            switch (status) {
                case kIssueNormal: return sportsDaily ? "" : fnd::stringWithFormat("第%@期", issueName);
                case kIssueOverdue: return "本期代购已截止";
                case kIssueStopSale:
                case kIssueIssueStopSale: return "抱歉，该彩种暂停销售";
                case kIssueNoIssue: return "暂无在售彩期";
                default: return "获取彩期失败";
            }
        case 2: {
            if (status != kIssueNormal)
                return "";
            // In the form yyyy-MM-dd HH:mm:ss the cut removes the year and its dash. A text
            // shorter than 6 would be cut to nothing or make substr throw, so it is returned
            // whole, without the label.
            if (type == 14)
                return lastBuyTime.size() < 6 ? lastBuyTime : "投注截止：" + lastBuyTime.substr(5);
            if (sportsDaily) {
                const int weekday = fnd::Calendar().components(fnd::Date::now()).weekday;
                const bool weekend = weekday == 1 || weekday == 7;
                return weekend ? "开售:09:00 停售:00:30" : "开售:09:00 停售:23:30";
            }
            return "投注截止：" + lastBuyTime.substr(0, std::min<std::size_t>(16, lastBuyTime.size()));
        }
        case 3:
            return status == kIssueNormal && !totalAward.empty() ? fnd::stringWithFormat("奖池滚存：%@元", totalAward)
                                                                 : "";
        case 4: {
            static constexpr std::array<int, 7> kNoDrawToday{14, 15, 16, 17, 20, 21, 24};
            // An unreadable draw time below gives the same answer, so "NO" does not mean that
            // another draw day is known.
            if (status != kIssueNormal || std::find(kNoDrawToday.begin(), kNoDrawToday.end(), type) != kNoDrawToday.end())
                return "NO";
            const auto draw = serviceDate(openAwardTime);
            if (!draw)
                return "NO";
            const fnd::Calendar calendar;
            const auto a = calendar.components(*draw);
            const auto b = calendar.components(fnd::Date::now());
            return a.day == b.day && a.month == b.month ? "YES" : "NO";
        }
        default: return "";
    }
}

// Where a case reads fixed positions, a text too short for them leaves the number arrays unset
// while issue and time are kept, so callers must check the arrays before use.
AwardInfo::AwardInfo(int type, std::string name, std::string id, std::string time, const std::string& luckyNum)
    : lotteryType(type), issueName(std::move(name)), issueId(std::move(id)), awardTime(std::move(time)) {
    const std::string& t = luckyNum;
    switch (type) {
        case 1: {
            auto red = numbersAt(t, 0, 6, 2, twoDigits);
            // Six pairs fill positions 0 to 11, position 12 is skipped and the blue number starts
            // at 13: "010203040506+07" gives 1 to 6 and 7. Both arrays are set together or not at
            // all.
            if (red && t.size() > 13) {
                redBallNumberArray = red;
                blueBallNumberArray = std::vector<int>{static_cast<int>(fnd::Value(t.substr(13)).intValue())};
            }
            break;
        }
        case 8:
            // Five pairs at 0 to 9, one skipped character and two pairs at 11 and 13 make 15
            // characters, so past this test both reads succeed.
            if (t.size() > 14) {
                redBallNumberArray = numbersAt(t, 0, 5, 2, twoDigits);
                blueBallNumberArray = numbersAt(t, 11, 2, 2, twoDigits);
            }
            break;
        case 2:
        case 6:
            if (!t.empty())
                redBallNumberArray = digitsOf(fnd::Value(t).intValue(), 3);
            break;
        case 18:
            if (!t.empty())
                redBallNumberArray = digitsOf(fnd::Value(t).intValue(), 5);
            break;
        case 7: {
            auto red = numbersAt(t, 0, 7, 2, twoDigits);
            // The blue number is taken from the end of the text, so a separator after the seven
            // pairs may have any length.
            if (red && t.size() >= 2) {
                redBallNumberArray = red;
                blueBallNumberArray = std::vector<int>{static_cast<int>(fnd::Value(t.substr(t.size() - 2)).intValue())};
            }
            break;
        }
        case 13:
        case 15:
            if (!t.empty())
                redBallNumberArray = commaNumbers(t);
            break;
        case 14:
        case 17:
        // Five characters at 0, 2, 4, 6 and 8 need a text of at least 9; type 11 reads fourteen
        // the same way and needs 27.
        case 19: redBallNumberArray = numbersAt(t, 0, 5, 2, oneCharacter); break;
        case 11: redBallNumberArray = numbersAt(t, 0, 14, 2, oneCharacter); break;
        case 22:
            if (t.size() >= 2)
                redBallNumberArray = numbersAt(t, 0, t.size() / 2, 2, twoDigits);
            break;
        case 16:
        case 24: totalAward = luckyNum; break;
        default: break;
    }
}

// The copied list is separate, so addArray on the copy leaves the original's list as it was, but
// both lists share the same AwardInfo objects. A null argument gives an empty page, not null.
Ref<MultiAwardInfo> MultiAwardInfo::initWithObject(const Ref<MultiAwardInfo>& other) {
    auto copy = std::make_shared<MultiAwardInfo>();
    if (other) {
        copy->lotteryType = other->lotteryType;
        copy->totalRows = other->totalRows;
        copy->awards = other->awards;
    }
    return copy;
}

// Appends without looking for duplicates and leaves totalRows alone. The argument must not be this
// page's own awards, because inserting a vector's own range into itself is undefined.
void MultiAwardInfo::addArray(const std::vector<Ref<AwardInfo>>& more) {
    awards.insert(awards.end(), more.begin(), more.end());
}

LotteryResult<Ref<Issues>> LotteryParser::issuesPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    const fnd::Value& payload = *results;

    auto issues = std::make_shared<Issues>();
    issues->serverTime = timeTextOf(payload, "server_time");
    // The object is returned even without lotteries, so the caller still gets serverTime;
    // issueList then stays unset, as it does when no lottery has an issues array.
    if (!payload["lotteries"].isArray())
        return issues;

    std::vector<Ref<IssueInfo>> list;
    for (const fnd::Value& lottery : arrayOf(payload, "lotteries")) {
        if (!lottery["issues"].isArray())
            continue;
        const fnd::Array& entries = arrayOf(lottery, "issues");
        auto info = std::make_shared<IssueInfo>();
        info->serverTime = issues->serverTime;
        info->setMistimingFromServerTime(issues->serverTime);
        info->lotteryType = intOf(lottery, "lottery_type");
        info->lotteryDes = textOf(lottery, "lottery_desc");
        std::optional<std::vector<Ref<PursueIssueInfo>>> pursue;
        // With fewer than two entries the pursue list stays unset; with two or more it exists,
        // even if it ends up empty.
        if (entries.size() >= 2)
            pursue.emplace();
        for (const fnd::Value& entry : entries) {
            // Index 0 fills the IssueInfo itself wherever it stands in the array; other indexes go
            // to the pursue list in the answer's order, unsorted, or are dropped when there is no
            // list.
            const int index = intOf(entry, "index");
            if (index == 0) {
                info->issueName = textOf(entry, "issue");
                info->issueID = textOf(entry, "issue_id");
                info->lastBuyTime = timeTextOf(entry, "last_buy_time");
                info->openAwardTime = timeTextOf(entry, "openAwardTime");
                info->startTime = timeTextOf(entry, "startTime");
                info->totalAward = textOf(entry, "totalaward");
                info->setStatusByString(textOf(entry, "issue_status"));
                info->isSupportCooperate = intOf(entry, "isSupportUnited") != 0;
            } else if (pursue) {
                auto later = std::make_shared<PursueIssueInfo>();
                later->index = index;
                later->issueName = textOf(entry, "issue");
                later->issueID = textOf(entry, "issue_id");
                later->setStatusByString(textOf(entry, "issue_status"));
                pursue->push_back(std::move(later));
            }
        }
        info->pursueIssueList = std::move(pursue);
        list.push_back(std::move(info));
    }
    if (!list.empty())
        issues->issueList = std::move(list);
    return issues;
}

LotteryResult<std::optional<AwardList>> LotteryParser::awardsPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    const fnd::Array& lotteries = arrayOf(*results, "lotteries");
    // An answer without draws is a success holding none, so callers must test the optional as well
    // as ok().
    if (lotteries.empty())
        return std::optional<AwardList>();
    AwardList awards;
    for (const fnd::Value& entry : lotteries)
        awards.push_back(awardFromEntry(entry, intOf(entry, "lottery_type")));
    return std::optional<AwardList>(std::move(awards));
}

LotteryResult<Ref<MultiAwardInfo>> LotteryParser::multiAwardsPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    const fnd::Array& entries = arrayOf(*results, "awards");
    if (entries.empty())
        return Ref<MultiAwardInfo>();
    auto page = std::make_shared<MultiAwardInfo>();
    // Read before the loop, because each AwardInfo needs the type to cut its numbers.
    page->lotteryType = intOf(*results, "lottery_type");
    page->totalRows = intOf(*results, "total_rows");
    for (const fnd::Value& entry : entries)
        page->awards.push_back(awardFromEntry(entry, page->lotteryType));
    return page;
}

}  // namespace zm::lottery
