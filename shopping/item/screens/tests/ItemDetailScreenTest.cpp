// The item page against the in-process sandbox: opening by number, by route and without an item; the
// failure alerts and where their dismissal leads; the rows of the loaded items and the browse history.

#include "shopping/item/screens/ItemDetailPicCell.h"
#include "shopping/item/screens/ItemDetailViewController.h"
#include "shopping/item/screens/ItemScreensClasses.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "shopping/search/ZMItemListModel.h"
#include "shopping/search/screens/QXStatusUpdater.h"
#include "shopping/search/screens/SimplePhotoBrowserController.h"

#include "core/CoreClasses.h"
#include "core/PlugInManager.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "models/KGWItemDetailRequest.h"
#include "models/ZMItem.h"
#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "shopping/item/ZMKgwItemDetailUnits.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiDriver.h"
#include "shopping/testing/SandboxScreenTest.h"
#include "shell/common/ImageCategories.h"
#include "shell/tabs/NamedScreens.h"

#include <gtest/gtest.h>

namespace {

using zm::ItemDetailViewController;

// Hosts item pages in a bare navigation stack, without tabs or a recording shell. The root
// controller is kept in a field because the tests recognise a page that has left by the root being
// on top again.
class ItemDetailScreenTest : public shoptest::SandboxScreenTest {
protected:
    void SetUp() override {
        SandboxScreenTest::SetUp();
        // Needed before a page can be made by its class name, as the first test does.
        zm::itemscreens::registerClasses();
        // The browse history is reached through a shared helper; starting afresh keeps entries of
        // an earlier test from being taken for this one's.
        zm::AuctionLocalListHelper::resetSharedHelpers();
        window = makeWindow();
        root = ui::ViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(root);
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        // Done while the window still stands, so that an alert's dismissal still finds the
        // navigation stack it may act on.
        closeAlerts();
        settle();
        window.reset();
        navigation.reset();
        root.reset();
        SandboxScreenTest::TearDown();
    }
    // Pushes the screen and waits for its load to end (or its alert).
    void show(const ui::Ref<ItemDetailViewController>& screen) {
        navigation->pushViewController(screen, false);
        // Lets the push take effect before the polling starts; the load state is not read until
        // then.
        ui::testing::advance(0.5);
        // Either outcome ends the wait. A page made without an item may have no model at all,
        // hence the null check, and is recognised by its alert alone. A timeout fails here but
        // returns only from show, not from the test.
        ASSERT_TRUE(runUntil([&] {
            return ui::testing::currentAlert() || (screen->itemDetailModel() && screen->itemDetailModel()->loadStatus() ==
                                                                                     zm::ZMKgwItemDetailModel_v3::Loaded);
        }));
        runUntilIdle();
    }
    // A row for which the table has no height gives -1, which keeps it apart from the valid height
    // 0 of a hidden row.
    double rowHeight(ItemDetailViewController& screen, int row) {
        return screen.tableViewHeightForRowAtIndexPath(*screen.tableView(), {0, static_cast<std::size_t>(row)}).value_or(-1);
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> root;
    ui::Ref<ui::NavigationController> navigation;
};

TEST_F(ItemDetailScreenTest, ALoadedItemShowsItsRowsAndGoesIntoTheBrowseHistory) {
    // Made by name as the lists do.
    auto made = zm::makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(2002)});
    // The factory is asked by name and its result is cast, so an unregistered name or a wrong
    // class both show up as a null screen.
    auto screen = std::dynamic_pointer_cast<ItemDetailViewController>(made);
    ASSERT_TRUE(screen);
    show(screen);
    EXPECT_EQ(alertTitle(), "");
    // The count covers hidden rows too: a row with nothing to show keeps its index and gets height
    // 0, so the row constants stay valid for every item here.
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView(), 0), 7u);
    EXPECT_EQ(rowHeight(*screen, ItemDetailViewController::PictureRow), 170) << "one picture";
    // Only a lower bound, enough to tell a filled property row from the 0 of an item without SKUs.
    EXPECT_GT(rowHeight(*screen, ItemDetailViewController::SkuPropertyRow), 18) << "a SKU item";
    EXPECT_EQ(rowHeight(*screen, ItemDetailViewController::ActionRow), 66);
    EXPECT_EQ(rowHeight(*screen, ItemDetailViewController::ReviewRow), 46);
    EXPECT_EQ(rowHeight(*screen, ItemDetailViewController::SellerRow), 110);
    EXPECT_EQ(screen->buyButton()->titleForState(ui::ControlStateNormal), "立即购买");
    EXPECT_TRUE(screen->buyButton()->isEnabled());
    EXPECT_TRUE(screen->cartButton()->isEnabled());
    EXPECT_TRUE(screen->shareButton()->isEnabled());
    EXPECT_TRUE(screen->favButton()->isEnabled());
    EXPECT_FALSE(screen->hudLoadingView());
    const auto review = ui::testing::findViewsOfClass(*screen->cellForRow(ItemDetailViewController::ReviewRow), "Label");
    // Must be fatal, since the next line indexes the third label. That label holds the text that
    // opens with a bracket and a space.
    ASSERT_EQ(review.size(), 3u);
    EXPECT_TRUE(fnd::hasPrefix(review[2]->displayedText(), "( ")) << review[2]->displayedText();
    const auto history = zm::AuctionLocalListHelper::browseHistoryHelper()->list();
    // Checked before front() is called, which is undefined on an empty list. The page just loaded
    // is expected at the front.
    ASSERT_TRUE(history && !history->empty());
    EXPECT_EQ(history->front()->title(), screen->itemDetailModel()->item()->title());

    // Not a SKU item: a zero-height row 2.
    auto plain = ItemDetailViewController::initWithNumIid(2001);
    // Pushed on top of the first page, which stays in the stack below it.
    show(plain);
    EXPECT_EQ(rowHeight(*plain, ItemDetailViewController::SkuPropertyRow), 0);
}

TEST_F(ItemDetailScreenTest, PicturesAttributesAndTheBuyButtonOfTheSandboxVariants) {
    auto three = ItemDetailViewController::initWithNumIid(2093);
    show(three);
    // Three pictures make the row 190 high against 170 for a single one, and the page control is
    // shown.
    EXPECT_EQ(rowHeight(*three, ItemDetailViewController::PictureRow), 190);
    // An unchecked cast: it relies on the picture row being built from ItemDetailPicCell, and a
    // different cell class here would be undefined behaviour rather than a failed test.
    auto pictures = std::static_pointer_cast<zm::ItemDetailPicCell>(three->cellForRow(ItemDetailViewController::PictureRow));
    EXPECT_EQ(pictures->photoBrowser()->pageControl()->numberOfPages(), 3);
    EXPECT_TRUE(pictures->photoBrowser()->showPageControl());
    // Six attributes: five shown, with the arrow.
    auto six = three->cellForRow(ItemDetailViewController::SpuRow);
    EXPECT_EQ(six->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The third picture tapped: the browser at index 2, presented over the page.
    pictures->flatPhotoBrowseViewTouchAtIndex(*pictures->photoBrowser(), 2);
    // Time for the presentation to finish before the presented controller is read.
    ui::testing::advance(1);
    auto browser = std::dynamic_pointer_cast<zm::SimplePhotoBrowserController>(navigation->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->selectedIndex(), 2);
    EXPECT_EQ(browser->photos().size(), 3u);
    // The browser must be gone before the next page is pushed and shown.
    navigation->dismissViewControllerAnimated(false);
    ui::testing::advance(1);

    auto none = ItemDetailViewController::initWithNumIid(2094);
    show(none);
    EXPECT_EQ(rowHeight(*none, ItemDetailViewController::PictureRow), 170) << "the placeholder counts as one photo";
    // The counterpart of the six above: with five attributes nothing is left out, so the row has
    // neither an arrow nor a selection style.
    auto five = none->cellForRow(ItemDetailViewController::SpuRow);
    EXPECT_EQ(five->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(five->selectionStyle(), ui::TableViewCellSelectionStyle::None);

    // Each entry pairs an item with the title and the enabled flag expected together. For example,
    // 2097 is a sale that is running and can be tapped, while 2098 has not begun and shows its
    // title on a disabled button.
    const std::pair<int, ItemDetailViewController::BuyButtonState> buttons[] = {
        {2095, {"此宝贝已下架", false}}, {2096, {"参团购买", true}}, {2097, {"立即秒杀", true}}, {2098, {"秒杀即将开始", false}}};
    for (const auto& [id, expected] : buttons) {
        auto screen = ItemDetailViewController::initWithNumIid(id);
        show(screen);
        EXPECT_EQ(screen->buyButton()->titleForState(ui::ControlStateNormal), expected.title) << id;
        EXPECT_EQ(screen->buyButton()->isEnabled(), expected.enabled) << id;
    }
}

TEST_F(ItemDetailScreenTest, FailuresSayWhyAndTheirDismissalLeavesOrRunsTheBackAction) {
    // Holds a maker rather than a screen, so each page is created in its own turn of the loop,
    // just before it is shown.
    struct Case {
        const char* name;
        std::function<ui::Ref<ItemDetailViewController>()> make;
        const char* title;
    };
    // The first two cases never receive an item id: one is plain init, the other a route whose
    // query has only "other=1". The last two have an id but fail to load; 9001 brings its own
    // text, and 9002 brings none, so the general text appears.
    const Case cases[] = {
        {"init", [] { return ItemDetailViewController::init(); }, "数据错误!"},
        {"route without itemId",
         [] {
             auto screen = ItemDetailViewController::init();
             screen->configureWithTarget(nullptr, *fnd::Url::urlWithString("itemDetail://XXX?other=1"));
             return screen;
         },
         "数据错误!"},
        {"failure with a message", [] { return ItemDetailViewController::initWithNumIid(9001); }, "宝贝已被删除"},
        {"failure without one", [] { return ItemDetailViewController::initWithNumIid(9002); }, "加载失败,请稍后重试!"},
    };
    for (const Case& c : cases) {
        // All cases share the same assertions, so the trace names the one that failed.
        SCOPED_TRACE(c.name);
        auto screen = c.make();
        show(screen);
        EXPECT_EQ(alertTitle(), c.title);
        // A failed page has no rows at all, unlike a loaded one, whose empty rows are merely 0
        // high.
        EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableView(), 0), 0u);
        ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
        // The page leaves after the alert is dismissed, so time has to pass before the stack is
        // read.
        ui::testing::advance(1);
        EXPECT_EQ(navigation->topViewController(), root) << "the page left";
    }
    // With a back action: it runs with none, and the page stays.
    auto screen = ItemDetailViewController::initWithNumIid(9001);
    // Collects the argument of every call. After a failure alert it is null, while the bar button
    // passes the screen, so a back action must not use its argument unchecked.
    std::vector<ItemDetailViewController*> backs;
    screen->setLeftBarButtonAction([&](ItemDetailViewController* s) { backs.push_back(s); });
    show(screen);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    ui::testing::advance(1);
    EXPECT_EQ(backs, std::vector<ItemDetailViewController*>{nullptr});
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(ItemDetailScreenTest, TheRouteOpensTheItemAndTheRouterCanSetExtraProperties) {
    // The id comes from the query: "itemId=2001" ends up as the model's itemId "2001".
    auto opened = zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("itemDetail://XXX?itemId=2001"), nullptr);
    auto screen = std::dynamic_pointer_cast<ItemDetailViewController>(opened);
    ASSERT_TRUE(screen);
    // The page was never pushed, so the model has to exist as soon as the route has been handled,
    // before any view is shown.
    ASSERT_TRUE(screen->itemDetailModel());
    EXPECT_EQ(screen->itemDetailModel()->itemId(), "2001");
    // Reached by key and selector strings alone, so renaming either the property or the method
    // breaks this path without a compile error.
    auto model = screen->valueForKey("itemDetailModel").objectValue();
    ASSERT_TRUE(model && model->respondsToSelector("setExtraProperties:"));
    (void)model->performSelector("setExtraProperties:", fnd::Value::dictionary({{"zks", "k1"}}));
    // A pair is written as key=value with a closing semicolon, so zks with k1 becomes "zks=k1;".
    EXPECT_EQ(screen->itemDetailModel()->zumkeParams(), "zks=k1;");
}

}  // namespace

namespace {

TEST_F(ItemDetailScreenTest, OpenersSettingsFavouriteCartTrackingAndTheBackAction) {
    auto screen = ItemDetailViewController::initWithNumIid(2095);
    // Set before the page is shown, so the favourite state has to survive until the load ends,
    // when the button's picture is checked.
    screen->setFavorStatus(true);
    std::vector<std::string> observed;
    // One callback for success and one for failure, writing to the same list; the single entry
    // "loaded 2095" therefore also proves that neither ran a second time and that failure was not
    // reported.
    screen->setLoadDataObserver([&](const rt::Ref<zm::ZMKgwItem>& item) { observed.push_back("loaded " + item->itemNumId()); },
                                [&](const rt::Ref<zm::ZMKgwItem>&) { observed.push_back("failed"); });
    std::vector<ItemDetailViewController*> backs;
    screen->setLeftBarButtonAction([&](ItemDetailViewController* s) { backs.push_back(s); });
    // The buttons are made with the view, so code that runs before the page is shown must expect
    // null here.
    EXPECT_FALSE(screen->favButton()) << "no bar before the view";
    show(screen);
    EXPECT_EQ(observed, std::vector<std::string>{"loaded 2095"});
    // Opened as a favourite: the faved picture as soon as the load succeeded.
    EXPECT_TRUE(screen->favButton()->isEnabled());
    EXPECT_EQ(screen->favButton()->imageForState(ui::ControlStateNormal), zm::imageWithName("faved_btn_item_icon.png"));
    // The cart button follows the model again on every appearance.
    screen->cartButton()->setEnabled(false);
    screen->viewWillAppear(false);
    EXPECT_TRUE(screen->cartButton()->isEnabled()) << "off the shelf, but the cart takes it";

    const fnd::Value track = screen->dataForUserTrack();
    // The title is empty even though the item has loaded; the item and its seller are identified
    // by the other three entries.
    EXPECT_EQ(track["title"].stringValue(), "");
    EXPECT_EQ(track["item_id"].stringValue(), "2095");
    EXPECT_FALSE(track["seller_nick"].stringValue().empty());
    EXPECT_FALSE(track["seller_id"].stringValue().empty());

    // The bar's "返回" runs the back action with the screen, then leaves without animation.
    auto back = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), "返回");
    // No time is advanced afterwards: the page leaves without animation, so the root is on top as
    // soon as the action returns.
    back->sendAction();
    EXPECT_EQ(backs, std::vector<ItemDetailViewController*>{screen.get()});
    EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace

namespace {

TEST_F(ItemDetailScreenTest, ALoadedModelShownAgainBuildsItsRowsWithoutLoading) {
    // Built from answers: no attributes gives a zero-height row 4; a mall seller shows the mall badge, another
    // seller the grade picture.
    for (const char* picture : {"auction_icon_mall.png", "seller-2-2.png"}) {
        // The pictures are copied from the source tree into the test's bundle, since the image
        // lookups below need them there.
        const auto bytes = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), std::string("resources/") + picture));
        ASSERT_TRUE(bytes.ok()) << picture;
        writeBundleFile(picture, *bytes);
    }
    // Builds a page around a model that is already loaded. The JSON goes straight to the model's
    // success handler, so no request is sent and each case controls exactly which fields the
    // answer has.
    auto screenFor = [&](std::string_view data) {
        auto model = zm::ZMKgwItemDetailModel_v3::initWithItemId("77");
        auto request = zm::KGWItemDetailRequest::create();
        request->setResponseJSON(fnd::Json::read(data));
        model->itemDetailRequestDidSucceed(request);
        auto screen = ItemDetailViewController::init();
        // The model must be in place before the push; the page then finds it loaded when its view
        // appears.
        screen->setItemDetailModel(model);
        navigation->pushViewController(screen, false);
        // show() is not used, because there is no load to wait for.
        ui::testing::advance(0.5);
        return screen;
    };
    auto mall = screenFor(R"({"item": {"title": "壶", "itemStatus": "正常"}, "seller": {"nick": "m", "type": "B"}})");
    EXPECT_EQ(mall->tableViewNumberOfRowsInSection(*mall->tableView(), 0), 7u) << "no second load";
    EXPECT_EQ(rowHeight(*mall, ItemDetailViewController::SpuRow), 0);
    // The picture has no accessor, so it is found by its place: an image view whose left edge is
    // at 76 in the seller row. Moving it in the layout means changing this number too. Null when
    // there is none, which the callers assert first.
    const auto credit = [](ItemDetailViewController& screen) {
        const auto found = ui::testing::findViews(*screen.cellForRow(ItemDetailViewController::SellerRow), [](const ui::View& v) {
            return dynamic_cast<const ui::ImageView*>(&v) && v.frame().x() == 76;
        });
        return found.empty() ? nullptr : std::static_pointer_cast<ui::ImageView>(found.front());
    };
    ASSERT_TRUE(credit(*mall) && credit(*mall)->image());
    // Looked up without the extension, yet it must be the very image written above as
    // auction_icon_mall.png.
    EXPECT_EQ(credit(*mall)->image(), zm::imageWithName("auction_icon_mall"));
    EXPECT_EQ(credit(*mall)->frame().y(), 33);
    // Type "C" takes the picture from the credit level instead of the mall badge; level "7" gives
    // seller-2-2.
    auto graded = screenFor(R"({"item": {"title": "壶"}, "seller": {"nick": "c", "type": "C", "credit": {"level": "7"}}})");
    ASSERT_TRUE(credit(*graded) && credit(*graded)->image());
    EXPECT_EQ(credit(*graded)->image(), zm::imageWithName("seller-2-2"));
    EXPECT_EQ(credit(*graded)->frame().y(), 32) << "a grade picture sits a point higher";
}

TEST_F(ItemDetailScreenTest, TheSellersContactButtonTurnsOnlineOnlyForASellerWhoIs) {
    for (const char* picture : {"icon-qx-online.png", "icon-qx-offline.png"}) {
        const auto bytes = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), std::string("resources/") + picture));
        ASSERT_TRUE(bytes.ok()) << picture;
        writeBundleFile(picture, *bytes);
    }
    ASSERT_TRUE(zm::imageWithName("icon-qx-online"));
    // Guards the comparison below: if both names led to the same image, the test would pass
    // whatever the seller's state.
    ASSERT_NE(zm::imageWithName("icon-qx-online"), zm::imageWithName("icon-qx-offline.png"));
    const std::pair<int, bool> cases[] = {{2002, true}, {2051, false}};  // tea_house_seller, ceramics_mall
    for (const auto& [item, online] : cases) {
        auto screen = ItemDetailViewController::initWithNumIid(item);
        show(screen);
        const auto& updater = zm::QXStatusUpdater::shareUpdater();
        // The online state comes from a shared updater with a request of its own, so the end of
        // the item's load is not enough; the idle run after it lets the button take the new
        // picture.
        ASSERT_TRUE(runUntil([&] { return !updater->isLoading(); }));
        runUntilIdle();
        const auto& button = screen->sellerQuilloButton();
        ASSERT_TRUE(button) << item;
        // For 2002 the online picture is expected and for 2051 the offline one; the title is the
        // same for both.
        EXPECT_EQ(button->imageForState(ui::ControlStateNormal),
                  zm::imageWithName(online ? "icon-qx-online" : "icon-qx-offline.png")) << item;
        EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "联系卖家");
        // Each item starts from the root again, with the previous page off the stack before the
        // updater is used for the next seller.
        navigation->popToRootViewControllerAnimated(false);
        runUntilIdle();
    }
}

}  // namespace
