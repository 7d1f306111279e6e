// The category drill-down against the sandbox's category pages: paging by "nextIndex" to "bottom", leaves
// opening a search in their category, further levels, and a failed page giving way to a titled search, at
// once or when the screen shows again.

#include "shopping/search/category/tests/CategoryTestSupport.h"

#include "shopping/search/category/ZMCategoryViewController.h"
#include "shopping/search/screens/NewAuctionSearchController.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"

#include "models/KGWSearchRequest.h"
#include "shell/common/MultipleValueSelector.h"

namespace {

using zm::ZMCategoryViewController;

// Drives category screens through their own data source and selection calls, then checks the rows,
// the model and whatever screen ends up on top of the stack. Pages load because rows are built:
// asking for the loading row's cell requests the next page, and serving the loop delivers the
// answer. Reading rows is therefore also an action, and each test has to settle before it expects
// new content. The navigation stack is shared within a test, so screens pushed earlier stay
// beneath later ones unless popped.
class CategoryDrillDownTest : public categorytest::CategoryScreenTest {
protected:
    // Returns the screen once its first answer has been served. After a failed page the returned
    // screen may no longer be on the stack, so such a test looks at the stack instead.
    ui::Ref<ZMCategoryViewController> open(const rt::Ref<rt::Object>& from) {
        auto screen = ZMCategoryViewController::initWithItem(from);
        push(screen);
        // The first page may already have come while the push settled; drawing its loading row then would ask
        // for the second page too.
        if (screen->categoryModel()->catArray().empty())
            drawRows(*screen);
        else
            settle();
        return screen;
    }
    // Draws every row (the loading row asks for the next page) and waits for the answer.
    void drawRows(ZMCategoryViewController& screen) {
        // The texts are dropped; building the cells is what sends the request, so this has to come
        // before settling.
        rows(screen);
        settle();
    }
    // Returns what the table shows now, with "loading" for the loading row. Building that row
    // requests a page but nothing here waits for it, so the result never includes that answer.
    static std::vector<std::string> rows(ZMCategoryViewController& screen) {
        std::vector<std::string> texts;
        auto& table = *screen.tableView();
        const std::size_t count = screen.tableViewNumberOfRowsInSection(table, 0);
        for (std::size_t row = 0; row < count; ++row) {
            auto cell = screen.tableViewCellForRowAtIndexPath(table, {0, row});
            texts.push_back(std::dynamic_pointer_cast<zm::LoadingPromptTableViewCell>(cell) ? "loading" : cell->textLabel()->text());
        }
        return texts;
    }
    // Null when the top screen is of another kind, which lets a test also assert that no search
    // was opened.
    ui::Ref<zm::NewAuctionSearchController> topSearch() {
        return std::dynamic_pointer_cast<zm::NewAuctionSearchController>(stack->topViewController());
    }
};

TEST_F(CategoryDrillDownTest, PagesComeByNextIndexUntilTheBottom) {
    auto screen = open(item(R"({"title": "文具", "catid": "60001"})"));
    EXPECT_EQ(screen->title(), "文具");
    auto texts = rows(*screen);
    // 20 categories plus the loading row make 21. The loop is not served before the next drawing,
    // so the model still stands at index 20 in the checks below.
    ASSERT_EQ(texts.size(), 21u);
    EXPECT_EQ(texts.front(), "笔记本 Notebook 1");
    EXPECT_EQ(texts.back(), "loading") << "a first page of 20 and more to come";
    EXPECT_EQ(screen->categoryModel()->pageIndex(), 20);
    EXPECT_FALSE(screen->categoryModel()->loadFinished());

    drawRows(*screen);
    texts = rows(*screen);
    // 20 from the first page and 5 from the second; a second page added twice would give 30.
    ASSERT_EQ(texts.size(), 25u) << "the bottom: no loading row";
    EXPECT_EQ(texts.back(), "笔记本 Notebook 25");
    EXPECT_TRUE(screen->categoryModel()->loadFinished());
    EXPECT_TRUE(screen->categoryModel()->loadDataSuccess());
    auto cell = screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, 0});
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_TRUE(cell->textLabel()->font().isBold());
}

TEST_F(CategoryDrillDownTest, ALeafOpensAnUntitledSearchInItsCategoryAndAnotherCategoryTheNextLevel) {
    auto screen = open(item(R"({"title": "茶具", "catid": "50001"})"));
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"茶壶 Teapots", "杯子 Mugs"}));
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    runUntilIdle();
    auto search = topSearch();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchItemListModel()->searchRequest()->categoryId(), "50011");
    EXPECT_TRUE(search->forceLoadData());
    EXPECT_FALSE(search->showSearchButton());
    EXPECT_EQ(search->title(), "") << "a leaf's search has no title of its own";
    stack->popViewControllerAnimated(false);
    runUntilIdle();

    auto top = open(item(R"({"title": "全部", "catid": "0"})"));
    // Taken before the selection, since the next level's title is compared with the chosen row's
    // text.
    const auto texts = rows(*top);
    ASSERT_GE(texts.size(), 3u);
    top->tableViewDidSelectRowAtIndexPath(*top->tableView(), {0, 0});
    runUntilIdle();
    auto level = std::dynamic_pointer_cast<ZMCategoryViewController>(stack->topViewController());
    // The cast alone would also succeed if the selection had done nothing, because the starting
    // screen has the same type.
    ASSERT_TRUE(level && level != top);
    EXPECT_EQ(level->title(), texts[0]);
    EXPECT_EQ(level->catId(), "50001");
}

TEST_F(CategoryDrillDownTest, ABottomWithNothingShowsAnEmptyTableAndAnUnknownKindHasTheDefaultTitle) {
    auto leaf = open(item(R"({"title": "茶壶", "catid": "50011"})"));
    EXPECT_TRUE(rows(*leaf).empty());
    EXPECT_TRUE(leaf->categoryModel()->loadFinished());

    auto plain = open(std::make_shared<rt::Object>());
    EXPECT_EQ(plain->title(), "类目");
    EXPECT_EQ(plain->catId(), "");
    EXPECT_FALSE(rows(*plain).empty()) << "an empty id asks for the top level";
}

TEST_F(CategoryDrillDownTest, AFailedPageGivesWayToATitledSearchAtOnceOrWhenShownAgain) {
    auto failing = open(item(R"({"title": "坏类目", "catid": "99999"})"));
    auto search = topSearch();
    ASSERT_TRUE(search) << "the failure replaced the screen";
    EXPECT_EQ(search->title(), "坏类目");
    EXPECT_EQ(search->searchItemListModel()->searchRequest()->categoryId(), "99999");
    // The root and the search; had the search been pushed over the failed screen, there would be
    // 3.
    EXPECT_EQ(stack->viewControllers().size(), 2u) << "the drill-down left the stack";
    stack->popViewControllerAnimated(false);
    runUntilIdle();

    // Covered by another screen when its page fails: replaced when it shows again.
    auto covered = ZMCategoryViewController::initWithItem(item(R"({"title": "后台失败", "catid": "99999"})"));
    push(covered);
    push(ui::ViewController::create());
    // Builds the rows while the other screen lies on top, so a page asked for here fails while
    // this screen is hidden.
    rows(*covered);
    settle();
    EXPECT_TRUE(covered->categoryModel()->loadDataFailed());
    // The covering screen must stay on top: the failure is only recorded in the model until the
    // pop below shows the category screen again.
    EXPECT_FALSE(topSearch());
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    search = topSearch();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->title(), "后台失败");
}

}  // namespace
