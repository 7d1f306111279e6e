/*
 * Feeds replies written as JSON to the functions that turn them into entities, and checks which
 * key fills which field and what remains when a key is missing or of the wrong type. Replies spell
 * the same field in different ways, so some cases carry both spellings, with "wrong" under the one
 * that must not be read. Ids and switches are given sometimes as numbers and sometimes as texts,
 * and both must give the same result. The last test sets fields by hand and checks that copies
 * carry them.
 */
#include "ar/game/data/tests/GameDataTestSupport.h"

#include "ar/game/data/FVReplyRecords.h"
#include "core/DateFormatting.h"
#include "platform/foundation/Json.h"

namespace {

using namespace zm::ar;
using gametest::GameDataTest;

class EntitiesTest : public GameDataTest {
protected:
    // A function that returns a value cannot use ASSERT, so a text that does not parse marks the
    // test as failed and the null value is passed on.
    static fnd::Value json(const char* text) {
        fnd::Value value = fnd::Json::read(text);
        EXPECT_FALSE(value.isNull()) << text;
        return value;
    }
    // Dereferences the parsed date at once, so the text must match kFVDateFormat; one that may not
    // parse must not be passed here.
    static fnd::Date at(const char* text) { return *zm::dateFromStringWithFormat(text, kFVDateFormat); }
};

TEST_F(EntitiesTest, SpecialButterflyReadsItsOwnKeys) {
    // The banner is a JSON text inside the JSON, hence the escaped quotes; it has to be parsed a
    // second time to give the picture and the web address. The ids come once as text and once as a
    // number: "17" must give 17 and 4 must give 4.
    const auto butterfly = arButterflyFromReply(json(R"({
        "butterflyId": "17", "activityId": 4, "butterflyName": "凤蝶", "type": "2",
        "startDate": "2012-06-01 10:00:00", "endDate": "2012-06-30 23:59:59",
        "couponId": "c-1", "couponid": "wrong", "sellerId": "s-1", "luckyDrawId": "ld-1", "luckdrawId": "wrong",
        "bannerUrl": "{\"bannerImgUrl\":\"http://img/b.png\",\"bannerWebUrl\":\"http://web/b\"}",
        "url1": "http://p/s.png", "url2": "http://p/m.png", "url3": "http://p/l.png"})"));
    EXPECT_EQ(butterfly->butterflyId(), 17u);
    EXPECT_EQ(butterfly->butterflyActivityId(), 4u);
    EXPECT_EQ(butterfly->name(), "凤蝶");
    EXPECT_EQ(butterfly->fvLotteryType(), 2u);
    EXPECT_EQ(butterfly->startDate(), at("2012-06-01 10:00:00"));
    // Local time: Shanghai is 8 hours ahead of UTC.
    EXPECT_EQ(butterfly->expiredDate()->timeIntervalSince1970(), 1341071999.0);
    // Keys that differ only in case are different keys: couponId is read here and couponid is not.
    EXPECT_EQ(butterfly->couponId(), "c-1");
    EXPECT_EQ(butterfly->sellerId(), "s-1");
    EXPECT_EQ(butterfly->luckyDrawId(), "ld-1");
    EXPECT_EQ(butterfly->bannerImgUrl(), "http://img/b.png");
    EXPECT_EQ(butterfly->bannerWebUrl(), "http://web/b");
    // The numbered addresses stand for sizes: url1 is the small picture, url2 the medium one and
    // url3 the large one.
    EXPECT_EQ(butterfly->smallUrl(), "http://p/s.png");
    EXPECT_EQ(butterfly->mediumUrl(), "http://p/m.png");
    EXPECT_EQ(butterfly->largeUrl(), "http://p/l.png");

    // The other reply's spelling fills nothing here; a plain banner is the picture alone.
    const auto other = arButterflyFromReply(json(R"({"couponid": "c-2", "luckdrawId": "ld-2", "bannerUrl": "http://img/plain.png",
                                                    "butterflyName": 12, "startDate": "June"})"));
    // A text whose key is missing is left empty.
    EXPECT_EQ(other->couponId(), "");
    EXPECT_EQ(other->luckyDrawId(), "");
    EXPECT_EQ(other->bannerImgUrl(), "http://img/plain.png");
    EXPECT_EQ(other->bannerWebUrl(), "");
    EXPECT_EQ(other->name(), "") << "text fields take texts only";
    // "June" does not match the date format, and an unreadable date leaves the field without a
    // value instead of failing the whole reply.
    EXPECT_EQ(other->startDate(), std::nullopt);
}

TEST_F(EntitiesTest, CatchListTakesTheListBannerByBothRules) {
    struct Case {
        const char* banner;
        const char* image;
        const char* web;
    };
    // Each banner is a complete JSON literal. A text holding an object with entries is read by its
    // capitalised keys, and a key it lacks gives an empty text. Any other text here is taken as
    // the picture itself, and that includes the object without entries, so "{}" comes out as the
    // picture "{}".
    const Case cases[] = {
        {R"("{\"BannerImgUrl\":\"http://img/3d.png\",\"BannerWebUrl\":\"http://web/3d\"}")", "http://img/3d.png", "http://web/3d"},
        {R"("http://img/plain.png")", "http://img/plain.png", ""},
        {R"("{}")", "{}", ""},
        // The per-butterfly spelling does not count in the list.
        {R"("{\"bannerImgUrl\":\"http://img/lower.png\"}")", "", ""},
    };
    for (const Case& c : cases) {
        // The pieces are joined as raw JSON, so the banner must bring its own quotes and escapes.
        const std::string text = std::string(R"({"bannerURL": )") + c.banner + R"(, "butterflyList": [
            {"butterflyId": 1, "couponid": "c-1", "couponId": "wrong", "luckdrawId": "ld-1", "url2": "m1"},
            {"butterflyId": 2, "couponId": "capital", "luckyDrawId": "wrong"}]})";
        const auto butterflies = butterfliesFromCatchReply(json(text.c_str()));
        ASSERT_EQ(butterflies.size(), 2u) << c.banner;
        // The reply has one banner for the whole list, and each butterfly gets the same pair of
        // addresses.
        for (const auto& butterfly : butterflies) {
            EXPECT_EQ(butterfly->bannerImgUrl(), c.image) << c.banner;
            EXPECT_EQ(butterfly->bannerWebUrl(), c.web) << c.banner;
        }
        // The list reads couponid and luckdrawId, the reverse of the reply for a single butterfly.
        // The first entry therefore gets "c-1" despite the other spelling beside it, and the
        // second, which has only the other spelling, gets empty texts.
        EXPECT_EQ(butterflies[0]->couponId(), "c-1");
        EXPECT_EQ(butterflies[0]->luckyDrawId(), "ld-1");
        EXPECT_EQ(butterflies[0]->mediumUrl(), "m1");
        EXPECT_EQ(butterflies[1]->couponId(), "");
        EXPECT_EQ(butterflies[1]->luckyDrawId(), "");
    }
    // A text where the list should be gives no butterflies, the same as an empty list.
    EXPECT_TRUE(butterfliesFromCatchReply(json(R"({"butterflyList": "none"})")).empty());
}

TEST_F(EntitiesTest, ScanInfoMakesAPackOnlyWhenSwitchedOn) {
    // The switch is given as the text "1", which must count as the number 1.
    const FVScanInfo on = scanInfoFromReply(
        json(R"({"switchStatus": "1", "dynurl": "http://p/pattern.zdat", "url": "http://p/media.zip", "md5": "123abc", "butterflyId": 9})"));
    ASSERT_TRUE(on.pack);
    EXPECT_TRUE(on.pack->switcher());
    // The reply has no key for this flag; a new pack starts with it off.
    EXPECT_FALSE(on.pack->arDetecting());
    EXPECT_EQ(on.pack->patternUrl(), "http://p/pattern.zdat");
    EXPECT_EQ(on.pack->mediaUrl(), "http://p/media.zip");
    EXPECT_EQ(on.pack->md5(), "123abc");
    // The id is kept beside the pack and not in it, because the pack may be absent.
    EXPECT_EQ(on.butterflyId, 9u);
    // Only 1 switches on: 0, 2 and a missing key make no pack, even when the reply brings an
    // address for one.
    for (const char* off : {R"({"switchStatus": 0, "dynurl": "x"})", R"({"switchStatus": 2})", "{}"})
        EXPECT_FALSE(scanInfoFromReply(json(off)).pack) << off;
}

TEST_F(EntitiesTest, ActivityListReadsPlacesAndButterflies) {
    const auto activities = activitiesFromReply(json(R"({"activityList": [
        {"activityId": 3, "activityName": "西湖", "iconurl": "http://i/3.png", "activityInfoURL": "http://a/3",
         "isLocationlimit": true, "activityLocation": [{"lat": 30.25, "lng": 120.15, "radius": 2.5}],
         "butterfly": [{"butterflyId": 7, "butterflyName": "蓝", "url": "http://p/7.png"}]},
        {"activityId": "4", "isLocationlimit": "false"}]})"));
    ASSERT_EQ(activities.size(), 2u);
    const auto& first = *activities[0];
    EXPECT_EQ(first.activityId(), 3u);
    EXPECT_EQ(first.name(), "西湖");
    EXPECT_EQ(first.iconUrl(), "http://i/3.png");
    EXPECT_EQ(first.detailUrl(), "http://a/3");
    EXPECT_TRUE(first.isLocConstraint());
    ASSERT_EQ(first.locations()->size(), 1u);
    // The place is compared as a whole, with lat, lng and radius in that order.
    EXPECT_EQ(first.locations()->at(0), (customizedLocation{30.25, 120.15, 2.5}));
    ASSERT_EQ(first.butterflies()->size(), 1u);
    const auto& butterfly = *first.butterflies()->at(0);
    EXPECT_EQ(butterfly.butterflyId(), 7u);
    EXPECT_EQ(butterfly.name(), "蓝");
    // A butterfly in this list has a single address, which becomes the medium picture; the small
    // and large ones stay empty.
    EXPECT_EQ(butterfly.mediumUrl(), "http://p/7.png");
    EXPECT_EQ(butterfly.smallUrl(), "");
    EXPECT_EQ(butterfly.largeUrl(), "");
    // The second entry gives its id and its limit as texts: "4" is read as 4, and "false" must
    // count as false although the text is not empty. Its missing lists come out as empty lists,
    // not as null pointers, so they can be walked without a check.
    EXPECT_EQ(activities[1]->activityId(), 4u);
    EXPECT_FALSE(activities[1]->isLocConstraint());
    EXPECT_TRUE(activities[1]->locations()->empty());
    EXPECT_TRUE(activities[1]->butterflies()->empty());
}

TEST_F(EntitiesTest, ActivityOfACatchGivesTheButterflyItsSlot) {
    const fnd::Value reply = json(R"({"activity": {"activityId": 5, "activityName": "湖滨", "activityInfoURL": "http://a/5",
        "isLocationlimit": 1, "butterfly": [{"butterflyId": 11}, {"butterflyId": "12"}, {"butterflyId": 13}, {"butterflyId": 12}]}})");
    struct Case {
        std::uint32_t id;
        std::uint32_t offset;
    };
    // The slot is the butterfly's place in the list, counted from 1. Id 12 stands at places 2 and
    // 4 and gets 2, so the first match counts. Id 99 is not in the list and gets 5, one past its
    // four entries.
    for (const Case c : {Case{11, 1}, Case{12, 2}, Case{13, 3}, Case{99, 5}}) {
        auto caught = FVButterflyEntity::create();
        caught->setButterflyId(c.id);
        // One call has two results: the preview is returned, and the slot is written into the
        // caught butterfly through the pointer.
        const auto preview = activityPreviewFromReply(reply, caught.get());
        EXPECT_EQ(caught->poolOffset(), c.offset) << c.id;
        EXPECT_EQ(preview->activityId(), 5u);
        EXPECT_EQ(preview->name(), "湖滨");
        EXPECT_EQ(preview->detailUrl(), "http://a/5");
        // The count is the length of the list, so the repeated id 12 counts twice.
        EXPECT_EQ(preview->butterflyCount(), 4u);
        EXPECT_TRUE(preview->isLocConstraint());
    }
}

TEST_F(EntitiesTest, LuckyDrawFillsTheRewardOfItsType) {
    auto butterfly = FVButterflyEntity::create();
    // The answer is the type from the reply, and the type selects the one field to fill: 1 the
    // amount, 2 the token, 5 the item. The same butterfly is used throughout, so it still holds
    // all three rewards when the next step begins.
    EXPECT_EQ(applyLuckyDrawReply(*butterfly, json(R"({"type": 1, "amount": 8.8})")), 1);
    EXPECT_FLOAT_EQ(butterfly->bonusAmount(), 8.8f);
    EXPECT_EQ(applyLuckyDrawReply(*butterfly, json(R"({"type": "2", "encryptToken": "tok-1"})")), 2);
    EXPECT_EQ(butterfly->encryptoToken(), "tok-1");
    EXPECT_EQ(applyLuckyDrawReply(*butterfly, json(R"({"type": 5, "itemNumId": "3001"})")), 5);
    EXPECT_EQ(butterfly->itemId(), "3001");

    // The copy serves as a snapshot. Type 3 comes with the keys of all three rewards, yet none of
    // the fields may change: the type decides, not the keys that happen to be present.
    const auto before = butterfly->copyEntity();
    EXPECT_EQ(applyLuckyDrawReply(*butterfly, json(R"({"type": 3, "amount": 1, "encryptToken": "x", "itemNumId": "y"})")), 3);
    EXPECT_FLOAT_EQ(butterfly->bonusAmount(), before->bonusAmount());
    EXPECT_EQ(butterfly->encryptoToken(), before->encryptoToken());
    EXPECT_EQ(butterfly->itemId(), before->itemId());
    // A cash amount beyond the float range is held at its largest value.
    applyLuckyDrawReply(*butterfly, json(R"({"type": 1, "amount": 1e300})"));
    // The largest float is about 3.4e38, so 1e300 does not fit; converting it without a limit
    // would be undefined.
    EXPECT_EQ(butterfly->bonusAmount(), std::numeric_limits<float>::max());
}

TEST_F(EntitiesTest, CouponEndOnlyShortens) {
    struct Case {
        std::optional<const char*> expired;
        const char* endTime;
        std::optional<const char*> expected;
    };
    // In order: an earlier end replaces the date; a later end is ignored; without a date of its
    // own the butterfly gets none from the coupon; and an end that cannot be read leaves the date
    // as it was.
    const Case cases[] = {
        {"2012-06-30 00:00:00", "2012-06-20 00:00:00", "2012-06-20 00:00:00"},
        {"2012-06-30 00:00:00", "2012-07-20 00:00:00", "2012-06-30 00:00:00"},
        {std::nullopt, "2012-06-20 00:00:00", std::nullopt},
        {"2012-06-30 00:00:00", "soon", "2012-06-30 00:00:00"},
    };
    for (const Case& c : cases) {
        auto butterfly = FVButterflyEntity::create();
        if (c.expired)
            butterfly->setExpiredDate(at(*c.expired));
        applyCouponReply(*butterfly, fnd::Value::dictionary({{"name", "满100减10"}, {"endTime", c.endTime}}));
        // The name is taken in each case, whatever becomes of the date.
        EXPECT_EQ(butterfly->couponName(), "满100减10");
        // The date is wrapped as FVDate because the two arms of the conditional need a common type
        // that can also be empty.
        EXPECT_EQ(butterfly->expiredDate(), c.expected ? FVDate(at(*c.expected)) : std::nullopt) << c.endTime;
    }
}

TEST_F(EntitiesTest, AddressPicksTheDefaultEntry) {
    // Status 1, as a number or as text, marks the default entry. The second and the third both
    // have it, and the first of them is taken.
    const auto second = deliverAddressFromReply(json(R"({"addressList": [
        {"fullName": "甲", "status": 0, "province": "浙江省", "city": "杭州市", "area": "西湖区", "addressDetail": "一号"},
        {"fullName": "乙", "status": "1", "post": "310000", "mobile": "13800000000", "province": "浙江省", "city": "杭州市",
         "area": "null", "addressDetail": "二号"},
        {"fullName": "丙", "status": 1}]})"));
    EXPECT_EQ(second->fullName(), "乙");
    EXPECT_EQ(second->postCode(), "310000");
    EXPECT_EQ(second->mobile(), "13800000000");
    // The address is province, city, area and detail joined without separators. An area given as
    // the text "null" is left out, so 浙江省, 杭州市 and 二号 remain.
    EXPECT_EQ(second->address(), "浙江省杭州市二号");

    // No entry has status 1 here: one has no status and the other has 2. The first entry then
    // stands in, and its missing detail adds nothing to the address.
    const auto first = deliverAddressFromReply(json(R"({"addressList": [
        {"fullName": "甲", "province": "浙江省", "city": "杭州市", "area": "西湖区"}, {"fullName": "乙", "status": 2}]})"));
    EXPECT_EQ(first->fullName(), "甲");
    EXPECT_EQ(first->address(), "浙江省杭州市西湖区");

    // An empty list and a missing one both give an entity with empty texts, not a null pointer.
    for (const char* empty : {R"({"addressList": []})", "{}"}) {
        const auto none = deliverAddressFromReply(json(empty));
        EXPECT_EQ(none->fullName(), "");
        EXPECT_EQ(none->address(), "");
    }
}

TEST_F(EntitiesTest, MediaPropertiesFillTheAnimation) {
    // The folder is not among the properties but handed in beside them. The sound has its own
    // length: trackDuration gives the audio duration of 1.5, while duration gives the 2.0 of the
    // animation.
    const auto media = mediaFromProperties(
        json(R"({"frameCount": 12, "prefix": "frame_", "audio": "wings", "trackFormat": "caf", "trackDuration": 1.5,
                 "duration": 2.0, "width": 320, "height": 240, "scale": 0.5})"),
        "/tmp/media");
    EXPECT_EQ(media->mediaFolder(), "/tmp/media");
    EXPECT_EQ(media->frameCount(), 12u);
    EXPECT_EQ(media->framePrefix(), "frame_");
    EXPECT_EQ(media->audioName(), "wings");
    EXPECT_EQ(media->audioType(), "caf");
    EXPECT_FLOAT_EQ(media->audioDuration(), 1.5f);
    EXPECT_FLOAT_EQ(media->duration(), 2.0f);
    EXPECT_FLOAT_EQ(media->width(), 320.0f);
    EXPECT_FLOAT_EQ(media->height(), 240.0f);
    EXPECT_FLOAT_EQ(media->scale(), 0.5f);
}

TEST_F(EntitiesTest, CopiesCarryEveryFieldAndTheCopiedFlag) {
    // The values set here are neither empty nor zero, so a field that the copy leaves at an empty
    // or zero default shows up in the comparison.
    auto butterfly = FVButterflyEntity::create();
    butterfly->setButterflyId(3);
    butterfly->setName("n");
    butterfly->setSmallUrl("s");
    butterfly->setMediumUrl("m");
    butterfly->setLargeUrl("l");
    butterfly->setFvLotteryType(2);
    butterfly->setStartDate(at("2012-06-01 00:00:00"));
    butterfly->setExpiredDate(at("2012-06-30 00:00:00"));
    butterfly->setCouponId("c");
    butterfly->setSellerId("s");
    butterfly->setLuckyDrawId("ld");
    butterfly->setBonusAmount(2.5f);
    butterfly->setItemId("i");
    butterfly->setEncryptoToken("t");
    butterfly->setCouponName("cn");
    butterfly->setBannerWebUrl("bw");
    butterfly->setBannerImgUrl("bi");
    butterfly->setButterflyActivityId(8);
    butterfly->setPoolOffset(2);
    butterfly->setCatchedDate(at("2012-06-11 08:00:00"));
    butterfly->setCatchedCount(4);

    // Through the preview's copy the whole entity comes along.
    const std::shared_ptr<FVButterflyPreview> asPreview = butterfly;
    // The pointer's type is the base class, so the cast succeeds only if copy makes an object of
    // the full class; a copy cut down to the preview would give null here.
    const auto copied = std::dynamic_pointer_cast<FVButterflyEntity>(asPreview->copy());
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->isCopied());
    EXPECT_FALSE(butterfly->isCopied());
    copied->setIsCopied(false);
    // Compares one by one the fields set above; the copied flag is not among them and is checked
    // separately. A field added to the entity must be set above and compared here, or its loss in
    // a copy goes unnoticed.
    const auto same = [](const FVButterflyEntity& a, const FVButterflyEntity& b) {
        return a.butterflyId() == b.butterflyId() && a.name() == b.name() && a.smallUrl() == b.smallUrl() &&
               a.mediumUrl() == b.mediumUrl() && a.largeUrl() == b.largeUrl() && a.fvLotteryType() == b.fvLotteryType() &&
               a.startDate() == b.startDate() && a.expiredDate() == b.expiredDate() && a.couponId() == b.couponId() &&
               a.sellerId() == b.sellerId() && a.luckyDrawId() == b.luckyDrawId() && a.bonusAmount() == b.bonusAmount() &&
               a.itemId() == b.itemId() && a.encryptoToken() == b.encryptoToken() && a.couponName() == b.couponName() &&
               a.bannerWebUrl() == b.bannerWebUrl() && a.bannerImgUrl() == b.bannerImgUrl() &&
               a.butterflyActivityId() == b.butterflyActivityId() && a.poolOffset() == b.poolOffset() &&
               a.catchedDate() == b.catchedDate() && a.catchedCount() == b.catchedCount();
    };
    EXPECT_TRUE(same(*copied, *butterfly));

    auto activity = FVActivityEntity::create();
    activity->setActivityId(1);
    activity->setName("a");
    activity->setIconUrl("i");
    activity->setDetailUrl("d");
    activity->setIsLocConstraint(true);
    activity->setLocations(std::make_shared<std::vector<customizedLocation>>(1));
    activity->setButterflies(std::make_shared<std::vector<std::shared_ptr<FVButterflyPreview>>>(1, butterfly));
    const auto activityCopy = activity->copy();
    EXPECT_TRUE(activityCopy->isCopied());
    EXPECT_FALSE(activity->isCopied());
    EXPECT_EQ(activityCopy->activityId(), 1u);
    EXPECT_EQ(activityCopy->name(), "a");
    EXPECT_EQ(activityCopy->iconUrl(), "i");
    EXPECT_EQ(activityCopy->detailUrl(), "d");
    EXPECT_TRUE(activityCopy->isLocConstraint());
    // The pointers are compared, not the elements: the copy refers to the same two lists, so a
    // change made to a list through one activity is seen through the other.
    EXPECT_EQ(activityCopy->locations(), activity->locations()) << "lists are shared";
    EXPECT_EQ(activityCopy->butterflies(), activity->butterflies());

    // The preview has a copy of its own, which must carry the number of butterflies, since a
    // preview is given a count where the activity is given a list.
    auto preview = FVActivityPreview::create();
    preview->setActivityId(2);
    preview->setName("p");
    preview->setDetailUrl("d");
    preview->setButterflyCount(6);
    preview->setIsLocConstraint(true);
    const auto previewCopy = preview->copy();
    EXPECT_TRUE(previewCopy->isCopied());
    EXPECT_FALSE(preview->isCopied());
    EXPECT_EQ(previewCopy->activityId(), 2u);
    EXPECT_EQ(previewCopy->name(), "p");
    EXPECT_EQ(previewCopy->detailUrl(), "d");
    EXPECT_EQ(previewCopy->butterflyCount(), 6u);
    EXPECT_TRUE(previewCopy->isLocConstraint());
}

}  // namespace
