/*
 * Shows the cities of the day grouped by first letter, with a search, and hands the chosen one to
 * the delegate. The request goes out on creation, before a view exists; its answer fills m_groups
 * and m_sortedKeys, from which the table callbacks read sections and rows. Section 0 is a special
 * top group with the located city, if known, and the whole-country entry. The same object serves
 * both the main and the search results table, so the callbacks first tell the two apart. A choice
 * is stored in the user defaults before the delegate hears of it and the screen closes.
 */
#include "promotions/groupbuy/screens/ZMMrfCityListViewController.h"

#include "models/ZMMrfUtility.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/PinyinUtility.h"
#include "shell/navigation/ZMSearchBar.h"

#include <algorithm>

namespace zm {
namespace {

constexpr const char* kGPSCityPrefix = "GPS定位：";
constexpr const char* kCityCellIdentifier = "ZMMrfCityCell";
constexpr double kModifyCancelDelay = 0.01;

}  // namespace

// An empty located city is turned into none, so that later code needs to test only m_gpsCity
// itself. Delegate and selectors are set before the request is sent, so that the answer finds its
// handlers.
ui::Ref<ZMMrfCityListViewController> ZMMrfCityListViewController::initWithGPSCity(std::optional<std::string> gpsCity,
                                                                                   rt::Ref<ZMMrfUtility> requestObject) {
    auto list = ui::makeRef<ZMMrfCityListViewController>();
    if (gpsCity && gpsCity->empty())
        gpsCity.reset();
    list->m_gpsCity = std::move(gpsCity);
    list->m_request = requestObject ? std::move(requestObject) : ZMMrfUtility::create();
    list->m_request->setDelegate(list);
    list->m_request->loadTodayCitiesSuccessSelector = "loadTodayCitysSuccess:";
    list->m_request->loadTodayCitiesFailedSelector = "loadTodayCitysFailed:";
    list->askForCities();
    return list;
}

// The request object may belong to the caller as well and live on, so it is told to forget this
// screen. The delayed cancel button change was posted with this object as its owner and is
// withdrawn by it.
ZMMrfCityListViewController::~ZMMrfCityListViewController() {
    if (m_request)
        m_request->setDelegate(nullptr);
    fnd::MainLoop::main().cancelDelayed(this);
}

// The names must stay equal to the selectors set in initWithGPSCity.
void ZMMrfCityListViewController::describeClass(rt::ClassDescription<ZMMrfCityListViewController>& d) {
    d.method("loadTodayCitysSuccess:", &ZMMrfCityListViewController::loadTodayCitysSuccess)
        .method("loadTodayCitysFailed:", &ZMMrfCityListViewController::loadTodayCitysFailed);
}

void ZMMrfCityListViewController::askForCities() {
    // Set before the request is made, so that an answer arriving during the call can clear it.
    m_isLoading = true;
    (void)m_request->loadTodayCitys();
}

// An unknown key gives a shared empty list, so callers can take sizes and loop without a check of
// their own.
const std::vector<std::string>& ZMMrfCityListViewController::groupOf(const std::string& key) const {
    static const std::vector<std::string> none;
    const auto found = m_groups.find(key);
    return found == m_groups.end() ? none : found->second;
}

// The table is reloaded only when the city changes, to move the checkmark. Before the view is
// loaded the stored value is enough, as the cells read it when they are made.
void ZMMrfCityListViewController::setCurrentCity(const std::string& city) {
    if (m_currentCity == city)
        return;
    m_currentCity = city;
    if (m_tableView)
        m_tableView->reloadData();
}

std::optional<std::string> ZMMrfCityListViewController::pinYinFirstLetterOfString(const std::string& text) {
    return ZMPinyinUtility::pinYinFirstLetterOfString(text);
}

void ZMMrfCityListViewController::loadView() {
    setTitle("切换城市");
    m_tableView = ui::TableView::create({0, 0, 320, 480}, ui::TableViewStyle::Plain);
    m_tableView->setBackgroundColor(gfx::Color::white(0.976));
    m_tableView->setSeparatorColor(gfx::Color::white(0.933));
    // Data source and delegate are this object here and for the search results below;
    // isResultsTable separates the two.
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    setView(m_tableView);

    m_searchBar = ZMSearchBar::create({0, 0, 290, 40});
    m_searchBar->setPlaceholder("输入城市名称");
    m_searchBar->setDelegate(selfAs<ui::SearchBarDelegate>(this));
    m_tableView->setTableHeaderView(m_searchBar);
    m_searchController = ui::SearchDisplayController::create(m_searchBar, self());
    m_searchController->setDelegate(selfAs<ui::SearchDisplayDelegate>(this));
    m_searchController->setSearchResultsDataSource(selfAs<ui::TableViewDataSource>(this));
    m_searchController->setSearchResultsDelegate(selfAs<ui::TableViewDelegate>(this));

    // The button belongs to this screen's own navigation item, so a strong reference in its action
    // would keep the screen alive through itself.
    auto weak = std::weak_ptr<ZMMrfCityListViewController>(std::static_pointer_cast<ZMMrfCityListViewController>(self()));
    auto cancel = ui::BarButtonItem::createWithTitle("取消", ui::BarButtonItemStyle::Bordered);
    cancel->setAction([weak](ui::BarButtonItem&) {
        if (auto list = weak.lock())
            list->cancelBtnClicked();
    });
    navigationItem()->setLeftBarButtonItem(cancel);
}

void ZMMrfCityListViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The last request failed: ask again.
    if (!m_isLoading && m_cities.empty())
        askForCities();
    // The request usually starts before there is a view to cover, so the loading view is put up
    // when the screen appears.
    if (m_isLoading)
        showLoadingView(true);
}

// The search is ended while its bar and table still exist, then the views are released. The cities
// and groups stay, so a view loaded again shows them without a new request.
void ZMMrfCityListViewController::viewDidUnload() {
    if (m_searchController)
        m_searchController->setActive(false);
    m_searchController.reset();
    m_searchBar.reset();
    m_tableView.reset();
    m_loadingView.reset();
}

void ZMMrfCityListViewController::cancelBtnClicked() { dismissModalViewControllerAnimated(true); }

void ZMMrfCityListViewController::showLoadingView(bool shown) {
    showScreenLoadingView(m_loadingView, *this, shown);
}

// Rebuilds the whole list instead of adding to it. The views may not be loaded yet, which is why
// the table is checked before its reload.
void ZMMrfCityListViewController::loadTodayCitysSuccess(fnd::Value names) {
    auto protector = self();
    m_isLoading = false;
    showLoadingView(false);
    m_cities.clear();
    m_groups.clear();
    m_sortedKeys.clear();
    for (const fnd::Value& entry : names.arrayValue()) {
        const std::string name = entry.stringValue();
        const auto key = pinYinFirstLetterOfString(name);
        // A name without a first letter fits in no section and is left out of the cities and the
        // groups alike.
        if (!key)
            continue;
        m_cities.push_back(name);
        m_groups[*key].push_back(name);
    }
    // The map keeps its keys in plain string order, so "#" comes before "A".
    m_sortedKeys.push_back(kTopGroupKey);
    // The top group enters the map only after this loop; put in earlier, its key would be listed
    // twice. With groups "A" and "B" the sections are top, "A", "B".
    for (const auto& [key, cities] : m_groups)
        m_sortedKeys.push_back(key);
    std::vector<std::string> top;
    // The located city has to be the first row: the cell and selection code take row 0 of section
    // 0 for it whenever m_gpsCity is set.
    if (m_gpsCity)
        top.push_back(kGPSCityPrefix + *m_gpsCity);
    top.push_back(kWholeCountry);
    m_groups[kTopGroupKey] = std::move(top);
    // The old matches came from the replaced list.
    m_searchResults.clear();
    if (m_tableView)
        m_tableView->reloadData();
}

// Clearing the loading mark lets viewWillAppear ask again if the city list is still empty.
// Dismissing the alert closes the screen through alertViewWillDismissWithButtonIndex.
void ZMMrfCityListViewController::loadTodayCitysFailed(fnd::Value) {
    auto protector = self();
    m_isLoading = false;
    showLoadingView(false);
    ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", selfAs<ui::AlertViewDelegate>(this), "确定")->show();
}

void ZMMrfCityListViewController::alertViewWillDismissWithButtonIndex(ui::AlertView&, int) { cancelBtnClicked(); }

// Any table other than the main one counts as the results table.
bool ZMMrfCityListViewController::isResultsTable(const ui::TableView& table) const { return &table != m_tableView.get(); }

// A path outside the data gives an empty string, which the selection code takes as no choice. The
// results table has one section, so only its row matters.
std::string ZMMrfCityListViewController::cityAt(const ui::TableView& table, const ui::IndexPath& path) const {
    if (isResultsTable(table))
        return path.row < m_searchResults.size() ? m_searchResults[path.row] : std::string();
    if (path.section >= m_sortedKeys.size())
        return {};
    const auto& group = groupOf(m_sortedKeys[path.section]);
    return path.row < group.size() ? group[path.row] : std::string();
}

// The results are one flat list; the main table has one section for each sorted key, the top group
// included.
std::optional<std::size_t> ZMMrfCityListViewController::numberOfSectionsInTableView(ui::TableView& table) {
    return isResultsTable(table) ? 1 : m_sortedKeys.size();
}

std::size_t ZMMrfCityListViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) {
    if (isResultsTable(table))
        return m_searchResults.size();
    return section < m_sortedKeys.size() ? groupOf(m_sortedKeys[section]).size() : 0;
}

ui::Ref<ui::TableViewCell> ZMMrfCityListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    // Cells are reused between rows, so the text, font, colours and accessory are all set again
    // below; a property set only for some rows would show up on others.
    auto cell = table.dequeueReusableCellWithIdentifier(kCityCellIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCityCellIdentifier);
    const std::string city = cityAt(table, path);
    cell->textLabel()->setText(city);
    const bool top = path.section == 0;
    cell->textLabel()->setFont(gfx::Font::boldSystemFont(top ? 14 : 16));
    cell->textLabel()->setTextColor(top ? gfx::Color::white(0.4) : gfx::Color::black());
    cell->textLabel()->setBackgroundColor(gfx::Color::clear());
    // The whole row takes the colour, the checkmark's part too: a coloured content view alone would leave a
    // white box around the checkmark.
    cell->setBackgroundColor(top ? gfx::Color::white(0.886) : gfx::Color::whiteColor());
    cell->contentView()->setBackgroundColor(gfx::Color::clear());
    bool checked = false;
    // Only the main table marks the current city; search results stay without a checkmark.
    if (!isResultsTable(table) && m_currentCity) {
        // The located city's row compares the bare name, not its "GPS定位：" text.
        const bool gpsRow = top && path.row == 0 && m_gpsCity;
        checked = (gpsRow ? *m_gpsCity : city) == *m_currentCity;
    }
    cell->setAccessoryType(checked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<double> ZMMrfCityListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& path) {
    return path.section == 0 ? 35.0 : 44.0;
}

// The top group has no header, since its key is not meant as a letter to show.
std::optional<std::string> ZMMrfCityListViewController::tableViewTitleForHeaderInSection(ui::TableView& table,
                                                                                        std::size_t section) {
    if (isResultsTable(table) || section == 0 || section >= m_sortedKeys.size())
        return std::nullopt;
    return m_sortedKeys[section];
}

std::optional<std::vector<std::string>> ZMMrfCityListViewController::sectionIndexTitlesForTableView(ui::TableView& table) {
    if (isResultsTable(table))
        return std::nullopt;
    std::vector<std::string> titles;
    // Starts at 1 because the top group has no entry in the index strip.
    for (std::size_t i = 1; i < m_sortedKeys.size(); ++i)
        titles.push_back(m_sortedKeys[i]);
    return titles;
}

std::optional<std::size_t> ZMMrfCityListViewController::tableViewSectionForSectionIndexTitleAtIndex(
    ui::TableView&, const std::string&, std::size_t index) {
    // Undoes the offset of the index titles: title 0 is the first letter group, which is section
    // 1.
    return index + 1;
}

void ZMMrfCityListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // The delegate may release the screen while hearing of the choice; this reference keeps it
    // alive for the dismissal after it.
    auto protector = self();
    table.deselectRowAtIndexPath(path, true);
    std::string chosen = cityAt(table, path);
    // The row's text carries the GPS prefix, so the bare name is taken; otherwise the prefix would
    // end up in the stored city.
    if (!isResultsTable(table) && path.section == 0 && path.row == 0 && m_gpsCity)
        chosen = *m_gpsCity;
    if (chosen.empty())
        return;
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(fnd::Value(chosen), kUserDefaultCityKey);
    (void)defaults.synchronize();
    if (auto delegate = m_delegate.lock())
        delegate->selectCity(chosen);
    dismissModalViewControllerAnimated(true);
}

// Looks only in the group of the text's first letter and keeps the cities that begin with the
// exact text: "北" finds "北京" but not "东北". Text without a first letter, or with one that has no
// group, leaves the results empty, and the table is reloaded in each case so that old matches
// vanish.
void ZMMrfCityListViewController::searchCityWithKeywords(const std::string& text) {
    m_searchResults.clear();
    if (const auto key = pinYinFirstLetterOfString(text);
        key && std::find(m_sortedKeys.begin(), m_sortedKeys.end(), *key) != m_sortedKeys.end()) {
        for (const std::string& city : groupOf(*key))
            if (city.starts_with(text))
                m_searchResults.push_back(city);
    }
    if (m_searchController)
        m_searchController->searchResultsTableView()->reloadData();
}

void ZMMrfCityListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    searchCityWithKeywords(text);
}

// Repeats the search with the bar's full text, giving the same result as typing it.
void ZMMrfCityListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) { searchCityWithKeywords(bar.text()); }

void ZMMrfCityListViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    auto weak = std::weak_ptr<ZMMrfCityListViewController>(std::static_pointer_cast<ZMMrfCityListViewController>(self()));
    // The change runs from the main loop 0.01 seconds later, not inside this callback. The weak
    // reference covers a screen that is gone by then, and passing this as the owner lets the
    // destructor cancel the call.
    fnd::MainLoop::main().postAfter(kModifyCancelDelay, [weak] {
        if (auto list = weak.lock())
            list->modifyCancelButton();
    }, this, "modifyCancelButton");
}

void ZMMrfCityListViewController::modifyCancelButton() {
    // viewDidUnload may have released the bar between the posting and this call.
    if (!m_searchBar)
        return;
    m_searchBar->setCancelButtonTitleColorForState(gfx::Color::white(0.4), ui::ControlStateNormal);
    m_searchBar->setCancelButtonTitleShadowColorForState(gfx::Color::clear(), ui::ControlStateNormal);
}

}  // namespace zm
