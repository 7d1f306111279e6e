/*
 * Drives the item list models page by page: a search by keyword or category, a shop's items once
 * its owner has been looked up, and a fixed list. A model requests a page, appends its items,
 * moves its page number on and calls its delegate through the selector names it was given; the
 * cases count those calls to know that a page is done. The last part loads pictures ahead through
 * a suspended queue, whose waiting addresses can be read before anything is sent.
 */
#include "shopping/search/tests/SearchTestSupport.h"

#include "models/KGWSearchRequest.h"
#include "models/KGWShopItemsRequest.h"
#include "models/ZMWapItem.h"
#include "platform/net/DownloadCache.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"
#include "shopping/search/ZMShopItemListModel.h"

#include <set>

namespace {

using searchtest::ListDelegate;
using zm::ZMItemListModel;
using zm::ZMKgwSearchItemListModel;
using zm::ZMShopItemListModel;
using zm::ZMWapItem;

class ItemListModelTest : public searchtest::SearchTest {
protected:
    template <class Model>
    rt::Ref<ListDelegate> listenTo(const rt::Ref<Model>& model) {
        auto delegate = std::make_shared<ListDelegate>();
        model->setDelegate(delegate);
        // The model finds its callbacks by these names, so a misspelt one gives silence instead of
        // an error; the last case on static lists relies on that. The colon marks the failure
        // callback as taking an argument.
        model->setLoadDataSuccessSelector("loadDataSuccess");
        model->setLoadDataFailedSelector("loadDataFailed:");
        return delegate;
    }
    // Loads the next page and waits for its callback.
    template <class Model>
    void loadPage(const rt::Ref<Model>& model, const rt::Ref<ListDelegate>& delegate) {
        // Counted before the call, so that an earlier page's callback cannot end the wait. A
        // failure ends it as well as a success, which is why callers look at the last entry heard.
        const std::size_t before = delegate->heard.size();
        model->loadMoreData();
        ASSERT_TRUE(runUntil([&] { return delegate->heard.size() > before; }));
    }
    // Every service of the sandbox's address, and nothing listening there any more.
    void stopServices() {
        // With nothing listening on the port, requests fail in transport. Both the service
        // addresses and the page host are moved, since the models under test do not depend on the
        // same one.
        const std::string closed = "127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort());
        useEndpoints("http://" + closed);
        usePageHost(closed);
    }
    static std::vector<std::int64_t> ids(const zm::ZMItemList& items) {
        // An item without an id becomes -1, so several of them would collapse into one in the set
        // of the paging case and break its count.
        std::vector<std::int64_t> list;
        for (const auto& item : items)
            list.push_back(item->num_iid().value_or(-1));
        return list;
    }
};

TEST_F(ItemListModelTest, SearchPagesAKeywordToItsEnd) {
    startSandbox();
    auto model = ZMKgwSearchItemListModel::create();
    auto delegate = listenTo(model);
    model->searchRequest()->setKeyword("teapot");
    model->searchRequest()->setSsid("ss-7");
    // -1 stands for a total that is not known yet; a reset brings it back.
    EXPECT_EQ(model->totalCount(), -1);

    struct Step {
        std::size_t items;
        std::uint32_t nextPage;
        bool finished;
    };
    // Seventy matches at 21 a page: three full pages make 63, and the fourth brings 7. That short
    // page ends the list, and the next page number stays at 4.
    const Step steps[] = {{21, 2, false}, {42, 3, false}, {63, 4, false}, {70, 4, true}};
    for (const Step& step : steps) {
        loadPage(model, delegate);
        EXPECT_EQ(model->itemList()->size(), step.items);
        EXPECT_EQ(model->pageNo(), step.nextPage);
        EXPECT_EQ(model->isDataLoadFinished(), step.finished);
        EXPECT_EQ(model->totalCount(), 70) << "from page 1, kept after";
        EXPECT_FALSE(model->isDataLoading());
    }
    EXPECT_EQ(delegate->heard, std::vector<std::string>(4, "success"));
    const auto listed = ids(*model->itemList());
    EXPECT_EQ(std::set<std::int64_t>(listed.begin(), listed.end()).size(), 70u) << "every item once";
    // The ssid set on the search request has to be handed on to the items it finds.
    for (const auto& item : *model->itemList())
        ASSERT_EQ(item->ssid(), "ss-7");
}

TEST_F(ItemListModelTest, AFullLastPageIsFollowedByOneShortOne) {
    startSandbox();
    auto model = ZMKgwSearchItemListModel::create();
    auto delegate = listenTo(model);
    // This keyword matches exactly 21 items, one full page. A full page does not show that the
    // list has ended, so a second request is needed; it adds nothing and finishes the list.
    model->searchRequest()->setKeyword("mug");
    loadPage(model, delegate);
    EXPECT_EQ(model->itemList()->size(), 21u);
    EXPECT_FALSE(model->isDataLoadFinished());
    EXPECT_EQ(model->pageNo(), 2u);
    loadPage(model, delegate);
    EXPECT_EQ(model->itemList()->size(), 21u);
    EXPECT_TRUE(model->isDataLoadFinished());
    EXPECT_EQ(model->totalCount(), 21);
}

TEST_F(ItemListModelTest, NoRequestWithoutKeywordCategoryOrForce) {
    startSandbox();
    auto model = ZMKgwSearchItemListModel::create();
    auto delegate = listenTo(model);
    // An empty keyword counts as none, and without a category there is nothing to search for, so
    // no request starts.
    model->searchRequest()->setKeyword("");
    model->loadMoreData();
    EXPECT_FALSE(model->isDataLoading());
    EXPECT_FALSE(model->searchRequest()->isRequesting());

    // A category is enough on its own, with the keyword still empty.
    model->searchRequest()->setCategoryId("50011");
    model->loadMoreData();
    EXPECT_TRUE(model->isDataLoading());
    ASSERT_TRUE(runUntil([&] { return !delegate->heard.empty(); }));

    auto forced = ZMKgwSearchItemListModel::create();
    auto heard = listenTo(forced);
    // Lifts the rule above: this model has neither keyword nor category and still loads.
    forced->setForceLoadData(true);
    loadPage(forced, heard);
    EXPECT_EQ(heard->heard, std::vector<std::string>{"success"});
}

TEST_F(ItemListModelTest, OnePageInFlightAndAFailedPageIsAskedAgain) {
    startSandbox();
    auto model = ZMKgwSearchItemListModel::create();
    auto delegate = listenTo(model);
    model->searchRequest()->setKeyword("teapot");
    model->loadMoreData();
    model->loadMoreData();  // dropped, not queued
    ASSERT_TRUE(runUntil([&] { return !delegate->heard.empty(); }));
    // Gives a second answer the chance to arrive; had the extra call been queued, there would be
    // two callbacks and 42 items.
    runUntilIdle();
    EXPECT_EQ(delegate->heard.size(), 1u);
    EXPECT_EQ(model->itemList()->size(), 21u);
    loadPage(model, delegate);

    // Noted while the sandbox's address is still at hand, because the next line points the
    // requests elsewhere.
    const std::string host = sandbox->host() + ":" + std::to_string(sandbox->port());
    stopServices();
    loadPage(model, delegate);
    // rfind with position 0 tests for a prefix: it returns 0 only if the entry starts with
    // "failed", whatever follows.
    EXPECT_EQ(delegate->heard.back().rfind("failed", 0), 0u) << delegate->heard.back();
    EXPECT_EQ(model->pageNo(), 3u) << "the page stays";
    EXPECT_EQ(model->itemList()->size(), 42u);

    // Putting back the page host alone is enough for this search to work again.
    usePageHost(host);
    loadPage(model, delegate);
    EXPECT_EQ(delegate->heard.back(), "success");
    // The failure left the page number at 3, so the same page is fetched and 42 items grow to 63
    // without a gap or a repeat.
    EXPECT_EQ(model->searchRequest()->pageNo(), 3u) << "page 3 asked again";
    EXPECT_EQ(model->itemList()->size(), 63u);
    EXPECT_EQ(model->totalCount(), 70);
}

TEST_F(ItemListModelTest, ResetAndSearchParamsStartOver) {
    startSandbox();
    auto model = ZMKgwSearchItemListModel::create();
    auto delegate = listenTo(model);
    model->searchRequest()->setKeyword("teapot");
    loadPage(model, delegate);
    // New parameters make the pages loaded so far worthless, so the list, page number and total
    // start over. A parameter with an empty value is left out of the request instead of being sent
    // empty.
    model->setSearchParams(fnd::Dictionary({{"ppath", "1627207:28341"}, {"loc", ""}}));
    EXPECT_TRUE(model->itemList()->empty());
    EXPECT_EQ(model->pageNo(), 1u);
    EXPECT_EQ(model->totalCount(), -1);
    EXPECT_EQ(model->searchRequest()->params()["ppath"], fnd::Value("1627207:28341"));
    EXPECT_FALSE(model->searchRequest()->params().contains("loc"));

    // Set by hand to imitate a reload under way; the call after it must then start nothing.
    model->setIsReloading(true);
    model->reloadData();
    EXPECT_FALSE(model->isDataLoading()) << "a reload in progress ignores another";
    model->setIsReloading(false);
    model->reloadData();
    EXPECT_TRUE(model->isReloading());
    // The first callback was the page loaded at the start, the second is the reload's, and its
    // arrival clears the flag.
    ASSERT_TRUE(runUntil([&] { return delegate->heard.size() == 2; }));
    EXPECT_FALSE(model->isReloading());
}

TEST_F(ItemListModelTest, ShopModelLooksUpTheOwnerThenPagesAndRetriesAFailedPage) {
    startSandbox();
    auto model = ZMShopItemListModel::create();
    auto delegate = listenTo(model);
    // This model starts with a total of 0, unlike the search model's -1, and shows -1 only after a
    // reset.
    EXPECT_EQ(model->totalCount(), 0);
    model->setShopOwner("tea_house_seller");
    model->searchRequest()->setKeyword("teapot");
    // One call covers two steps, the look-up of the owner's user id and the first page, and the
    // delegate hears a single callback for both.
    loadPage(model, delegate);
    EXPECT_EQ(model->shopOwnerUserId(), "4101");
    EXPECT_EQ(model->searchRequest()->shopOwnerUserId(), std::optional<std::string>("4101"));
    EXPECT_EQ(model->itemList()->size(), 21u);
    EXPECT_EQ(model->totalCount(), 50);
    EXPECT_EQ(model->pageNo(), 2u);

    stopServices();
    loadPage(model, delegate);
    EXPECT_EQ(delegate->heard.back(), "failed (nil)") << "the search requests' transport failures carry no error object";
    EXPECT_EQ(model->pageNo(), 2u);
    // Brings the addresses back after stopServices(). Page 2 is asked again and then page 3: 21,
    // 42 and finally 50 items, the last page being short with 8.
    startSandbox();
    loadPage(model, delegate);
    loadPage(model, delegate);
    EXPECT_EQ(model->itemList()->size(), 50u);
    EXPECT_TRUE(model->isDataLoadFinished());
    model->resetData();
    EXPECT_EQ(model->totalCount(), -1);
    EXPECT_TRUE(model->itemList()->empty());
}

TEST_F(ItemListModelTest, ShopOwnerLookUpFailsSilentlyAndIsTriedAgain) {
    startSandbox();
    auto model = ZMShopItemListModel::create();
    auto delegate = listenTo(model);
    model->setShopOwner("nobody_here");
    // Not loadPage(), which waits for a callback: an unknown owner produces none.
    model->loadMoreData();
    advance(1);
    runUntilIdle();
    // With no callback to wait for, the look-up counts as over once no request is running or
    // waiting.
    ASSERT_TRUE(runUntil([&] { return zm::RYXRequest::queue()->runningCount() == 0 && zm::RYXRequest::queue()->waitingCount() == 0; }));
    runUntilIdle();
    EXPECT_TRUE(delegate->heard.empty());
    // The flag has to be down again, or the next load would be dropped as a second page in flight.
    EXPECT_FALSE(model->isDataLoading());
    model->setShopOwner("gadget_corner");
    loadPage(model, delegate);
    EXPECT_EQ(model->itemList()->size(), 8u);
}

TEST_F(ItemListModelTest, QuickOrderTypesFollowThePriceOrder) {
    auto search = ZMKgwSearchItemListModel::create();
    auto shop = ZMShopItemListModel::create();
    struct Case {
        std::int32_t order;
        const char* price;
        const char* priceForSetting;
    };
    // Orders 1 and 2 are the two price orders. The quick list offers the one not in use (1 gives
    // "2", 2 gives "1") and the list for setting offers the current one. With another order, such
    // as 0 or 4, both give "1". The second entry does not depend on the order: "3" for the search,
    // "5" for a shop.
    for (const Case& c : {Case{0, "1", "1"}, Case{1, "2", "1"}, Case{2, "1", "2"}, Case{4, "1", "1"}}) {
        search->searchRequest()->setOrderBy(c.order);
        shop->searchRequest()->setOrderBy(c.order);
        EXPECT_EQ(search->quickOrderTypes(), (std::vector<std::string>{"0", "3", c.price, "4"})) << c.order;
        EXPECT_EQ(search->quickOrderTypesForSetting(), (std::vector<std::string>{"0", "3", c.priceForSetting, "4"}));
        EXPECT_EQ(shop->quickOrderTypes(), (std::vector<std::string>{"0", "5", c.price, "4"}));
        EXPECT_EQ(shop->quickOrderTypesForSetting(), (std::vector<std::string>{"0", "5", c.priceForSetting, "4"}));
    }
}

TEST_F(ItemListModelTest, StaticListsAndFailuresReachTheDelegate) {
    auto model = std::make_shared<ZMItemListModel>();
    auto delegate = listenTo(model);
    auto list = std::make_shared<zm::ZMItemList>();
    // A list handed over ready-made counts as a finished load, so the delegate hears "success"
    // before the call returns.
    model->setItemList(list);
    EXPECT_EQ(model->itemList(), list) << "kept, not copied";
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"success"});

    // Raised by hand so that the check at the end can show that a failure lowers it.
    model->setIsDataLoading(true);
    // The failure may come as an unrelated object, an error response or a request carrying one.
    // The first gives the delegate nil, the other two their error.
    model->loadDataFailed(std::make_shared<ListDelegate>());
    auto error = zm::ZMErrorResponse::modelWithJSON(fnd::Value::dictionary({{"code", "E1"}}));
    model->loadDataFailed(error);
    auto request = zm::RYXRequest::requestWithMethod("zumaro.items.search");
    request->setResponseError(zm::ZMErrorResponse::modelWithJSON(fnd::Value::dictionary({{"code", "E2"}})));
    model->loadDataFailed(request);
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"success", "failed (nil)", "failed E1", "failed E2"}));
    EXPECT_FALSE(model->isDataLoading());

    // A delegate without the selectors hears nothing, and nothing breaks.
    model->setLoadDataSuccessSelector("noSuchSelector");
    // The selector now names no method of the delegate, so the count stays at the four entries
    // already heard.
    model->setItemList(list);
    EXPECT_EQ(delegate->heard.size(), 4u);
}

// Adds twenty items with pictures on a local server, and a model whose preloading queue is
// suspended, so that a case can read what would be fetched.
class PreloadTest : public ItemListModelTest {
protected:
    void SetUp() override {
        ItemListModelTest::SetUp();
        for (int i = 0; i < 20; ++i) {
            for (const char* suffix : {"_100x100.jpg", "_170x170.jpg", "_250x250.jpg"})
                server.route("/img/" + std::to_string(i) + ".png" + suffix, {.body = "picture"});
        }
        // Only the picture host is replaced; the remaining settings are written back as they were
        // read.
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value hosts = settings["hosts"];
        hosts.set("picture", server.url("/img"));
        settings.set("hosts", hosts);
        writeBundleFile("settings.json", fnd::Json::write(settings));
        auto list = std::make_shared<zm::ZMItemList>();
        for (int i = 0; i < 20; ++i) {
            auto item = zm::ZMModel::model<ZMWapItem>();
            item->setNum_iid(fnd::Value(3000 + i));
            item->setPic_url(server.url("/img/" + std::to_string(i) + ".png"));
            list->push_back(item);
        }
        model->setItemList(list);
        // Suspended before a case runs, because a running queue would pass the requests on and
        // held() would have nothing to show.
        model->preLoadingImageQueue().setSuspended(true);
    }
    // Shortens a waiting request to file and position, such as "8.png_100x100.jpg#8". The number
    // after # is the place in the list, not the item's id, which would be 3008.
    std::vector<std::string> held() const {
        std::vector<std::string> urls;
        for (const auto& op : model->preLoadingImageQueue().queuedOperations())
            urls.push_back(op.request.url().substr(server.url("/img/").size()) + "#" + std::to_string(op.userInfo["preloadid"].intValue()));
        return urls;
    }

    zmtest::TestHttpServer server;
    rt::Ref<ZMItemListModel> model = std::make_shared<ZMItemListModel>();
};

TEST_F(PreloadTest, QueuesPicturesOnceAndStopsAtTheFirstItemQueuedBefore) {
    // The end of the range is not included: 8 to 10 queues items 8 and 9.
    model->preLoadDataFromTo(8, 10, ZMItemListModel::ListModeList);
    EXPECT_EQ(held(), (std::vector<std::string>{"8.png_100x100.jpg#8", "9.png_100x100.jpg#9"}));
    // Item 8 is already known, so the run ends there and items 10 and 11 are not reached.
    model->preLoadDataFromTo(8, 12, ZMItemListModel::ListModeList);
    EXPECT_EQ(held().size(), 2u) << "item 8 was queued before: the run stops";

    // The range reaches past the twenty items, so it gives 18 and 19 and brings the queue to four.
    // The empty range after it adds nothing.
    model->preLoadDataFromTo(18, 25, ZMItemListModel::ListModeBigPicture);
    EXPECT_EQ(held().back(), "19.png_250x250.jpg#19") << "big pictures, and not past the list";
    model->preLoadDataFromTo(5, 5, ZMItemListModel::ListModeList);
    EXPECT_EQ(held().size(), 4u);

    shell->retina = true;
    model->preLoadDataFromTo(0, 1, ZMItemListModel::ListModeSmallPicture);
    EXPECT_EQ(held().back(), "0.png_170x170.jpg#0");

    // Forgets which items were queued but leaves the waiting requests alone: five are held, and
    // item 8 joins them a second time as the sixth.
    model->clearPreloadItems();
    model->preLoadDataFromTo(8, 9, ZMItemListModel::ListModeList);
    EXPECT_EQ(held().size(), 6u) << "forgotten items are queued again";
}

TEST_F(PreloadTest, CachedPicturesAreNotAskedForAndTheRestArriveInTheCache) {
    net::HttpResponse cached;
    cached.statusCode = 200;
    cached.body = {'c'};
    // Stored under the address with the size suffix, because that is the address the preloading
    // would request.
    ASSERT_TRUE(net::DownloadCache::shared()->storeResponse(server.url("/img/1.png_100x100.jpg"), cached).ok());
    model->preLoadDataFromTo(0, 3, ZMItemListModel::ListModeList);
    // A cached picture is passed over without ending the run, unlike an item queued before. It
    // still counts among the three preloading items.
    EXPECT_EQ(held(), (std::vector<std::string>{"0.png_100x100.jpg#0", "2.png_100x100.jpg#2"}));
    EXPECT_EQ(model->preLoadingItems().size(), 3u);

    // Seventeen more join the two that wait, nineteen in all. With room for ten, the oldest nine
    // go and items 10 to 19 remain.
    model->preLoadDataFromTo(3, 20, ZMItemListModel::ListModeList);
    EXPECT_EQ(held().size(), 10u) << "at most ten wait while suspended";
    EXPECT_EQ(held().front(), "10.png_100x100.jpg#10");
    model->preLoadingImageQueue().setSuspended(false);
    // Picture 19 was queued last, and the request count that follows confirms that the ten held
    // pictures, and none of the dropped ones, were asked for.
    ASSERT_TRUE(runUntil([&] { return net::DownloadCache::shared()->isCached(server.url("/img/19.png_100x100.jpg")); }));
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 10; }));
    EXPECT_FALSE(net::DownloadCache::shared()->isCached(server.url("/img/0.png_100x100.jpg"))) << "dropped while suspended";
}

}  // namespace
