// The category list page against the sandbox's category counts: the loading row, the categories of the
// keyword with their counts, the check mark, a choice written into the shared settings, a failure leaving
// "所有分类" alone, and the titles of the class-wide cache.

#include "shopping/search/category/tests/CategoryTestSupport.h"

#include "shopping/search/category/AuctionCategoryFilterController.h"

#include "models/KGWSearchRequest.h"
#include "shell/common/MultipleValueSelector.h"

namespace {

using zm::AuctionCategoryFilterController;

class CategoryListPageTest : public categorytest::CategoryScreenTest {
protected:
    ui::Ref<AuctionCategoryFilterController> open(const std::string& keyword, std::shared_ptr<fnd::Dictionary> settings) {
        auto request = zm::KGWSearchRequest::create();
        request->setKeyword(keyword);
        auto page = AuctionCategoryFilterController::initWithStyle(ui::TableViewStyle::Plain);
        page->setSearchRequest(request);
        page->setFilterSettings(std::move(settings));
        // Pushed without serving the loop: the answer cannot have come yet, so the loading row is there to see.
        stack->pushViewController(page, false);
        return page;
    }
    // "title/detail" per row with "*" for the checked one, section by section.
    static std::vector<std::string> rows(AuctionCategoryFilterController& page) {
        std::vector<std::string> texts;
        auto& table = *page.tableView();
        for (std::size_t section = 0; section < 2; ++section)
            for (std::size_t row = 0; row < page.tableViewNumberOfRowsInSection(table, section); ++row) {
                auto cell = page.tableViewCellForRowAtIndexPath(table, {section, row});
                if (std::dynamic_pointer_cast<zm::LoadingPromptTableViewCell>(cell)) {
                    texts.push_back("loading");
                    continue;
                }
                const bool checked = cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
                texts.push_back(cell->textLabel()->text() + "/" + cell->detailTextLabel()->text() + (checked ? "*" : ""));
            }
        return texts;
    }
};

TEST_F(CategoryListPageTest, TheKeywordsCategoriesFollowTheLoadingRowAndAChoiceGoesIntoTheSharedSettings) {
    auto settings = std::make_shared<fnd::Dictionary>();
    auto page = open("Teapot", settings);
    EXPECT_EQ(page->title(), "分类");
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"所有分类/*", "loading"}));
    settle();
    EXPECT_TRUE(page->isCategoryParsed());
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"所有分类/*", "茶壶 Teapots/70"}));
    EXPECT_EQ(AuctionCategoryFilterController::titleForCategory(50011), "茶壶 Teapots") << "answers fill the cache";

    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {1, 0});
    ui::testing::advance(1);
    EXPECT_EQ((*settings)["categoryId"], fnd::Value("50011"));
    EXPECT_EQ(stack->topViewController(), root) << "a choice steps back";

    // Opened again with that choice pending: its row is checked; "所有分类" clears it.
    auto again = open("Teapot", settings);
    settle();
    EXPECT_EQ(again->currentCategory(), "50011");
    EXPECT_EQ(rows(*again), (std::vector<std::string>{"所有分类/", "茶壶 Teapots/70*"}));
    again->tableViewDidSelectRowAtIndexPath(*again->tableView(), {1, 0});
    runUntilIdle();
    EXPECT_EQ(stack->topViewController(), again) << "the checked row does nothing";
    again->tableViewDidSelectRowAtIndexPath(*again->tableView(), {0, 0});
    ui::testing::advance(1);
    ASSERT_TRUE(settings->find("categoryId"));
    EXPECT_TRUE((*settings)["categoryId"].isNull()) << "a pending clear";
}

TEST_F(CategoryListPageTest, AFailureLeavesAllCategoriesAlone) {
    auto page = open("failing", std::make_shared<fnd::Dictionary>());
    settle();
    EXPECT_TRUE(page->isCategoryParsed());
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"所有分类/*"}));
}

TEST_F(CategoryListPageTest, TitlesComeFromTheCacheOrTheId) {
    AuctionCategoryFilterController::cacheCategory(fnd::Value::dictionary({{"catId", "777"}, {"name", "缓存的类目"}}), 777);
    struct Case {
        std::int64_t id;
        const char* title;
    };
    for (const Case& c : {Case{0, "所有分类"}, Case{-3, "所有分类"}, Case{777, "缓存的类目"}, Case{424242, "分类424242"}})
        EXPECT_EQ(AuctionCategoryFilterController::titleForCategory(c.id), c.title) << c.id;
}

}  // namespace
