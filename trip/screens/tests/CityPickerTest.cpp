/*
 * Exercises the city picker against the city groups that ship with the app, not against made-up
 * data. Searches are made either by calling doSearch directly or by typing into the search bar,
 * and both are judged by filteredArray, the groups left after filtering. The first group holds the
 * hot cities, whose entries may also stand under their letter, which is why the section index and
 * some searches treat it apart. Choosing a row reports to the delegate, if there is one, and
 * closes the screen.
 */
#include "TripScreenTestSupport.h"

#include "trip/screens/ZMCitySelectViewController.h"
#include "trip/service/ZMFlightManager.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMCitySelectViewController;

class CityRecorder : public zm::CitySelectDelegate {
  public:
    // Name and code are joined into one string, so a single comparison checks both values and the
    // number of calls.
    void handleCitySelectedCode(const std::string& name, const std::string& code) override {
        chosen.push_back(name + " " + code);
    }
    std::vector<std::string> chosen;
};

class CityPickerTest : public TripScreenTest {
  protected:
    void SetUp() override {
        TripScreenTest::SetUp();
        show(zm::ZMTripBaseViewController::create());
        // If the cities cannot be loaded, the empty fallback lets the size check below report it.
        // A fatal failure in SetUp also keeps the test body from running.
        m_groups = zm::ZMFlightSearchOperation::getAllFlightCities().value_or(zm::ZMCityGroups{});
        ASSERT_GT(m_groups.size(), 10u) << "the shipped city database";
        m_picker = ZMCitySelectViewController::create();
        m_picker->setDataArray(m_groups);
        m_picker->setDelegate(m_recorder);
        show(m_picker);
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        for (const auto& group : m_picker->filteredArray())
            result.push_back(group.title);
        return result;
    }
    // Reads one section of the filtered groups. An out-of-range section or a group without cities
    // throws, which fails the test, while a city without a name appears as an empty string.
    std::vector<std::string> names(std::size_t section) const {
        std::vector<std::string> result;
        for (const auto& city : m_picker->filteredArray().at(section).cities.value())
            result.push_back(city->cName.value_or(""));
        return result;
    }

    zm::ZMCityGroups m_groups;
    ui::Ref<ZMCitySelectViewController> m_picker;
    std::shared_ptr<CityRecorder> m_recorder = std::make_shared<CityRecorder>();
};

TEST_F(CityPickerTest, ALatinLetterListsOnlyItsGroupInEitherCase) {
    EXPECT_EQ(m_picker->title(), "城市选择");
    EXPECT_EQ(titles().front(), "热点城市");
    m_picker->doSearch("s");
    ASSERT_EQ(titles(), std::vector<std::string>{"S"});
    const auto lower = names(0);
    EXPECT_FALSE(lower.empty());
    // A city without simplePY falls back to "?" and so fails the check. The cast to unsigned char
    // is there because std::toupper is undefined for negative char values.
    for (const auto& city : m_picker->filteredArray()[0].cities.value())
        EXPECT_EQ(std::toupper(static_cast<unsigned char>(city->simplePY.value_or("?")[0])), 'S')
            << city->cName.value_or("");
    m_picker->doSearch("S");
    EXPECT_EQ(names(0), lower);

    m_picker->doSearch("sh");
    ASSERT_EQ(titles(), std::vector<std::string>{"S"});
    EXPECT_NE(std::find(names(0).begin(), names(0).end(), "上海"), names(0).end());
    // A longer text narrows the cities inside the group while the group keeps its one-letter
    // title.
    EXPECT_LT(names(0).size(), lower.size());

    m_picker->doSearch("v");
    EXPECT_TRUE(m_picker->filteredArray().empty()) << "no city's pinyin begins with v";
    // This runs right after a search without matches, so the array staying empty shows that an
    // empty text does not bring the whole list back. Cancelling the search does that.
    m_picker->doSearch("");
    EXPECT_TRUE(m_picker->filteredArray().empty()) << "an empty text changes nothing";
}

TEST_F(CityPickerTest, AChineseFirstCharacterFindsAHotCityTwice) {
    const auto& hot = m_groups.front().cities.value();
    ASSERT_FALSE(hot.empty());
    const std::string name = hot.front()->cName.value();
    const std::string first = name.substr(0, 3);  // one ideograph in UTF-8
    m_picker->doSearch(first);
    // At least two groups: the hot cities and the letter group. Other cities that share the first
    // character may add more.
    ASSERT_GE(titles().size(), 2u);
    EXPECT_EQ(titles().front(), "热点城市");
    int found = 0;
    for (std::size_t section = 0; section < titles().size(); ++section) {
        const auto cities = names(section);
        // Counting the full name leaves out the other cities that merely begin with the same
        // character.
        found += static_cast<int>(std::count(cities.begin(), cities.end(), name));
    }
    EXPECT_EQ(found, 2) << name << " under 热点城市 and under its letter";
}

TEST_F(CityPickerTest, TheIndexSkipsTheHotCitiesAndScrollsOneSectionFurther) {
    auto& table = *m_picker->cityTableView();
    const auto index = m_picker->sectionIndexTitlesForTableView(table).value();
    ASSERT_EQ(index.size(), m_groups.size() - 1);
    EXPECT_EQ(index.front(), m_groups[1].title);
    EXPECT_EQ(std::find(index.begin(), index.end(), "热点城市"), index.end());
    // Index entry 0 belongs to section 1, entry 3 to section 4, and the last entry to the last
    // section, because section 0 has no entry of its own. Entry 3 exists since SetUp requires more
    // than ten groups.
    for (std::size_t i : {std::size_t{0}, std::size_t{3}, index.size() - 1})
        EXPECT_EQ(m_picker->tableViewSectionForSectionIndexTitleAtIndex(table, index[i], i), i + 1);
    EXPECT_EQ(table.sectionIndexTitles(), index);

    auto header = m_picker->tableViewViewForHeaderInSection(table, 0);
    EXPECT_EQ(header->frame(), (gfx::Rect{0, 0, 320, 25}));
    EXPECT_EQ(header->backgroundColor(), gfx::Color::rgb255(233, 233, 232));
    EXPECT_TRUE(ui::testing::findViewByText(*header, "热点城市"));
}

TEST_F(CityPickerTest, ChoosingASearchResultSendsNameAndCodeAndCloses) {
    auto field = m_picker->searchBar()->searchField();
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(m_picker->searchBar()->prompt(), ZMCitySelectViewController::kSearchPrompt);
    EXPECT_TRUE(m_picker->searchDisplayController()->isActive());
    // Typing goes through the bar and its display controller, so this also covers the path that a
    // direct doSearch call skips. The upper-case text has to match as well.
    ASSERT_TRUE(field->insertText("SH"));
    layout();
    const auto& results = m_picker->searchDisplayController()->searchResultsTableView();
    ASSERT_TRUE(m_picker->searchDisplayController()->isSearchResultsTableVisible());
    EXPECT_EQ(results->numberOfSections(), 1u);
    EXPECT_TRUE(results->sectionIndexTitles().empty()) << "the results show no index";
    // Row 0 of section 0 in the results table is the first city of the first filtered group. It is
    // fetched before the tap, so the expected value does not depend on what closing does to the
    // list.
    const auto city = m_picker->filteredArray()[0].cities.value()[0];
    results->userSelectRowAtIndexPath({0, 0});
    runUntilIdle();
    advance(1);
    EXPECT_EQ(m_recorder->chosen, std::vector<std::string>{city->cName.value() + " " + city->cityCode.value()});
    // Only the plain screen pushed in SetUp is left.
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
}

TEST_F(CityPickerTest, CancellingShowsTheWholeListAgainAndDraggingHidesTheBarLine) {
    auto field = m_picker->searchBar()->searchField();
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(field->insertText("北"));
    // The search must first shrink the list, or the full count after cancelling would prove
    // nothing.
    EXPECT_LT(m_picker->filteredArray().size(), m_groups.size());
    m_picker->searchBar()->tapCancelButton();
    layout();
    EXPECT_EQ(m_picker->filteredArray().size(), m_groups.size());
    EXPECT_EQ(titles().front(), "热点城市");
    EXPECT_EQ(m_picker->searchBar()->prompt(), "");
    EXPECT_EQ(m_picker->cityTableView()->frame().height(), m_picker->view()->bounds().height() - 44);

    ASSERT_TRUE(m_picker->searchBar()->separatorLine());
    EXPECT_FALSE(m_picker->searchBar()->separatorLine()->isHidden());
    // The scroll callback is called directly, so no drag has to be simulated.
    m_picker->scrollViewWillBeginDragging(*m_picker->cityTableView());
    EXPECT_TRUE(m_picker->searchBar()->separatorLine()->isHidden());
}

TEST_F(CityPickerTest, WithoutADelegateAChoiceOnlyCloses) {
    // The recorder stays alive in the fixture, so its empty list shows that the choice was
    // reported to nobody. The row is tapped in the full table, in the first section after the hot
    // cities.
    m_picker->setDelegate({});
    m_picker->cityTableView()->userSelectRowAtIndexPath({1, 0});
    runUntilIdle();
    advance(1);
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(m_recorder->chosen.empty());
}

}  // namespace
}  // namespace tripscreentest
