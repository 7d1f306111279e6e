// The city list against the sandbox's cities: the located city and "全国" on top, the letter groups with
// "#" for a latin name, the index, the search, the stored choice, and a failed load that closes the list.

#include "promotions/groupbuy/screens/tests/GroupBuyScreensTestSupport.h"

#include "promotions/groupbuy/screens/ZMMrfCityListViewController.h"

#include "platform/ui/TableViewCell.h"
#include "shell/common/ActivityHUD.h"
#include "shell/navigation/ZMSearchBar.h"

namespace {

using groupbuyscreenstest::GroupBuyScreensTest;
using zm::ZMMrfCityListViewController;
using Strings = std::vector<std::string>;

// Keeps the reported cities in order, so a comparison with a one-element list also proves that the
// choice was reported just once.
class CityChoices : public zm::ZMMrfCityListDelegate {
public:
    void selectCity(const std::string& city) override { chosen.push_back(city); }
    Strings chosen;
};

class CityListTest : public GroupBuyScreensTest {
protected:
    // The list made and presented as the group-buy screen does, once its cities have arrived.
    ui::Ref<ZMMrfCityListViewController> present(std::optional<std::string> gpsCity, bool waitForCities = true) {
        // The list gets a navigation controller of its own and is presented modally, so choosing a
        // city can close it without touching the stack beneath. Pass false for waitForCities when
        // the load is expected to fail.
        auto list = ZMMrfCityListViewController::initWithGPSCity(std::move(gpsCity));
        list->setDelegate(choices);
        listNavigation = ui::NavigationController::createWithRootViewController(list);
        navigation->presentModalViewController(listNavigation, true);
        advance(1);
        if (waitForCities) {
            // EXPECT and not ASSERT, since a fatal assertion can only stand in a function
            // returning void.
            EXPECT_TRUE(loop().runUntil([&] { return !list->isLoading(); }));
        }
        runUntilIdle();
        return list;
    }
    // Reads the texts from the cells the table hands out, not from the list's data, so the cell
    // setup is checked too. A section without rows gives an empty list.
    static Strings rowsOf(ui::TableView& table, std::size_t section) {
        Strings rows;
        for (std::size_t row = 0; row < table.numberOfRowsInSection(section); ++row)
            rows.push_back(table.cellForRowAtIndexPath({section, row})->textLabel()->text());
        return rows;
    }
    bool listShown() const { return navigation->presentedViewController() != nullptr; }

    std::shared_ptr<CityChoices> choices = std::make_shared<CityChoices>();
    // Kept by the fixture so that a test can present the same list a second time after it has
    // closed.
    ui::Ref<ui::NavigationController> listNavigation;
};

TEST_F(CityListTest, LocatedCityOnTopIsChosenByItsNameAndStored) {
    auto list = present("杭州");
    auto& table = *list->tableView();
    EXPECT_EQ(list->title(), "切换城市");
    // The located row carries a prefix, but the delegate and the stored setting below must receive
    // the bare name "杭州".
    EXPECT_EQ(rowsOf(table, 0), (Strings{"GPS定位：杭州", "全国"}));
    // Rows of the top section are 35 points high and those of the letter groups 44.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 35);
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).height(), 44);
    keepScreenshot("groupbuy-city-list");

    list->setCurrentCity("杭州");
    // The mark follows the bare city name given to setCurrentCity(), although the row's own text
    // has the prefix. The cells are fetched again after the change.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->accessoryType(), ui::TableViewCellAccessoryType::None);

    ui::testing::tap(*table.cellForRowAtIndexPath({0, 0}));
    advance(1);
    EXPECT_EQ(choices->chosen, Strings{"杭州"});
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey(ZMMrfCityListViewController::kUserDefaultCityKey),
              "杭州");
    EXPECT_FALSE(listShown());
}

TEST_F(CityListTest, WithoutALocatedCityOnlyTheWholeCountryIsOnTop) {
    auto list = present(std::nullopt);
    auto& table = *list->tableView();
    // With no located city "全国" moves up to row 0, so the row numbers of the top section depend on
    // whether a city was passed in.
    EXPECT_EQ(rowsOf(table, 0), Strings{"全国"});
    list->setCurrentCity("全国");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    ui::testing::tap(*table.cellForRowAtIndexPath({0, 0}));
    advance(1);
    EXPECT_EQ(choices->chosen, Strings{"全国"});
}

TEST_F(CityListTest, LetterGroupsIndexAndALatinNameUnderHash) {
    auto list = present("杭州");
    auto& table = *list->tableView();
    // The first key belongs to the top section and is left out of the index, so an index position
    // is one less than its section: "B" stands at 1 in the index and opens section 2.
    EXPECT_EQ(list->sortedKeys(), (Strings{"全国&GPS定位", "#", "B", "H", "N", "S"}));
    EXPECT_EQ(table.sectionIndexTitles(), (Strings{"#", "B", "H", "N", "S"}));
    EXPECT_EQ(list->tableViewSectionForSectionIndexTitleAtIndex(table, "B", 1), 2u);
    EXPECT_EQ(rowsOf(table, 1), Strings{"Macau"});
    EXPECT_EQ(rowsOf(table, 3), Strings{"杭州"});
    // The top section has a key but shows no header, while a letter group shows its key.
    EXPECT_EQ(list->tableViewTitleForHeaderInSection(table, 0), std::nullopt);
    EXPECT_EQ(list->tableViewTitleForHeaderInSection(table, 2), "B");
    // A city further down is chosen by its row.
    table.scrollToRowAtIndexPath({5, 0}, ui::TableViewScrollPosition::Top, false);
    runUntilIdle();
    // Section 5 is "S", the last of the six keys.
    ui::testing::tap(*table.cellForRowAtIndexPath({5, 0}));
    advance(1);
    EXPECT_EQ(choices->chosen, Strings{"上海"});
}

TEST_F(CityListTest, SearchFindsNamesByTheirBeginning) {
    auto list = present("杭州");
    // The match is on the start of the name and respects case: "州" ends 杭州 but finds nothing, "ma"
    // misses Macau, and the spelling "hang" is not tried against Chinese names. Empty keywords
    // find nothing, not every city.
    const std::pair<const char*, Strings> cases[] = {
        {"杭", {"杭州"}}, {"杭州", {"杭州"}}, {"州", {}}, {"", {}}, {"Ma", {"Macau"}}, {"ma", {}}, {"hang", {}},
    };
    for (const auto& [text, expected] : cases) {
        list->searchCityWithKeywords(text);
        EXPECT_EQ(list->searchResults(), expected) << text;
    }
    // Typed into the bar, the results table shows them and choosing one reports it.
    ASSERT_TRUE(list->searchBar()->becomeFirstResponder());
    // The calls above went straight to the search method; typing goes through the bar and the
    // search controller as well.
    ui::testing::typeText(*list->searchBar()->searchField(), "上");
    runUntilIdle();
    auto results = list->searchController()->searchResultsTableView();
    ASSERT_TRUE(list->searchController()->isSearchResultsTableVisible());
    EXPECT_EQ(rowsOf(*results, 0), Strings{"上海"});
    // The results share the list's code but must not show its letter index.
    EXPECT_EQ(results->sectionIndexTitles(), Strings{});
    keepScreenshot("groupbuy-city-search");
    ui::testing::tap(*results->cellForRowAtIndexPath({0, 0}));
    advance(1);
    EXPECT_EQ(choices->chosen, Strings{"上海"});
}

TEST_F(CityListTest, AFailedLoadSaysSoClosesAndAsksAgainWhenReopened) {
    // The server is stopped before the list asks for its cities, so the first request already
    // fails. present() is told not to wait, because the alert is what this test waits for.
    sandbox->stop();
    auto list = present("杭州", false);
    ASSERT_TRUE(loop().runUntil([&] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(ui::testing::currentAlert()->title(), "数据加载失败");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "请检查您的设备是否已联网");
    // Passes both when there is no overlay and when it exists but has been taken off the screen.
    EXPECT_FALSE(list->loadingView() && list->loadingView()->superview());
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    advance(1);
    EXPECT_FALSE(listShown());

    // Opened again, the list asks again and shows its overlay meanwhile.
    navigation->presentModalViewController(listNavigation, true);
    // Checked before the loop runs again, while the new request cannot yet have reported its
    // failure.
    EXPECT_TRUE(list->isLoading());
    ASSERT_TRUE(list->loadingView());
    EXPECT_TRUE(list->loadingView()->superview());
    // The sandbox is still stopped, so a second alert shows that reopening really sent a new
    // request.
    ASSERT_TRUE(loop().runUntil([&] { return ui::testing::currentAlert() != nullptr; }));
}

}  // namespace
