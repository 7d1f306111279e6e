/*
 * Sends one request when the page loads; success and failure both set m_isCategoryParsed, which
 * switches the list section from a single loading row to the rows of m_categories. m_curIndexPath
 * names the row with the checkmark and comes from one of three places: the first drawing of the
 * top row, the pending settings once the list has arrived, or a tap. A tap also writes the pending
 * settings and pops the page. The names go into a static cache as well, so titleForCategory can
 * answer after the page is gone.
 */
#include "shopping/search/category/AuctionCategoryFilterController.h"

#include "core/KGWRequest.h"
#include "models/RYXSearchRequest.h"
#include "shell/common/MultipleValueSelector.h"

#include "platform/ui/NavigationController.h"

namespace zm {
namespace {

constexpr const char* kCategoryApi = "com.zumaro.search.api.getCategory";
constexpr const char* kCategoryCellIdentifier = "AuctionCategoryCell";
constexpr std::size_t kAllSection = 0;
constexpr std::size_t kListSection = 1;

}  // namespace

ui::Ref<AuctionCategoryFilterController> AuctionCategoryFilterController::initWithStyle(ui::TableViewStyle style) {
    auto page = ui::makeRef<AuctionCategoryFilterController>(style);
    page->setTitle(kTitle);
    return page;
}

AuctionCategoryFilterController::~AuctionCategoryFilterController() {
    if (m_request)
        m_request->cancel();
}

const rt::Ref<ZMMemoryCache>& AuctionCategoryFilterController::sharedCache() {
    // Created on the first call and shared by all instances until the program ends.
    static const rt::Ref<ZMMemoryCache> cache = ZMMemoryCache::create();
    return cache;
}

void AuctionCategoryFilterController::cacheCategory(const fnd::Value& category, std::uint64_t catId) {
    sharedCache()->cacheObjectForKey(category, std::to_string(catId));
}

fnd::Value AuctionCategoryFilterController::categoryForId(std::uint64_t catId) {
    return sharedCache()->objectForKey(std::to_string(catId));
}

std::string AuctionCategoryFilterController::titleForCategory(std::int64_t catId) {
    if (catId <= 0)
        return kAllCategories;
    const std::string name = categoryForId(static_cast<std::uint64_t>(catId))["name"].stringValue();
    // The name is empty for an id that was not cached: 16 then becomes "分类16".
    return name.empty() ? std::string("分类") + std::to_string(catId) : name;
}

void AuctionCategoryFilterController::setCategories(std::vector<fnd::Value> categories) {
    m_categories = std::move(categories);
    for (const auto& category : m_categories) {
        const std::int64_t id = category["catId"].intValue();
        // Only positive ids are cached; a negative one would turn into a huge unsigned key. The
        // entry still stays in the list.
        if (id > 0)
            cacheCategory(category, static_cast<std::uint64_t>(id));
    }
}

void AuctionCategoryFilterController::viewDidLoad() {
    AuctionFilterBaseController::viewDidLoad();
    // Read once here and later tested only for being present: without a value the top row gets the
    // checkmark by default.
    m_currentCategory = stringForKey("categoryId");
    m_request = KGWRequest::requestWithMethod(kCategoryApi);
    m_request->addParamForKey(fnd::Value(kPageSize), "pageSize");
    const auto& request = searchRequest();
    // Without a search request, or with one that has no keyword, "q" is sent as an empty string.
    m_request->addParamForKey(fnd::Value(request && request->keyword() ? *request->keyword() : std::string()), "q");
    m_request->setNeedsUserSession(false);
    // The page owns the request and the request owns its blocks, so a strong reference here would
    // keep both alive.
    const ui::Weak<AuctionCategoryFilterController> weak = std::static_pointer_cast<AuctionCategoryFilterController>(self());
    m_request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto page = weak.lock())
            page->cateRequestSuccess(answered);
    });
    m_request->setFailBlock([weak](RYXRequest&) {
        if (auto page = weak.lock())
            page->zmRequestFailed();
    });
    m_request->sendRequest();
}

void AuctionCategoryFilterController::cateRequestSuccess(RYXRequest& request) {
    std::vector<fnd::Value> categories;
    // Entries that are not dictionaries are left out, so row numbers count only the kept ones.
    for (const auto& category : request.responseJSON()["categoryData"]["catList"].arrayValue())
        if (category.isDictionary())
            categories.push_back(category);
    setCategories(std::move(categories));
    // The flag and the list must both be in place before reloadData, which asks for the row count
    // again; scrolling comes last because its target row has to exist.
    m_isCategoryParsed = true;
    tableView()->reloadData();
    scrollToSelectedCategory();
}

void AuctionCategoryFilterController::zmRequestFailed() {
    // Ends the loading row although nothing arrived: m_categories is still empty, so only the top
    // row remains.
    m_isCategoryParsed = true;
    tableView()->reloadData();
}

void AuctionCategoryFilterController::scrollToSelectedCategory() {
    if (!filterSettings())
        return;
    const fnd::Value* pending = filterSettings()->find("categoryId");
    // A null value is what choosing the top row writes, so it counts as no category, just like a
    // missing key.
    if (!pending || pending->isNull())
        return;
    for (std::size_t row = 0; row < m_categories.size(); ++row) {
        // Ids are compared as text because the settings hold the id as a string. The first match
        // wins, and without a match neither the checkmark nor the scroll position changes.
        if (m_categories[row]["catId"].stringValue() != pending->stringValue())
            continue;
        m_curIndexPath = ui::IndexPath{kListSection, row};
        tableView()->reloadData();
        tableView()->scrollToRowAtIndexPath(*m_curIndexPath, ui::TableViewScrollPosition::Middle, false);
        return;
    }
}

std::size_t AuctionCategoryFilterController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (section == kAllSection)
        return 1;
    // The one row before the answer is the loading prompt that tableViewCellForRowAtIndexPath
    // supplies.
    return m_isCategoryParsed ? m_categories.size() : 1;
}

ui::Ref<ui::TableViewCell> AuctionCategoryFilterController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    if (path.section == kListSection && !m_isCategoryParsed)
        return dequeueReusableLoadingPromptCell(table);
    auto cell = table.dequeueReusableCellWithIdentifier(kCategoryCellIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCategoryCellIdentifier);
    if (path.section == kAllSection) {
        cell->textLabel()->setText(kAllCategories);
        cell->detailTextLabel()->setText("");
        // Drawing this row may set the selection. It has to happen before the accessory is chosen
        // below, or the checkmark would be missing from this first drawing.
        if (!m_currentCategory && !m_curIndexPath)
            m_curIndexPath = path;
    } else if (path.row < m_categories.size()) {
        cell->textLabel()->setText(m_categories[path.row]["name"].stringValue());
        cell->detailTextLabel()->setText(m_categories[path.row]["num"].stringValue());
    }
    // None is written explicitly because a reused cell may still carry the checkmark of its former
    // row.
    cell->setAccessoryType(m_curIndexPath && *m_curIndexPath == path ? ui::TableViewCellAccessoryType::Checkmark
                                                                    : ui::TableViewCellAccessoryType::None);
    return cell;
}

void AuctionCategoryFilterController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Tapping the marked row changes no setting and leaves the page open.
    if (m_curIndexPath && *m_curIndexPath == path)
        return;
    // Covers the loading row too: row 0 is not below a list size of 0, so a tap on it does
    // nothing.
    if (path.section == kListSection && path.row >= m_categories.size())
        return;
    // Popping can release the last outside reference to this page; the local one keeps it alive
    // until the method returns.
    auto protector = self();
    m_curIndexPath = path;
    if (!filterSettings())
        setFilterSettings(std::make_shared<fnd::Dictionary>());
    filterSettings()->set("categoryId", path.section == kAllSection ? fnd::Value()
                                                                   : fnd::Value(m_categories[path.row]["catId"].stringValue()));
    table.reloadData();
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

}  // namespace zm
