/*
 * Gives the row tests a fixture with one window, two notification counters and a shared match bet
 * that outlives each test. A test builds matches with makeMatch, puts them into the bet with
 * pickAll, may tick a pass with choosePass, then places a cell in the window and taps it. Because
 * the bet and the notification centre are shared, SetUp and TearDown both reset the bet, and
 * TearDown also takes the observers away.
 */
#pragma once
// The rows' tests: the shared match bet emptied around each test on the manual clock, matches made from a
// short description, passes chosen as the pass pop-up does, and a count of the rows' notifications.

#include "lottery/betting/BettingInfo.h"
#include "lottery/sports/MatchOperations.h"
#include "lottery/sports/PickspalBettingInfo.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/testing/UiDriver.h"
#include "shell/screens/Colors.h"

#include <gtest/gtest.h>

#include <string>

namespace sportsrows {

using namespace zm::lottery;

inline pickspalBettingInfo& matchBet() { return pickspalBettingInfo::sharedPickspalBettingInfo(); }

// Picks are option codes: "3" home win, "1" draw, "0" visiting win.
inline Ref<CPFootballMatch> makeMatch(const std::string& id, const std::string& picks = "", float handicap = 0) {
    // Names, handicap and odds are fixed, so tests can compare titles and stakes with literals; id
    // also serves as the order.
    auto match = std::make_shared<CPFootballMatch>();
    match->matchId = id;
    match->matchOrder = id;
    match->gameName = "英超";
    match->hostTeam = "阿森纳";
    match->visTeam = "利物浦";
    match->concedeCount = handicap;
    match->hostTeamLev = "[3]";
    match->visTeamLev = "[8]";
    auto& odds = *match->matchProportion;
    odds.hostWinSp = 1.85f;
    odds.deuceSp = 3.2f;
    odds.vistorWinSp = 3.9f;
    odds.hostWinBp = 45.5f;
    odds.deuceBp = 30;
    odds.vistorWinBp = 24.5f;
    // Each code is searched for on its own, so order does not matter: "31" picks home win and
    // draw, and "" picks nothing.
    odds.isHostWinSelected = picks.find('3') != std::string::npos;
    odds.isDeuceSelected = picks.find('1') != std::string::npos;
    odds.isVistorWinSelected = picks.find('0') != std::string::npos;
    return match;
}

inline std::uint32_t rgbOf(const gfx::Color& color) {
    // Adding 0.5 before the cast rounds instead of cutting off: 0.5 * 255 + 0.5 = 128. Components
    // are expected in 0..1, since a larger one would spill into the neighbouring byte.
    const auto byte = [](double c) { return static_cast<std::uint32_t>(c * 255 + 0.5); };
    return byte(color.redComponent()) << 16 | byte(color.greenComponent()) << 8 | byte(color.blueComponent());
}

class RowsTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The bet is reset before the observers are registered, so notifications from this reset
        // are not counted.
        useLottery(21);
        m_window = makeWindow();
        m_observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
            "selectedMatchsCountChange", nullptr, [this](const fnd::Notification&) { ++countChanges; });
        m_infoObserver = fnd::NotificationCenter::defaultCenter().addObserverForName(
            "pickspalInfoChange", nullptr, [this](const fnd::Notification&) { ++infoChanges; });
    }
    void TearDown() override {
        // Both observer blocks capture this, so they must go before the fixture is destroyed;
        // removed first, they also miss the resets below.
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer);
        fnd::NotificationCenter::defaultCenter().removeObserver(m_infoObserver);
        matchBet().prepareToLotteryHall();
        matchBet().setMultiNum(1);
        BettingInfo::sharedBettingInfo().setLotteryType(-1);
        m_window.reset();
        UiTest::TearDown();
    }
    static void useLottery(int type) {
        BettingInfo::sharedBettingInfo().setLotteryType(type);
        matchBet().prepareToLotteryHall();
        matchBet().setLotteryType(type);
    }
    // The matches on one day of the shared bet, those with picks chosen, and the passes recomputed.
    static void pickAll(const std::vector<Ref<CPFootballMatch>>& matches) {
        auto day = std::make_shared<CPDayMatchList>();
        day->matchsDate = "2012-06-11 星期一";
        day->matchList = matches;
        matchBet().setDayMatchsArray(std::vector<Ref<CPDayMatchList>>{day});
        // Matches without picks stay in the day list but are not inserted as selected.
        for (const auto& match : matches)
            if (selProportionCount(*match) > 0)
                matchBet().insertMatch(match);
        matchBet().HandleSelectedMatchsEdition();
    }
    // Ticks the named pass and commits, as the pass pop-up does.
    static void choosePass(const std::string& name) {
        auto& bet = matchBet();
        auto& manager = bet.passManager();
        for (int list : {CPSeriesPassManager::kFreeList, CPSeriesPassManager::kMultiList}) {
            // The list ends at the first index for which the manager answers no pass.
            for (int i = 0; auto pass = manager.getSeriesPassAtArrayIndex(list, i); ++i) {
                if (pass->getSeriesPassName() != name)
                    continue;
                // The tick is set before the bet handles the click, and the commit follows only
                // when the bet accepts it.
                pass->setIsSelected(true);
                // A fatal assertion leaves only this helper; the calling test goes on, so its own
                // checks may fail afterwards too.
                ASSERT_TRUE(bet.HandleSeriesPassClickedAtArrayIndex(list, i)) << name;
                bet.commitSeriesPassSetting();
                return;
            }
        }
        FAIL() << "no pass " << name;
    }
    static std::string alertMessage() {
        auto alert = ui::testing::currentAlert();
        return alert ? alert->message() : std::string();
    }
    template <class Cell>
    Ref<Cell> placed(Ref<Cell> cell, double height) {
        cell->setFrame({0, 0, 320, height});
        m_window->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }

    // Both counters start at 0 in each test, as GoogleTest builds a new fixture object for each
    // one.
    int countChanges = 0;
    int infoChanges = 0;
    Ref<ui::Window> m_window;

private:
    fnd::ObserverHandle m_observer{};
    fnd::ObserverHandle m_infoObserver{};
};

}  // namespace sportsrows
