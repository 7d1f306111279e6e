/*
 * Holds the state and callbacks of a city picker that serves as data source and delegate for its
 * tables and as delegate for its search bar, search display and alert. The request object reports
 * through loadTodayCitysSuccess or loadTodayCitysFailed. The table callbacks take the table as an
 * argument, so the grouped list and the flat search results can share them. The group-buy item
 * screen keeps one picker, sets its current city before each showing and gets the choice back
 * through selectCity.
 */
#pragma once
// "切换城市": today's group-buy cities grouped by the first pinyin letter of their names (letters A-Z,
// "#" for the rest), the located city and "全国" on top, a search by the beginning of a name. The choice
// is stored under "UserDefaultCity", told to the delegate and closes the list. A failed load says so and
// closes the list; opening it again asks again.

#include "platform/ui/AlertView.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class ZMMrfUtility;
class ZMSearchBar;

class ZMMrfCityListDelegate {
public:
    virtual ~ZMMrfCityListDelegate() = default;
    // The argument can be kWholeCountry instead of a real city, so a receiver has to test for that
    // value before it treats the text as a city name.
    virtual void selectCity(const std::string& city) = 0;
};

class ZMMrfCityListViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::SearchBarDelegate,
                                    public ui::SearchDisplayDelegate,
                                    public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    // The item screen writes under this same key when the user accepts the located city in its
    // alert, so changing the key means changing one value that two screens share.
    static constexpr const char* kUserDefaultCityKey = "UserDefaultCity";
    static constexpr const char* kTopGroupKey = "全国&GPS定位";
    // Doubles as a display text: the item screen puts it on its city button and passes it to
    // setCurrentCity when its model has no city.
    static constexpr const char* kWholeCountry = "全国";
    // Asks for the cities at once.
    static ui::Ref<ZMMrfCityListViewController> initWithGPSCity(std::optional<std::string> gpsCity,
                                                                 rt::Ref<ZMMrfUtility> requestObject = nullptr);
    ~ZMMrfCityListViewController() override;
    std::string className() const { return "ZMMrfCityListViewController"; }
    static void describeClass(rt::ClassDescription<ZMMrfCityListViewController>& d);

    const std::optional<std::string>& currentCity() const { return m_currentCity; }
    // Another city marks its row and reloads the table.
    void setCurrentCity(const std::string& city);
    void setDelegate(std::weak_ptr<ZMMrfCityListDelegate> delegate) { m_delegate = std::move(delegate); }

    // The upper-case pinyin letter of the text's first character ("#" outside the table); none for "".
    static std::optional<std::string> pinYinFirstLetterOfString(const std::string& text);
    void searchCityWithKeywords(const std::string& text);
    void cancelBtnClicked();
    void modifyCancelButton();
    void showLoadingView(bool shown);

    // The answers of the request object.
    void loadTodayCitysSuccess(fnd::Value names);
    void loadTodayCitysFailed(fnd::Value error);

    bool isLoading() const { return m_isLoading; }
    // This and the two getters below return references to live members, so copy the result if it
    // has to outlast the next load or search.
    const std::vector<std::string>& sortedKeys() const { return m_sortedKeys; }
    const std::vector<std::string>& searchResults() const { return m_searchResults; }
    const std::vector<std::string>& groupOf(const std::string& key) const;
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<ZMSearchBar>& searchBar() const { return m_searchBar; }
    const ui::Ref<ui::SearchDisplayController>& searchController() const { return m_searchController; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView& table) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& table, std::size_t section) override;
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ui::TableView& table) override;
    std::optional<std::size_t> tableViewSectionForSectionIndexTitleAtIndex(ui::TableView& table, const std::string& title,
                                                                          std::size_t index) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override;

protected:
    // Protected, so outside code has to come through initWithGPSCity, which also sends the first
    // request.
    ZMMrfCityListViewController() = default;

private:
    void askForCities();
    // The same section and row mean different cities in the two tables, so a callback has to know
    // which table is asking before it uses the path.
    bool isResultsTable(const ui::TableView& table) const;
    std::string cityAt(const ui::TableView& table, const ui::IndexPath& path) const;

    // Empty when no city was located; the item screen turns an empty located name into nullopt
    // before it gets here.
    std::optional<std::string> m_gpsCity;
    std::optional<std::string> m_currentCity;
    std::vector<std::string> m_cities;
    std::map<std::string, std::vector<std::string>> m_groups;
    // Display order of the groups. The map cannot supply it: by byte order "#" comes before "A",
    // and the Chinese top key, in UTF-8, comes after "Z".
    std::vector<std::string> m_sortedKeys;
    // Flat, without groups, so a row number alone picks the city here.
    std::vector<std::string> m_searchResults;
    rt::Ref<ZMMrfUtility> m_request;
    ui::Ref<ui::TableView> m_tableView;
    rt::Ref<ZMSearchBar> m_searchBar;
    ui::Ref<ui::SearchDisplayController> m_searchController;
    ui::Ref<HUDActivityView> m_loadingView;
    bool m_isLoading = false;
    // Weak because the item screen owns this list and is also its delegate; a strong pointer back
    // would keep both alive for good.
    std::weak_ptr<ZMMrfCityListDelegate> m_delegate;
};

}  // namespace zm
