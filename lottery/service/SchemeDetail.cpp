/*
 * Reads a co-buy plan's scheme and composes the texts shown for it. The bet being built selects
 * both the request path and the kind of scheme object, each time it is asked, so it has to stay of
 * the same kind between request and answer. A number scheme is complete after getChooseNumDetail.
 * A sports scheme also needs the matches from getChooseTeamDetail, handed over through
 * setCompetitionList; until then its match and pass texts are empty.
 */
#include "lottery/service/SchemeDetail.h"

#include "lottery/service/AnswerReading.h"
#include "lottery/service/BetContext.h"
#include "lottery/service/LotteryParser.h"

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>

namespace zm::lottery {

using namespace reading;

namespace {

// With no bet context the answer is false, so the number scheme is the fallback.
bool buildingSportsBet() {
    auto context = betContext();
    return context && context->isPickspal();
}

float schemeDetailFloatOf(const fnd::Value& object, std::string_view key) {
    return static_cast<float>(doubleOf(object, key));
}

// Blanks removed; a two-character name spread over the column, a three-character one spaced out.
std::string paddedTeamName(const std::string& name) {
    // Counting is done on UTF-32 because a Chinese character takes several bytes in UTF-8. "AB"
    // gets eight blanks between its characters, "ABC" becomes "A  B  C", and names of other
    // lengths only lose their blanks. Removing blanks first keeps a name that arrives already
    // spaced from being counted as longer.
    std::u32string characters = fnd::toUtf32(name);
    std::erase(characters, U' ');
    if (characters.size() == 2)
        return fnd::fromUtf32(characters.substr(0, 1) + U"        " + characters.substr(1));
    if (characters.size() == 3)
        return fnd::fromUtf32(characters.substr(0, 1) + U"  " + characters.substr(1, 1) + U"  " + characters.substr(2));
    return fnd::fromUtf32(characters);
}

}  // namespace

std::string ChooseNumberOrTeamDetailReq::request_Addr() const {
    return buildingSportsBet() ? kMatchSchemePath : kNumberSchemePath;
}

void ChooseNumberDetailItemInfo::pareserData(const fnd::Value& e) {
    awardFeeMoney = schemeDetailFloatOf(e, "awardFeeMoney");
    bookFeedbackTime = timeTextOf(e, "bookFeedbackTime");
    bookTime = timeTextOf(e, "bookTime");
    feeMoney = schemeDetailFloatOf(e, "feeMoney");
    formatedGameType = textOf(e, "formatedGameType");
    formatedLotteryNumbers = textOf(e, "formatedLotteryNumbers");
    formatedPassType = textOf(e, "formatedPassType");
    lotteryTypeID = intOf(e, "lotteryTypeId");
    issue = textOf(e, "issue");
    mutiNum = intOf(e, "multi");
}

void ChooseTeamDetailItemInfo::pareserData(const fnd::Value& e) {
    adjust = textOf(e, "adjust");
    dt = intOf(e, "dt");
    formartedLotteryNumbers = textOf(e, "formatedLotteryNumbers");
    formartedMatchOrder = textOf(e, "formatedMatchOrder");
    formatedPassType = textOf(e, "formatedPassType");
    formatedResult = textOf(e, "formatedResult");
    hostTeam = textOf(e, "hostTeam");
    hostTeamScoreFull = intOf(e, "hostTeamScoreFull");
    hostTeamScoreHalf = intOf(e, "hostTeamScoreHalf");
    matchOrder = intOf(e, "matchOrder");
    passType = textOf(e, "passType");
    result = textOf(e, "result");
    resultSp = schemeDetailFloatOf(e, "resultSp");
    visitTeam = textOf(e, "visitTeam");
    visitTeamScoreFull = intOf(e, "visitTeamScoreFull");
    visitTeamScoreHalf = intOf(e, "visitTeamScoreHalf");
}

std::vector<Ref<ChooseTeamDetailItemInfo>> ChooseTeamDetailItemInfo::arrayForData(const fnd::Value& payload) {
    std::vector<Ref<ChooseTeamDetailItemInfo>> matches;
    for (const fnd::Value& entry : arrayOf(payload, "orderMatchList")) {
        auto match = std::make_shared<ChooseTeamDetailItemInfo>();
        match->pareserData(entry);
        matches.push_back(std::move(match));
    }
    return matches;
}

std::string ChooseTeamDetailItemInfo::getFormatedChooseTeamString() const {
    // Single-digit orders get three blanks and larger ones get one, so 7 gives "7   " and 12 gives
    // "12 "; both take four characters.
    std::string line = fnd::stringWithFormat(matchOrder > 9 ? "%d " : "%d   ", matchOrder);
    line += paddedTeamName(hostTeam) + " VS " + paddedTeamName(visitTeam);
    return line + "\n" + formartedLotteryNumbers;
}

Ref<ChooseDetailBase> ChooseDetailBase::chooseDetail() {
    if (buildingSportsBet())
        return std::make_shared<ChooseTeamDetailInfo>();
    return std::make_shared<ChooseNumberDetailInfo>();
}

// Shared by both scheme kinds and not virtual. It appends to numberList without clearing it, so it
// is meant for a fresh object; a second call would double the lines.
void ChooseDetailBase::pareserData(const fnd::Value& payload) {
    issueId = intOf(payload, "issue_id");
    lotteryNumber = textOf(payload, "lotteryNumber");
    mutiNum = intOf(payload, "multi");
    for (const fnd::Value& entry : arrayOf(payload, "orderNumberList")) {
        auto line = std::make_shared<ChooseNumberDetailItemInfo>();
        line->pareserData(entry);
        numberList.push_back(std::move(line));
    }
    // The issue name is found on the lines, not on the payload itself, so the first line supplies
    // it. Without lines it stays empty.
    if (!numberList.empty())
        issue = numberList.front()->issue;
}

// The index matches the position in titleName: 0 is the issue, 1 the scheme. An index past the
// titles gives no value.
std::optional<std::string> ChooseNumberDetailInfo::getFormatedStringWithIndex(int index) const {
    if (index == 0)
        return fnd::stringWithFormat("第%@期", issue);
    if (index == 1)
        return getFormatedChooseNumString();
    return std::nullopt;
}

std::optional<std::string> ChooseNumberDetailInfo::getFormatedChooseNumString() const {
    std::string text;
    for (const auto& line : numberList) {
        // One entry may hold several bets. "01 02;03 04" with multiple 2 gives two text lines,
        // each ending in "单式 2倍". Empty pieces, such as the one after a trailing ";", are dropped.
        for (const std::string& piece : fnd::componentsSeparatedByString(line->formatedLotteryNumbers, ";")) {
            if (!piece.empty())
                text += piece + fnd::stringWithFormat(" 单式 %d倍", line->mutiNum) + "\n";
        }
    }
    return text;
}

// The cases follow the three entries of titleName, so titles and cases have to be changed
// together.
std::optional<std::string> ChooseTeamDetailInfo::getFormatedStringWithIndex(int index) const {
    switch (index) {
        case 0: return allPassMethodFormattedString();
        case 1: return getFormatedChooseTeamString();
        case 2: return getFormatedChooseNumString();
        default: return std::nullopt;
    }
}

std::optional<std::string> ChooseTeamDetailInfo::getFormatedChooseNumString() const {
    std::string text;
    // Here the entry stays whole instead of being split at ";", and its own pass type takes the
    // place of the fixed "单式".
    for (const auto& line : numberList)
        text += line->formatedLotteryNumbers + fnd::stringWithFormat(" %@ %d倍", line->formatedPassType, line->mutiNum) + "\n";
    return text;
}

std::string ChooseTeamDetailInfo::getFormatedChooseTeamString() const {
    std::string text;
    for (const auto& match : competitionList)
        text += match->getFormatedChooseTeamString() + "\n";
    return text;
}

// Collects the pass types of all matches, each once, in order of first appearance. Matches with
// "A,B" and "B,C" give "A B C ", with a blank after the last one too.
std::string ChooseTeamDetailInfo::allPassMethodFormattedString() const {
    std::vector<std::string> seen;
    std::string text;
    for (const auto& match : competitionList) {
        for (const std::string& pass : fnd::componentsSeparatedByString(match->formatedPassType, ",")) {
            if (std::find(seen.begin(), seen.end(), pass) != seen.end())
                continue;
            seen.push_back(pass);
            text += pass + " ";
        }
    }
    return text;
}

LotteryResult<Ref<ChooseDetailBase>> LotteryParser::getChooseNumDetail(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    // The concrete kind is fixed before the payload is read. For a sports bet this fills only the
    // number lines; competitionList stays empty.
    auto scheme = ChooseDetailBase::chooseDetail();
    scheme->pareserData(*results);
    return scheme;
}

LotteryResult<std::vector<Ref<ChooseTeamDetailItemInfo>>> LotteryParser::getChooseTeamDetail(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    // An answer without matches gives an empty vector, not an error.
    return ChooseTeamDetailItemInfo::arrayForData(*results);
}

}  // namespace zm::lottery
