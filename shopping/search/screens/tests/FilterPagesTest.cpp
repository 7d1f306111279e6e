// The filter pages of the results' popover: pending settings and their application, the sort order page,
// the filter page with its price field, the stand-alone price page, the location page, and the category
// filter with its smart navigation against the sandbox's category navigation.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "models/KGWSearchRequest.h"
#include "models/KGWShopItemsRequest.h"
#include "models/ZMItemNavCat.h"
#include "platform/testing/TestHttpServer.h"
#include "shopping/search/screens/AuctionFilterBaseController.h"
#include "shopping/search/screens/AuctionLocationFilterController.h"
#include "shopping/search/screens/AuctionOrderFilterController.h"
#include "shopping/search/screens/AuctionSearchFilterController.h"
#include "shopping/search/screens/ZMHDAuctionCategoryFilterViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

using namespace zm;

// One object plays all three listeners of the filter pages and just records the calls: finished
// settings, chosen categories and height changes.
class Owner : public AuctionFilterDelegate, public ZMHDAuctionCategoryFilterDelegate, public PopoverViewRectChanged {
public:
    void searchFilterFinishedSetting(AuctionFilterBaseController&) override { ++finished; }
    void didChooseCategoryItem(const rt::Ref<ZMItemNavCat>& category) override {
        // The filter reports the choice of all categories as a null category. It is recorded as
        // "all", so that it can be told from a call that was not made.
        chosen.push_back(category ? category->categoryId() : std::string("all"));
    }
    void heightChangedTobe(ui::ViewController&) override { ++heightChanges; }
    int finished = 0;
    std::vector<std::string> chosen;
    int heightChanges = 0;
};

// A page of the base with no rows of its own.
class PlainPage : public AuctionFilterBaseController {
public:
    friend struct ui::Access;
    static ui::Ref<PlainPage> create() { return ui::makeRef<PlainPage>(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 0; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return nullptr; }

protected:
    PlainPage() : AuctionFilterBaseController(ui::TableViewStyle::Plain) {}
};

// Shows a page as the root of a navigation stack, which the pages need in order to push their sort
// or children pages. The static helpers read the table cells back.
class FilterPagesTest : public listtest::SandboxListScreenTest {
protected:
    void TearDown() override {
        stack.reset();
        window.reset();
        // Work that the closing pages have queued runs now, before the base fixture is taken down.
        runUntilIdle();
        SandboxListScreenTest::TearDown();
    }
    // Replaces the stack and window of an earlier call, then runs until idle so that the page has
    // appeared and its rows can be asked for.
    void showInStack(const ui::Ref<ui::ViewController>& page) {
        stack = ui::NavigationController::createWithRootViewController(page);
        window = makeWindow();
        window->setRootViewController(stack);
        runUntilIdle();
    }
    static std::string cellText(ui::TableView& table, const ui::IndexPath& path) {
        auto cell = table.cellForRowAtIndexPath(path);
        // A row without a cell reads as empty text, so an expected empty string does not prove
        // that the cell exists.
        return cell ? cell->textLabel()->text() : "";
    }
    static bool isChecked(ui::TableView& table, const ui::IndexPath& path) {
        auto cell = table.cellForRowAtIndexPath(path);
        // A missing cell counts as not checked.
        return cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
    }

    // The test framework makes a new fixture for every test, so the counts start at zero and add
    // up within one test, across all pages that share the owner.
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    ui::Ref<ui::NavigationController> stack;
    ui::Ref<ui::Window> window;
};

// Walks one page through its two layers: pending settings are read first, and the request's own
// value shows through only where nothing is pending.
TEST_F(FilterPagesTest, PendingSettingsReadBeforeTheRequestAndApplyOnlyToItsSettings) {
    auto page = PlainPage::create();
    auto request = KGWSearchRequest::create();
    request->setLocation(std::string("上海"));
    page->setSearchRequest(request);
    page->setDelegate(owner);
    EXPECT_EQ(page->stringForKey("location"), "上海");
    // For a key found in neither layer the integer read gives -1, and the boolean read below gives
    // false.
    EXPECT_EQ(page->intValueForKey("categoryId"), -1) << "no pending value, no request value";
    EXPECT_FALSE(page->boolValueForKey("categoryId"));
    // A null value is an entry of its own and means "clear this". It differs from having no entry,
    // which would let 上海 through again.
    page->filterSettings()->set("location", fnd::Value());
    EXPECT_TRUE(page->objectForKey("location").isNull()) << "a pending clear hides the request's value";

    // Finishing writes the pending null into the request, which empties its location, marks the
    // page as changed and tells the owner.
    page->finishFilterSetting();
    EXPECT_TRUE(page->hasOptionChanged());
    EXPECT_EQ(owner->finished, 1);
    EXPECT_FALSE(request->location()) << "applied";

    page->resetFilterOptions();
    EXPECT_FALSE(page->hasOptionChanged());
    // The reset has dropped the pending null, so a value set directly on the request can be read
    // through the page again.
    request->setLocation(std::string("北京"));
    EXPECT_EQ(page->stringForKey("location"), "北京") << "the request's value again";
    page->finishFilterSetting();
    EXPECT_FALSE(page->hasOptionChanged()) << "nothing pending: no change";
    // The owner's count goes up with or without a change, so an owner that cares has to ask
    // hasOptionChanged.
    EXPECT_EQ(owner->finished, 2) << "the owner is told all the same";

    std::vector<std::string> logged;
    // The sink gathers log lines until the end of the test. It is set up this late so that the
    // steps above add nothing to the count of one checked below.
    fnd::ScopedLogSink sink([&](fnd::LogLevel, std::string_view, std::string_view text) { logged.emplace_back(text); });
    // One key that is not a filter setting goes in beside one that is. The first must be refused
    // with a log line and must not keep the second from being applied.
    page->filterSettings()->set("pageNo", fnd::Value(9));
    page->filterSettings()->set("isMall", fnd::Value(true));
    page->finishFilterSetting();
    EXPECT_EQ(request->pageNo(), 1u) << "not a filter setting";
    EXPECT_TRUE(request->isMall());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("pageNo"), std::string::npos);
}

// No delegate is set here, as on a page pushed by another page that shares its settings. Finishing
// then marks the change but leaves the request at order 0, with 4 still pending.
TEST_F(FilterPagesTest, APageWithoutOwnerKeepsItsChangesPending) {
    auto page = PlainPage::create();
    auto request = KGWSearchRequest::create();
    page->setSearchRequest(request);
    page->filterSettings()->set("orderBy", fnd::Value(4));
    page->finishFilterSetting();
    EXPECT_TRUE(page->hasOptionChanged());
    EXPECT_EQ(request->orderBy(), 0) << "applied by the first page's finish";
}

TEST_F(FilterPagesTest, TheListDataSourceStartsWithASpacerRow) {
    AuctionFilterListDataSource source;
    source.setData({"一", "二"});
    auto table = ui::TableView::create({0, 0, 250, 300}, ui::TableViewStyle::Plain);
    // Two entries make three rows, since row 0 is the empty spacer. Row n shows entry n - 1, so
    // row 2 gives "二".
    EXPECT_EQ(source.tableViewNumberOfRowsInSection(*table, 0), 3u);
    EXPECT_EQ(source.tableViewCellForRowAtIndexPath(*table, {0, 0})->textLabel()->text(), "");
    EXPECT_EQ(source.tableViewCellForRowAtIndexPath(*table, {0, 2})->textLabel()->text(), "二");
}

// The rows on offer depend on both the request's class and the filter type, so the cases vary the
// two separately.
TEST_F(FilterPagesTest, TheSortPageOffersTheRequestsOrdersAndChecksTheCurrentOne) {
    struct Case {
        rt::Ref<RYXSearchRequest> request;
        int type;
        std::size_t rows;
        // Left empty where the page is expected to have no current row for this order.
        std::optional<std::size_t> checked;  // with orderBy 3
    };
    // The same search request has 5 rows under type 0 and 4 under type 1, and order 3 has a row
    // under type 0 alone. The base request offers 6 rows, which moves order 3 from row 1 to row 3.
    for (const Case& c : {Case{KGWSearchRequest::create(), 0, 5, 1}, Case{KGWShopItemsRequest::create(), 1, 5, std::nullopt},
                          Case{KGWSearchRequest::create(), 1, 4, std::nullopt}, Case{RYXSearchRequest::create(), 0, 6, 3}}) {
        auto page = AuctionOrderFilterController::initWithFilterType(c.type, ui::TableViewStyle::Plain);
        // The order is set before the page gets the request and is shown, so the page has it when
        // it works out its current row.
        c.request->setOrderBy(3);
        page->setSearchRequest(c.request);
        showInStack(page);
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), c.rows);
        // The path is reduced to an optional row, so that "no current row" can be compared with an
        // empty expectation without reading through a missing path.
        EXPECT_EQ(page->curIndexPath() ? std::optional<std::size_t>(page->curIndexPath()->row) : std::nullopt, c.checked);
        if (c.checked) {
            EXPECT_TRUE(isChecked(*page->tableView(), {0, *c.checked}));
            EXPECT_EQ(cellText(*page->tableView(), {0, *c.checked}), "信用从高到低");
        }
    }
    // An order without a title of its own, such as 7, falls back to the default title.
    EXPECT_EQ(AuctionOrderFilterController::titleForOrder(7), "默认排序");
    EXPECT_EQ(AuctionOrderFilterController::titleForOrder(5), "按新品排列");
}

// Follows changes from the sort row, the switches and the price field into the shared settings,
// and checks that they reach the request at finishFilterSetting and not before.
TEST_F(FilterPagesTest, TheFilterPageAppliesSortSwitchesAndPricesOnDone) {
    auto request = KGWSearchRequest::create();
    auto page = AuctionSearchFilterController::initWithFilterTypeStyle(0, ui::TableViewStyle::Plain);
    page->setSearchRequest(request);
    page->setDelegate(owner);
    showInStack(page);
    auto& table = *page->tableView();
    // The index in this list is also the row: 0 sort, 1 mall switch, 2 free shipping, 3 price. The
    // paths used below rely on that order.
    EXPECT_EQ(page->filters(), (std::vector<std::string>{"排序", "帕沃物品", "免运费", "价格区间"}));
    EXPECT_TRUE(page->isDefaultSetting());
    auto mall = std::dynamic_pointer_cast<ui::Switch>(table.cellForRowAtIndexPath({0, 1})->accessoryView());
    ASSERT_TRUE(mall);
    EXPECT_FALSE(mall->isOn());
    ASSERT_TRUE(page->priceTextField());
    EXPECT_EQ(page->priceTextField()->valueOfSide(ZMPriceTextField::kLow), "");
    EXPECT_EQ(page->priceTextField()->valueOfSide(ZMPriceTextField::kHigh), "");
    // A new request has order 0, and this is the title the row shows for it.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->detailTextLabel()->text(), "人气从高到低");
    shoot("filter-page.png");

    // The sort page pushed from the row shares the settings; its choice shows on return.
    page->tableViewDidSelectRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(lastTrackedControl(), "Page_SearchItemList_Button-Sort");
    runUntilIdle();
    auto sort = std::dynamic_pointer_cast<AuctionOrderFilterController>(stack->topViewController());
    ASSERT_TRUE(sort);
    // Row 2 of the sort page stands for order 1, which the request receives once the page is
    // finished.
    sort->tableViewDidSelectRowAtIndexPath(*sort->tableView(), {0, 2});
    runUntilIdle();
    // Choosing a row closes the sort page by itself. The row's title already shows the pending
    // order, while the request still has 0.
    ASSERT_EQ(stack->topViewController(), page);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->detailTextLabel()->text(), "价格从低到高");
    EXPECT_EQ(request->orderBy(), 0) << "not yet applied";

    // Each switch is tracked as it flips; free shipping on and off again leaves it off.
    auto freight = std::dynamic_pointer_cast<ui::Switch>(table.cellForRowAtIndexPath({0, 2})->accessoryView());
    ASSERT_TRUE(freight);
    for (const bool on : {true, false}) {
        freight->setOn(on);
        // The page learns of a flip through the value-changed action, so the test sends it after
        // setting the switch.
        freight->sendActionsForControlEvents(ui::ControlEventValueChanged);
        EXPECT_EQ(lastTrackedControl(), "Page_SearchItemList_Button-Freefreight");
    }
    mall->setOn(true);
    mall->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(lastTrackedControl(), "Page_SearchItemList_Button-Palvo");
    // The typed prices have not been sent anywhere yet. The call that finishes the page takes them
    // from the field.
    page->priceTextField()->setValueForSide("20", ZMPriceTextField::kLow);
    page->priceTextField()->setValueForSide("80", ZMPriceTextField::kHigh);
    page->finishFilterSetting();
    EXPECT_EQ(owner->finished, 1);
    EXPECT_TRUE(page->hasOptionChanged());
    EXPECT_EQ(request->orderBy(), 1);
    EXPECT_TRUE(request->isMall());
    // The last flip counts: on and then off leaves false, however often the switch was touched.
    EXPECT_FALSE(request->isFreeShipping());
    EXPECT_EQ(request->startPrice(), 20u);
    EXPECT_EQ(request->endPrice(), 80u);
    EXPECT_FALSE(page->isDefaultSetting());

    // Unsent input is dropped when the rows are built again from the request.
    page->priceTextField()->setValueForSide("5", ZMPriceTextField::kLow);
    // The reload throws the row away and the lookup after it builds it anew, which fills the field
    // from the request: the typed 5 gives way to the applied 20.
    table.reloadData();
    (void)table.cellForRowAtIndexPath({0, 3});
    EXPECT_EQ(page->priceTextField()->valueOfSide(ZMPriceTextField::kLow), "20");
}

// In a field of 140 by 30, the left side runs from x = 5 to 69, the divider from 69 to 71 and the
// right side from 73 to 137. All three are 20 high, with 5 points above and below.
TEST_F(FilterPagesTest, ThePriceFieldLaysOutItsSidesAndEmptiesTwoZeros) {
    auto field = ZMPriceTextField::initWithFrame({0, 0, 140, 30});
    EXPECT_EQ(field->leftTextField()->frame(), (gfx::Rect{5, 5, 64, 20}));
    EXPECT_EQ(field->segmentView()->frame(), (gfx::Rect{69, 5, 2, 20}));
    EXPECT_EQ(field->rightTextField()->frame(), (gfx::Rect{73, 5, 64, 20}));
    EXPECT_EQ(field->leftTextField()->placeholder(), "低");
    EXPECT_EQ(field->rightTextField()->placeholder(), "高");
    field->setValueForSide("0", ZMPriceTextField::kLow);
    field->setValueForSide("100", ZMPriceTextField::kHigh);
    // A single 0 is a proper lower bound and stays as long as the other side holds something else.
    EXPECT_EQ(field->valueOfSide(ZMPriceTextField::kLow), "0");
    EXPECT_EQ(field->valueOfSide(ZMPriceTextField::kHigh), "100");
    // Now both sides are 0, which stands for no price range, so both read as empty.
    field->setValueForSide("0", ZMPriceTextField::kHigh);
    EXPECT_EQ(field->valueOfSide(ZMPriceTextField::kLow), "") << "both 0: both empty";
    EXPECT_EQ(field->valueOfSide(ZMPriceTextField::kHigh), "");
}

TEST_F(FilterPagesTest, TheShopFilterHasOnlySortAndPrice) {
    auto page = AuctionSearchFilterController::initWithFilterTypeStyle(1, ui::TableViewStyle::Plain);
    auto request = KGWShopItemsRequest::create();
    page->setSearchRequest(request);
    EXPECT_EQ(page->filters(), (std::vector<std::string>{"排序", "价格区间"}));
    // The mall flag would make the item filter differ from its defaults. Type 1 has no row for it,
    // so it must not count there.
    request->setIsMall(true);
    EXPECT_TRUE(page->isDefaultSetting()) << "the shop filter has no mall switch";
}

// Tries the bounds first through the return key, which reports bad input in an alert, and then
// through leaving the page, which corrects it without asking.
TEST_F(FilterPagesTest, TheStandAlonePriceRefusesIncompleteOrReversedBounds) {
    auto page = AuctionPriceFilterController::initWithStyle(ui::TableViewStyle::Grouped);
    page->setSearchRequest(KGWSearchRequest::create());
    showInStack(page);
    // The unit stands inside the field's right end, centred, clear of the price typed before it.
    auto low = page->startPriceField();
    low->setText("50");
    // The frames below are set by layout, so pending layout has to run before they are read.
    ui::View::flushPendingUpdates();
    const double width = low->bounds().width();
    // The unit ends 8 points from the right edge (28 - 20) and is centred in a height of 31: (31 -
    // 18) / 2 = 6.5. The text ends at width - 30, 2 points before the unit.
    EXPECT_EQ(low->rightView()->frame(), (gfx::Rect{width - 28, 6.5, 20, 18}));
    EXPECT_EQ(low->textRectForBounds(low->bounds()), (gfx::Rect{8, 0, width - 38, 31}));
    shoot("price-page.png");
    struct Case {
        const char* low;
        const char* high;
        const char* alert;  // none: accepted
    };
    for (const Case c : {Case{"", "50", "请输入最低价格"}, Case{"10", "", "请输入最高价格"},
                         Case{"60", "50", "最高价格要大于最低价格,否则最高价格使用最低价格"}, Case{"10", "50", nullptr}}) {
        page->startPriceField()->setText(c.low);
        page->endPriceField()->setText(c.high);
        // The return key is accepted, with a result of true, exactly in the case that has no alert
        // text.
        EXPECT_EQ(page->textFieldShouldReturn(*page->startPriceField()), !c.alert) << c.low << "-" << c.high;
        auto alert = ui::testing::currentAlert();
        if (c.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), c.alert);
            // The alert is closed before the next case, or that case would find the old one still
            // showing.
            EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
        } else {
            EXPECT_FALSE(alert);
        }
        runUntilIdle();
    }
    page->startPriceField()->setText("60");
    page->endPriceField()->setText("50");
    // Leaving the page stores the prices as pending settings without going through the return key.
    // With 60 and 50, the high bound is raised to 60.
    page->viewWillDisappear(false);
    EXPECT_EQ((*page->filterSettings())["startPrice"], fnd::Value(60));
    EXPECT_EQ((*page->filterSettings())["endPrice"], fnd::Value(60)) << "a high bound below the low one becomes it";
}

TEST_F(FilterPagesTest, TheLocationPageChecksTheLocationsRowAndAppliesAChoiceAtOnce) {
    // The location text is compared with the row the page should mark, as section and row.
    struct Case {
        const char* location;
        ui::IndexPath checked;
    };
    // The whole text has to match a row: 香港 alone is found in section 3, but 香港,澳门,台湾 is one
    // combined row in section 1. An unknown place and an empty text both fall back to row 0 of
    // section 0.
    for (const Case c : {Case{"江苏,浙江,上海", {1, 0}}, Case{"东莞", {2, 27}}, Case{"香港", {3, 27}},
                         Case{"香港,澳门,台湾", {1, 2}}, Case{"火星", {0, 0}}, Case{"", {0, 0}}}) {
        auto request = KGWSearchRequest::create();
        request->setLocation(std::string(c.location));
        auto page = AuctionLocationFilterController::initWithStyle(ui::TableViewStyle::Grouped);
        page->setSearchRequest(request);
        showInStack(page);
        // Fatal, because the next line reads through the path.
        ASSERT_TRUE(page->curIndexPath());
        EXPECT_EQ(*page->curIndexPath(), c.checked) << c.location;
    }
    auto request = KGWSearchRequest::create();
    request->setLocation(std::string("上海"));
    auto page = AuctionLocationFilterController::initWithStyle(ui::TableViewStyle::Grouped);
    page->setSearchRequest(request);
    page->setDelegate(owner);
    showInStack(page);
    EXPECT_EQ(cellText(*page->tableView(), {2, 1}), "上海");
    EXPECT_FALSE(page->isDefaultSetting());
    shoot("location-page.png");
    // Row 1 of section 2 is 上海, the request's own location, so choosing it is no change and the
    // owner hears nothing.
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {2, 1});
    EXPECT_EQ(owner->finished, 0) << "the checked row changes nothing";
    // Unlike the filter page, this one has no separate finishing step: the choice is in the
    // request and the owner has been told by the time the call returns.
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {2, 4});
    EXPECT_EQ(owner->finished, 1);
    EXPECT_EQ(request->location(), "杭州");
    // The first row removes the location instead of storing its title, which is why the page then
    // counts as being at its defaults.
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {0, 0});
    EXPECT_EQ(owner->finished, 2);
    EXPECT_FALSE(request->location()) << "所有地区 clears the location";
    EXPECT_TRUE(page->isDefaultSetting());
}

// The category filter asks the sandbox's search host.
class CategoryFilterTest : public FilterPagesTest {
protected:
    // Opens the filter and waits for its answer. Both delegates and the count option are set
    // before the page is shown, so that calls made while loading reach the owner and the first
    // rows already have their counts.
    ui::Ref<ZMHDAuctionCategoryFilterViewController> openFilter(const std::string& keyword) {
        auto filter = ZMHDAuctionCategoryFilterViewController::initWithSearchKeyword(keyword);
        filter->setDelegate(owner);
        filter->setSizeFitDelegate(owner);
        filter->setShowAuctionCount(true);
        showInStack(filter);
        // Loading also ends when the request fails, so a test that needs the categories has to
        // check isLoaded or isError itself.
        EXPECT_TRUE(runUntil([&] { return !filter->isLoading(); }));
        runUntilIdle();
        return filter;
    }
    static std::vector<std::string> sectionTexts(ZMHDAuctionCategoryFilterViewController& filter, std::size_t section) {
        std::vector<std::string> texts;
        auto& table = *filter.tableView();
        for (std::size_t row = 0; row < table.numberOfRowsInSection(section); ++row) {
            auto cell = table.cellForRowAtIndexPath({section, row});
            // Title and detail are joined by a bar. A detail label without text leaves a bar at
            // the end, as in "所有分类|", and a row without a cell becomes "?".
            texts.push_back(cell ? cell->textLabel()->text() + (cell->detailTextLabel() ? "|" + cell->detailTextLabel()->text() : "") : "?");
        }
        return texts;
    }
};

// Each keyword leads the search host to answer with another kind of navigation, which decides what
// section 1 lists. Section 0 is the same for all three.
TEST_F(CategoryFilterTest, SectionsFollowTheNavigationKind) {
    struct Case {
        const char* keyword;
        int navType;
        std::vector<std::string> section1;
    };
    // Kinds 1 and 2 show one category with its count. Kind 3 shows parents, whose details stay
    // empty although counts are turned on.
    for (const Case& c : {Case{"no.", 1, {"茶具 Tea sets|约91"}}, Case{"Teapot", 2, {"茶壶 Teapots|约70"}},
                          Case{"2", 3, {"茶具 Tea sets|", "手机配件 Phone accessories|"}}}) {
        auto filter = openFilter(c.keyword);
        ASSERT_TRUE(filter->isLoaded()) << c.keyword;
        EXPECT_EQ(filter->navigationType(), c.navType) << c.keyword;
        EXPECT_EQ(sectionTexts(*filter, 0), (std::vector<std::string>{"所有分类|"}));
        EXPECT_TRUE(isChecked(*filter->tableView(), {0, 0}));
        EXPECT_EQ(sectionTexts(*filter, 1), c.section1) << c.keyword;
        EXPECT_EQ(filter->tableView()->tableFooterView() != nullptr, c.navType == 3) << "the 更多分类 bar";
    }
}

TEST_F(CategoryFilterTest, MoreCategoriesOpenBelowTheParentsAndChangeTheHeight) {
    auto filter = openFilter("2");
    shoot("category-filter.png");
    const double closed = filter->heightOfControllerView();
    // Opening the filter may already have reported heights, so the test compares with this number
    // and not with zero.
    const int told = owner->heightChanges;
    ASSERT_EQ(filter->tableView()->tableFooterView(), filter->moreCategoriesBar());
    // The call works as a switch: the first one replaces the footer bar with a third section, and
    // the second one, further down, takes that section away again.
    filter->expandMoreCategories();
    EXPECT_TRUE(filter->isOtherCategoriesExpanded());
    EXPECT_FALSE(filter->tableView()->tableFooterView());
    EXPECT_EQ(filter->tableView()->numberOfSections(), 3u);
    EXPECT_EQ(sectionTexts(*filter, 2), (std::vector<std::string>{"充电器 Chargers|约4"})) << "the left list";
    EXPECT_GT(filter->heightOfControllerView(), closed);
    // One switch gives one report, although the bar and the section change together.
    EXPECT_EQ(owner->heightChanges, told + 1);
    filter->expandMoreCategories();
    EXPECT_EQ(filter->tableView()->numberOfSections(), 2u);
    // Closing has to bring back the very same height, so nothing of the opened state may stay in
    // the sum.
    EXPECT_EQ(filter->heightOfControllerView(), closed);
}

// The keyword "2" gives navigation kind 3, the one with parents in section 1, which this test
// needs for opening children.
TEST_F(CategoryFilterTest, ChoicesReportOnlyChangesAndParentsOpenTheirChildren) {
    auto filter = openFilter("2");
    auto& table = *filter->tableView();
    // With no category chosen, all categories is already the current state, so no choice is
    // reported.
    filter->tableViewDidSelectRowAtIndexPath(table, {0, 0});
    EXPECT_TRUE(owner->chosen.empty()) << "所有分类 with nothing chosen";

    // A tap on a parent is a step deeper and not a choice, hence the empty list checked after the
    // children page opens.
    filter->tableViewDidSelectRowAtIndexPath(table, {1, 0});
    runUntilIdle();
    auto children = std::dynamic_pointer_cast<ZMHDSmartNavigationViewController>(stack->topViewController());
    ASSERT_TRUE(children) << "a parent opens its children";
    EXPECT_TRUE(owner->chosen.empty());
    EXPECT_EQ(children->title(), "茶具 Tea sets");
    EXPECT_EQ(children->childCategoryList().size(), 2u);
    EXPECT_GT(filter->heightOfControllerView(), 0) << "the children's height";
    // Row 0 of the children page stands for the parent itself, so the report carries the parent's
    // id.
    children->tableViewDidSelectRowAtIndexPath(*children->tableView(), {0, 0});
    EXPECT_EQ(owner->chosen, (std::vector<std::string>{"50001"})) << "the parent row chooses the parent";

    // The current category is set by hand, to make the tap on row 0 of section 2 below a repeated
    // choice.
    filter->setCurrentCategoryItem(ZMModel::modelWithJSON<ZMItemNavCat>(fnd::Json::read(R"({"categoryId": "50021"})")));
    stack->popToRootViewControllerAnimated(false);
    runUntilIdle();
    // Section 2 exists only while the other categories are open, so they are opened before the tap
    // on it.
    filter->expandMoreCategories();
    filter->tableViewDidSelectRowAtIndexPath(table, {2, 0});
    EXPECT_EQ(owner->chosen.size(), 1u) << "the chosen category again";
    // The same tap that did nothing at the start is a change now that a category is chosen. It
    // reports null, recorded as "all", and clears the choice.
    filter->tableViewDidSelectRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(owner->chosen, (std::vector<std::string>{"50001", "all"}));
    EXPECT_TRUE(filter->isDefaultSetting());
}

TEST_F(CategoryFilterTest, CountsReadApproximately) {
    auto table = ui::TableView::create({0, 0, 250, 300}, ui::TableViewStyle::Grouped);
    auto category = ZMModel::modelWithJSON<ZMItemNavCat>(fnd::Json::read(R"({"categoryId": "1", "name": "茶", "auctionCount": 1200})"));
    // The cell is made without a page or a request, since the function is static. The count is not
    // rounded: 1200 just gets 约 in front.
    auto cell = ZMHDAuctionCategoryFilterViewController::categoryCell(*table, "c", *category, true, false);
    EXPECT_EQ(cell->detailTextLabel()->text(), "约1200");
}

TEST_F(CategoryFilterTest, AFailedRequestLeavesAllCategoriesAndIsNotAskedAgain) {
    // Points the search host at a port nobody listens on, before the filter opens and sends its
    // request.
    changeSetting("gateway", "searchHost", fnd::Value("127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort())));
    auto filter = openFilter("Teapot");
    EXPECT_TRUE(filter->isError());
    // The failure is still reported as a height change, once, as the page has to be sized for its
    // single row.
    EXPECT_EQ(owner->heightChanges, 1);
    EXPECT_EQ(sectionTexts(*filter, 0), (std::vector<std::string>{"所有分类|"}));
    EXPECT_EQ(filter->tableView()->numberOfRowsInSection(1), 0u);
    // The working host is put back first. If the page did ask again it would now be loading, so
    // the check below cannot pass merely because the host is still out of reach.
    changeSetting("gateway", "searchHost", sandboxSettings["gateway"]["searchHost"]);
    filter->viewWillAppear(false);
    EXPECT_FALSE(filter->isLoading()) << "no second request";
}

}  // namespace
