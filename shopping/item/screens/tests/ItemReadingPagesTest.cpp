// The reviews list, the description page, the delivery-fee page and the attribute list against the
// sandbox: paging by the loading row, no reviews, answers for an item shown before; the description's
// navigation and script rules, the salvage of a broken answer and its alert; the attribute rows' heights.

#include "shopping/item/screens/tests/ItemActionsTestSupport.h"

#include "shopping/item/screens/ItemDetailDescViewController.h"
#include "shopping/item/screens/ItemRateListController.h"
#include "shopping/item/screens/SpuListController.h"

#include "models/ZMRateListRequest.h"
#include "models/ZMRateRecord.h"
#include "models/ZMWapItem.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/WebView.h"
#include "sandbox/FaultModes.h"
#include "sandbox/testing/PageFaults.h"
#include "core/RYXRequest.h"
#include "shell/tabs/NamedScreens.h"

namespace {

using itemtest::ItemActionsTest;
using zm::ItemDetailDescViewController;
using zm::ItemRateListController;

// The same string sets the fault and counts its hits. If it did not match the path the list
// requests, the fault would not apply and the count of one request would fail.
constexpr const char* kRatePath = "/detail_rate.htm";

// The helpers push a controller and settle before they return, so a test starts from a screen
// whose first answer has been served. A test that needs a request still in flight has to push the
// controller itself.
class ItemReadingPagesTest : public ItemActionsTest {
protected:
    // For item 2010 this returns with page 1 loaded: 20 reviews and the loading row.
    ui::Ref<ItemRateListController> showReviews(std::int64_t itemId) {
        auto list = ItemRateListController::initWithItemIdUser(itemId, 3101);
        stack->pushViewController(list, false);
        settle();
        return list;
    }
    // Counts table rows, not reviews: the loading row and the message rows are included.
    // askForLastRow() subtracts 1 from this unsigned count, so it needs a list with at least one
    // row.
    static std::size_t rows(ItemRateListController& list) {
        return list.tableViewNumberOfRowsInSection(*list.tableView(), 0);
    }
    // Asks for the last row as the table does when it comes into view, and serves the load it starts.
    void askForLastRow(ItemRateListController& list) {
        (void)list.tableViewCellForRowAtIndexPath(*list.tableView(), {0, rows(list) - 1});
        settle();
    }
    // The item is set and the display refreshed before the push. The result of the wait for the
    // web view is dropped, so a page that never arrived has to be noticed by the caller's own
    // checks.
    ui::Ref<ItemDetailDescViewController> showDescription(std::int64_t itemId) {
        auto page = ItemDetailDescViewController::init();
        auto item = zm::ZMModel::model<zm::ZMWapItem>();
        item->setNum_iid(itemId);
        // The title carries the id: 2010 gives 宝贝2010, which the description test expects as the
        // page's title.
        item->setTitle("宝贝" + std::to_string(itemId));
        page->setAuction(item);
        page->refreshDisplay();
        stack->pushViewController(page, false);
        settle();
        (void)runUntil([&] { return !page->webView()->isLoading(); });
        // The web view may stop loading before the work that follows from it has run, so settle
        // once more.
        settle();
        return page;
    }
};

TEST_F(ItemReadingPagesTest, FortyFiveReviewsArriveInThreePagesAsTheLoadingRowShows) {
    auto list = showReviews(2010);
    EXPECT_EQ(list->page(), 1);
    // This is the total the service reports, not the number loaded: 45 here, with 20 reviews in
    // the table.
    EXPECT_EQ(list->ratesCount(), 45);
    ASSERT_EQ(rows(*list), 21u) << "20 reviews and the loading row";
    // Asking for the cell at index 20 has a side effect: it starts the load of page 2, as the next
    // check shows.
    EXPECT_EQ(list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 20})->className(), "LoadingPromptTableViewCell");
    EXPECT_TRUE(list->isLoading());
    (void)list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 20});
    settle();
    // Had the second ask started a load of its own, the page would now be 3.
    EXPECT_EQ(list->page(), 2) << "a second ask while loading sends nothing";
    // Two pages of 20 reviews and the loading row.
    EXPECT_EQ(rows(*list), 41u);
    askForLastRow(*list);
    EXPECT_EQ(list->page(), 3);
    // 20 + 20 + 5 reviews. With the reported total reached, the last row is a review, so index 44
    // below is review 45.
    ASSERT_EQ(rows(*list), 45u) << "all loaded: no loading row";
    auto cell = std::dynamic_pointer_cast<zm::ItemRateTableViewCell>(
        list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 44}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->rateContentLabel()->text(), "第45条评价：茶壶很好用，出水顺畅。");
    EXPECT_EQ(cell->usernameLabel()->text(), "buyer45");
    EXPECT_EQ(cell->userGradeImageView()->frame().x(), cell->usernameLabel()->frame().maxX() + 8);
    // The text is measured at the view's width less 20 with practically no limit on height. The
    // row adds a fixed 41 to that.
    const double textHeight = gfx::sizeWithFontConstrainedToSize(cell->rateContentLabel()->text(), gfx::Font::systemFont(15),
                                                                 {list->view()->bounds().width() - 20, 9999999})
                                  .height;
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(*list->tableView(), {0, 44}), textHeight + 41);
    auto empty = zm::ZMModel::model<zm::ZMRateRecord>();
    // A record without text adds no text height, which leaves the fixed 41.
    EXPECT_EQ(zm::ItemRateTableViewCell::heightForRateInView(*empty, *list->view()), 41);
}

TEST_F(ItemReadingPagesTest, NoReviewsSaysSoAndAnswersForAnEarlierItemAreDropped) {
    auto none = showReviews(2001);
    // An empty list still has one row, which carries the message.
    ASSERT_EQ(rows(*none), 1u);
    EXPECT_EQ(none->tableViewCellForRowAtIndexPath(*none->tableView(), {0, 0})->textLabel()->text(), "暂时没有评价");

    // showReviews() is not used here, because it would settle and so serve the answer that has to
    // arrive late.
    auto list = ItemRateListController::initWithItemIdUser(2010, 3101);
    stack->pushViewController(list, false);
    ui::View::flushPendingUpdates();
    runUntilIdle();  // the first page is asked for
    ASSERT_TRUE(list->request());
    list->reloadDataForItemIdUser(2001, 3101);
    // Right after the switch the list no longer counts as loading, so the request for item 2010
    // does not keep it busy.
    EXPECT_FALSE(list->isLoading());
    settle();
    EXPECT_EQ(list->num_iid(), 2001);
    // If the answer for 2010 had been taken, this would read 45.
    EXPECT_EQ(list->ratesCount(), 0) << "the earlier item's 45 were dropped, the new item's answer kept";
    EXPECT_TRUE(list->ratesList().empty());
}

// Against a failing or lying review service the list sends one request until the user acts (a tap on the
// failure row, the item's reviews opened again), and is whole again once the service answers.
TEST_F(ItemReadingPagesTest, EachFaultOfTheReviewServiceCostsOneRequestUntilTheUserActs) {
    using Shows = zm::sandboxtest::PageFaultShows;
    zm::RYXRequest::queue()->setDefaultTimeout(0.5);  // gives up on a held request soon
    // The short page claims a count of 45 without reviews.
    for (const auto& c : zm::sandboxtest::eachPageFault(45)) {
        // All faults run through the same lines, so the mode's name is needed to tell which one
        // failed.
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        // The count has to start afresh in each round, since the round before may have ended with
        // a second request after a tap or a reload.
        sandbox->faults().clear();
        sandbox->faults().set(kRatePath, c.fault);
        auto list = showReviews(2010);
        // After a good first page the last row is the loading row. Asking for it would rightly
        // start page 2 and spoil the count of one.
        if (c.shows != Shows::Entries)
            askForLastRow(*list);  // the failure row (or the end) in sight asks nothing
        EXPECT_EQ(sandbox->faults().hits(kRatePath), 1u) << "one request until the user acts";
        auto& table = *list->tableView();
        if (c.shows == Shows::FailureRow) {
            ASSERT_EQ(rows(*list), 1u);
            EXPECT_TRUE(zm::sandboxtest::showsFailureRow(table, {0, 0}, ItemRateListController::kFailedTitle,
                                                         ItemRateListController::kFailedDetail));
            // The fault is not cleared before the tap, so the test relies on it no longer applying
            // to the second request.
            table.userSelectRowAtIndexPath({0, 0});
        } else if (c.shows == Shows::End) {
            ASSERT_EQ(rows(*list), 1u) << "a page without reviews ends the list, whatever its count";
            EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->textLabel()->text(), ItemRateListController::kNoRateText);
            // There is no failure row to tap here. The item is the same as before, and the reload
            // must start over all the same.
            list->reloadDataForItemIdUser(2010, 3101);
        }
        settle();
        // These checks hold for all three outcomes. After a good first page nothing was retried,
        // and the list is simply still as it was loaded.
        EXPECT_EQ(list->ratesList().size(), 20u) << "whole again";
        EXPECT_EQ(list->ratesCount(), 45);
        EXPECT_EQ(rows(*list), 21u);
        stack->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ItemReadingPagesTest, TheDescriptionRunsNoScriptFollowsNoRefreshOrFormAndLinksGoToTheRouter) {
    auto page = showDescription(2010);
    ASSERT_TRUE(page->isDescriptionCurrent());
    EXPECT_EQ(page->title(), "宝贝2010");
    EXPECT_FALSE(page->hudLoadingView());
    const std::string text = page->webView()->pageText();
    // This check comes first because the absence of the script's text would also hold for an empty
    // page.
    EXPECT_NE(text.find("手工拉坯"), std::string::npos) << text;
    EXPECT_EQ(text.find("脚本输出"), std::string::npos) << "no page script ran";
    // Moves the clock on so that a timed refresh or a scripted form post would have happened
    // before the address is checked.
    ui::testing::advance(2);
    settle();
    ASSERT_TRUE(page->webView()->request());
    EXPECT_EQ(page->webView()->request()->url().find("127.0.0.1:1"), std::string::npos) << "no refresh or form post";
    EXPECT_NE(page->webView()->pageText().find("手工拉坯"), std::string::npos);

    // The tap returns true because the link is found. That says nothing about whether it leads
    // anywhere.
    EXPECT_TRUE(page->webView()->tapLinkWithText("卖家博客"));
    settle();
    EXPECT_EQ(top(), page) << "the router knows no screen for it; nothing loads";
    EXPECT_NE(page->webView()->pageText().find("手工拉坯"), std::string::npos);
    EXPECT_TRUE(page->webView()->tapLinkWithText("同系列茶杯"));
    settle();
    auto item = std::dynamic_pointer_cast<zm::ItemDetailViewController>(top());
    ASSERT_TRUE(item) << "an item address opens the item page";
    EXPECT_EQ(item->itemDetailModel()->itemId(), "2001");
    // Brings the description page back to the top before it is refreshed.
    stack->popViewControllerAnimated(false);

    // A current description is shown again without a request; a new item empties the page at once.
    page->refreshDisplay();
    EXPECT_FALSE(page->webView()->isLoading() && page->auctionItem() == nullptr);
    auto other = zm::ZMModel::model<zm::ZMWapItem>();
    other->setNum_iid(2001);
    page->setAuction(other);
    // setAuction() does not make auctionItem() return the new item: it is null right afterwards,
    // and the old text is gone before anything is loaded.
    EXPECT_FALSE(page->auctionItem());
    EXPECT_EQ(page->webView()->pageText().find("手工拉坯"), std::string::npos);
}

TEST_F(ItemReadingPagesTest, ABrokenAnswerIsSalvagedOrSaysTheLoadFailed) {
    auto salvaged = showDescription(2012);
    // An empty title means no alert was shown, so the salvage stays silent.
    EXPECT_EQ(alertTitle(), "");
    const std::string text = salvaged->webView()->pageText();
    EXPECT_NE(text.find("青花 C:\\teapot 同款"), std::string::npos) << text;

    auto broken = showDescription(2014);
    EXPECT_EQ(alertTitle(), "数据加载失败");
    EXPECT_EQ(alertMessage(), "请检查您的设备是否已联网");

    struct Case {
        const char* answer;
        const char* description;  // nullptr: none
    };
    // The cases are appended to this opening and leave the objects unclosed, so none of them is
    // complete JSON. The description is the text between the opening and the quote before
    // "num_iid".
    const std::string opening = R"({"item_get_response":{"item":{"desc":")";
    for (const Case& c : {Case{R"(<p>\"a\" \/ \\ \u4e2d\n</p>","num_iid":1)", "<p>\"a\" / \\ 中\n</p>"},
                          Case{R"(","num_iid":1)", nullptr}, Case{R"(bad \x escape","num_iid":1)", nullptr}}) {
        const auto found = ItemDetailDescViewController::salvagedDescription(opening + c.answer);
        if (c.description) {
            ASSERT_TRUE(found) << c.answer;
            EXPECT_EQ(*found, c.description);
        } else {
            EXPECT_FALSE(found) << c.answer;
        }
    }
    EXPECT_FALSE(ItemDetailDescViewController::salvagedDescription(R"(x","num_iid":1 )" + opening + "y"))
        << "the closing marker before the opening";
    // Here neither marker occurs.
    EXPECT_FALSE(ItemDetailDescViewController::salvagedDescription("<html>502</html>"));
}

TEST_F(ItemReadingPagesTest, TheDeliveryFeePageKeepsItsTitle) {
    auto page = zm::ZMMaruvoItemPostageInfoController::create();
    stack->pushViewController(page, false);
    // The condition below tests webView() for null before asking whether it is loading.
    settle();
    (void)runUntil([&] { return page->webView() && !page->webView()->isLoading(); });
    settle();
    // Checked after the load, when a title taken from the web page could have replaced it.
    EXPECT_EQ(page->title(), "配送与费用说明");
    EXPECT_NE(page->webView()->pageText().find("配送与费用"), std::string::npos) << page->webView()->pageText();
}

TEST_F(ItemReadingPagesTest, AttributeRowsAreAsHighAsTheirLongerText) {
    const gfx::Font font = gfx::Font::systemFont(14);
    const double line = gfx::sizeWithFont("字", font).height;
    std::string threeLines;
    // The text grows until it wraps to three lines at width 85, so the test does not depend on how
    // wide a character is. The width has to match the one heightForPair() uses for names.
    while (gfx::lineCount(threeLines, font, 85) < 3)
        threeLines += "长";
    // The name needs three lines and the value one, so the name decides the height. The fixed 16
    // is added once.
    EXPECT_EQ(zm::SpuListController::heightForPair(threeLines, "短"), 3 * line + 16);
    EXPECT_EQ(zm::SpuListController::heightForPair("品牌", "短"), line + 16);
    // A space after every 49 letters gives the text places to wrap.
    std::string endless(4000, 'x');
    for (std::size_t i = 50; i < endless.size(); i += 50)
        endless[i] = ' ';
    // An upper bound, not an exact value: the text part may be at most 999, so the row at most
    // 1015.
    EXPECT_LE(zm::SpuListController::heightForPair("说明", endless), 999 + 16) << "cut at 999";

    // Opened by name, as the picture search's book page does.
    auto made = zm::makeNamedController("SpuListController", "initWithStyle:", {fnd::Value(0)});
    ASSERT_TRUE(made);
    // Names and values are set as two separate arrays and paired by index: 作者 belongs to 陆羽.
    made->performSelector("setSpuNames:", fnd::Value::array({"书名", "作者"}));
    made->performSelector("setSpuValues:", fnd::Value::array({"茶经", "陆羽"}));
    made->performSelector("setTitle:", "茶经");
    // The controller made by name comes back as a more general type, so it is cast before the
    // table methods are called.
    auto list = std::dynamic_pointer_cast<zm::SpuListController>(made);
    ASSERT_TRUE(list);
    stack->pushViewController(list, false);
    settle();
    EXPECT_EQ(list->title(), "茶经");
    ASSERT_EQ(list->tableViewNumberOfRowsInSection(*list->tableView(), 0), 2u);
    auto cell = list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 1});
    // The labels are found in the cell by tag, so the tags have to stay unique within a cell.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(zm::SpuListController::kNameTag))->text(), "作者");
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(zm::SpuListController::kValueTag))->text(), "陆羽");
    auto empty = zm::SpuListController::initWithStyle(ui::TableViewStyle::Plain);
    stack->pushViewController(empty, false);
    settle();
    // Without names and values there are no rows at all, not even one with a message, unlike the
    // reviews list.
    EXPECT_EQ(empty->tableViewNumberOfRowsInSection(*empty->tableView(), 0), 0u);
}

}  // namespace
