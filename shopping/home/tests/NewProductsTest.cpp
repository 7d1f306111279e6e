// The new-products channel: the daily strip on a page and the browser against the sandbox's new-products
// service (categories and pages in GB 18030), its product URL template, bar, rows and category choices, and
// each fault of the product service costing one request.

#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMGirlsEverydayNewView.h"
#include "shopping/home/ZMGirlsNewProductsViewController.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/MultipleValueSelector.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/NavigationController.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/RequestQueue.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/testing/PageFaults.h"

#include <set>

namespace {

// The path carries no query, so requests for different pages and categories all count and fault
// under this one key.
constexpr const char* kListPath = "/go/newproducts/list.htm";

using zm::NewProductsURLTemplate;
using zm::ZMGirlsEverydayNewView;
using zm::ZMGirlsNewProductsCell;
using zm::ZMGirlsNewProductsViewController;

// Tests drive the strip through strip() and the browser through open(). Both load from the
// sandbox's service and return only after their loads have settled, so a test can check state at
// once.
class NewProductsTest : public hometest::PageSandboxTest {
protected:
    std::string stripURL(const std::string& items) {
        return sandboxBase() + "/go/rgn/zumaro4zezevo/girls_new.php" + (items.empty() ? "" : "?items=" + items);
    }
    // The item text goes into the sandbox URL's query: "2" asks for two products and "failing" for
    // a failure, while an empty text sends no query and gives the full strip.
    ui::Ref<ZMGirlsEverydayNewView> strip(const std::string& items) {
        auto view = ZMGirlsEverydayNewView::create();
        view->setValueForKey(fnd::Value(stripURL(items)), "dataURL");
        // Having stopped loading is not enough: the wait also needs an outcome, an error or a
        // first product id. A good strip and a failing one both end it, but a strip that came back
        // with neither would fail here.
        EXPECT_TRUE(runUntil([&] { return !view->isLoading() && (view->loadError() || !view->productIds()[0].empty()); }));
        runUntilIdle();
        return view;
    }
    // The browser on a navigation stack in a window, settled on its first page of "全部".
    ui::Ref<ZMGirlsNewProductsViewController> open(const std::string& productTemplate = {}) {
        auto screen = ZMGirlsNewProductsViewController::create();
        // Both URLs are set before the push puts the screen on show, so its loads go to the
        // sandbox.
        screen->setValueForKey(fnd::Value(sandboxBase() + "/go/newproducts/cats.htm"), "categoryURL");
        screen->setValueForKey(fnd::Value(productTemplate.empty() ? sandboxBase() + "/go/newproducts/list.htm?v=1&cid=%@&page=%d"
                                                                  : productTemplate),
                               "categoryProductURL");
        window = makeWindow();
        // A plain controller sits at the bottom of the stack because a navigation stack keeps its
        // root: the screen pushed above it can then be popped by the tests.
        navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        // The bar's answer comes first and the products follow, so the wait is in two steps. A bad
        // product template still passes both, since the categories load without it.
        EXPECT_TRUE(runUntil([&] { return screen->isCategoriesLoaded(); }));
        settle(*screen);
        return screen;
    }
    // The idle run after the wait matters: handing out the loading row only queues a request for a
    // later turn of the loop, and returning earlier would leave that page still to come.
    void settle(ZMGirlsNewProductsViewController& screen) {
        EXPECT_TRUE(runUntil([&] { return !screen.isLoading(); }));
        runUntilIdle();
    }
    // Returns the first button with this title, or null when the bar has none.
    static ui::Ref<ui::Button> categoryButton(ZMGirlsNewProductsViewController& screen, const std::string& title) {
        for (const auto& button : screen.categoryButtons())
            if (button->titleForState(ui::ControlStateNormal) == title)
                return button;
        return nullptr;
    }
    // Repeated products collapse in the set, so a result below the list's size means a page was
    // added twice: page 1 taken twice would give 18 entries but only 9 URLs. An absent list counts
    // as zero.
    static std::size_t distinctURLs(const ZMGirlsNewProductsViewController& screen) {
        std::set<std::string> urls;
        for (const auto& product : screen.categoryProducts().value_or(std::vector<fnd::Value>{}))
            urls.insert(product["url"].stringValue());
        return urls.size();
    }
    // Asks the data source directly. The answer includes the loading or failure row when there is
    // one: 18 products in threes make 6 rows, and 7 with that extra row.
    static std::size_t rows(ZMGirlsNewProductsViewController& screen) {
        return screen.tableViewNumberOfRowsInSection(*screen.tableView(), 0);
    }

    // Held by the fixture so that the stack outlives open() and a test can pop the screen from it.
    // A second open() replaces both.
    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
};

TEST_F(NewProductsTest, TheProductTemplateTakesOneTextThenOneInteger) {
    struct Case {
        std::string text;
        bool valid;
        std::string filled;  // with "a b" and 3
    };
    // The text conversion must come first and exactly one integer after it, whose length may vary
    // (%d, %lu, %lld). A literal percent sign has to be doubled: "100%%" gives "100%", while a
    // lone % at the end, or an escape such as %2C, is read as a conversion and rejects the
    // template.
    const Case cases[] = {
        {"http://h/l?x=1&cid=%@&page=%d", true, "http://h/l?x=1&cid=a%20b&page=3"},
        {"http://h/l?cid=%@&p=%lu&q=100%%", true, "http://h/l?cid=a%20b&p=3&q=100%"},
        {"http://h/l?cid=%@&page=%lld", true, "http://h/l?cid=a%20b&page=3"},
        {"http://h/l?page=%d&cid=%@", false, ""},
        {"http://h/l?cid=%@&page=%d&x=%s", false, ""},
        {"http://h/l?cid=%@", false, ""},
        {"http://h/l?cid=%@&page=%d%", false, ""},
        {"http://h/l?cid=%2C%@&page=%d", false, ""},
        {"http://h/l?cid=%@&page=%n", false, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = NewProductsURLTemplate::parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        // A rejected template has nothing to fill, so the expected text of those cases stays
        // empty. For the valid ones the text is percent-encoded on the way in, turning the space
        // of "a b" into %20.
        if (parsed) {
            EXPECT_EQ(parsed->fill("a b", 3), c.filled) << c.text;
        }
    }
}

TEST_F(NewProductsTest, PricesShowCentsOnlyWhenThereAreAny) {
    EXPECT_EQ(ZMGirlsNewProductsCell::priceText(25), "￥25");
    // The price arrives as text here, and its zero cents vanish because it is formatted from the
    // number 25, not from the text. A price with cents gets two digits, so 25.5 ends in .50.
    EXPECT_EQ(ZMGirlsNewProductsCell::priceText(fnd::Value("25.00").realValue()), "￥25");
    EXPECT_EQ(ZMGirlsNewProductsCell::priceText(25.5), "￥25.50");
}

TEST_F(NewProductsTest, TheStripShowsThreeProductsWithWholePrices) {
    auto view = strip("");
    ASSERT_FALSE(view->loadError());
    for (const auto& id : view->productIds())
        EXPECT_FALSE(id.empty());
    // The strip cuts the cents off, where rounding would give 129. The browser's cells differ:
    // they keep cents when there are any.
    EXPECT_EQ(view->productPriceLabels()[0]->priceLabel()->text(), "128") << "128.9 shows its integer value";
    EXPECT_EQ(view->productPriceLabels()[0]->currenceLabel()->text(), "￥");
    // The sign shows whole at its size; the price keeps its column.
    for (const auto& badge : view->productPriceLabels()) {
        const auto& sign = badge->currenceLabel();
        EXPECT_EQ(sign->font().pointSize(), 11);
        EXPECT_EQ(sign->frame().x(), 0);
        // The sign is measured against its own text so that it is not cut short. Its frame may
        // reach past x 8, where the price's fixed column begins.
        EXPECT_GE(sign->frame().width(), gfx::widthOfText("￥", sign->font()));
        EXPECT_EQ(badge->priceLabel()->frame(), (gfx::Rect{8, 0, 26, 34}));
    }
    // Each badge 10 in from its button's right and bottom edges.
    for (const auto& badge : view->productPriceLabels())
        EXPECT_EQ(badge->frame(), (gfx::Rect{90 - 10 - 34, 125 - 10 - 34, 34, 34}));
    EXPECT_NE(view->productButtons()[2]->imageForState(ui::ControlStateNormal), "");
    EXPECT_FALSE(ui::testing::findViewOfType<zm::HUDActivityView>(*view)) << "the overlay went";
    // A finger on a product reaches its button through the window.
    auto window = makeWindow();
    view->setFrame({15, 100, 290, 153});
    window->addSubview(view);
    // The point is (170, 168) in the window, which is (155, 68) within the strip. A view laid over
    // the button that took touches would be returned here in its place.
    auto hit = window->hitTest({15 + 110 + 45, 100 + 28 + 40}, nullptr);
    EXPECT_EQ(hit, view->productButtons()[1]);
    // The same URL again loads nothing.
    view->setDataURL(view->dataURL());
    EXPECT_FALSE(view->isLoading());
}

TEST_F(NewProductsTest, AStripOfTwoLeavesTheThirdSlotEmptyAndAFailureOffersAReload) {
    auto two = strip("2");
    EXPECT_EQ(two->productIds()[2], "");
    EXPECT_EQ(two->productPriceLabels()[2]->priceLabel()->text(), "");
    // An empty slot loses its id, price and picture, but its currency sign stays.
    EXPECT_EQ(two->productPriceLabels()[2]->currenceLabel()->text(), "￥");
    EXPECT_EQ(two->productButtons()[2]->imageForState(ui::ControlStateNormal), "");
    two->onClickProductButton(2);  // opens nothing

    auto failing = strip("failing");
    ASSERT_TRUE(failing->loadError());
    // This reference is kept through the reload on purpose: while the old error view is alive, a
    // new one cannot get the same address, so the comparison below really tells the two apart.
    auto error = ui::testing::findViewOfType<zm::ZMErrorView>(*failing);
    ASSERT_TRUE(error);
    EXPECT_TRUE(ui::testing::findViewByText(*failing, "数据加载失败"));
    ASSERT_TRUE(error->actionButton());
    // The reload is started through the button's own event, so the link from the button to the
    // strip is tested as well as the load.
    error->actionButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // The new load started (clearing the error) and failed again: a new failure display.
    EXPECT_TRUE(runUntil([&] {
        auto shown = ui::testing::findViewOfType<zm::ZMErrorView>(*failing);
        return shown && shown != error && !failing->isLoading();
    }));
    EXPECT_TRUE(failing->loadError());
}

TEST_F(NewProductsTest, TheBarListsTheCategoriesAfterAllAndTheFirstPageOfAll) {
    auto screen = open();
    const auto& buttons = screen->categoryButtons();
    // "全部" is added in front of the service's eight categories.
    ASSERT_EQ(buttons.size(), 9u);
    EXPECT_EQ(buttons[0]->titleForState(ui::ControlStateNormal), "全部");
    EXPECT_EQ(buttons[1]->titleForState(ui::ControlStateNormal), "茶壶") << "decoded from GB 18030, in the answer's order";
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_EQ(buttons[0]->frame().x(), 10);
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->frame().x(), buttons[i - 1]->frame().maxX() + 20);
    // The 10 after the last button mirrors the 10 before the first, so the bar scrolls to an even
    // margin.
    EXPECT_EQ(screen->categoryTabBar()->contentSize().width, buttons.back()->frame().maxX() + 10);
    // Buttons are centred in the bar's height of 40 and moved to a whole point: a height of 27
    // would give 20 - 13.5 = 6.5, and so y 6.
    EXPECT_EQ(buttons[0]->frame().y(), std::floor(40 / 2 - buttons[0]->frame().height() / 2));
    EXPECT_EQ(screen->tableView()->frame().y(), 40);

    // The categories' own list was dropped for page 1 of every category, and the loading row in view asked
    // for page 2: each page once, 18 different products.
    ASSERT_TRUE(screen->categoryProducts());
    EXPECT_EQ(distinctURLs(*screen), 18u);
    EXPECT_EQ(screen->categoryProducts()->size(), 18u);
    EXPECT_EQ(screen->currentCategoryPage(), 2u);
    // The count is rounded up: 34 full pages hold 306 items and the 35th holds the last 3.
    EXPECT_EQ(screen->totalCategoryPage(), 35u);  // 309 catalogue items, nine a page
    // "全部" is stored as no category at all, which is why its requests carry no category parameter.
    EXPECT_FALSE(screen->selectedCategory());
    EXPECT_EQ(rows(*screen), 6u + 1u) << "six rows and the loading row";
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, {0, 0}), 120);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, {0, 6}), 60);

    // Handing out the loading row (twice) asks for page 3 once, on the loop's next turn.
    const std::size_t asked = sandbox->faults().hits(kListPath);
    auto loading = screen->tableViewCellForRowAtIndexPath(table, {0, 6});
    EXPECT_EQ(loading->reuseIdentifier(), zm::kLoadingPromptCellIdentifier);
    EXPECT_TRUE(screen->categoryProductRequests().empty()) << "not from inside the table's layout";
    (void)screen->tableViewCellForRowAtIndexPath(table, {0, 6});
    // The queued request starts only when the loop runs. Both sightings of the loading row fall
    // before that turn, so together they must lead to one request.
    runUntilIdle();
    settle(*screen);
    EXPECT_EQ(sandbox->faults().hits(kListPath), asked + 1) << "each page is asked once";
    EXPECT_EQ(distinctURLs(*screen), 27u);
    EXPECT_EQ(screen->currentCategoryPage(), 3u);
    EXPECT_EQ(screen->dataRequest()->url(), sandboxBase() + "/go/newproducts/list.htm?v=1&page=3") << "without \"&cid=\"";
}

// Against a failing or lying product service a further page costs one request until the user acts (a tap
// on the failure row, a category chosen again), and the list is whole again once the service answers.
TEST_F(NewProductsTest, EachFaultOfTheProductServiceCostsOneRequestUntilTheUserActs) {
    using zm::sandboxtest::PageFaultShows;
    ui::requestQueue()->setDefaultTimeout(0.5);  // gives up on a held request soon
    for (const auto& c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        ui::URLCache::shared()->removeAll();  // the pages come from the service, not from the last round
        // The screen opens before the fault is set, so pages 1 and 2 arrive whole and page 3 is
        // the first to meet the fault.
        auto screen = open();
        ASSERT_EQ(screen->categoryProducts()->size(), 18u);
        // Clearing also resets the hit counts, so this opening's own two pages do not count below.
        // There is no further clearing before the user's retry, which succeeds because the fault
        // is spent on the request that met it.
        sandbox->faults().clear();
        sandbox->faults().set(kListPath, c.fault);
        auto& table = *screen->tableView();
        // The loading row's first sight asks for page 3, which meets the fault; its later sights (the failure
        // row, or the end) ask nothing.
        for (int sight = 0; sight < (c.shows == PageFaultShows::Entries ? 1 : 3); ++sight) {
            // After an end there are only product rows 0 to 5, so there is no row 6 to hand out.
            if (rows(*screen) > 6)
                (void)screen->tableViewCellForRowAtIndexPath(table, {0, 6});
            runUntilIdle();
            settle(*screen);
        }
        EXPECT_EQ(sandbox->faults().hits(kListPath), 1u) << "one request until the user acts";
        // The load error stands for the display that replaces the whole list. A further page that
        // fails reports in its own row.
        EXPECT_FALSE(screen->loadError()) << "the products shown stay";
        switch (c.shows) {
            case PageFaultShows::FailureRow:
                ASSERT_EQ(rows(*screen), 7u);
                EXPECT_TRUE(zm::sandboxtest::showsFailureRow(table, {0, 6}, ZMGirlsNewProductsViewController::kFailedTitle,
                                                             ZMGirlsNewProductsViewController::kFailedSubtitle));
                // The tap goes through the table's selection, as a user's would, and the retry
                // adds the missing nine products to the 18 already there.
                table.userSelectRowAtIndexPath({0, 6});
                settle(*screen);
                EXPECT_EQ(screen->categoryProducts()->size(), 27u) << "whole again";
                break;
            case PageFaultShows::End:
                EXPECT_EQ(rows(*screen), 6u) << "a page without products ends the list, whatever its total";
                // Choosing the category already chosen does nothing, so "全部" can be loaded afresh
                // only by leaving it for another category and coming back.
                screen->onClickCategoryButton(categoryButton(*screen, "充电器"));
                settle(*screen);
                screen->onClickCategoryButton(screen->categoryButtons()[0]);
                settle(*screen);
                EXPECT_EQ(screen->categoryProducts()->size(), 18u) << "whole again: pages 1 and 2, as when opened";
                EXPECT_EQ(rows(*screen), 7u) << "six rows and the loading row";
                break;
            case PageFaultShows::Entries:
                EXPECT_EQ(screen->categoryProducts()->size(), 27u);
                break;
        }
        // This round's screen leaves the stack before the next one opens, so that it does not send
        // requests into the next round's counts.
        navigation->popViewControllerAnimated(false);
        runUntilIdle();
    }
}

TEST_F(NewProductsTest, ChoosingACategoryListsItsProductsAndTheChosenOneDoesNothing) {
    auto screen = open();
    auto chargers = categoryButton(*screen, "充电器");
    ASSERT_TRUE(chargers);
    screen->onClickCategoryButton(chargers);
    // A tap sends its request at once, unlike the loading row, so it can be checked before the
    // loop runs.
    ASSERT_EQ(screen->categoryProductRequests().size(), 1u);
    EXPECT_EQ(screen->categoryProductRequests()[0]->url(), sandboxBase() + "/go/newproducts/list.htm?v=1&cid=50021&page=1");
    // The list is absent here, not empty, and the difference decides the rows: an absent list
    // shows one loading row, while a category that loaded without products shows none, as the end
    // of this test checks.
    EXPECT_FALSE(screen->categoryProducts()) << "the products of all went";
    EXPECT_EQ(rows(*screen), 1u) << "the loading row while the category loads";
    settle(*screen);
    EXPECT_TRUE(chargers->isSelected());
    EXPECT_FALSE(screen->categoryButtons()[0]->isSelected());
    EXPECT_EQ(screen->selectedCategory(), "50021");
    ASSERT_EQ(screen->categoryProducts()->size(), 8u);
    EXPECT_EQ(rows(*screen), 3u) << "one page: no loading row";
    // Eight products fill rows of 3, 3 and 2, so the last row uses slots 0 and 1 and has to hide
    // all the parts of slot 2. The cast would give null for a loading row.
    auto last = std::dynamic_pointer_cast<ZMGirlsNewProductsCell>(
        screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, 2}));
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->productButton(1)->isHidden());
    EXPECT_TRUE(last->productContainerView(2)->isHidden());
    EXPECT_TRUE(last->productButton(2)->isHidden());
    EXPECT_TRUE(last->productPriceLabel(2)->isHidden());
    // A search backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the id open.
    EXPECT_EQ(last->productURL(0).rfind("http://item.sandbox.test/item.htm?id=", 0), 0u);
    // The cell came straight from the data source and is laid out by hand before its frames are
    // read. The middle column starts at 117.5, which with half its width of 85 is 160, the centre
    // of a 320 wide row. The price ends at 105 + 15 = 120, the row's height.
    last->layoutSubviews();
    EXPECT_EQ(last->productContainerView(1)->frame(), (gfx::Rect{117.5, 0, 85, 120}));
    EXPECT_EQ(last->productButton(0)->frame(), (gfx::Rect{0, 10, 85, 85}));
    EXPECT_EQ(last->productPriceLabel(0)->frame(), (gfx::Rect{0, 105, 85, 15}));

    // The chosen category again: no request, nothing dropped.
    screen->onClickCategoryButton(chargers);
    EXPECT_TRUE(screen->categoryProductRequests().empty());
    EXPECT_EQ(screen->categoryProducts()->size(), 8u);

    // A category without products says so below the bar.
    screen->onClickCategoryButton(categoryButton(*screen, "收纳"));
    settle(*screen);
    EXPECT_TRUE(ui::testing::findViewByText(*screen->view(), "找不到商品"));
    // The overlay starts below the bar, so another category can still be chosen from an empty one.
    EXPECT_EQ(screen->overlayView()->frame().y(), 40) << "the bar stays usable";
    EXPECT_EQ(rows(*screen), 0u);
}

TEST_F(NewProductsTest, AnInvalidTemplateShowsTheFailureDisplayAndAnswersOfALeftCategoryAreDropped) {
    // The third conversion, %s, makes the template invalid, so no product URL can be built from
    // it.
    auto invalid = open(sandboxBase() + "/go/newproducts/list.htm?cid=%@&page=%d&x=%s");
    ASSERT_TRUE(invalid->loadError());
    EXPECT_TRUE(ui::testing::findViewByText(*invalid->view(), "数据加载失败"));
    EXPECT_EQ(invalid->categoryButtons().size(), 9u) << "the bar is built from the categories' answer";

    auto screen = open();
    screen->onClickCategoryButton(categoryButton(*screen, "茶壶"));
    // The loop does not run between the two taps, so the first request is still under way when the
    // second category replaces it.
    screen->onClickCategoryButton(categoryButton(*screen, "杯子"));
    ASSERT_EQ(screen->categoryProductRequests().size(), 1u) << "the teapots' request was cancelled";
    settle(*screen);
    EXPECT_EQ(screen->selectedCategory(), "50012");
    // Two pages of nine. Products of the category left behind would change this count, and the
    // page total below must also be the new category's, not the 35 of "全部".
    EXPECT_EQ(screen->categoryProducts()->size(), 18u) << "only the mugs' pages 1 and 2";
    EXPECT_EQ(distinctURLs(*screen), 18u);
    EXPECT_EQ(screen->totalCategoryPage(), 3u);

    // A discarded browser hears nothing of its running request.
    screen->onClickCategoryButton(categoryButton(*screen, "茶壶"));
    navigation->popViewControllerAnimated(false);
    // The stack let go of the screen just before, and this drops the test's own reference. The
    // idle run then gives the request its chance to report to a screen that is gone.
    screen.reset();
    runUntilIdle();
}

}  // namespace
