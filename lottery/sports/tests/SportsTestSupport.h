#pragma once
// Shared pieces of the sports tests: matches made from a short description, a fresh bet per test with the
// shared number bet set to the same lottery type (the pass table follows it), and the recording label.

#include "lottery/betting/tests/BettingTestSupport.h"
#include "lottery/sports/MatchOperations.h"
#include "lottery/sports/PickspalBettingInfo.h"

#include "platform/testing/AppTest.h"
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

namespace sportstest {

using namespace zm::lottery;
using bettingtest::RecordingLabel;

struct Odds {
    float home = 0;
    float draw = 0;
    float away = 0;
};

// Picks are option codes: "3" home win, "1" draw, "0" visiting win.
inline Ref<CPFootballMatch> makeMatch(const std::string& order, const std::string& picks = "", Odds odds = {},
                                      int lotteryType = 21) {
    auto match = std::make_shared<CPFootballMatch>();
    match->matchOrder = order;
    match->matchId = "id" + order;
    match->issueId = "20120611";
    match->lotteryTypeId = lotteryType;
    match->matchProportion->hostWinSp = odds.home;
    match->matchProportion->deuceSp = odds.draw;
    match->matchProportion->vistorWinSp = odds.away;
    match->matchProportion->isHostWinSelected = picks.find('3') != std::string::npos;
    match->matchProportion->isDeuceSelected = picks.find('1') != std::string::npos;
    match->matchProportion->isVistorWinSelected = picks.find('0') != std::string::npos;
    return match;
}

inline Ref<CPDayMatchList> dayOf(std::string date, std::vector<Ref<CPFootballMatch>> matches) {
    auto day = std::make_shared<CPDayMatchList>();
    day->matchsDate = std::move(date);
    day->matchList = std::move(matches);
    return day;
}

class SportsTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        zmtest::AppTest::SetUp();
        ui::AlertView::resetForTesting();
        useLottery(21);
    }
    void TearDown() override {
        ui::AlertView::resetForTesting();
        BettingInfo::sharedBettingInfo().setLotteryType(-1);
        zmtest::AppTest::TearDown();
    }
    void useLottery(int type) {
        BettingInfo::sharedBettingInfo().setLotteryType(type);
        m_bet = std::make_unique<pickspalBettingInfo>();
        m_bet->setLotteryType(type);
    }
    pickspalBettingInfo& bet() { return *m_bet; }

    // Puts the matches on one day list, inserts those with picks and recomputes, as the rows do.
    void pickAll(const std::vector<Ref<CPFootballMatch>>& matches) {
        bet().setDayMatchsArray(std::vector<Ref<CPDayMatchList>>{dayOf("day", matches)});
        for (const auto& match : matches) {
            if (selProportionCount(*match) > 0)
                bet().insertMatch(match);
        }
        bet().HandleSelectedMatchsEdition();
    }
    // Ticks the free pass of M matches (or a multi pass by name) and commits, as the pass pop-up does.
    void choosePass(const std::string& name) {
        auto& manager = bet().passManager();
        for (int list : {CPSeriesPassManager::kFreeList, CPSeriesPassManager::kMultiList}) {
            for (int i = 0; auto pass = manager.getSeriesPassAtArrayIndex(list, i); ++i) {
                if (pass->getSeriesPassName() != name)
                    continue;
                pass->setIsSelected(!pass->isSelected());
                ASSERT_TRUE(bet().HandleSeriesPassClickedAtArrayIndex(list, i)) << name;
                bet().commitSeriesPassSetting();
                bet().computeHitMatchRewardArray();
                bet().resetCourageStatusOfSelectedMatchs();
                return;
            }
        }
        FAIL() << "no pass " << name;
    }
    static std::vector<std::string> alertMessages() {
        std::vector<std::string> messages;
        for (const auto& alert : ui::AlertView::visibleAlertViews())
            messages.push_back(alert->message());
        return messages;
    }

private:
    std::unique_ptr<pickspalBettingInfo> m_bet;
};

}  // namespace sportstest
