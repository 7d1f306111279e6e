/*
 * Drives the check, add and delete models against the gateway fixture and reads what reaches the
 * recording delegate. Outcomes pile up over a whole test, so each waitForOutcomes names the
 * running total, not the number of new ones. Check models double as probes of what the service
 * holds after an add or a delete.
 */
#include "shopping/account/favourites/ZMFavoriteActionModels.h"
#include "shopping/testing/GatewayModelTest.h"

namespace {

using namespace zm;
using shoppingtest::GatewayModelTest;
using Call = shoppingtest::RecordingActionDelegate::Call;

class ZMFavoriteActionModelsTest : public GatewayModelTest {
protected:
    void SetUp() override {
        GatewayModelTest::SetUp();
        favourites::registerClasses();
    }
};

TEST_F(ZMFavoriteActionModelsTest, ChecksSetTheAnswerBeforeTheFinishedSelectorAndKeepItOnFailure) {
    auto items = ZMItemCollectionCheckModel::create();
    listenTo(items);
    std::vector<bool> seen;
    // Reads the answer at the very moment the selector is called; reading it after the wait
    // couldn't show that it was set first.
    action->hook = [&](const Call& call) {
        if (call.selector == "finished:")
            seen.push_back(items->isCollected());
    };
    EXPECT_FALSE(items->isCollected());
    items->checkoutItemIsCollected("2001");  // a favourite of the fixture
    items->checkoutItemIsCollected("2002");  // two checks in a row: both go out
    ASSERT_TRUE(waitForOutcomes(2));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0] + seen[1], 1);  // one yes and one no, whichever answered first
    // A copy, so it stays valid while later outcomes are added to the list.
    const Call first = action->outcomes()[0];
    EXPECT_EQ(first.request->apiMethod(), ZMCollectionCheckModel::kApi);
    EXPECT_EQ(first.request->params()["v"], fnd::Value("1.0"));
    EXPECT_FALSE(first.request->usePOST());
    EXPECT_EQ(first.request->data()["type"], fnd::Value("1"));

    // Puts the answer at yes first. The next check asks for 2002, which isn't a favourite, so a
    // yes after its failure can only be the kept one.
    items->checkoutItemIsCollected("2001");
    ASSERT_TRUE(waitForOutcomes(3));
    EXPECT_TRUE(items->isCollected());
    RYX::setWapSID("sandbox-sid-unknown");
    items->checkoutItemIsCollected("2002");
    ASSERT_TRUE(waitForOutcomes(4));
    EXPECT_EQ(action->outcomes().back().selector, "failed:");
    EXPECT_TRUE(items->isCollected());  // kept

    // The shop check sends the shop's id under "itemId" with type "0".
    logInAs(0);
    auto shops = ZMShopCollectionCheckModel::create();
    listenTo(shops);
    shops->checkoutShopIsCollected("3102");
    ASSERT_TRUE(waitForOutcomes(5));
    EXPECT_EQ(action->outcomes().back().request->data()["itemId"], fnd::Value("3102"));
    EXPECT_EQ(action->outcomes().back().request->data()["type"], fnd::Value("0"));
    EXPECT_TRUE(shops->isCollected());
}

TEST_F(ZMFavoriteActionModelsTest, AddOrDeleteInFlightDropsTheNextCallWithoutCallback) {
    auto add = ZMFavoriteAddItemModel::create();
    auto remove = ZMFavoriteDeleteItemModel::create();
    auto check = ZMItemCollectionCheckModel::create();
    listenTo(add);
    listenTo(remove);
    listenTo(check);

    add->addFavoriteItem("2003", "1");
    add->addFavoriteItem("2004", "1");  // dropped
    ASSERT_TRUE(waitForOutcomes(1));
    // The wait ends at the first outcome; running until idle gives a second one the chance to
    // appear before the count is checked.
    runUntilIdle();
    ASSERT_EQ(action->outcomes().size(), 1u);
    EXPECT_EQ(action->outcomes()[0].selector, "finished:");
    EXPECT_EQ(action->outcomes()[0].request->data()["itemId"], fnd::Value("2003"));
    EXPECT_EQ(action->outcomes()[0].request->params()["v"], fnd::Value("*"));

    // Asks the service through another model, so the add is proved by its effect and not just by
    // its callback.
    check->checkoutItemIsCollected("2003");
    ASSERT_TRUE(waitForOutcomes(2));
    EXPECT_TRUE(check->isCollected());

    // Adding twice: the service refuses the second, which reaches the failed selector.
    add->addFavoriteItem("2003", "1");
    ASSERT_TRUE(waitForOutcomes(3));
    EXPECT_EQ(action->outcomes().back().selector, "failed:");

    // Deleting takes the favourite's own id, not the item's: "20031" belongs to item 2003, as the
    // check below shows. The dropped call names the favourite of 2001, which must therefore still
    // be collected at the end.
    remove->deleteFavoriteItem("20031", "1");
    remove->deleteFavoriteItem("20011", "1");  // dropped
    ASSERT_TRUE(waitForOutcomes(4));
    runUntilIdle();
    ASSERT_EQ(action->outcomes().size(), 4u);
    EXPECT_EQ(action->outcomes().back().request->data()["infoId"], fnd::Value("20031"));
    EXPECT_EQ(action->outcomes().back().selector, "finished:");
    check->checkoutItemIsCollected("2003");
    ASSERT_TRUE(waitForOutcomes(5));
    EXPECT_FALSE(check->isCollected());
    // The other favourite was never removed.
    check->checkoutItemIsCollected("2001");
    ASSERT_TRUE(waitForOutcomes(6));
    EXPECT_TRUE(check->isCollected());
}

}  // namespace
