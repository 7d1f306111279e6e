/*
 * Turns lottery types, hall entries and page addresses into fixed tracking names and hands those
 * names to ZMSPage. The public calls first look up a name, then record it; a lookup without a
 * result travels on as an empty optional and ends in no record instead of an error. Four plain
 * calls skip the lookup and pass the caller's name on. The tables are constant and built on first
 * use, so the calls share no changing state here.
 */
#include "lottery/screens/support/LotteryTracking.h"

#include "core/ZMSPage.h"

#include "platform/foundation/Url.h"

#include <array>
#include <map>

namespace zm::lottery {

namespace {

// The lottery's part of its page names.
const std::map<int, const char*>& pageCodes() {
    // A type missing here, such as 21, has no page name, so entering or leaving its pages records
    // nothing. A new code gives the type names for all three page kinds at once.
    static const std::map<int, const char*> codes = {
        {1, "SSQ"}, {2, "3D"}, {8, "DLT"}, {13, "QXC"}, {14, "JXSSC"}, {15, "SYYDJ"}, {16, "ZQDC"},
    };
    return codes;
}

// Searches with find, so an unknown key adds nothing to the table and simply gives an empty
// result.
std::optional<std::string> lookUp(const std::map<int, const char*>& table, int key) {
    const auto found = table.find(key);
    return found == table.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// Lets callers pass a lookup result on unchecked: without a name the tracker is not called at all.
TrackRecord enter(const std::optional<std::string>& page) {
    return page ? ZMSPage::enter(*page) : std::nullopt;
}

TrackRecord leave(const std::optional<std::string>& page) {
    return page ? ZMSPage::leave(*page) : std::nullopt;
}

// A missing address and one that cannot be parsed both give none, so callers need a single check.
std::optional<std::string> pathOf(const std::optional<std::string>& url) {
    if (!url)
        return std::nullopt;
    const auto parsed = fnd::Url::urlWithString(*url);
    return parsed ? std::optional<std::string>(parsed->path()) : std::nullopt;
}

}  // namespace

// Joins a fixed prefix, the type's code and the page kind: type 8 with ChooseBall gives
// "Page_LotteryDLTChooseBall".
std::optional<std::string> lotteryPageName(int lotteryType, LotteryPageKind kind) {
    const auto code = lookUp(pageCodes(), lotteryType);
    if (!code)
        return std::nullopt;
    switch (kind) {
    case LotteryPageKind::StakeList:
        return "Page_Lottery" + *code + "StakeList";
    case LotteryPageKind::NoticeDetail:
        return "Page_Lottery" + *code + "NoticeDetail";
    case LotteryPageKind::ChooseBall:
        return "Page_Lottery" + *code + "ChooseBall";
    }
    // Reached only with a value outside the enumeration, since each named kind returns above.
    return std::nullopt;
}

std::optional<std::string> rulePageNameForPath(const std::string& path) {
    // The array size must equal the number of rows. Rows left unfilled would hold null pointers,
    // which ends_with must not be given.
    static const std::array<std::pair<const char*, const char*>, 9> pages = {{
        {"lottery_rule_ssq.html", "Page_LotterySSQRule"},
        {"lottery_rule_dlt.html", "Page_LotteryDLTRule"},
        {"lottery_rule_zqdc.html", "Page_LotteryZQDCRule"},
        {"lottery_rule_syydj.html", "Page_LotterySYYDJRule"},
        {"lottery_rule_jxssc.html", "Page_LotteryJXSSCRule"},
        {"lottery_rule_3D.html", "Page_Lottery3DRule"},
        {"lottery_rule_qxc.html", "Page_LotteryQXCRule"},
        {"lottery_license_fc.html", "Page_LotteryFcLicense"},
        {"lottery_license_tc.html", "Page_LotteryTcLicense"},
    }};
    for (const auto& [file, page] : pages) {
        // Only the end of the path is compared, with case counting, so the folder does not matter:
        // "/help/lottery_rule_dlt.html" gives "Page_LotteryDLTRule". No file name here is the end
        // of another, so the order of the rows is free.
        if (path.ends_with(file))
            return std::string(page);
    }
    return std::nullopt;
}

std::optional<std::string> lotteryHallItemName(int lotteryTypeOrEntry) {
    // Hall entries that are not lottery types use the keys 81 to 83, so a new lottery type must
    // not take one of these. The names are written out because they do not follow pageCodes: type
    // 16 is "DCSPF" here and "ZQDC" there.
    static const std::map<int, const char*> items = {
        {1, "List-LotterySSQEntranceItem"},   {2, "List-Lottery3DEntranceItem"},
        {8, "List-LotteryDLTEntranceItem"},   {13, "List-LotteryQXCEntranceItem"},
        {14, "List-LotteryJXSSCEntranceItem"}, {15, "List-LotterySYYDJEntranceItem"},
        {16, "List-LotteryDCSPFEntranceItem"}, {81, "List-LotteryHEMAIEntranceItem"},
        {82, "List-LotteryKJGGEntranceItem"},  {83, "List-LotteryWDDDEntranceItem"},
    };
    return lookUp(items, lotteryTypeOrEntry);
}

std::optional<std::string> hemaiHallItemName(int lotteryType) {
    // Covers a different set of types from the hall table: 7, 21 and 22 appear only here, while 14
    // and 15 are absent. Type 2 is spelled "FC3D" here, so the names cannot be derived from the
    // other tables.
    static const std::map<int, const char*> items = {
        {1, "List-LotterySSQHeMaiItem"},  {2, "List-LotteryFC3DHeMaiItem"},  {7, "List-LotteryQLCHeMaiItem"},
        {8, "List-LotteryDLTHeMaiItem"},  {13, "List-LotteryQXCHeMaiItem"},  {16, "List-LotteryZQDCHeMaiItem"},
        {21, "List-LotteryJCZQHeMaiItem"}, {22, "List-Lottery15X5HeMaiItem"},
    };
    return lookUp(items, lotteryType);
}

// The name goes to the tracker as given, without a check against the tables.
TrackRecord CPTrackPageEnter(const std::string& page) {
    return ZMSPage::enter(page);
}

TrackRecord CPTrackPageLeave(const std::string& page) {
    return ZMSPage::leave(page);
}

TrackRecord CPCtrlClicked(const std::string& control) {
    return ZMSPage::ctrlClicked(control);
}

TrackRecord CPItemSelected(const std::string& item) {
    return ZMSPage::itemSelected(item);
}

TrackRecord CPTrackPageEnterOfStakelistWithLotteryType(int lotteryType) {
    return enter(lotteryPageName(lotteryType, LotteryPageKind::StakeList));
}

// Builds its name with the same lookup as the enter call, so the two records match as long as the
// caller passes the same type to both.
TrackRecord CPTrackPageLeaveOfStakelistWithLotteryType(int lotteryType) {
    return leave(lotteryPageName(lotteryType, LotteryPageKind::StakeList));
}

TrackRecord CPTrackPageEnterOfNoticeDetailWithLotteryType(int lotteryType) {
    return enter(lotteryPageName(lotteryType, LotteryPageKind::NoticeDetail));
}

TrackRecord CPTrackPageLeaveOfNoticeDetailWithLotteryType(int lotteryType) {
    return leave(lotteryPageName(lotteryType, LotteryPageKind::NoticeDetail));
}

TrackRecord CPTrackPageEnterOfChooseBallWithLotteryType(int lotteryType) {
    return enter(lotteryPageName(lotteryType, LotteryPageKind::ChooseBall));
}

TrackRecord CPTrackPageLeaveOfChooseBallWithLotteryType(int lotteryType) {
    return leave(lotteryPageName(lotteryType, LotteryPageKind::ChooseBall));
}

// Nothing is recorded in three cases: no address, an address that cannot be parsed, or a path that
// belongs to no known rule or licence page.
TrackRecord CPTrackPageEnterWithRequest(const std::optional<std::string>& url) {
    const auto path = pathOf(url);
    return path ? enter(rulePageNameForPath(*path)) : std::nullopt;
}

TrackRecord CPTrackPageLeaveWithRequest(const std::optional<std::string>& url) {
    const auto path = pathOf(url);
    return path ? leave(rulePageNameForPath(*path)) : std::nullopt;
}

TrackRecord CPItemSelectedInLotteryHallWithLotteryType(int lotteryTypeOrEntry) {
    const auto item = lotteryHallItemName(lotteryTypeOrEntry);
    // The explicit TrackRecord gives both branches of the conditional one optional type.
    return item ? TrackRecord(ZMSPage::itemSelected(*item)) : std::nullopt;
}

TrackRecord CPItemSelectedInHemaiHallWithLotteryType(int lotteryType) {
    const auto item = hemaiHallItemName(lotteryType);
    return item ? TrackRecord(ZMSPage::itemSelected(*item)) : std::nullopt;
}

}  // namespace zm::lottery
