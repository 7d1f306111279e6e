/*
 * Checks credit grades, members and shops, again from JSON texts to derived values. A credit turns
 * scores into grades and grades into picture names, and a member carries one credit as buyer and
 * one as seller. Shops complete their logo address when it is read, and the search answer's shop
 * first moves its differently named keys, ids among them, into the common fields. Archiving keeps
 * a few keys of a member and none of a plain shop.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMShop.h"
#include "models/ZMUser.h"
#include "models/ZMUserCredit.h"
#include "models/ZMWapShop.h"

namespace {

using namespace modeltest;
using namespace zm;

TEST_F(ModelTest, CreditGradesOverTheirBoundaries) {
    // The pairs sit on both sides of the limits, and an upper limit still belongs to its grade: 10
    // gives 2 and 11 gives 3. Negative scores count as grade 1, and above 10000000 the grade stays
    // at 20.
    const std::pair<int, int> grades[] = {
        {-1, 1}, {0, 1},         {3, 1},          {4, 2},         {10, 2},         {11, 3},        {90, 3},
        {91, 4}, {150, 4},       {151, 5},        {5000000, 18},  {5000001, 19},   {10000000, 19}, {10000001, 20},
        {INT32_MAX, 20},
    };
    for (const auto& [score, grade] : grades)
        EXPECT_EQ(ZMUserCredit::gradeOfScore(score), grade) << score;

    // Pictures come in rows of five, named by row and place: grade 6 is row 2, place 1, and grade
    // 20 is row 4, place 5. Grade 0 gives place 0 of the first row.
    const std::tuple<int, bool, const char*> pictures[] = {
        {1, false, "seller-1-1"}, {5, false, "seller-1-5"}, {6, false, "seller-2-1"}, {20, false, "seller-4-5"},
        {0, false, "seller-1-0"}, {10, true, "buyer-2-5"},  {4, true, "buyer-1-4"},   {11, true, "buyer-3-1"},
    };
    for (const auto& [grade, buyer, name] : pictures)
        EXPECT_EQ(ZMUserCredit::gradeImageIsBuyer(grade, buyer), name) << grade;

    auto credit = build<ZMUserCredit>(R"({"level": "7", "score": 160, "total_num": 8, "good_num": 6})");
    // The picture follows the level: 7 is the second place of row 2.
    EXPECT_EQ(credit->gradeImage(true), "buyer-2-2");
    // The share of good ratings is 6 / 8 = 0.75. With a total of 0 the division has to be skipped,
    // which gives 0.
    EXPECT_FLOAT_EQ(credit->goodScoreRadio(), 0.75f);
    EXPECT_EQ(ZMModel::model<ZMUserCredit>()->goodScoreRadio(), 0.0f);  // no ratings yet
}

TEST_F(ModelTest, MemberWithCredits) {
    auto user = build<ZMUser>(R"({
        "user_id": "123456789012", "nick": "buyer", "has_more_pic": "true", "magazine_subscribe": 0,
        "buyer_credit": {"level": 3, "score": 30, "total_num": 10, "good_num": 9},
        "seller_credit": {"level": 12, "score": 12000},
        "location": {"city": "杭州"}, "item_img_num": "5", "email": "x@y.test", "unknown": true
    })");
    EXPECT_EQ(user->user_id(), 123456789012);
    EXPECT_TRUE(user->has_more_pic());
    EXPECT_FALSE(user->magazine_subscribe());
    ASSERT_TRUE(user->buyer_credit());
    EXPECT_EQ(user->buyer_credit()->good_num(), 9);
    ASSERT_TRUE(user->seller_credit());
    EXPECT_EQ(user->seller_credit()->gradeImage(false), "seller-3-2");
    ASSERT_TRUE(user->location());
    EXPECT_EQ(user->location()->city(), "杭州");
    EXPECT_EQ(user->item_img_num(), 5u);

    fnd::Dictionary archived = user->toDictionary();
    // Only these three keys are archived, so credits, location and email are gone after a round
    // trip and have to be loaded again.
    EXPECT_EQ(archived.keys(), (std::vector<std::string>{"user_id", "has_more_pic", "nick"}));
    auto copy = roundTrip(user);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->user_id(), 123456789012);
    EXPECT_EQ(copy->nick(), "buyer");
    EXPECT_FALSE(copy->buyer_credit());  // not archived
}

TEST_F(ModelTest, ShopLogosAndScores) {
    auto shop = build<ZMShop>(R"({
        "sid": 3001, "nick": "tea", "title": "茶铺", "pic_path": "/a/b.png", "cid": "14",
        "shop_score": {"item_score": "4.8", "service_score": 4.9, "delivery_score": "4.7"}
    })");
    EXPECT_EQ(shop->sid(), 3001);
    EXPECT_EQ(shop->cid(), 14);
    // The stored path is joined directly to the logo server's address, so its leading slash serves
    // as the separator.
    EXPECT_EQ(shop->pic_path(), "http://logo.test/shop-logo/a/b.png");
    ASSERT_TRUE(shop->shop_score());
    EXPECT_EQ(shop->shop_score()->item_score(), 4.8);
    EXPECT_EQ(shop->shop_score()->service_score(), 4.9);

    const std::pair<const char*, const char*> logos[] = {
        {"", "http://img.test/tps/i3/T1N.tyXcNpXXXXXXXX-70-70.png"},
        {"http://x.test/logo.png", "http://x.test/logo.png"},
        {"https://x.test/logo.png", "https://x.test/logo.png"},
        {"http://", "http://logo.test/shop-logohttp://"},
    };
    for (const auto& [stored, shown] : logos) {
        auto plain = ZMModel::model<ZMShop>();
        plain->setPic_path(stored);
        EXPECT_EQ(plain->pic_path(), shown) << stored;
    }

    // A new shop has an empty score object; ZMShop keeps no archived keys.
    auto empty = ZMModel::model<ZMShop>();
    // Callers can reach the scores without a null check on a new shop, but each score itself may
    // still be unset.
    ASSERT_TRUE(empty->shop_score());
    EXPECT_FALSE(empty->shop_score()->item_score());
    EXPECT_TRUE(shop->toDictionary().empty());
}

TEST_F(ModelTest, ShopSearchAnswerMovesItsIds) {
    // In this answer "sid" names the seller and "id" the shop, so the two have to be moved apart.
    // The rateSum of 12 is already a grade, unlike the score in a favourites entry.
    auto shop = build<ZMWapShop>(R"({
        "sid": "seller-9", "id": "4002", "title": "店", "rateSum": "12", "isb": "1",
        "pureKeyBiz": "茶叶", "picUrl": "i2/logo.jpg", "location": "杭州"
    })");
    EXPECT_EQ(shop->sellerId(), "seller-9");
    EXPECT_EQ(shop->sid(), 4002);
    EXPECT_EQ(shop->keyBiz(), "茶叶");
    EXPECT_EQ(shop->sellerGrade(), 12u);
    EXPECT_TRUE(shop->isMallShop());
    EXPECT_EQ(shop->location(), "杭州");
    EXPECT_EQ(shop->pic_path(), "http://img.test/tps/i2/logo.jpg");

    auto onlySeller = build<ZMWapShop>(R"({"sid": "seller-1", "pic_path": "/own.png"})");
    EXPECT_EQ(onlySeller->sellerId(), "seller-1");
    // The seller's text must not remain as the shop's id when "id" is absent.
    EXPECT_FALSE(onlySeller->sid());
    EXPECT_EQ(onlySeller->keyBiz(), "");
    EXPECT_FALSE(onlySeller->isMallShop());
    // A pic_path gets the logo server in front, whereas picUrl above got the picture server.
    EXPECT_EQ(onlySeller->pic_path(), "http://logo.test/shop-logo/own.png");
    EXPECT_EQ(ZMModel::model<ZMWapShop>()->pic_path(), "http://img.test/tps/i3/T1N.tyXcNpXXXXXXXX-70-70.png");

    // A numeric "id" is read as well; one that is no whole number leaves no id.
    EXPECT_EQ(build<ZMWapShop>(R"({"id": 77})")->sid(), 77);
    EXPECT_FALSE(build<ZMWapShop>(R"({"id": "x7"})")->sid());
}

}  // namespace
