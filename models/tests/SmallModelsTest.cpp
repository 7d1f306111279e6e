/*
 * Feeds JSON literals to small model classes and checks what their typed getters return, above all
 * when the same field arrives as a number in one answer and as a string or boolean in another. A
 * test builds its models from JSON, or starts from a blank model and calls setters, then reads the
 * getters; no request is sent. The expected values therefore record the conversion rules that
 * callers of these models depend on. The tests pass nothing to one another.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMCategoryDTOItem.h"
#include "models/ZMLogisticsCompany.h"
#include "models/ZMLoveItem.h"
#include "models/ZMLoveTagGroupItem.h"
#include "models/ZMRateRecord.h"
#include "models/ZMUserCredit.h"
#include "models/ZMZumCodeDetail.h"

namespace {

using namespace modeltest;
using namespace zm;

TEST_F(ModelTest, ShortCodeDetail) {
    auto code = build<ZMZumCodeDetail>(R"({
        "zum_code": "zk88", "direct_url": "http://m.test/x", "type": 1, "overdue": "false",
        "item_id": 1500012345678, "item_status": "1", "shop_id": "9"
    })");
    EXPECT_EQ(code->zumcodeType(), 1);
    EXPECT_EQ(code->item_id(), "1500012345678");
    EXPECT_FALSE(code->isOverdue());
    EXPECT_TRUE(code->isItemValid());

    // A row holds the JSON, then the expected type, overdue flag and validity. The string "2"
    // reads as 2, but "09" and an array both read as 0. Of the overdue values tried here, the
    // string "true" counts, while the boolean true and "TRUE" do not. An item_status of "0" is
    // valid, as "1" is above; "2" or a missing status is not.
    const std::tuple<const char*, int, bool, bool> cases[] = {
        {R"({"type": 9, "overdue": "true", "item_status": "0"})", 9, true, true},
        {R"({"type": "09", "overdue": true, "item_status": "2"})", 0, false, false},
        {R"({"type": "2", "overdue": "TRUE"})", 2, false, false},
        {R"({"type": [1]})", 0, false, false},
    };
    for (const auto& [json, type, overdue, valid] : cases) {
        auto detail = build<ZMZumCodeDetail>(json);
        EXPECT_EQ(detail->zumcodeType(), type) << json;
        EXPECT_EQ(detail->isOverdue(), overdue) << json;
        EXPECT_EQ(detail->isItemValid(), valid) << json;
    }
}

TEST_F(ModelTest, CategoryAndLikedItemsFeed) {
    auto categories = ZMModel::modelArrayWithJSON<ZMCategoryDTOItem>(fnd::Json::read(R"([
        {"catId": 50008165, "name": "女装", "url": "http://m.test/c1", "leaf": false, "num": 12},
        {"catId": "16", "name": "男装", "leaf": "true"}
    ])"));
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->catId(), "50008165");
    // A JSON false becomes the string "0", while the string "true" below passes through unchanged,
    // so code reading leaf must expect both spellings.
    EXPECT_EQ(categories[0]->leaf(), "0");
    EXPECT_EQ(categories[0]->num(), "12");
    EXPECT_EQ(categories[1]->leaf(), "true");

    auto liked = build<ZMLoveItem>(R"({
        "picUrl": "p.jpg", "title": "杯", "price": "9.9", "itemId": "1500012345678", "buyerId": 7,
        "sellerStar": "4", "picHeight": 300, "picWidth": 200, "commentsNum": 2, "anoymous": 1,
        "isShared": "true", "hasComments": false
    })");
    // This id does not fit in 32 bits, so narrowing the property would break the comparison.
    EXPECT_EQ(liked->itemId(), 1500012345678);
    EXPECT_EQ(liked->buyerId(), 7);
    EXPECT_FALSE(liked->sellerId());
    EXPECT_EQ(liked->sellerStar(), 4);
    EXPECT_EQ(liked->anoymous(), 1);
    EXPECT_TRUE(liked->isShared());
    EXPECT_FALSE(liked->hasComments());

    auto group = build<ZMLoveTagGroupItem>(R"({"groupName": "风格", "groupCode": "style", "groupId": "3",
        "tags": [{"id": 11, "name": "简约"}, {"id": "12", "name": "复古", "tagId": 99}]})");
    EXPECT_EQ(group->groupId(), 3);
    ASSERT_EQ(group->tags().size(), 2u);
    EXPECT_EQ(group->tags()[0]->tagId(), 11);  // "id" fills tagId
    EXPECT_EQ(group->tags()[0]->name(), "简约");
    EXPECT_EQ(group->tags()[1]->tagId(), 99);  // keys apply in the answer's order
}

TEST_F(ModelTest, ReviewsAndLogisticsCompanies) {
    auto review = build<ZMRateRecord>(R"({
        "id": 9001, "rateContent": "好&amp;评<br/>谢谢", "rateDate": "2012-06-10", "displayUserNick": "b***r",
        "dispalyRateSum": "120", "dispalyRateLevel1": 2, "dispalyRateLevel2": "3", "anony": "false"
    })");
    EXPECT_EQ(review->id(), 9001);
    // The entity is decoded to a plain ampersand, and the break tag vanishes without leaving a
    // space or a new line.
    EXPECT_EQ(review->rateContent(), "好&评谢谢");
    EXPECT_EQ(review->dispalyRateSum(), 120);
    EXPECT_FALSE(review->anony());
    // Level 2 with 3 icons gives (2 - 1) * 5 + 3 = 8, and the image name splits 8 back into 2 and
    // 3.
    EXPECT_EQ(review->userGrade(), 8u);
    EXPECT_EQ(ZMUserCredit::gradeImageIsBuyer(static_cast<int>(review->userGrade()), true), "buyer-2-3");

    // The last row matters because the formula would give -5 for 0/0; an unset level must give
    // grade 0 instead.
    const std::tuple<int, int, unsigned> grades[] = {{1, 5, 5}, {2, 3, 8}, {1, 1, 1}, {0, 0, 0}};
    for (const auto& [group, count, grade] : grades) {
        auto record = ZMModel::model<ZMRateRecord>();
        record->setDispalyRateLevel1(group);
        record->setDispalyRateLevel2(count);
        EXPECT_EQ(record->userGrade(), grade) << group << "/" << count;
    }

    auto companies = ZMModel::modelArrayWithJSON<ZMLogisticsCompany>(
        fnd::Json::read(R"([{"id": 505, "code": "YTO", "name": "圆通"}, {"id": "100", "code": "EMS"}])"));
    ASSERT_EQ(companies.size(), 2u);
    EXPECT_EQ(companies[0]->id(), 505u);
    EXPECT_EQ(companies[0]->name(), "圆通");
    EXPECT_EQ(companies[1]->id(), 100u);
}

}  // namespace
