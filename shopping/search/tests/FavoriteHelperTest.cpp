/*
 * Exercises the favourites stores for items and shops: the identifier a model is kept under, the
 * saved map from identifier to collect id, and the gateway call that follows a change. A local
 * server answers as the gateway with one canned success or failure, while the last case talks to
 * the sandbox service. A change shows in the store at once and its answer comes later, so the
 * cases wait for the requests before they look at overlays, reload notices, events or a rollback.
 */
#include "shopping/search/tests/SearchTestSupport.h"

#include "core/ZMSession.h"
#include "models/ZMFavoriteItem.h"
#include "models/ZMShop.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "shopping/search/ZMFavoriteHelper.h"

namespace {

using zm::ZMFavoriteHelper;
using zm::ZMFavoriteItem;
using zm::ZMModel;

constexpr const char* kGatewayPath = "/rest/api3.do";
constexpr const char* kSuccess = R"({"ret": ["SUCCESS::调用成功"], "data": {}})";
// Differs from the success only in its "ret" entry, so the change is refused by what the answer
// says and not by a broken connection.
constexpr const char* kFailure = R"({"ret": ["ERR_BUSY::系统繁忙"], "data": {}})";

class FavoriteHelperTest : public searchtest::SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        // The route and the address are in place before a case touches a store, because creating
        // one can already send requests, as the import case shows.
        answerWith(kSuccess);
        useEndpoints(gateway.url(""));
        // The number has no meaning; the pointer merely serves as the observer's identity. One
        // registration hears both stores, since types "1" and "0" both turn up in the list.
        observer = std::make_shared<int>(0);
        fnd::NotificationCenter::defaultCenter().addObserver(observer, ZMFavoriteHelper::kNeedReloadNotification, nullptr,
                                                             [this](const fnd::Notification& n) {
                                                                 // Adds put their type here, while removals leave an
                                                                 // empty string.
                                                                 reloads.push_back(n.userInfo["type"].stringValue());
                                                             });
    }

    // Routing the path again replaces the earlier answer, which lets a case switch to kFailure
    // after SetUp chose kSuccess.
    void answerWith(const char* body) { gateway.route(kGatewayPath, {.body = body, .contentType = "application/json"}); }
    // The business parameters of each gateway request so far: "api data".
    std::vector<std::string> sent() const {
        std::vector<std::string> calls;
        for (const auto& request : gateway.requests()) {
            auto query = queryOf("?" + request.query);
            fnd::Value data = fnd::Json::read(query["data"]);
            // Taken out so that the expected strings hold just the parameters of the call itself,
            // as in {"itemId":"123","type":"1"}.
            data.remove("sid");
            calls.push_back(query["api"] + " " + fnd::Json::write(data));
        }
        return calls;
    }
    // The count is the total since the fixture started, not the number of new requests, so
    // successive waits in a case use 1, 2, 3.
    void waitForRequests(std::size_t count) {
        // A request that has reached the server may still be waiting for its answer, hence the
        // second condition on the running count. A failed ASSERT leaves this helper but not the
        // calling test.
        ASSERT_TRUE(runUntil([&] { return gateway.requestCount() >= count && zm::RYXRequest::queue()->runningCount() == 0; }));
        // Gives the handlers, and what they trigger, time to finish before the caller compares
        // results.
        advance(0.1);
        runUntilIdle();
    }
    static rt::Ref<zm::ZMItem> item(std::int64_t id) {
        auto made = ZMModel::model<zm::ZMItem>();
        made->setNum_iid(fnd::Value(id));
        return made;
    }
    static rt::Ref<zm::ZMShop> shop(const std::string& nick, std::int64_t sid) {
        auto made = ZMModel::model<zm::ZMShop>();
        made->setNick(nick);
        made->setSid(sid);
        return made;
    }
    static rt::Ref<ZMFavoriteItem> record(const char* json) { return ZMModel::modelWithJSON<ZMFavoriteItem>(fnd::Json::read(json)); }
    static fnd::Value storedMap(const char* key) { return stored(key); }

    zmtest::TestHttpServer gateway;
    std::shared_ptr<int> observer;
    std::vector<std::string> reloads;
};

TEST_F(FavoriteHelperTest, OneIdAcrossItemKindsAndRecords) {
    auto store = ZMFavoriteHelper::sharedHelper();
    EXPECT_EQ(store, ZMFavoriteHelper::sharedHelper());
    auto wap = ZMModel::model<zm::ZMWapItem>();
    wap->setItem_id("123");
    // A number, a string and a server record must end in the same key, or a mark set from one
    // screen would not be found from another.
    const rt::Ref<rt::Object> sameItem[] = {item(123), wap, record(R"({"itemNumId": "123", "itemType": "1"})")};
    for (const auto& model : sameItem)
        EXPECT_EQ(store->favIdForItem(model), std::optional<std::string>("123"));
    // A record of type "0" is keyed by its owner's nick and not by its number 3101, which makes it
    // match the shop object below.
    EXPECT_EQ(store->favIdForItem(record(R"({"itemNumId": "3101", "itemType": "0", "ownernick": "tea"})")),
              std::optional<std::string>("tea"));
    EXPECT_EQ(store->favIdForItem(shop("tea", 3101)), std::optional<std::string>("tea"));
    // An unrelated object, an item without an id and a shop with an empty nick have no key; the
    // shop's sid of 1 does not help.
    EXPECT_EQ(store->favIdForItem(std::make_shared<searchtest::ListDelegate>()), std::nullopt);
    EXPECT_EQ(store->favIdForItem(ZMModel::model<zm::ZMItem>()), std::nullopt);
    EXPECT_EQ(store->favIdForItem(shop("", 1)), std::nullopt);
    EXPECT_EQ(store->favTypeOfHelper(), "1");
    EXPECT_EQ(ZMFavoriteHelper::sharedShopHelper()->favTypeOfHelper(), "0");

    // Added through one kind of model, then found through the three kinds above.
    store->add(item(123));
    for (const auto& model : sameItem)
        EXPECT_TRUE(store->isExists(model));
    EXPECT_FALSE(store->togglerFavoriteInViewController(ZMModel::model<zm::ZMItem>(), nullptr)) << "no id: ignored";
    waitForRequests(1);
    // One entry for the two calls: the toggle without an id sent nothing, and its false means that
    // no mark was set.
    EXPECT_EQ(sent(), std::vector<std::string>{R"(com.zumaro.favorite.api.addCollect {"itemId":"123","type":"1"})"});
    EXPECT_TRUE(shell->overlays.empty()) << "no handlers before the first toggle";
    EXPECT_TRUE(reloads.empty());
}

TEST_F(FavoriteHelperTest, TogglingItemsAndShopsSendsTheirFormsAndReportsTheAnswers) {
    auto items = ZMFavoriteHelper::sharedHelper();
    // The result is the state after the toggle: true for now marked, false for now removed.
    EXPECT_TRUE(items->togglerFavoriteInViewController(item(123), nullptr));
    // Compared before the wait, so the mark is saved without waiting for the gateway. The value is
    // empty because a plain item brings no collect id.
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kItemDefaultsKey), fnd::Value::dictionary({{"123", ""}}));
    // Waiting after each change ties the order of overlays and notices to the order of the calls,
    // which the lists at the end compare.
    waitForRequests(1);
    EXPECT_FALSE(items->togglerFavoriteInViewController(item(123), nullptr));
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kItemDefaultsKey), fnd::Value::dictionary());
    waitForRequests(2);

    auto shops = ZMFavoriteHelper::sharedShopHelper();
    // The store keeps this shop under "tea", yet the request names it by its sid, 3101.
    EXPECT_TRUE(shops->togglerFavoriteInViewController(shop("tea", 3101), nullptr));
    waitForRequests(3);
    EXPECT_FALSE(shops->togglerFavoriteInViewController(shop("tea", 3101), nullptr));
    waitForRequests(4);
    // Filling the store from a record sends nothing, so the next request counted is the removal's.
    shops->addFromArray({record(R"({"itemNumId": "3102", "itemType": "0", "ownernick": "mall", "collectInfoId": "c2"})")});
    shops->remove(record(R"({"itemNumId": "3102", "itemType": "0", "ownernick": "mall"})"));
    EXPECT_FALSE(shops->isExists(shop("mall", 3102)));
    waitForRequests(5);
    items->add(item(9));  // an add from elsewhere reports to the handlers of the store's last toggle, a removal
    waitForRequests(6);

    // A removal's infoId is the numeric id followed by the type: "123" and "1" make "1231", "3102"
    // and "0" make "31020". The collect id c2 that came with the record does not appear in it.
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          R"(com.zumaro.favorite.api.addCollect {"itemId":"123","type":"1"})",
                          R"(com.zumaro.favorite.api.deleteCollect {"infoId":"1231"})",
                          R"(com.zumaro.favorite.api.addCollect {"itemId":"3101","type":"0"})",
                          R"(com.zumaro.favorite.api.deleteCollect {"infoId":"31010"})",
                          R"(com.zumaro.favorite.api.deleteCollect {"infoId":"31020"})",
                          R"(com.zumaro.favorite.api.addCollect {"itemId":"9","type":"1"})",
                      }));
    EXPECT_EQ(shell->overlays, (std::vector<std::string>{"auction_action_star 收藏成功", "auction_action_star 已取消收藏",
                                                         "auction_action_star 收藏成功", "auction_action_star 已取消收藏",
                                                         "auction_action_star 已取消收藏", "auction_action_star 已取消收藏"}));
    EXPECT_EQ(reloads, (std::vector<std::string>{"1", "", "0", "", "", "1"}));
    // The first number is 1 for an added item and 4 for an added shop, and the shop is again named
    // by its sid instead of its nick.
    EXPECT_EQ(shell->events, (std::vector<std::pair<int, std::string>>{{1, "123"}, {4, "3101"}, {1, "9"}}))
        << "removals carry no item id and report no location";
}

TEST_F(FavoriteHelperTest, AFailedChangeRollsItsEntryBack) {
    // Must come before the first change, since SetUp has left the success answer in place.
    answerWith(kFailure);
    auto store = ZMFavoriteHelper::sharedHelper();
    store->add(item(5));  // no handlers set
    // Present until the answer arrives; after the wait the entry is gone from the store and from
    // the saved map.
    EXPECT_TRUE(store->isExists(item(5)));
    waitForRequests(1);
    EXPECT_FALSE(store->isExists(item(5)));
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kItemDefaultsKey), fnd::Value::dictionary());

    EXPECT_TRUE(store->togglerFavoriteInViewController(item(6), nullptr));
    waitForRequests(2);
    EXPECT_FALSE(store->isExists(item(6)));

    // Gives item 7 a collect id without a request, so the refused removal below has something to
    // restore: "c7" has to return, not an empty string.
    store->addFromArray({record(R"({"itemNumId": "7", "itemType": "1", "collectInfoId": "c7"})")});
    EXPECT_FALSE(store->togglerFavoriteInViewController(item(7), nullptr));
    waitForRequests(3);
    EXPECT_TRUE(store->isExists(item(7)));
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kItemDefaultsKey), fnd::Value::dictionary({{"7", "c7"}})) << "its collect id kept";
    // Three changes failed but two overlays appear, because the plain add came before a toggle had
    // set handlers. Failures post no reload notice and report no event.
    EXPECT_EQ(shell->overlays, (std::vector<std::string>{"auction_action_star 收藏失败", "auction_action_star 取消收藏失败"}));
    EXPECT_TRUE(reloads.empty());
    EXPECT_TRUE(shell->events.empty());
}

TEST_F(FavoriteHelperTest, ServerPagesMergeAndPlainModelsAreSentAgain) {
    auto store = ZMFavoriteHelper::sharedHelper();
    // The last element has no favourite id and is passed over without disturbing the two records
    // before it.
    store->addFromArray({record(R"({"itemNumId": "1", "itemType": "1", "collectInfoId": "c1"})"),
                         record(R"({"itemNumId": "2", "itemType": "1", "collectInfoId": "c2"})"),
                         std::make_shared<searchtest::ListDelegate>()});
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kItemDefaultsKey), fnd::Value::dictionary({{"1", "c1"}, {"2", "c2"}}));
    // A request sent by mistake gets a full second to reach the server before the count is read.
    advance(1);
    runUntilIdle();
    EXPECT_EQ(gateway.requestCount(), 0u) << "records send nothing";

    // Plain models count as new marks: item 1 loses its "c1" to an empty id and is sent. The shop
    // is kept in the item store under "tea" but goes out with type "0", so the type follows the
    // model and not the store.
    store->addFromArray({item(1), shop("tea", 3101)});
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kItemDefaultsKey), fnd::Value::dictionary({{"1", ""}, {"2", "c2"}, {"tea", ""}}));
    waitForRequests(2);
    auto calls = sent();
    // The two requests may arrive in either order; sorting makes the comparison independent of it.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{R"(com.zumaro.favorite.api.addCollect {"itemId":"1","type":"1"})",
                                               R"(com.zumaro.favorite.api.addCollect {"itemId":"3101","type":"0"})"}));
}

TEST_F(FavoriteHelperTest, TheOlderLocalListIsImportedOnceAndALogoutEmptiesEveryStore) {
    auto older = zm::AuctionLocalListHelper::favoriteHelper();
    for (int id : {11, 12, 13})
        older->add(item(id));
    // The older list has to be filled before this point, because the first store asked for
    // afterwards does the import.
    restart();

    // Asking for the shop store first makes it the one that takes over the three ids, although
    // they belong to items.
    auto shops = ZMFavoriteHelper::sharedShopHelper();
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kShopDefaultsKey), fnd::Value::dictionary({{"13", ""}, {"12", ""}, {"11", ""}}));
    // Emptying the old list is what keeps the import from happening twice.
    EXPECT_EQ(stored(zm::AuctionLocalListHelper::kFavoriteListKey), fnd::Value::array());
    waitForRequests(3);
    // The ids sit in the shop store but were items in the old list, and they are sent as such,
    // with type "1".
    for (const std::string& call : sent())
        EXPECT_NE(call.find(R"("type":"1")"), std::string::npos) << call;
    auto items = ZMFavoriteHelper::sharedHelper();
    EXPECT_TRUE(items->favIdMap().empty()) << "the second store finds the old list empty";

    items->add(item(20));
    // Nothing runs the loop between this and the checks, so both stores have to empty their memory
    // and their saved maps within the call.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedOutNotification);
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kItemDefaultsKey), fnd::Value::dictionary());
    EXPECT_EQ(storedMap(ZMFavoriteHelper::kShopDefaultsKey), fnd::Value::dictionary());
    EXPECT_FALSE(items->isExists(item(20)));
    EXPECT_FALSE(shops->isExists(item(13)));
}

TEST_F(FavoriteHelperTest, AgainstTheSandboxAMarkIsKeptByTheServiceAndARefusedOneRollsBack) {
    // From here requests go to the sandbox instead of the canned gateway, and the log-in comes
    // first because the service keeps its marks per account.
    startSandbox();
    logInAsTheTestAccount();
    // Asks the service itself and leaves the store out, so a mark that exists only on the device
    // cannot satisfy the check.
    auto isCollected = [&](const char* id) {
        auto check = zm::KGWRequest::requestWithMethod("kgw.favorite.checkUserCollect");
        check->addTopParamForKey("1.0", "v");
        check->addParamForKey(id, "itemId");
        check->addParamForKey("1", "type");
        EXPECT_TRUE(send(check)) << code(check);
        return check->responseJSON()["isCollect"].boolValue();
    };
    auto store = ZMFavoriteHelper::sharedHelper();
    EXPECT_TRUE(store->togglerFavoriteInViewController(item(2002), nullptr));
    // Waits on the overlays because waitForRequests counts the canned gateway's requests, which
    // the sandbox's are not.
    ASSERT_TRUE(runUntil([&] { return shell->overlays.size() == 1; }));
    EXPECT_EQ(shell->overlays.back(), "auction_action_star 收藏成功");
    EXPECT_TRUE(isCollected("2002"));

    // The service already keeps 2001 for this account and refuses to add it again.
    EXPECT_TRUE(store->togglerFavoriteInViewController(item(2001), nullptr));
    ASSERT_TRUE(runUntil([&] { return shell->overlays.size() == 2; }));
    EXPECT_EQ(shell->overlays.back(), "auction_action_star 收藏失败");
    // A refusal removes the local mark even though the service does hold 2001: the store goes by
    // the answer to its own request.
    EXPECT_FALSE(store->isExists(item(2001)));

    // A removal names the entry by "infoId" alone.
    EXPECT_FALSE(store->togglerFavoriteInViewController(item(2002), nullptr));
    ASSERT_TRUE(runUntil([&] { return shell->overlays.size() == 3; }));
    EXPECT_EQ(shell->overlays.back(), "auction_action_star 已取消收藏");
    EXPECT_FALSE(isCollected("2002"));
}

}  // namespace
