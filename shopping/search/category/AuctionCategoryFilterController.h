#pragma once
// The category list page ("分类"): the categories the search service reports for the request's keyword
// ("com.zumaro.search.api.getCategory", "q" and "pageSize" 40), each with its number of items, after an
// "所有分类" row. Choosing a category writes "categoryId" into the shared pending settings ("所有分类": a
// clear) and steps back; the page that pushed it applies them. Category names are kept in a class-wide
// cache by id for titles elsewhere. Main thread only.

#include "shopping/search/screens/AuctionFilterBaseController.h"

#include "core/ZMMemoryCache.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class RYXRequest;

class AuctionCategoryFilterController : public AuctionFilterBaseController {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "AuctionCategoryFilterController";
    static constexpr const char* kTitle = "分类";
    static constexpr const char* kAllCategories = "所有分类";
    static constexpr const char* kPageSize = "40";

    static ui::Ref<AuctionCategoryFilterController> initWithStyle(ui::TableViewStyle style);
    ~AuctionCategoryFilterController() override;

    // --- the class-wide category cache ---
    static const rt::Ref<ZMMemoryCache>& sharedCache();
    static void cacheCategory(const fnd::Value& category, std::uint64_t catId);
    static fnd::Value categoryForId(std::uint64_t catId);
    // "所有分类" for 0 or less, else the cached name, else "分类" and the id.
    static std::string titleForCategory(std::int64_t catId);

    const std::vector<fnd::Value>& categories() const { return m_categories; }
    // Keeps the list and caches each category under its "catId".
    void setCategories(std::vector<fnd::Value> categories);
    const std::optional<std::string>& currentCategory() const { return m_currentCategory; }
    const std::optional<ui::IndexPath>& curIndexPath() const { return m_curIndexPath; }
    bool isCategoryParsed() const { return m_isCategoryParsed; }

    void viewDidLoad() override;
    void cateRequestSuccess(RYXRequest& request);
    void zmRequestFailed();
    void scrollToSelectedCategory();

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit AuctionCategoryFilterController(ui::TableViewStyle style) : AuctionFilterBaseController(style) {}

private:
    std::vector<fnd::Value> m_categories;
    std::optional<std::string> m_currentCategory;
    std::optional<ui::IndexPath> m_curIndexPath;
    bool m_isCategoryParsed = false;
    rt::Ref<RYXRequest> m_request;
};

}  // namespace zm
