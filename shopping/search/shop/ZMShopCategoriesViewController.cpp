/*
 * Shows one level of a shop's category tree and pushes another instance of the same class for a
 * category that has subcategories. A level without rows fetches them: straight away if the seller
 * id is known, otherwise after looking the id up by nick. A pushed level gets its rows, seller and
 * delegate from the level above, so it sends no request. The delegate hears when a level is
 * entered and when a category without subcategories is chosen.
 */
#include "shopping/search/shop/ZMShopCategoriesViewController.h"

#include "core/KGWRequest.h"
#include "models/ZMUser.h"
#include "shell/common/MultipleValueSelector.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace zm {
namespace {
constexpr const char* kCategoryCellId = "categoryCell";
}  // namespace

ui::Ref<ZMShopCategoriesViewController> ZMShopCategoriesViewController::initWithStyle(ui::TableViewStyle style) {
    return ui::makeRef<ZMShopCategoriesViewController>(style);
}

ZMShopCategoriesViewController::~ZMShopCategoriesViewController() {
    // m_request holds the latest of the two chained requests, so one cancel covers whichever is
    // still pending.
    if (m_request)
        m_request->cancel();
}

// The request blocks capture this weak reference, so a pending answer neither keeps the screen
// alive nor calls into a destroyed one.
ui::Weak<ZMShopCategoriesViewController> ZMShopCategoriesViewController::weakSelf() {
    return std::static_pointer_cast<ZMShopCategoriesViewController>(self());
}

void ZMShopCategoriesViewController::viewDidLoad() {
    ShopTableController::viewDidLoad();
    tableView()->setBackgroundColor(gfx::Color::white(0.976));
    tableView()->setSeparatorColor(gfx::Color::white(0.933));
    // Rows are already there on a pushed level, and also when the view loads again after an
    // unload.
    if (m_categories)
        return;
    if (!m_ownerUserId.empty())
        loadCategories();
    else
        loadUserInfo();
}

void ZMShopCategoriesViewController::viewWillAppear(bool animated) {
    ShopTableController::viewWillAppear(animated);
    // Coming back to a level announces it again.
    if (auto delegate = shopCategoriesDelegate())
        delegate->shopCategoriesViewControllerDidEnterCategory(*this, m_parentCategory);
}

void ZMShopCategoriesViewController::loadUserInfo() {
    m_request = RYXRequest::requestWithMethod("zumaro.user.get");
    m_request->addParamForKey(fnd::Value("user_id"), "fields");
    m_request->addParamForKey(fnd::Value(m_ownerNick), "nick");
    m_request->setNeedsUserSession(false);
    m_request->setSuccessBlock([weak = weakSelf()](RYXRequest& answered) {
        if (auto list = weak.lock())
            list->userInfoRequestFinished(answered);
    });
    // A failed lookup leaves m_categories unset, so the table goes on showing its loading row.
    m_request->setFailBlock([](RYXRequest&) {});
    m_request->sendRequest();
}

void ZMShopCategoriesViewController::userInfoRequestFinished(RYXRequest& request) {
    auto user = ZMModel::modelWithJSON<ZMUser>(request.responseJSON()["user"]);
    if (!user->user_id())
        return;  // nothing to ask the categories for: the loading row stays
    m_ownerUserId = std::to_string(*user->user_id());
    loadCategories();
}

void ZMShopCategoriesViewController::loadCategories() {
    auto request = KGWRequest::requestWithMethod(kCategoriesApi);
    request->addTopParamForKey(fnd::Value("1.0"), "v");
    request->addParamForKey(fnd::Value(m_ownerUserId), "sellerId");
    request->setNeedsUserSession(false);
    request->setSuccessBlock([weak = weakSelf()](RYXRequest& answered) {
        if (auto list = weak.lock())
            list->categoriesRequestFinished(answered);
    });
    request->setFailBlock([](RYXRequest&) {});
    // Replaces the finished nick lookup, if there was one; from here the destructor cancels this
    // request.
    m_request = request;
    m_request->sendRequest();
}

void ZMShopCategoriesViewController::categoriesRequestFinished(RYXRequest& request) {
    // The all-items row comes first with id "0", so the list has a row even if the answer has no
    // categories. Two valid entries in "cats" give three rows; entries that are not dictionaries
    // are dropped.
    std::vector<fnd::Value> rows{fnd::Value::dictionary({{"name", kAllItemsTitle}, {"id", "0"}})};
    for (const fnd::Value& category : request.responseJSON()["cats"].arrayValue()) {
        if (category.isDictionary())
            rows.push_back(category);
    }
    m_categories = std::move(rows);
    // The view may have been unloaded while the request ran; the rows are kept for the next load.
    if (const auto& table = tableView())
        table->reloadData();
}

bool ZMShopCategoriesViewController::hasSubCategories(const fnd::Value& category) {
    return !category["subCats"].arrayValue().empty();
}

std::size_t ZMShopCategoriesViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // Unset or empty categories still count as one row, which the cell method fills with the
    // loading prompt; three categories give three rows.
    return m_categories ? std::max<std::size_t>(m_categories->size(), 1) : 1;
}

ui::Ref<ui::TableViewCell> ZMShopCategoriesViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    if (!m_categories || path.row >= m_categories->size())
        return dequeueReusableLoadingPromptCell(table);
    auto cell = table.dequeueReusableCellWithIdentifier(kCategoryCellId);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCategoryCellId);
    const fnd::Value& category = (*m_categories)[path.row];
    cell->textLabel()->setText(category["name"].stringValue());
    // Set in both cases because cells are reused: a row without subcategories could otherwise keep
    // an old arrow.
    cell->setAccessoryType(hasSubCategories(category) ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                                      : ui::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<double> ZMShopCategoriesViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath&) {
    return kRowHeight;
}

void ZMShopCategoriesViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // A tap on the loading row has no category behind it.
    if (!m_categories || path.row >= m_categories->size())
        return;
    // The delegate calls below may release the last outside reference to this screen; this one
    // keeps it alive until the method returns. The category is copied for a like reason, so it
    // does not depend on m_categories staying unchanged.
    auto protector = self();
    const fnd::Value category = (*m_categories)[path.row];
    const auto delegate = shopCategoriesDelegate();
    if (!hasSubCategories(category)) {
        if (delegate)
            delegate->shopCategoriesViewControllerDidSelectedCategory(*this, category);
        table.reloadData();
        return;
    }
    // The first row stands for the tapped category itself. It is rebuilt without "subCats", so
    // tapping it on the next level selects the category instead of pushing the same level again. A
    // category with two subcategories opens a level of three rows.
    std::vector<fnd::Value> rows{fnd::Value::dictionary({{"id", category["id"]}, {"name", category["name"]}})};
    for (const fnd::Value& sub : category["subCats"].arrayValue())
        rows.push_back(sub);
    auto next = init();
    next->setParentCategory(category);
    // Must be set before the push, because viewDidLoad starts a request when it finds no rows.
    next->setCategories(std::move(rows));
    next->setOwnerUserId(m_ownerUserId);
    next->setOwnerNick(m_ownerNick);
    next->m_delegate = m_delegate;
    if (auto* navigation = navigationController())
        navigation->pushViewController(next, true);
    // The pushed level also announces this category from its own viewWillAppear, so a delegate
    // must accept the same one twice for a single tap.
    if (delegate)
        delegate->shopCategoriesViewControllerDidEnterCategory(*this, category);
}

}  // namespace zm
