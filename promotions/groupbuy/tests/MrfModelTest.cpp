/*
 * Checks how the group-buy model pages through a category and where it gets its category list. In
 * the paging tests the test itself hands in the answers: a page of up to 24 ids is followed by
 * details in batches of six, the first asked at once and the later ones on loadMoreItemsForCat,
 * while city life gets its items directly in pages of six. A page shorter than its full size ends
 * the category. The category list tests instead let the model fetch from a local HTTP server and
 * look at the cache in the user defaults.
 */
#include "promotions/groupbuy/tests/GroupBuyTestSupport.h"

#include "platform/testing/TestHttpServer.h"

namespace {

using groupbuytest::GroupBuyTest;
using Strings = std::vector<std::string>;
using zm::ZMMrfModel;

TEST_F(GroupBuyTest, AFullFirstPageOf24IdsLeavesTheCategoryOpen) {
    auto model = makeModel();
    EXPECT_EQ(fake->take(), Strings{"all 0/24"});
    model->loadItemIdsSuccess(idRange(1, 24));
    EXPECT_EQ(fake->take(), Strings{"items 300 1,2,3,4,5,6"});
    // The batches start at 1, 7, 13 and 19. After the fourth no id is left without details, so the
    // last call asks for the next page of ids; a full page cannot tell whether more will follow.
    for (int batch = 0; batch < 4; ++batch) {
        model->loadItemDetailSuccess(forCat("300", itemRange(1 + batch * 6, 6)));
        model->loadMoreItemsForCat("300");
    }
    EXPECT_EQ(fake->take(), (Strings{"items 300 7,8,9,10,11,12", "items 300 13,14,15,16,17,18",
                                     "items 300 19,20,21,22,23,24", "all 1/24"}));
    EXPECT_EQ(model->currentItemDetailArray().size(), 24u);
    EXPECT_FALSE(model->isCurrentCatItemsLoadFinished());
    // Page 1 has been asked for but not answered, so the category still counts as loading.
    EXPECT_TRUE(model->isCurrentCatItemsLoading());
}

TEST_F(GroupBuyTest, AFirstPageOf10IdsFinishesTheCategoryAfterBatchesOf6And4) {
    auto model = makeModel();
    fake->take();
    // An ordinary category asks for its ids by name, while 300 uses the request for all items.
    model->showItemsOfCat("7");
    EXPECT_EQ(fake->take(), Strings{"ids 7 0/24"});
    // Ten ids are fewer than 24, so no second page is expected. They split into a batch of six and
    // one of four, and the category is finished once the second has come.
    model->loadCartItemsIdsSuccess(forCat("7", idRange(100, 10)));
    EXPECT_EQ(fake->take(), Strings{"items 7 100,101,102,103,104,105"});
    model->loadItemDetailSuccess(forCat("7", itemRange(100, 6)));
    model->loadMoreItemsForCat("7");
    EXPECT_EQ(fake->take(), Strings{"items 7 106,107,108,109"});
    model->loadItemDetailSuccess(forCat("7", itemRange(106, 4)));
    EXPECT_TRUE(model->isCurrentCatItemsLoadFinished());
    listener->take();
    // A finished category asks for nothing more but still reports success, so whoever called gets
    // a reply.
    model->loadMoreItemsForCat("7");
    EXPECT_TRUE(fake->take().empty());
    EXPECT_EQ(listener->take(), Strings{"success"});
}

TEST_F(GroupBuyTest, AnAnswerWithoutIdsFinishesTheCategoryEmpty) {
    auto model = makeModel();
    // A null answer is treated as an empty page: it ends the category and reports success, not
    // failure.
    model->loadItemIdsSuccess(fnd::Value());
    EXPECT_TRUE(model->isItemOfCatLoadFinished("300"));
    EXPECT_EQ(listener->take(), Strings{"success"});

    model->showItemsOfCat("8");
    // The same holds when the category's key is there but its value is null.
    model->loadCartItemsIdsSuccess(forCat("8", fnd::Value()));
    EXPECT_TRUE(model->isCurrentCatItemsLoadFinished());
    EXPECT_TRUE(model->currentItemDetailArray().empty());
    EXPECT_EQ(listener->take(), Strings{"success"});
}

TEST_F(GroupBuyTest, FailuresClearTheMarkAndAskTheSamePageAgain) {
    auto model = makeModel();
    fake->take();
    model->loadItemIdsFailed(fnd::Value("error"));
    EXPECT_EQ(listener->take(), Strings{"failed with error"});
    // The failure has ended the loading and left the page number alone, so this call asks for page
    // 0 again and not page 1.
    model->loadMoreItemsForCat("300");
    EXPECT_EQ(fake->take(), Strings{"all 0/24"});

    model->showItemsOfCat("9");
    fake->take();
    // Category 300 passed its error on to the listener; here the report comes with a null error
    // although the answer held one.
    model->loadCartItemsIdsFailed(forCat("9", fnd::Value("error")));
    EXPECT_EQ(listener->take(), Strings{"failed"});
    EXPECT_FALSE(model->isCurrentCatItemsLoading());
}

TEST_F(GroupBuyTest, IdsMissingFromADetailsBatchAreAskedOnceMoreThenDropped) {
    auto model = makeModel();
    // Ids 1 to 6 are asked for at once, leaving 7 and 8 for the next batch. That first request is
    // emptied from the log because the test is about the one after it.
    model->loadItemIdsSuccess(idRange(1, 8));
    fake->take();
    // 3 does not come: it is asked again first, then dropped when it misses again.
    model->loadItemDetailSuccess(forCat("300", itemsWithIds({1, 2, 4, 5, 6})));
    model->loadMoreItemsForCat("300");
    EXPECT_EQ(fake->take(), Strings{"items 300 3,7,8"});
    // Id 3 is missing for the second time and leaves the list, which keeps its order. Without that
    // limit, an id that never gets details would keep the category from finishing.
    model->loadItemDetailSuccess(forCat("300", itemsWithIds({7, 8})));
    EXPECT_EQ(model->idsOfCat("300"), (std::vector<std::int64_t>{1, 2, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(model->isCurrentCatItemsLoadFinished());
    model->loadMoreItemsForCat("300");
    EXPECT_TRUE(fake->take().empty());
}

TEST_F(GroupBuyTest, CityLifePagesOfSixAndFewer) {
    auto model = makeModel();
    fake->take();
    // No city chosen: finished at once, nothing reported.
    model->showItemsOfCat("200");
    EXPECT_TRUE(fake->take().empty());
    EXPECT_TRUE(model->isCurrentCatItemsLoadFinished());
    EXPECT_TRUE(listener->take().empty());

    // The category was marked finished while no city was set. Clearing it removes the mark, so
    // that showing it again asks for a page.
    model->clearDataForCat("200");
    model->setCurrentCity("杭州");
    model->showItemsOfCat("200");
    EXPECT_EQ(fake->take(), Strings{"city 杭州 0/6"});
    // Six items fill the page, so page 1 is asked for next. The four that follow fall short of six
    // and end the category with 6 + 4 = 10 items and one success for each page.
    model->loadTodayCitysItemsSuccess(itemRange(1, 6), fnd::Value("杭州"));
    model->loadMoreItemsForCat("200");
    EXPECT_EQ(fake->take(), Strings{"city 杭州 1/6"});
    model->loadTodayCitysItemsSuccess(itemRange(7, 4), fnd::Value("杭州"));
    EXPECT_TRUE(model->isCurrentCatItemsLoadFinished());
    EXPECT_EQ(model->currentItemDetailArray().size(), 10u);
    EXPECT_EQ(listener->take(), (Strings{"success", "success"}));
}

TEST_F(GroupBuyTest, ACityPageForAnotherCityIsDropped) {
    auto model = makeModel();
    model->setCurrentCity("杭州");
    model->showItemsOfCat("200");
    // The user picks another city while the page is out.
    model->setCurrentCity("上海");
    model->clearDataForCat("200");
    model->loadMoreItemsForCat("200");
    fake->take();
    // This is the late answer for the first city. Its items are dropped and the loading mark
    // stays, because the page for the second city is still on its way.
    model->loadTodayCitysItemsSuccess(itemRange(1, 6), fnd::Value("杭州"));
    EXPECT_TRUE(model->currentItemDetailArray().empty());
    EXPECT_TRUE(model->isCurrentCatItemsLoading());
    model->loadTodayCitysItemsSuccess(itemRange(50, 2), fnd::Value("上海"));
    EXPECT_EQ(model->currentItemDetailArray().size(), 2u);

    // Without clearing, a late page of the old city only ends the loading.
    model->clearDataForCat("200");
    model->setCurrentCity("杭州");
    model->loadMoreItemsForCat("200");
    model->setCurrentCity("北京");
    // This time no newer request was made after the city changed. The items are dropped again, but
    // the loading must end, since no other answer is coming to end it.
    model->loadTodayCitysItemsSuccess(itemRange(1, 6), fnd::Value("杭州"));
    EXPECT_TRUE(model->currentItemDetailArray().empty());
    EXPECT_FALSE(model->isCurrentCatItemsLoading());
}

TEST_F(GroupBuyTest, ACityFailureEndsCityLife) {
    auto model = makeModel();
    model->setCurrentCity("杭州");
    model->showItemsOfCat("200");
    listener->take();
    // Unlike a failed page of ids, which can be asked for again, a failed city page finishes the
    // category, and it is reported through a selector of its own.
    model->loadTodayCitysItemsFailed(fnd::Value("error"));
    EXPECT_EQ(listener->take(), Strings{"city failed"});
    EXPECT_TRUE(model->isCurrentCatItemsLoadFinished());
}

class MrfCategoryTest : public GroupBuyTest {
protected:
    void SetUp() override {
        GroupBuyTest::SetUp();
        // The settings are read whole, changed in one entry and written back, so the rest stays as
        // the base set-up left it. The port is known only at run time, which is why the address
        // cannot be a fixed text.
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value services = settings["appServices"];
        services.set("mainWebHost", "127.0.0.1:" + std::to_string(server.port()));
        settings.set("appServices", services);
        writeBundleFile("settings.json", fnd::Json::write(settings));
    }
    void answerCategories(int status, std::string body) {
        zmtest::ScriptedAnswer answer;
        answer.status = status;
        answer.body = std::move(body);
        server.route(ZMMrfModel::kCatesPath, answer);
    }
    // Waits for the listener's log to fill, so the model needs its delegate and its success
    // selector set beforehand or the wait fails. The log is emptied afterwards; otherwise the next
    // call would see the old entry and return too early.
    fnd::Array loadCats(const rt::Ref<ZMMrfModel>& model) {
        model->loadMirafeoCats();
        EXPECT_TRUE(runUntil([&] { return !listener->heard.empty(); }));
        listener->take();
        return model->mrfCats();
    }
    // Joins the category's id, kept under "subtitle", and its name, as in "5 美食".
    static std::vector<std::string> titles(const fnd::Array& cats) {
        std::vector<std::string> out;
        for (const fnd::Value& cat : cats)
            out.push_back(cat["subtitle"].stringValue() + " " + cat["title"].stringValue());
        return out;
    }
    // The age is in seconds before now: 0 is a fresh cache, and one second more than the lifetime
    // is a stale one.
    static void cache(fnd::Array cats, double age) {
        fnd::UserDefaults::standardUserDefaults().setObjectForKey(
            fnd::Value::dictionary({{"mrfCats", fnd::Value(std::move(cats))},
                                    {"timeStamp", fnd::Value(fnd::Date(fnd::now() - age))}}),
            ZMMrfModel::kCatCacheKey);
    }
    // With its defaults this is a list the model would accept. Another first id, such as 100,
    // makes it an obsolete one.
    static fnd::Array threeCats(const char* first = "300") {
        return {fnd::Value::dictionary({{"subtitle", first}, {"title", "a"}}),
                fnd::Value::dictionary({{"subtitle", "200"}, {"title", "b"}}),
                fnd::Value::dictionary({{"subtitle", "5"}, {"title", "c"}})};
    }

    zmtest::TestHttpServer server;
};

// The server sends one category and the model puts two of its own in front, so three entries are
// cached. The second model finds them, and the request count stays at 1.
TEST_F(MrfCategoryTest, FetchedListsStartWithThePseudoCategoriesAndAreCached) {
    answerCategories(200, R"([{"subtitle": "5", "title": "美食"}])");
    auto model = ZMMrfModel::create(true);
    model->setDelegate(listener);
    model->loadMrfCatSuccess = "cats";
    EXPECT_EQ(titles(loadCats(model)), (Strings{"300 所有", "200 城市生活", "5 美食"}));
    // A fresh complete cache is used without asking.
    auto second = ZMMrfModel::create(true);
    second->setDelegate(listener);
    second->loadMrfCatSuccess = "cats";
    EXPECT_EQ(titles(loadCats(second)).size(), 3u);
    EXPECT_EQ(server.requestCount(ZMMrfModel::kCatesPath), 1u);
}

TEST_F(MrfCategoryTest, StaleShortOrObsoleteCachesAreFetchedAgain) {
    answerCategories(200, R"([{"subtitle": "6", "title": "新"}])");
    struct Case {
        fnd::Array cats;
        double age;
    };
    // One second too old, only two entries, and a first id other than 300: one reason per case,
    // with the other conditions met.
    const Case cases[] = {{threeCats(), ZMMrfModel::kCatCacheLifetime + 1},
                          {{threeCats()[0], threeCats()[1]}, 0},
                          {threeCats("100"), 0}};
    std::size_t asked = 0;
    for (const Case& c : cases) {
        // A successful fetch replaces the cache with a good list, so the unusable one has to be
        // written anew for each case.
        cache(c.cats, c.age);
        auto model = ZMMrfModel::create(true);
        model->setDelegate(listener);
        model->loadMrfCatSuccess = "cats";
        // The last title tells the sources apart: "6 新" comes from the server, while a cached list
        // of three would end in "5 c".
        EXPECT_EQ(titles(loadCats(model)).back(), "6 新");
        EXPECT_EQ(server.requestCount(ZMMrfModel::kCatesPath), ++asked);
    }
}

TEST_F(MrfCategoryTest, AFailedFetchFallsBackToThePseudoCategoriesOrKeepsTheSetAsideList) {
    answerCategories(500, "");
    auto model = ZMMrfModel::create(true);
    model->setDelegate(listener);
    model->loadMrfCatSuccess = "cats";
    EXPECT_EQ(titles(loadCats(model)), (Strings{"300 所有", "200 城市生活"}));

    // This cache is obsolete, so the model tries to fetch and fails. Three entries show that it
    // went back to the cached list, as its own fallback has only two.
    cache(threeCats("100"), 0);
    auto second = ZMMrfModel::create(true);
    second->setDelegate(listener);
    second->loadMrfCatSuccess = "cats";
    EXPECT_EQ(titles(loadCats(second)).size(), 3u);
}

TEST_F(MrfCategoryTest, AnAnswerThatIsNotAListGivesOnlyThePseudoCategories) {
    // The request itself succeeds here and only the body is unusable; the result is the same two
    // entries as after a failed fetch without a cache.
    answerCategories(200, "<html>");
    auto model = ZMMrfModel::create(true);
    model->setDelegate(listener);
    model->loadMrfCatSuccess = "cats";
    EXPECT_EQ(titles(loadCats(model)), (Strings{"300 所有", "200 城市生活"}));
}

}  // namespace
