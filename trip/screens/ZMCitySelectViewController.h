#pragma once
// The city picker ("城市选择") of a flight search: the hot cities, then one section per pinyin initial, a
// letter index at the side and a search bar matching pinyin (a Latin first letter: within that letter's
// group only) or Chinese names (every group, so a hot city can be found twice). A choice hands the city's
// name and code to the delegate and closes the screen.

#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMCityDAO.h"

#include <optional>
#include <string>

namespace zm {

class CitySelectDelegate {
  public:
    virtual ~CitySelectDelegate() = default;
    virtual void handleCitySelectedCode(const std::string& cityName, const std::string& cityCode) = 0;
};

class ZMCitySelectViewController : public ZMTripBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate,
                                   public ui::SearchDisplayDelegate {
  public:
    friend struct ui::Access;
    static constexpr double kHeaderHeight = 25;
    static constexpr const char* kSearchPrompt = "输入城市拼音、首字母或汉字进行搜索";
    static ui::Ref<ZMCitySelectViewController> create() { return ui::makeRef<ZMCitySelectViewController>(); }

    // Set by the opener before the screen loads; a screen opened without it reads the flight cities itself.
    const std::optional<ZMCityGroups>& dataArray() const { return m_dataArray; }
    void setDataArray(std::optional<ZMCityGroups> groups) { m_dataArray = std::move(groups); }
    const ZMCityGroups& filteredArray() const { return m_filteredArray; }
    void setDelegate(ui::Weak<CitySelectDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& cityheadTitle() const { return m_cityheadTitle; }
    void setCityheadTitle(std::string title) { m_cityheadTitle = std::move(title); }
    const ui::Ref<ui::TableView>& cityTableView() const { return m_cityTableView; }
    const ui::Ref<ui::SearchBar>& searchBar() const { return m_searchBar; }
    const ui::Ref<ui::SearchDisplayController>& searchDisplayController() const { return m_searchDisplayController; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Matches the text against the groups (nothing changes for an empty text).
    void doSearch(const std::string& text);
    // Prompt, search display activated, keyboard to the bar.
    void beginSearchFromBar();

    // --- the list and the search results ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ui::TableView&) override;
    std::optional<std::size_t> tableViewSectionForSectionIndexTitleAtIndex(ui::TableView&, const std::string&,
                                                                          std::size_t index) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // --- search bar and search display ---
    void searchBarTextDidBeginEditing(ui::SearchBar&) override;
    void searchBarCancelButtonClicked(ui::SearchBar&) override;
    std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                                               const std::string& text) override;
    std::optional<bool> searchDisplayControllerShouldReloadTableForSearchScope(ui::SearchDisplayController&,
                                                                              int) override;
    void searchDisplayControllerDidBeginSearch(ui::SearchDisplayController&) override;
    void searchDisplayControllerDidEndSearch(ui::SearchDisplayController&) override;

  protected:
    ZMCitySelectViewController() = default;

  private:
    const rt::Ref<ZMCity>* cityAt(const ui::IndexPath& path) const;
    void endSearch();

    ui::Ref<ui::TableView> m_cityTableView;
    ui::Ref<ui::SearchBar> m_searchBar;
    ui::Ref<ui::SearchDisplayController> m_searchDisplayController;
    std::optional<ZMCityGroups> m_dataArray;
    ZMCityGroups m_filteredArray;
    ui::Weak<CitySelectDelegate> m_delegate;
    std::string m_cityheadTitle;
    ui::Ref<ui::View> m_searchCover;
};

}  // namespace zm
