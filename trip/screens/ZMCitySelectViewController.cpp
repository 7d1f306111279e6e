/*
 * Shows the city groups in a table and narrows them while the user types. Both the main table and
 * the search results table use this object as data source and delegate, and both read the filtered
 * groups; the full groups stay untouched as the source for each search and for the letter index.
 * Typing refills the filtered groups, ending the search restores them from the full ones, and a
 * tap looks the city up in them, reports it to the delegate and closes the screen.
 */
#include "trip/screens/ZMCitySelectViewController.h"

#include "shell/screens/Colors.h"
#include "trip/service/ZMFlightManager.h"

#include <algorithm>
#include <cctype>

namespace zm {

namespace {

// The cast to unsigned char matters: toupper is undefined for negative values, which the bytes of
// Chinese characters can be where char is signed.
std::string asciiUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string asciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The first character of a UTF-8 text (its lead byte and continuation bytes).
std::string firstCharacter(const std::string& text) {
    // Starts at one for the lead byte and goes on while the top two bits are 10, the mark of a
    // continuation byte. A three-byte Chinese character comes back whole, "bei" gives "b", and an
    // empty text gives an empty one.
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return text.substr(0, length);
}

// A missing text never matches.
bool beginsWith(const std::optional<std::string>& text, const std::string& prefix) {
    return text && text->starts_with(prefix);
}

const gfx::Color& cityTextColor() {
    static const gfx::Color color = colorWithRed(76, 76, 73, 1);
    return color;
}

}  // namespace

void ZMCitySelectViewController::viewDidLoad() {
    setTitle("城市选择");
    ZMTripBaseViewController::viewDidLoad();
    // Only an unset list is read here; an empty one set by the opener counts as set and stays
    // empty.
    if (!m_dataArray)
        m_dataArray = ZMFlightSearchOperation::getAllFlightCities();
    // Without a search the filtered groups equal the full ones, which is what the table shows at
    // first.
    m_filteredArray = m_dataArray.value_or(ZMCityGroups{});

    const gfx::Rect page = view()->bounds();
    m_cityTableView = ui::TableView::create({0, 0, 320, page.height() - 44}, ui::TableViewStyle::Plain);
    m_cityTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_cityTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_cityTableView->setBackgroundColor(gfx::Color::whiteColor());
    m_cityTableView->setContentOffset({0, 0});
    view()->addSubview(m_cityTableView);

    m_searchBar = ui::SearchBar::create();
    m_searchBar->setDelegate(selfAs<ui::SearchBarDelegate>(this));
    m_searchBar->setKeyboardType(ui::KeyboardType::Default);
    auto cover = ui::View::create({0, 0, 320, 49});
    cover->setBackgroundColor(gfx::Color::whiteColor());
    // Index 0 puts the white cover behind the bar's other subviews, so it hides the bar's
    // background and not the text field.
    m_searchBar->insertSubviewAtIndex(cover, 0);
    m_searchBar->sizeToFit();
    m_cityTableView->setTableHeaderView(m_searchBar);

    // Needs the finished search bar. The results table it manages gets the same data source and
    // delegate as the main table.
    m_searchDisplayController = ui::SearchDisplayController::create(m_searchBar, self());
    m_searchDisplayController->setDelegate(selfAs<ui::SearchDisplayDelegate>(this));
    m_searchDisplayController->setSearchResultsDataSource(selfAs<ui::TableViewDataSource>(this));
    m_searchDisplayController->setSearchResultsDelegate(selfAs<ui::TableViewDelegate>(this));
}

void ZMCitySelectViewController::viewWillAppear(bool animated) {
    ZMTripBaseViewController::viewWillAppear(animated);
    // Clears a selection left from an earlier visit, without animation.
    if (auto selected = m_cityTableView->indexPathForSelectedRow())
        m_cityTableView->deselectRowAtIndexPath(*selected, false);
    m_cityTableView->reloadData();
}

// Rebuilds the filtered groups from the full ones at every call, so deleting a letter widens the
// results again. Groups without a match are left out, which keeps empty headers from showing.
void ZMCitySelectViewController::doSearch(const std::string& text) {
    if (text.empty())
        return;
    // For "bei" the letter is "B", the upper text "BEI" and the lower text "bei". A Chinese first
    // character stays as it is and equals no letter title, so each group is then searched by
    // Chinese name.
    const std::string letter = asciiUpper(firstCharacter(text));
    const std::string upper = asciiUpper(text);
    const std::string lower = asciiLower(text);
    m_filteredArray.clear();
    for (const ZMCityGroup& group : m_dataArray.value_or(ZMCityGroups{})) {
        const bool pinyinGroup = letter == group.title;
        // The city list is created empty rather than unset, because the loop adds to it and tests
        // it without checking for a value.
        ZMCityGroup kept{group.title, std::vector<rt::Ref<ZMCity>>{}};
        for (const auto& city : group.cities.value_or(std::vector<rt::Ref<ZMCity>>{})) {
            // In the group of the typed letter either spelling is enough: "bj" matches a simplePY
            // of "BJ", and "bei" an eName of "Beijing". Both sides are brought to one case first,
            // and a city lacking one spelling can still match by the other. Other groups compare
            // the start of the Chinese name.
            const bool match = pinyinGroup ? (city->simplePY && asciiUpper(*city->simplePY).starts_with(upper)) ||
                                                 (city->eName && asciiLower(*city->eName).starts_with(lower))
                                           : beginsWith(city->cName, lower);
            if (match)
                kept.cities->push_back(city);
        }
        if (!kept.cities->empty())
            m_filteredArray.push_back(std::move(kept));
        // Once the letter's group has been searched, the groups after it are skipped.
        if (pinyinGroup)
            break;
    }
}

void ZMCitySelectViewController::beginSearchFromBar() {
    m_searchBar->setPrompt(kSearchPrompt);
    m_searchDisplayController->setActive(true, true);
    m_searchBar->becomeFirstResponder();
}

// Returns a pointer into the filtered groups, or null when the section or row lies outside them.
// The pointer holds only until those groups change, so use it at once and do not store it.
const rt::Ref<ZMCity>* ZMCitySelectViewController::cityAt(const ui::IndexPath& path) const {
    if (path.section >= m_filteredArray.size())
        return nullptr;
    const auto& cities = m_filteredArray[path.section].cities;
    if (!cities || path.row >= cities->size())
        return nullptr;
    return &(*cities)[path.row];
}

std::optional<std::size_t> ZMCitySelectViewController::numberOfSectionsInTableView(ui::TableView&) {
    return m_filteredArray.size();
}

std::size_t ZMCitySelectViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    // A group whose city list is unset counts as having no rows.
    if (section >= m_filteredArray.size() || !m_filteredArray[section].cities)
        return 0;
    return m_filteredArray[section].cities->size();
}

ui::Ref<ui::TableViewCell> ZMCitySelectViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    // Font and colour are set only on a new cell, since reused ones keep them. The text below is
    // set every time, or a reused cell would show its former city.
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
        cell->textLabel()->setFont(gfx::Font::boldSystemFont(18));
        cell->textLabel()->setTextColor(cityTextColor());
    }
    const auto* city = cityAt(path);
    cell->textLabel()->setText(city ? (*city)->cName.value_or(std::string()) : std::string());
    return cell;
}

std::optional<std::vector<std::string>> ZMCitySelectViewController::sectionIndexTitlesForTableView(ui::TableView& table) {
    // The search results show no index.
    if (&table != m_cityTableView.get())
        return std::nullopt;
    std::vector<std::string> titles;
    const ZMCityGroups& groups = m_dataArray.value_or(ZMCityGroups{});
    // Starts at 1 because the first group, the hot cities, gets no entry in the index.
    for (std::size_t i = 1; i < groups.size(); ++i)
        titles.push_back(groups[i].title);
    return titles;
}

std::optional<std::size_t> ZMCitySelectViewController::tableViewSectionForSectionIndexTitleAtIndex(
    ui::TableView&, const std::string&, std::size_t index) {
    // Makes up for the first group left out of the titles: index entry 0 stands for section 1.
    return index + 1;
}

std::optional<double> ZMCitySelectViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) {
    return kHeaderHeight;
}

ui::Ref<ui::View> ZMCitySelectViewController::tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) {
    auto header = ui::View::create({0, 0, 320, kHeaderHeight});
    header->setBackgroundColor(colorWithRed(233, 233, 232, 1));
    auto title = ui::Label::create({15, 0, 290, kHeaderHeight});
    title->setFont(gfx::Font::systemFont(12));
    title->setTextColor(cityTextColor());
    title->setBackgroundColor(gfx::Color::clear());
    // Taken from the filtered groups, so headers match the rows shown in either table.
    title->setText(section < m_filteredArray.size() ? m_filteredArray[section].title : std::string());
    header->addSubview(title);
    // Fills the last point of the 25-point header.
    auto line = ui::View::create({0, 24, 320, 1});
    line->setBackgroundColor(colorWithRed(204, 204, 204, 1));
    header->addSubview(line);
    return header;
}

void ZMCitySelectViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    // Keeps the screen alive to the end of the method, since the delegate or the pop may drop the
    // last other reference to it.
    auto protector = self();
    const auto* city = cityAt(path);
    if (!city)
        return;
    // The delegate is held weakly; if it is gone the screen still closes. A missing name or code
    // is handed over as an empty text.
    if (auto delegate = m_delegate.lock())
        delegate->handleCitySelectedCode((*city)->cName.value_or(std::string()), (*city)->cityCode.value_or(std::string()));
    popBack();
}

void ZMCitySelectViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (const auto& line = m_searchBar->separatorLine())
        line->setHidden(true);
}

void ZMCitySelectViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    bar.setPrompt(kSearchPrompt);
    // Made once per search: ending the search resets it, and editing again before that reuses it.
    if (!m_searchCover) {
        m_searchCover = ui::View::create({0, 0, 320, 80});
        m_searchCover->setBackgroundColor(gfx::Color::whiteColor());
        bar.insertSubviewAtIndex(m_searchCover, 0);
    }
    m_cityTableView->reloadData();
    // Gives the table the whole page while searching; ending the search takes the 44 points off
    // again.
    m_cityTableView->setFrame(view()->bounds());
}

// Undoes what editing and searching changed: bar text, prompt, cover, table frame and filtered
// groups. Both the cancel button and the end of the search display come here, and a second run in
// a row does no harm because the cover is checked and the rest is simply set again.
void ZMCitySelectViewController::endSearch() {
    m_searchBar->setText("");
    m_searchBar->setPrompt("");
    if (m_searchCover) {
        m_searchCover->removeFromSuperview();
        m_searchCover.reset();
    }
    const gfx::Rect page = view()->bounds();
    m_cityTableView->setFrame({0, 0, page.width(), page.height() - 44});
    // Puts the bar back at the head of the list.
    m_cityTableView->setTableHeaderView(m_searchBar);
    // Must come before the reload, or the table would still show the last search's matches.
    m_filteredArray = m_dataArray.value_or(ZMCityGroups{});
    if (!m_filteredArray.empty())
        m_cityTableView->reloadData();
}

void ZMCitySelectViewController::searchBarCancelButtonClicked(ui::SearchBar&) { endSearch(); }

std::optional<bool> ZMCitySelectViewController::searchDisplayControllerShouldReloadTableForSearchString(
    ui::SearchDisplayController&, const std::string& text) {
    // Filters before answering, so the reload asked for by returning true reads the new matches.
    // An empty text leaves the former matches in place.
    doSearch(text);
    return true;
}

std::optional<bool> ZMCitySelectViewController::searchDisplayControllerShouldReloadTableForSearchScope(
    ui::SearchDisplayController&, int) {
    // The scope plays no part in matching, so the reload shows the same groups.
    return true;
}

void ZMCitySelectViewController::searchDisplayControllerDidBeginSearch(ui::SearchDisplayController& controller) {
    // Points the results table at this object again at the start of a search, so taps on results
    // arrive in the same selection method as taps on the main list.
    controller.searchResultsTableView()->setDelegate(selfAs<ui::TableViewDelegate>(this));
}

void ZMCitySelectViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController&) { endSearch(); }

}  // namespace zm
