#pragma once
// The categories a seller set up in the shop, as a drill-down of tables in a navigation stack without a
// bar (the shop page's categories tab). The top level starts with "查看所有宝贝" (id "0", the whole shop),
// then the service's categories; a category with sub-categories pushes the next level, whose first row
// repeats that category so the whole of it can be chosen. Entering a level and choosing a category without
// sub-categories tell the delegate. A seller known only by nick is looked up first. A failed look-up or
// categories request leaves the single loading row; nothing is shown. Main thread only.
//
// A category is the service's dictionary: "id" and "name" (texts) and "subCats" (categories, possibly
// empty or missing).

#include "shopping/search/shop/ShopTableController.h"

#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class RYXRequest;
class ZMShopCategoriesViewController;

class ZMShopCategoriesDelegate {
public:
    virtual ~ZMShopCategoriesDelegate() = default;
    // The list now shows the level of the category (none: the top).
    virtual void shopCategoriesViewControllerDidEnterCategory(ZMShopCategoriesViewController& list,
                                                             const std::optional<fnd::Value>& category) = 0;
    // The category was chosen for its items.
    virtual void shopCategoriesViewControllerDidSelectedCategory(ZMShopCategoriesViewController& list,
                                                                const fnd::Value& category) = 0;
};

class ZMShopCategoriesViewController : public ShopTableController {
public:
    friend struct ui::Access;
    static constexpr const char* kCategoriesApi = "com.zumaro.search.api.getCatInfoInShop";
    static constexpr const char* kAllItemsTitle = "查看所有宝贝";
    static constexpr double kRowHeight = 50;

    // The top level (the shop page uses the plain style); deeper levels are made by the list itself.
    static ui::Ref<ZMShopCategoriesViewController> initWithStyle(ui::TableViewStyle style);
    static ui::Ref<ZMShopCategoriesViewController> init() { return initWithStyle(ui::TableViewStyle::Plain); }
    ~ZMShopCategoriesViewController() override;

    const std::optional<std::vector<fnd::Value>>& categories() const { return m_categories; }
    void setCategories(std::vector<fnd::Value> categories) { m_categories = std::move(categories); }
    const std::string& ownerNick() const { return m_ownerNick; }
    void setOwnerNick(std::string nick) { m_ownerNick = std::move(nick); }
    const std::string& ownerUserId() const { return m_ownerUserId; }
    void setOwnerUserId(std::string id) { m_ownerUserId = std::move(id); }
    const std::optional<fnd::Value>& parentCategory() const { return m_parentCategory; }
    void setParentCategory(std::optional<fnd::Value> category) { m_parentCategory = std::move(category); }
    std::shared_ptr<ZMShopCategoriesDelegate> shopCategoriesDelegate() const { return m_delegate.lock(); }
    void setShopCategoriesDelegate(const std::shared_ptr<ZMShopCategoriesDelegate>& delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Looks the seller's id up by nick, then asks for the categories.
    void loadUserInfo();
    void loadCategories();

    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit ZMShopCategoriesViewController(ui::TableViewStyle style) : ShopTableController(style) {}

private:
    void userInfoRequestFinished(RYXRequest& request);
    void categoriesRequestFinished(RYXRequest& request);
    static bool hasSubCategories(const fnd::Value& category);
    ui::Weak<ZMShopCategoriesViewController> weakSelf();

    std::string m_ownerNick;
    std::string m_ownerUserId;
    std::optional<std::vector<fnd::Value>> m_categories;
    std::optional<fnd::Value> m_parentCategory;
    std::weak_ptr<ZMShopCategoriesDelegate> m_delegate;
    rt::Ref<RYXRequest> m_request;
};

}  // namespace zm
