// The result cards on their own and as the scanner records them: titles, prices, badges and faces of the
// cards, the supermarket list, the history records and rows, and what opening a record does.

#include "scanner/screens/FennixHistoryCell.h"
#include "scanner/screens/FennixHistoryViewController.h"
#include "scanner/screens/FennixResultDetail.h"
#include "scanner/screens/ScannerScreensClasses.h"
#include "scanner/screens/fennixViewController.h"
#include "scanner/screens/rlBarcodeViewController.h"
#include "scanner/screens/rlGlobalFunction.h"
#include "scanner/screens/rlStateView.h"
#include "scanner/screens/rlStyleCards.h"
#include "scanner/screens/superMarketViewController.h"
#include "scanner/styles/rlGlobalStyle.h"

#include "core/CoreClasses.h"
#include "core/KGWRequest.h"
#include "core/PlugInManager.h"
#include "core/RYXRequest.h"
#include "core/ZMMemoryCache.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using zm::rlBarcodeViewController;

// A page any route opens, remembering its URL.
class RoutedPage : public ui::ViewController, public zm::PluginCategory {
public:
    friend struct ui::Access;
    static ui::Ref<RoutedPage> create() { return ui::makeRef<RoutedPage>(); }
    // Keeps the URL's text and ignores the target, so a test can tell from the top page which
    // route was taken and with which parameters.
    void configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) override { routed = url.absoluteString(); }
    std::string routed;

protected:
    RoutedPage() = default;
};

// Each test starts with a live scanner on top of a navigation stack, an empty history and the
// shipped picture bundle. Cards are made by card() or priceCard() with that scanner as parent, and
// what they lead to is read from the scanner's pop-up, the navigation stack or the history cache.
class ResultCardsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Registration comes first because the later steps find classes by name: the schemes below
        // point at "ScanRoutedPage", and the scanner itself is obtained from a URL.
        zm::core::registerClasses();
        zm::scannerscreens::registerClasses();
        rt::registerClass<RoutedPage, ui::ViewController>("ScanRoutedPage");
        // Four schemes lead to the same page class, so a test needs no real detail, shop, web or
        // search screen and tells them apart by the recorded URL.
        for (const char* scheme : {"itemDetail", "shop", "zmWebView", "itemSearch"})
            zm::PlugInManager::registerPluginForScheme("ScanRoutedPage", scheme);
        std::filesystem::copy(fnd::Paths::join(zmtest::sourceDir(), "resources/fennix.bundle"),
                              fnd::Paths::join(bundleFolder(), "fennix.bundle"), std::filesystem::copy_options::recursive);
        // The cache is reached through a global accessor and can hold records of an earlier test;
        // onlyRecord() and the hundred-record count depend on an empty start.
        zm::fennixHistoryCache()->removeAllObjects();
        window = makeWindow();
        navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        scanner = std::dynamic_pointer_cast<zm::fennixViewController>(
            zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("fennix://scan"), navigation));
        navigation->pushViewController(scanner, false);
        runUntilIdle();
    }
    // The order matters: the requests are drained while the routes and the shared waiting view
    // still exist, then those two are cleared so that nothing carries over to the next test, and
    // the base class closes down last.
    void TearDown() override {
        // Requests hold themselves until answered: the page tracker's uploads among them.
        (void)loop().runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; });
        zm::rlStateView::resetShared();
        zm::PlugInManager::removeAllPluginsForTesting();
        ScreenTest::TearDown();
    }
    // A card of the kind with its data, as a lookup answer makes it, after its first main-loop turn.
    ui::Ref<zm::rlStyleViewController> card(zm::ScanCardKind kind, fnd::Value data) {
        auto made = zm::makeScanCard(kind);
        // Type, data and parent are all set before the loop runs, so the work the card puts off to
        // that turn finds them in place. Labels can be read as soon as the helper returns.
        made->setType(zm::rlBaseFloatViewController::kTypeGivenData);
        made->setDataDict(std::move(data));
        made->setParentVC(scanner);
        runUntilIdle();
        return made;
    }
    // A price card after a product answer.
    ui::Ref<rlBarcodeViewController> priceCard(fnd::Value answer, const char* code = "6901234567892") {
        // Unlike card(), this fills the face by calling parseDictToUI itself, as the code after a
        // product lookup would. The scanned code travels in the lookup parameters and not in the
        // answer, which is how an empty answer can still produce a face that names the code.
        auto made = rlBarcodeViewController::create();
        made->setStyle(zm::rlGlobalStyle::CardStyle1());
        made->setParentVC(scanner);
        made->setDataParam(zm::barcodeLookupParams(code));
        made->setDataDict(std::move(answer));
        made->parseDictToUI();
        runUntilIdle();
        return made;
    }
    std::string textAt(const ui::Ref<ui::ViewController>& controller, int tag) {
        auto view = controller->view()->viewWithTag(tag);
        return view ? view->displayedText() : std::string("<none>");
    }
    // Returns null for an empty cache as well as for two or more records, so asserting on the
    // result also checks that exactly one record was written.
    rt::Ref<zm::FennixResult> onlyRecord() {
        auto cache = zm::fennixHistoryCache();
        if (cache->allKeys().size() != 1)
            return nullptr;
        return std::dynamic_pointer_cast<zm::FennixResult>(cache->objectForKey(cache->allKeys().front()).objectValue());
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<zm::fennixViewController> scanner;
};

TEST_F(ResultCardsTest, LinkCardTitlesAndPictures) {
    // Without a title the card picks one from the link's host: the application's own domain gets
    // its name in the title and its icon, while the host of the next card gets the general
    // wording.
    auto untitled = card(zm::ScanCardKind::Link, fnd::Value::dictionary({{"link", "http://m.zumaro.tst/a"}}));
    EXPECT_EQ(textAt(untitled, zm::kCardTitleTag), "祖玛罗网网址");
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(untitled->view()->viewWithTag(zm::kCardPictureTag));
    ASSERT_TRUE(picture->image());
    // Pictures are compared by a sample pixel, since the card may hold a different image object
    // than the one looked up here.
    EXPECT_EQ(picture->image()->pixelAt(60, 60), zm::rlGlobalFunction::bundleImageNamed("zumaro_icon")->pixelAt(60, 60));
    EXPECT_EQ(textAt(untitled, zm::kCardSecondLineTag), "http://m.zumaro.tst/a");
    auto other = card(zm::ScanCardKind::Link, fnd::Value::dictionary({{"link", "http://example.org/"}}));
    EXPECT_EQ(textAt(other, zm::kCardTitleTag), "网址内容");
    auto titled = card(zm::ScanCardKind::Link, fnd::Value::dictionary({{"title", "A page"}, {"link", "http://x.org/"}}));
    EXPECT_EQ(textAt(titled, zm::kCardTitleTag), "A page");
    // The title label shrinks to one line and the link moves up by as much.
    auto second = titled->view()->viewWithTag(zm::kCardSecondLineTag);
    auto title = titled->view()->viewWithTag(zm::kCardTitleTag);
    // The link starts at y 56 under a title label 40 high. If one line of the title needed 18, the
    // label would lose 22 and the link would stand at 56 - 22 = 34.
    EXPECT_EQ(second->frame().y(), 56 - (40 - title->frame().height()));
}

// The link card's title and link each take the two lines of their text classes, drawn inside their labels and the
// card, the link right under the title.
TEST_F(ResultCardsTest, ALongTitleAndLinkEachTakeTwoLines) {
    auto linked = card(zm::ScanCardKind::Link,
                       fnd::Value::dictionary({{"title", "A page whose title is long enough for a second line"},
                                               {"link", "http://127.0.0.1:18080/client/help.htm?from=scanner"}}));
    ui::View& face = *linked->view();
    struct Line {
        int tag;
        const char* textClass;
    };
    for (const Line& c : {Line{zm::kCardTitleTag, "storeTitleText"}, Line{zm::kCardSecondLineTag, "Arial14Color102NewLine2"}}) {
        SCOPED_TRACE(c.textClass);
        auto label = face.viewWithTag(c.tag);
        ASSERT_TRUE(label);
        // What the label draws, two lines of its class's font, lies inside it and inside the card.
        const double line = zm::rlGlobalStyle::fontOfClass(c.textClass)->lineHeight();
        // The fitted height is measured against the class's line height and not in fixed points,
        // so another font still passes. With a line of 16, for example, two lines must come out
        // between 24 and 40, which rules out both a single line and a third one. The half point
        // allowed below absorbs rounding.
        const double drawn = label->sizeThatFits(label->frame().size).height;
        EXPECT_GT(drawn, 1.5 * line);
        EXPECT_LT(drawn, 2.5 * line);
        EXPECT_LE(drawn, label->frame().height() + 0.5);
        EXPECT_LE(label->frame().maxY(), face.bounds().height());
    }
    // The title's label has to keep its full height here; if the link moved up as it does for a
    // short title, the two would overlap.
    EXPECT_GE(face.viewWithTag(zm::kCardSecondLineTag)->frame().y(), face.viewWithTag(zm::kCardTitleTag)->frame().maxY());
}

TEST_F(ResultCardsTest, ItemShopAndTextCards) {
    struct Price {
        const char* price;
        const char* line;  // none: no price line
    };
    // A price of "0" and a missing price are treated alike and leave the second line empty, while
    // "9.5" is written with two decimals. The trailing space belongs to the expected text.
    for (const Price& c : {Price{"0", nullptr}, Price{"9.5", "参考价    ¥9.50 "}, Price{"", nullptr}}) {
        auto item = card(zm::ScanCardKind::Item, fnd::Value::dictionary({{"title", "Teapot"}, {"price", c.price}}));
        EXPECT_EQ(textAt(item, zm::kCardTitleTag), "Teapot");
        EXPECT_EQ(textAt(item, zm::kCardSecondLineTag), c.line ? c.line : "") << c.price;
    }
    // An empty picture address counts as no picture, so the card falls back to the shop icon from
    // the bundle.
    auto shop = card(zm::ScanCardKind::Shop, fnd::Value::dictionary({{"title", "Tea shop"}, {"pic", ""}}));
    EXPECT_EQ(textAt(shop, zm::kCardTitleTag), "Tea shop");
    auto shopPicture = std::dynamic_pointer_cast<ui::ImageView>(shop->view()->viewWithTag(zm::kCardPictureTag));
    ASSERT_TRUE(shopPicture->image());
    EXPECT_EQ(shopPicture->image()->pixelAt(60, 60), zm::rlGlobalFunction::bundleImageNamed("shop_icon")->pixelAt(60, 60));

    // Without "&" the text is rich text in the title; the plain label stays hidden.
    auto text = card(zm::ScanCardKind::Text, fnd::Value::dictionary({{"content", "<b>tea</b>"}}));
    EXPECT_EQ(textAt(text, zm::kCardTitleTag), "<b>tea</b>") << "scanned markup shows as written";
    EXPECT_TRUE(text->view()->viewWithTag(zm::kCardPlainLabelTag)->isHidden());
    EXPECT_EQ(textAt(text, zm::kCardSecondLineTag), "文本内容");
    // Copying puts the text on the pasteboard; an empty text copies nothing and says nothing.
    auto copyButton = ui::testing::findViewByText(*text->view(), "复制");
    ASSERT_TRUE(copyButton);
    // The tap goes to the button found inside the card, so the copy runs through the real touch
    // path, and the check on popupVC further down can show that the card's own tap handler stayed
    // out of it.
    ui::testing::tap(*copyButton);
    runUntilIdle();
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string().value_or(""), "<b>tea</b>");
    EXPECT_TRUE(ui::testing::findViewByText(*text->view(), "内容已复制"));
    EXPECT_FALSE(scanner->popupVC()) << "a button is no tap on the card's body";
}

TEST_F(ResultCardsTest, PriceCardRowsAndBadges) {
    struct Case {
        double online;
        double offline;
        const char* badge;  // "" for none
        std::vector<const char*> rows;
    };
    // The badge follows from the two prices. 35 - 30 saves 5.00; 200 - 30 = 170 is capped to
    // "100元+". An online price of 40 against 20 is read as a pack of several, while 25 against 20
    // is merely dearer and gets no badge. A price of 0 means that side is unknown, so its row and
    // the badge both go.
    const Case cases[] = {
        {30, 35, " 省5.00元 ", {"超市价", "祖玛罗价"}},
        {30, 200, " 省100元+ ", {"超市价", "祖玛罗价"}},
        {40, 20, " 多件装 ", {"超市价", "祖玛罗价"}},
        {25, 20, "", {"超市价", "祖玛罗价"}},
        {25, 0, "", {"祖玛罗价"}},
        {0, 20, "", {"超市价"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.online << "/" << c.offline);
        auto made = priceCard(fnd::Value::dictionary(
            {{"keyword", "Tea"}, {"title", "Tea from the hills"}, {"online", c.online}, {"offline", c.offline}}));
        EXPECT_EQ(made->saveStr(), c.badge);
        if (*c.badge != '\0') {
            EXPECT_TRUE(ui::testing::findViewByText(*made->view(), c.badge));
        }
        // Both row names are looked up for each case, so a row that should be missing fails the
        // test just as a lost one does.
        for (const char* row : {"超市价", "祖玛罗价"}) {
            const bool expected = std::find(c.rows.begin(), c.rows.end(), std::string_view(row)) != c.rows.end();
            EXPECT_EQ(static_cast<bool>(ui::testing::findViewByText(*made->view(), row)), expected) << row;
        }
        // The description shows under a lone marketplace row only.
        EXPECT_EQ(static_cast<bool>(ui::testing::findViewByText(*made->view(), "Tea from the hills")),
                  c.offline == 0);
        // The card grows with its rows: more than 85 for one, more than 85 + 45 = 130 for two. The
        // subtraction is unsigned, so a new case needs at least one row.
        EXPECT_GT(made->view()->frame().height(), 85 + 45 * (c.rows.size() - 1));
    }
}

TEST_F(ResultCardsTest, PriceCardFacesWithoutPrices) {
    // A product without prices hands over to the error card.
    auto noPrices = priceCard(fnd::Value::dictionary({{"keyword", "Tea"}, {"online", 0}, {"offline", 0}}));
    EXPECT_FALSE(noPrices->hasPriceInfo());
    // The price card does not turn into the error card; the scanner gets a new pop-up in its
    // place, which is why the test looks at popupVC and not at noPrices.
    runUntilIdle();
    auto error = std::dynamic_pointer_cast<zm::rlBarcodeErrorViewController>(scanner->popupVC());
    ASSERT_TRUE(error);
    // The error card is a fresh card and needs a loop turn of its own before its title can be
    // read.
    runUntilIdle();
    EXPECT_EQ(textAt(error, zm::kCardTitleTag), "尚未找到精确结果");
    EXPECT_FALSE(onlyRecord()) << "the error card is not remembered";

    // No product: the unknown-code face.
    auto unknown = priceCard(fnd::Value::dictionary(), "09787020002207");
    // The code was passed with 14 digits and is shown with 13: the leading zero in front of
    // 9787020002207 is dropped for display.
    EXPECT_FALSE(unknown->errorMsg()->isHidden());
    EXPECT_EQ(unknown->errorMsg()->text(), "发现未知条码：9787020002207");
    EXPECT_EQ(unknown->errButton()->displayedText(), "前往下载");
    EXPECT_TRUE(unknown->productImageV()->isHidden());
    EXPECT_EQ(unknown->errBackButton()->frame(), unknown->view()->bounds());
    // The button's offer depends on whether the system can open the "fennix" scheme. The switch is
    // made before a new card is built, so this face is filled with the scheme available.
    ui::Application::sharedApplication().setCanOpenScheme("fennix", true);
    auto installed = priceCard(fnd::Value::dictionary());
    EXPECT_EQ(installed->errButton()->displayedText(), "打开芬尼斯");
}

TEST_F(ResultCardsTest, SupermarketListFromTheAnswer) {
    struct Case {
        fnd::Value answer;
        const char* message;  // none: the list is hidden
        const char* list;
    };
    // The message names the first seller of the list as the cheapest, so the order of the answer
    // counts. A count alone is not enough: the last case claims 2 shops but lists none, and the
    // list is hidden just as for a count of 0.
    const Case cases[] = {
        {fnd::Value::dictionary({{"count", 3},
                                 {"priceList", fnd::Value::array({fnd::Value::dictionary({{"seller", "X"}}),
                                                                  fnd::Value::dictionary({{"seller", "Y"}}),
                                                                  fnd::Value::dictionary({{"seller", "Z"}})})}}),
         "在3家超市中，X价格最低。", "X,Y,Z"},
        {fnd::Value::dictionary({{"count", 0}, {"priceList", fnd::Value::array({})}}), nullptr, ""},
        {fnd::Value::dictionary({{"count", 2}, {"priceList", fnd::Value::array({})}}), nullptr, ""},
    };
    for (const Case& c : cases) {
        auto made = priceCard(fnd::Value::dictionary({{"keyword", "Tea"}, {"online", 30}, {"offline", 35}}));
        // The request is not sent. It is given its answer by hand and passed straight to the
        // handler, which keeps the test free of a server and exercises what follows a finished
        // lookup.
        auto request = zm::KGWRequest::requestWithMethod(zm::kStorePriceLookupApi);
        request->setResponseJSON(c.answer);
        made->superMarketRequestFinished(*request);
        runUntilIdle();
        auto list = std::dynamic_pointer_cast<zm::superMarketViewController>(navigation->topViewController());
        ASSERT_TRUE(list);
        (void)list->view();
        // The price comes from the card's own offline value of 35 and not from the answer, so it
        // stays the same even where the list is hidden. The labels are read after view() has been
        // called, because that call builds them.
        EXPECT_EQ(list->priceLabel()->text(), "¥35.00");
        EXPECT_EQ(list->msgLabel()->text(), c.message ? c.message : "");
        EXPECT_EQ(list->marketListView()->isHidden(), c.message == nullptr);
        EXPECT_EQ(list->marketListLabel()->text(), c.list);
        // Taking the list off again makes sure the next round finds its own list on top of the
        // stack and not this one.
        navigation->popViewControllerAnimated(false);
        runUntilIdle();
    }
}

TEST_F(ResultCardsTest, HistoryRecordsOfLinkCards) {
    struct Case {
        const char* description;
        const char* link;
        const char* title;
        int type;
        const char* sellerId;
        const char* nick;
        const char* resultString;
    };
    // The description decides first: "shop:" makes a shop record with the digits as seller id, and
    // "nick:" adds the name, which stays empty when absent. Without it the link's host chooses
    // between the two link types. An empty title is stored as the general "网址内容" even for the
    // application's own host, although the card's face shows a more specific title there.
    const Case cases[] = {
        {"shop:778nick:teahouse", "http://x.org/s", "Shop", zm::kFennixResultShop, "778", "teahouse", "Shop"},
        {"shop:778", "http://x.org/s", "Shop", zm::kFennixResultShop, "778", "", "Shop"},
        {"", "http://m.zumaro.tst/", "", zm::kFennixResultSafeLink, "", "", "网址内容"},
        {"", "http://x.org/", "Page", zm::kFennixResultUnsafeLink, "", "", "Page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        zm::fennixHistoryCache()->removeAllObjects();
        auto link = card(zm::ScanCardKind::Link, fnd::Value::dictionary({{"title", c.title},
                                                                          {"description", c.description},
                                                                          {"link", c.link}}));
        // Showing the card through the scanner is what writes the record; building it with card()
        // alone leaves the history empty.
        scanner->timeToShowFromHistory(link, false);
        auto record = onlyRecord();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->resultType, c.type);
        EXPECT_EQ(record->sellerId, c.sellerId);
        EXPECT_EQ(record->sellerNicker, c.nick);
        EXPECT_EQ(record->resultString, c.resultString);
        EXPECT_EQ(record->originalString, c.link);
        // The key is computed from the scanned text alone, so a second scan of the same link finds
        // the same entry whatever its title or type.
        EXPECT_EQ(zm::fennixHistoryCache()->allKeys().front(), zm::fennixHistoryKey(c.link));
        scanner->dismissFromTimeout();
        // Waits out the dismissal before the next round. The scan flags must all be down by then,
        // or the scanner would still count as occupied when the next card is shown.
        advance(0.6);
        EXPECT_FALSE(scanner->scanFlags().any());
    }
}

TEST_F(ResultCardsTest, SameTextTwiceIsOneRecordAndTheOldestGoesPastAHundred) {
    // Saves "code 0" to "code 100", one more than the cache keeps. The keys stand in order of
    // saving, so after the last save "code 0" is gone and "code 1" is at the front.
    for (int n = 0; n < 101; ++n) {
        auto record = zm::FennixResult::create();
        record->originalString = "code " + std::to_string(n);
        record->resultType = zm::kFennixResultText;
        scanner->saveQRCodeResult(record);
    }
    auto cache = zm::fennixHistoryCache();
    ASSERT_EQ(cache->allKeys().size(), 100u);
    EXPECT_EQ(cache->allKeys().front(), zm::fennixHistoryKey("code 1")) << "the oldest went";
    // "code 5" is still in the cache, so saving it again replaces an entry: the count stays at
    // 100, nothing else is pushed out, and its key moves from near the front to the back.
    auto again = zm::FennixResult::create();
    again->originalString = "code 5";
    again->resultString = "newer";
    scanner->saveQRCodeResult(again);
    EXPECT_EQ(cache->allKeys().size(), 100u);
    EXPECT_EQ(cache->allKeys().back(), zm::fennixHistoryKey("code 5")) << "the same text is the newest now";
    // Reads the value behind the moved key, since a key at the back could still carry the old
    // record.
    auto newest = std::dynamic_pointer_cast<zm::FennixResult>(cache->objectForKey(cache->allKeys().back()).objectValue());
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->resultString, "newer");
}

TEST_F(ResultCardsTest, HistoryRowsAges) {
    struct Case {
        double secondsAgo;
        const char* age;
    };
    const fnd::DateFormatter stamp("yyyy-MM-dd HH:mm:ss");
    // A time ahead of the clock is still counted in minutes here, so 300 s in the future reads
    // "-5分钟前". rlGlobalFunction::sinceNow differs: it calls a time half an hour ahead "刚刚".
    for (const Case& c : {Case{30, "刚刚"}, Case{2 * 3600, "2小时前"}, Case{3 * 86400, "3天前"}, Case{-300, "-5分钟前"},
                          Case{600, "10分钟前"}}) {
        // The stamp holds whole seconds, so a parsed date can be up to a second older than asked
        // for. The past ages start at or above a full unit, where an extra second changes nothing:
        // 7200 s and 7201 s are both 2 hours.
        const std::string text = stamp.stringFromDate(fnd::Date(fnd::Date::now().timeIntervalSince1970() - c.secondsAgo));
        EXPECT_EQ(zm::FennixHistoryCell::convertDate(text).value_or("<none>"), c.age) << c.secondsAgo;
    }
    EXPECT_FALSE(zm::FennixHistoryCell::convertDate("yesterday"));

    // One cell gets two records in turn, as happens when a table reuses its cells, so the second
    // setItem has to replace or hide what the first one left behind.
    auto cell = zm::FennixHistoryCell::create("Cell");
    auto barcode = zm::FennixResult::create();
    barcode->resultType = zm::kFennixResultBarcode;
    barcode->resultString = "Tea";
    barcode->offlinePrice = "35";
    barcode->onlinePrice = "30";
    cell->setItem(barcode);
    EXPECT_EQ(cell->offlineLabel()->text(), "超市价      ¥35");
    EXPECT_EQ(cell->onlineLabel()->text(), "祖玛罗价      ¥30");
    EXPECT_FALSE(cell->offlineLabel()->isHidden());
    EXPECT_FALSE(cell->onlineLabel()->isHidden());
    EXPECT_EQ(cell->onlineLabel()->frame().y(), cell->offlineLabel()->frame().maxY());
    auto link = zm::FennixResult::create();
    link->resultType = zm::kFennixResultUnsafeLink;
    link->originalString = "http://x.org/";
    // The link record carries a price on purpose: the record's type decides what the first line
    // shows, so the address appears there and the 35 does not.
    link->offlinePrice = "35";
    cell->setItem(link);
    EXPECT_EQ(cell->offlineLabel()->text(), "http://x.org/");
    EXPECT_TRUE(cell->onlineLabel()->isHidden());
}

TEST_F(ResultCardsTest, OpeningRecordsByKind) {
    struct Case {
        int type;
        const char* route;  // none: no page
    };
    // One record has all fields filled and only its type changes from case to case. Each route
    // must therefore pick its own fields, and a value taken from the wrong one shows up in the
    // URL.
    auto record = zm::FennixResult::create();
    record->itemId = 2001;
    record->sellerId = "77 8";
    record->sellerNicker = "茶&馆";
    record->resultString = "Tea pot";
    record->originalString = "http://m.zumaro.tst/a?b=1";
    // Values are percent-encoded where they become query parameters: the space in "77 8" turns
    // into %20, and the "&" in the name into %26, because a bare one would end the parameter. The
    // web page's link is appended as it is, with its own "?" and "=".
    const Case cases[] = {
        {zm::kFennixResultItem, "itemDetail://xxx?itemId=2001"},
        {zm::kFennixResultShop, "shop://xxx?sellerId=77%208&sellerNick=%E8%8C%B6%26%E9%A6%86"},
        {zm::kFennixResultSafeLink, "zmWebView://http://m.zumaro.tst/a?b=1"},
        {zm::kFennixResultBarcode, "itemSearch://xxx?q=Tea%20pot"},
    };
    for (const Case& c : cases) {
        record->resultType = c.type;
        zm::fennixResultDetailParentVC(record, *scanner);
        runUntilIdle();
        auto page = std::dynamic_pointer_cast<RoutedPage>(navigation->topViewController());
        ASSERT_TRUE(page) << c.route;
        // The expected text goes through the same URL type as the page's, so both sides are
        // written in the same form before they are compared.
        EXPECT_EQ(page->routed, fnd::Url::urlWithString(c.route)->absoluteString());
        navigation->popToViewController(scanner, false);
        runUntilIdle();
    }
    // Text: nothing on the scanner, the text in an alert from the history.
    record->resultType = zm::kFennixResultText;
    zm::fennixResultDetailParentVC(record, *scanner);
    EXPECT_FALSE(ui::testing::currentAlert());
    // The same call now gets the history screen as its parent. The parent's kind alone makes the
    // difference for a text record, since the record is unchanged.
    auto history = zm::FennixHistoryViewController::create();
    navigation->pushViewController(history, false);
    zm::fennixResultDetailParentVC(record, *history);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "扫描内容");
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));

    // An untrusted link asks first; "确定" opens it in the browser.
    record->resultType = zm::kFennixResultUnsafeLink;
    zm::fennixResultDetailParentVC(record, *history);
    ASSERT_TRUE(ui::testing::currentActionSheet());
    // The sheet repeats the full address under the question, so the user sees the target before
    // agreeing to it.
    EXPECT_EQ(ui::testing::currentActionSheet()->title(), "您将打开一个不可信任的外部链接地址\nhttp://m.zumaro.tst/a?b=1");
    ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
    runUntilIdle();
    auto page = std::dynamic_pointer_cast<RoutedPage>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->routed, fnd::Url::urlWithString("zmWebView://http://m.zumaro.tst/a?b=1")->absoluteString());
}

TEST_F(ResultCardsTest, AnotherApplicationsLinkOpensOnlyAfterTheSheetAndOnlyWhenAllowed) {
    struct Case {
        const char* link;
        bool opens;
    };
    // Makes the system able to open "itms", so that the refusal expected below can come only from
    // the scanner's own list of schemes. Without this line the link would not count as another
    // application's at all.
    ui::Application::sharedApplication().setCanOpenScheme("itms", true);
    for (const Case& c : {Case{"tel:10086", true}, Case{"itms://app/1", false}}) {
        auto text = card(zm::ScanCardKind::Text, fnd::Value::dictionary({{"content", c.link}}));
        auto record = zm::FennixResult::create();
        record->originalString = c.link;
        record->resultType = zm::kFennixResultText;
        text->setDataResult(record);
        // The log of opened URLs keeps growing over the rounds, so each round compares with the
        // count taken at its start: unchanged while the sheet is up, then one more for "tel" and
        // still the same for "itms".
        const auto opened = ui::Application::sharedApplication().openedURLs().size();
        scanner->floatingViewClicked(text);
        ASSERT_TRUE(ui::testing::currentActionSheet()) << c.link;
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs().size(), opened) << "not before the sheet";
        ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
        runUntilIdle();
        EXPECT_EQ(ui::Application::sharedApplication().openedURLs().size(), opened + (c.opens ? 1 : 0)) << c.link;
        if (!c.opens) {
            ASSERT_TRUE(ui::testing::currentAlert());
            EXPECT_EQ(ui::testing::currentAlert()->message(), c.link);
            ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
        }
    }
}

TEST_F(ResultCardsTest, HistoryScreenListsNewestFirstAndClearingLasts) {
    for (const char* text : {"first", "second"}) {
        auto record = zm::FennixResult::create();
        record->originalString = text;
        record->resultString = text;
        record->resultType = zm::kFennixResultText;
        scanner->saveQRCodeResult(record);
    }
    auto history = zm::FennixHistoryViewController::create();
    // The records were saved before this screen was made, so it finds them when it loads; they
    // were stored oldest first and the screen turns that order round.
    navigation->pushViewController(history, false);
    runUntilIdle();
    EXPECT_EQ(history->title(), "搜索历史");
    EXPECT_TRUE(history->clearBtn()->isEnabled());
    EXPECT_TRUE(history->emptyImageView()->isHidden());
    // Asks the data source for row 0 directly, which works whether or not the table has laid the
    // row out yet.
    auto top = std::dynamic_pointer_cast<zm::FennixHistoryCell>(
        history->tableViewCellForRowAtIndexPath(*history->tableView(), {0, 0}));
    EXPECT_EQ(top->titleLabel()->text(), "second");
    // This only raises the question. The records go when the sheet is confirmed, which is why the
    // empty state is checked after the tap.
    history->clearHistory();
    ASSERT_TRUE(ui::testing::tapActionSheetButton("确定"));
    EXPECT_FALSE(history->clearBtn()->isEnabled());
    EXPECT_FALSE(history->emptyImageView()->isHidden());
    EXPECT_EQ(history->tableViewNumberOfRowsInSection(*history->tableView(), 0), 0u);
    // A new process reads the cache from disk: still empty.
    navigation->popViewControllerAnimated(false);
    history.reset();
    scanner->dismissToRoot(false);
    const auto path = zm::ZMMemoryCache::cacheFilePathForName(zm::kFennixHistoryCacheName);
    // Builds a second cache from the archive file and leaves the shared one alone. The shared
    // cache is already empty in memory and would hide a file that still held the old records.
    auto reread = zm::ZMMemoryCache::memoryCacheFromArchivedFile(path);
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->allKeys().empty());
}

}  // namespace
