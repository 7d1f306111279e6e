// The book information page against the sandbox's book-cover service: the top row and detail rows of a
// book, the menu rows, the failures, the sellers and the screens the page opens by class name.

#include "scanner/picture/tests/PictureSearchFixture.h"

#include "scanner/picture/BookCoverAnswers.h"
#include "scanner/picture/ZMCameraSearchBookInfoViewController.h"
#include "scanner/picture/ZMCameraSearchIntroductionViewController.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/PictureViews.h"

#include "platform/foundation/Json.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/TextView.h"

namespace picturetest {
namespace {

using Page = zm::ZMCameraSearchBookInfoViewController;

// A screen the page opens by name, remembering what it was told.
class NamedStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<NamedStandIn> create() { return ui::makeRef<NamedStandIn>(); }
    // The template argument is the slot in told that a message fills, so told[3] holds what
    // setTitle: was given and told[4] what setAuctions: was given. The tests below read the slots
    // by these numbers, so a message added in the middle would shift them.
    static void describeClass(rt::ClassDescription<NamedStandIn>& d) {
        d.method("initWithStyle:", &NamedStandIn::record1<0>)
            .method("setSpuNames:", &NamedStandIn::record1<1>)
            .method("setSpuValues:", &NamedStandIn::record1<2>)
            .method("setTitle:", &NamedStandIn::record1<3>)
            .method("setAuctions:", &NamedStandIn::record1<4>)
            .method("initWithImageList:", &NamedStandIn::record1<5>);
    }
    template <int N>
    void record1(const fnd::Value& value) {
        // A repeated message overwrites its slot, so a test sees the last value sent. N must stay
        // below 6, the size of told.
        told[N] = value;
    }
    fnd::Value told[6];

protected:
    NamedStandIn() = default;
};
// The three types add nothing to their base. They exist so that a dynamic_pointer_cast can tell
// which of the registered classes the page opened.
class SpuStandIn : public NamedStandIn {};
class AuctionStandIn : public NamedStandIn {};
class ShareStandIn : public NamedStandIn {};

class BookPageTest : public PictureSearchFixture {
protected:
    // Opens a page as a search result would, with just an id and a title in the item. The item is
    // set before the push, because the page is already downloading when the push returns. The
    // expectations here do not stop the test, so the page is returned even if the answer did not
    // come in time.
    ui::Ref<Page> openedPage(std::uint32_t spuId, const char* title = "搜到的书") {
        auto item = std::make_shared<zm::ZMCameraSearchItem>();
        item->SpuId = spuId;
        item->SpuTitle = title;
        auto page = Page::create();
        page->setBookItem(item);
        home()->pushViewController(page, false);
        EXPECT_TRUE(page->isDownloading());
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0u) << "no rows while loading";
        EXPECT_TRUE(runUntil([&] { return !page->isDownloading(); }, 30));
        return page;
    }
    std::vector<std::string> menuTitles(Page& page) {
        std::vector<std::string> titles;
        // Row 0 is the top row with the cover, so the menu starts at row 1. A page without rows
        // gives an empty list.
        for (std::size_t row = 1; row < page.tableView()->numberOfRowsInSection(0); ++row)
            titles.push_back(page.tableView()->cellForRowAtIndexPath({0, row})->textLabel()->text());
        return titles;
    }
    // Finds the row by its title, because the row numbers differ between books: without
    // introductions 购买 stands in row 1, with both it stands in row 3. The table's delegate method
    // is called directly instead of through a touch. A missing title fails the test but lets it
    // run on.
    void tapRow(Page& page, const std::string& title) {
        for (std::size_t row = 1; row < page.tableView()->numberOfRowsInSection(0); ++row)
            if (page.tableView()->cellForRowAtIndexPath({0, row})->textLabel()->text() == title) {
                page.tableViewDidSelectRowAtIndexPath(*page.tableView(), {0, row});
                return;
            }
        ADD_FAILURE() << "no row " << title;
    }
};

TEST_F(BookPageTest, ABookWithEveryField) {
    auto page = openedPage(1001);
    ASSERT_TRUE(page->bookInfo());
    const auto& info = *page->bookInfo();
    EXPECT_EQ(info.spuId, 1001u);
    EXPECT_EQ(info.publishTime, "2011年");
    EXPECT_FLOAT_EQ(info.zmPrice, 2.99f);
    EXPECT_EQ(info.bookPic, "http://127.0.0.1:" + std::to_string(sandbox->port()) + "/tps/i1/bookcover_1001.png");
    // Names and values are parallel lists, and the indexes below count along this one: 3 is 出版时间,
    // 4 is 定价 and 5 is 祖玛罗售价.
    EXPECT_EQ(page->names(), (std::vector<std::string>{"书名", "作者", "出版社", "出版时间", "定价", "祖玛罗售价", "分类", "ISBN",
                                                       "页数", "丛书"}))
        << "no 字数 row for \"0\"";
    EXPECT_EQ(page->values()[3], "2011年");
    EXPECT_EQ(page->values()[4], "3.95元");
    EXPECT_EQ(page->values()[5], "2.99元");
    EXPECT_EQ(menuTitles(*page), (std::vector<std::string>{"作者简介", "内容简介", "购买", "分享"}));
    EXPECT_EQ(page->tableView()->rectForRowAtIndexPath({0, 0}).height(), Page::kTopRowHeight);
    EXPECT_EQ(page->tableView()->rectForRowAtIndexPath({0, 1}).height(), Page::kMenuRowHeight);
    EXPECT_EQ(page->bookNameLabel()->text(), "沙盒里的图书馆");
    EXPECT_EQ(page->authorLabel()->text(), "林青");
    EXPECT_EQ(page->authorLabel()->frame(), (gfx::Rect{163, 54, 120, 22}));
    EXPECT_EQ(page->publisherLabel()->text(), "出版社：沙盒出版社");
    EXPECT_EQ(page->publishTimeLabel()->text(), "出版时间：2011年");
    EXPECT_EQ(page->zmPriceLabel()->text(), "祖玛罗售价：2.99元");
    EXPECT_EQ(page->bookPicImage()->url(), info.bookPic);
    // The loading view must be out of the view tree once the answer is in, not merely invisible.
    EXPECT_FALSE(page->loadingView()->superview());

    tapRow(*page, "作者简介");
    advance(1);
    auto intro = std::dynamic_pointer_cast<zm::ZMCameraSearchIntroductionViewController>(home()->topViewController());
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->title(), "作者简介");
    auto text = ui::testing::findViewOfType<ui::TextView>(*intro->view());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().starts_with("林青，"));
    EXPECT_FALSE(text->isEditable());
    ui::testing::tap(*ui::testing::findViewByAccessibilityLabel(*window, "返回"));
    advance(1);
    EXPECT_EQ(home()->topViewController(), page);
}

TEST_F(BookPageTest, ABookWithoutIntroductionsDateOrPrice) {
    auto page = openedPage(1002);
    ASSERT_TRUE(page->bookInfo());
    // A missing text reads 暂无 in the book's information, which the labels of the top row show, yet
    // it gets no detail row: neither 出版社 nor 出版时间 is among the names below.
    EXPECT_EQ(page->bookInfo()->publishTime, "暂无");
    EXPECT_EQ(page->bookInfo()->publisher, "暂无");
    EXPECT_EQ(page->names(), (std::vector<std::string>{"书名", "作者", "定价", "祖玛罗售价", "分类", "ISBN"}))
        << "no 出版时间 for an empty date, no 页数 for \"0\", no 字数 for an empty one";
    EXPECT_EQ(page->values()[2], "12.50元");
    // The shop's price is the exception among the missing values. It keeps its detail row as
    // 0.00元, while the label in the top row says 暂无.
    EXPECT_EQ(page->values()[3], "0.00元");
    EXPECT_EQ(menuTitles(*page), (std::vector<std::string>{"购买", "分享"}));
    EXPECT_EQ(page->zmPriceLabel()->text(), "祖玛罗售价：暂无");
    EXPECT_EQ(page->publishTimeLabel()->text(), "出版时间：暂无");
    // A two-line author moves the lower labels down.
    EXPECT_EQ(page->authorLabel()->frame(), (gfx::Rect{163, 54, 120, 44}));
    // Each label starts 6 below the one before it. The author ends at 54 + 44 = 98, so the
    // publisher starts at 104, the date at 104 + 22 + 6 = 132 and the price at 160. These labels
    // begin further left than the author's but share its right edge, 101 + 182 = 163 + 120 = 283.
    EXPECT_EQ(page->publisherLabel()->frame(), (gfx::Rect{101, 104, 182, 22}));
    EXPECT_EQ(page->publishTimeLabel()->frame(), (gfx::Rect{101, 132, 182, 22}));
    EXPECT_EQ(page->zmPriceLabel()->frame(), (gfx::Rect{101, 160, 182, 22}));
}

TEST_F(BookPageTest, NoBookAndAFailedRequestShowTheirBoxes) {
    // Book 1003 is answered without a book and the request for 1004 fails. Both end the download,
    // leave the table empty and differ only in the text of the box.
    for (const auto& [spuId, text] : {std::pair{1003u, Page::kNoBookText}, std::pair{1004u, Page::kTimeoutText}}) {
        SCOPED_TRACE(spuId);
        auto page = openedPage(spuId);
        ASSERT_TRUE(page->messageBox());
        EXPECT_EQ(page->messageBox()->frame(), (gfx::Rect{60, 100, 200, 80}));
        EXPECT_TRUE(ui::testing::findViewByText(*page->messageBox(), text));
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0u);
        // Takes the page off again, so the next one is pushed on the bare home screen.
        home()->popToRootViewControllerAnimated(false);
    }
}

TEST_F(BookPageTest, SellersAreAskedOnceAndShownByName) {
    // The base is registered along with the derived class because the messages are described on
    // the base, and the derived class describes none of its own.
    rt::registerClass<NamedStandIn, ui::ViewController>("PictureNamedStandIn");
    rt::registerClass<AuctionStandIn, NamedStandIn>("ZMAuctionListController");
    auto page = openedPage(1001);
    tapRow(*page, "购买");
    tapRow(*page, "购买");  // a second tap before the answer supersedes the first
    ASSERT_TRUE(runUntil([&] { return page->isAuctionListFinish(); }, 30));
    advance(1);
    auto list = std::dynamic_pointer_cast<AuctionStandIn>(home()->topViewController());
    ASSERT_TRUE(list) << "one list pushed";
    // The home screen, the book page and one list. If both taps had led to a list, there would be
    // four.
    EXPECT_EQ(home()->viewControllers().size(), 3u);
    EXPECT_EQ(list->told[3].stringValue(), "沙盒里的图书馆");
    const auto& offers = list->told[4].arrayValue();
    ASSERT_EQ(offers.size(), 2u);
    auto first = std::dynamic_pointer_cast<zm::ZMWapItem>(offers[0].objectValue());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->num_iid(), 300101);
    EXPECT_EQ(first->nick(), "沙盒书店");
    EXPECT_EQ(first->price(), "27.50");
    EXPECT_EQ(first->sellerLoc(), "浙江 杭州");
    EXPECT_TRUE(first->pic_url().ends_with("/tps/i1/bookcover_1001.png"));
    EXPECT_EQ(home()->navigationBar()->tintColor(), gfx::Color::rgb255(245, 138, 0)) << "the shopping look again";
    // Back on the book page, the third tap is followed by no wait for a request. The page still
    // holds the sellers it read and pushes a new list from them.
    home()->popViewControllerAnimated(false);
    tapRow(*page, "购买");
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<AuctionStandIn>(home()->topViewController())) << "the read answer shows at once";
}

TEST_F(BookPageTest, NoSellersAndAFailedSellerRequestAlert) {
    rt::registerClass<NamedStandIn, ui::ViewController>("PictureNamedStandIn");
    rt::registerClass<AuctionStandIn, NamedStandIn>("ZMAuctionListController");
    // Book 1002's seller request fails; book 1006 has no sellers.
    auto failing = openedPage(1002);
    tapRow(*failing, "购买");
    // Waits for the alert and not for isAuctionListFinish(), which stays false when the request
    // fails.
    ASSERT_TRUE(runUntil([] { return static_cast<bool>(ui::testing::currentAlert()); }, 30));
    EXPECT_EQ(ui::testing::currentAlert()->title(), "数据加载失败");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "请检查您的设备是否已联网");
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    EXPECT_FALSE(failing->isAuctionListFinish()) << "a later tap asks again";
    home()->popToRootViewControllerAnimated(false);

    auto unsold = openedPage(1006);
    tapRow(*unsold, "购买");
    // An answer without sellers counts as finished, unlike a failed request. It brings up an alert
    // of its own and pushes nothing, so the book page stays on top.
    ASSERT_TRUE(runUntil([&] { return unsold->isAuctionListFinish(); }, 30));
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "提示");
    EXPECT_EQ(ui::testing::currentAlert()->message(), Page::kNoSellerMessage);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    EXPECT_EQ(home()->topViewController(), unsold);

    // An empty list of sellers and an unreadable answer must stay apart. An empty docele gives a
    // value that holds an empty list, while an answer without docset gives no value at all.
    const fnd::Value none = fnd::Json::read(R"({"resultset": {"docset": {"docele": []}}})");
    ASSERT_TRUE(zm::readSellerAnswer(none));
    EXPECT_TRUE(zm::readSellerAnswer(none)->empty());
    EXPECT_FALSE(zm::readSellerAnswer(fnd::Json::read(R"({"resultset": {}})")));
}

TEST_F(BookPageTest, DetailsAndSharingOpenByName) {
    rt::registerClass<NamedStandIn, ui::ViewController>("PictureNamedStandIn");
    auto page = openedPage(1001);
    // Without the classes the rows do nothing.
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {0, 0});
    tapRow(*page, "分享");
    EXPECT_EQ(home()->topViewController(), page);
    EXPECT_FALSE(tabBar->presentedViewController());

    // Registered only now, after the rows were tried without these classes. Moved further up, the
    // registration would make the first half of the test fail.
    rt::registerClass<SpuStandIn, NamedStandIn>("SpuListController");
    rt::registerClass<ShareStandIn, NamedStandIn>("PXWShareItemController");
    // The top row is selected by its index, since tapRow looks only at the menu rows below it.
    page->tableViewDidSelectRowAtIndexPath(*page->tableView(), {0, 0});
    advance(1);
    auto details = std::dynamic_pointer_cast<SpuStandIn>(home()->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->told[0].intValue(), 0) << "plain style";
    // The details screen gets the names and values as two arrays that belong together by index.
    // The first value is the book's name, which also serves as the screen's title.
    EXPECT_EQ(details->told[1].arrayValue().size(), page->names().size());
    EXPECT_EQ(details->told[2].arrayValue()[0].stringValue(), "沙盒里的图书馆");
    EXPECT_EQ(details->told[3].stringValue(), "沙盒里的图书馆");
    ui::testing::tap(*ui::testing::findViewByAccessibilityLabel(*window, "返回"));
    advance(1);
    EXPECT_EQ(home()->topViewController(), page) << "detailBack";

    tapRow(*page, "分享");
    advance(1);
    // Sharing is presented over the tab bar inside a navigation controller of its own, whereas the
    // details are pushed on the home tab.
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(tabBar->presentedViewController());
    ASSERT_TRUE(presented);
    auto share = std::dynamic_pointer_cast<ShareStandIn>(presented->topViewController());
    ASSERT_TRUE(share);
    // The share screen takes a list of pictures, here with the full address of the cover as its
    // one element.
    EXPECT_EQ(share->told[5].arrayValue(), fnd::Array{fnd::Value(page->bookInfo()->bookPic)});
    presented->dismissViewControllerAnimated(false);
}

// A hundred fen make a yuan, so "395" is 3.95 and 1250 is 12.5, whether the value comes as text or
// as a number. Zero is a real price, while an empty text, a negative amount and a null value give
// no price.
TEST_F(BookPageTest, PricesInFen) {
    EXPECT_EQ(zm::yuanOfFen(fnd::Value("395")), 3.95);
    EXPECT_EQ(zm::yuanOfFen(fnd::Value(1250)), 12.5);
    EXPECT_EQ(zm::yuanOfFen(fnd::Value("0")), 0.0);
    EXPECT_FALSE(zm::yuanOfFen(fnd::Value("")));
    EXPECT_FALSE(zm::yuanOfFen(fnd::Value("-5")));
    EXPECT_FALSE(zm::yuanOfFen(fnd::Value()));
}

TEST_F(BookPageTest, PictureAddressesOnTheImageHostChosenByTheSecondCharacter) {
    // The placeholder {c} takes the second character of the path as it was passed. For
    // "i1/bookcover.png" that is 1, giving img01. For "/i2/cover.jpg" the leading slash counts as
    // the first character, so the choice is i, yet the address still has a single slash after tps.
    writeBundleFile("settings.json", R"({"pictureSearch": {"imageHost": "https://img0{c}.zmcdn.tst"}})");
    const std::pair<const char*, const char*> cases[] = {
        {"i1/bookcover.png", "https://img01.zmcdn.tst/tps/i1/bookcover.png"},
        {"/i2/cover.jpg", "https://img0i.zmcdn.tst/tps/i2/cover.jpg"},
        // A character that would change the host, or none at all, gives no address.
        {"a/evil.tst/x.png", ""},
        {"a@evil.tst/x.png", ""},
        {"a:8080/x.png", ""},
        {"a", ""},
        {"", ""},
    };
    for (const auto& [path, url] : cases)
        EXPECT_EQ(zm::PictureSearchSettings::fullPictureURL(path), url) << path;
    // Without the placeholder no second character is needed, so the path "a", refused above, now
    // gives an address. The check also relies on the rewritten settings being picked up within the
    // same test.
    writeBundleFile("settings.json", R"({"pictureSearch": {"imageHost": "https://img.zmcdn.tst"}})");
    EXPECT_EQ(zm::PictureSearchSettings::fullPictureURL("a"), "https://img.zmcdn.tst/tps/a") << "a host without a choice";
}

}  // namespace
}  // namespace picturetest
