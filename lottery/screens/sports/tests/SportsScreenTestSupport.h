#pragma once
// The sports screens' tests: the stake list's test world (the sandbox's lottery service on the loopback,
// the hall at the root of a navigation stack) with the sports screens registered, the match-list switches
// of the sandbox reset around each test, and helpers that open the match list and find its rows.

#include "lottery/screens/paying/tests/PayingTestSupport.h"
#include "lottery/screens/sports/CPFilterCompeteController.h"
#include "lottery/screens/sports/FootballMatchCells.h"
#include "lottery/screens/sports/SportsScreensClasses.h"
#include "lottery/screens/sports/ZMCompeteBettingController.h"

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "sandbox/LotteryMatchLists.h"

namespace sportsscreens {

using namespace zm::lottery;
using payingtest::Ref;

class SportsScreenTest : public payingtest::PayingTest {
protected:
    void SetUp() override {
        PayingTest::SetUp();
        registerSportsScreenClasses();
        // The first-use hint of the football types is left for the tests that look at it.
        for (int type : {16, 21})
            fnd::UserDefaults::standardUserDefaults().setBoolForKey(false, fnd::stringWithFormat("isFirstLauchLottery%d", type));
    }
    void TearDown() override {
        matchBet().clearMatchFilter();
        matchBet().setMultiNum(1);
        PayingTest::TearDown();
    }

    // The match list of the type as the hall opens it, with its first answer handled.
    Ref<ZMCompeteBettingController> openMatches(int type) {
        auto screen = std::dynamic_pointer_cast<ZMCompeteBettingController>(
            zm::makeNamedController("ZMCompeteBettingController", "initWithLotteryType:", {fnd::Value(type)}));
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        m_navigation->pushViewController(screen, false);
        settle();
        EXPECT_TRUE(runUntil([&] { return !screen->reLoading(); }));
        settleTable(*screen);
        return screen;
    }
    void settleTable(ZMCompeteBettingController& screen) {
        settle();
        screen.tableView()->layoutIfNeeded();
        for (const auto& cell : screen.tableView()->visibleCells())
            cell->layoutIfNeeded();
    }
    // Pulls the list down and waits for the reload.
    void reload(ZMCompeteBettingController& screen) {
        ui::testing::pullDown(*screen.tableView(), 80);
        EXPECT_TRUE(runUntil([&] { return !screen.reLoading(); }));
        settleTable(screen);
    }
    template <class Cell>
    static Ref<Cell> cellAt(ZMCompeteBettingController& screen, std::size_t section, std::size_t row) {
        return std::dynamic_pointer_cast<Cell>(screen.tableView()->cellForRowAtIndexPath({section, row}));
    }
    // The section of the day whose date begins so.
    static std::size_t dayNamed(const ZMCompeteBettingController& screen, const std::string& date) {
        for (std::size_t i = 0; i < screen.itemData().size(); ++i)
            if (screen.itemData()[i]->matchsDate.rfind(date, 0) == 0)
                return i;
        ADD_FAILURE() << "no day " << date;
        return 0;
    }
    static std::string barText(const ZMCompeteBettingController& screen) {
        const auto& bar = *screen.bottomBar();
        return bar.topLabel()->displayedText() + "|" + bar.label()->displayedText() + "|" + bar.bottomLabel()->displayedText();
    }
    static std::vector<std::string> playTypesAsked(const std::string& path) {
        std::vector<std::string> types;
        for (const auto& request : requestsTo(path)) {
            std::string type = "-";
            for (const auto& [name, value] : request.parameters)
                if (name == "play_type")
                    type = value;
            types.push_back(type);
        }
        return types;
    }
    static std::vector<std::string> chosenIds() {
        std::vector<std::string> ids;
        for (const auto& match : matchBet().selectedMatchsArray())
            ids.push_back(match->matchId);
        return ids;
    }
};

}  // namespace sportsscreens
