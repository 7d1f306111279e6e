/*
 * Drives the butterfly store behind FVDALHelper against a real SQLite file made from a template.
 * Tests build entities with two factories, write them through the helper and read the result back,
 * either through a helper or with raw SQL on a separate connection. The state that carries from
 * step to step is the file itself, so a second helper sees what the first one wrote. Together the
 * cases pin down the store's contract: repeated stores update and count, empty values become NULL,
 * gift tokens are sealed, and operations without a template fail and leave no file.
 */
#include "ar/game/data/tests/GameDataTestSupport.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVGiftTokenSeal.h"
#include "ar/game/data/FVReplyRecords.h"
#include "core/DateFormatting.h"
#include "platform/db/Model.h"
#include "platform/db/Sqlite.h"
#include "platform/foundation/Date.h"

#include <filesystem>

namespace {

using namespace zm::ar;
using gametest::GameDataTest;

// The test framework makes a new fixture object for each test, so the helper held here does not
// carry over from one test to the next.
class MuseumTest : public GameDataTest {
protected:
    void SetUp() override {
        // The base set-up runs first and the template is in place before the helper exists, so the
        // helper finds it when it prepares its file.
        GameDataTest::SetUp();
        installMuseumTemplate();
        helper = FVDALHelper::create();
    }
    void TearDown() override {
        // The helper goes first, while the surroundings that the base class set up still stand.
        helper.reset();
        GameDataTest::TearDown();
    }

    // Fills in enough to tell butterflies apart: id 7 gets the name 蝶7. With pool offset 1 they do
    // not widen an activity that already counts 1 or more; tests about widening set a larger
    // offset.
    static std::shared_ptr<FVButterflyEntity> butterfly(std::uint32_t id, std::uint32_t activityId = 5) {
        auto entity = FVButterflyEntity::create();
        entity->setButterflyId(id);
        entity->setButterflyActivityId(activityId);
        entity->setName("蝶" + std::to_string(id));
        entity->setMediumUrl("http://p/" + std::to_string(id) + ".png");
        entity->setPoolOffset(1);
        return entity;
    }
    // The count is what the activity claims for itself; the store may raise it when one of its
    // butterflies has a larger pool offset.
    static std::shared_ptr<FVActivityPreview> activity(std::uint32_t id, const std::string& name, std::uint32_t count) {
        auto preview = FVActivityPreview::create();
        preview->setActivityId(id);
        preview->setName(name);
        preview->setDetailUrl("http://a/" + std::to_string(id));
        preview->setButterflyCount(count);
        preview->setIsLocConstraint(true);
        return preview;
    }
    // A value straight from the file, through a connection of the test's own.
    static fnd::Value column(const std::string& sql, int index, db::AttributeType type) {
        auto connection = db::Connection::open(FVDALHelper::museumPath(), 1000);
        // These are EXPECT checks because ASSERT returns without a value, which does not compile
        // in a function that must return one.
        EXPECT_TRUE(connection.ok());
        auto statement = (*connection)->prepare(sql);
        EXPECT_TRUE(statement.ok()) << sql;
        const auto row = statement->step();
        // A query that runs but finds no row fails here too. The value comes from the first row;
        // further rows are not looked at.
        EXPECT_TRUE(row.ok() && *row) << sql;
        return statement->columnValue(index, type);
    }
    // Returns void so that ASSERT can be used. A failed ASSERT leaves this function but not the
    // test that called it.
    static void exec(const std::string& sql) {
        auto connection = db::Connection::open(FVDALHelper::museumPath(), 1000);
        ASSERT_TRUE(connection.ok());
        ASSERT_TRUE((*connection)->exec(sql).ok()) << sql;
    }

    std::shared_ptr<FVDALHelper> helper;
};

TEST_F(MuseumTest, CopiesTheTemplateOnceAndOpensIt) {
    EXPECT_TRUE(fnd::fileExists(FVDALHelper::museumPath()));
    ASSERT_NE(helper->getSharedConnection(), nullptr);
    // Repeated calls hand out one connection rather than opening another.
    EXPECT_EQ(helper->getSharedConnection(), helper->getSharedConnection());
    EXPECT_TRUE(helper->closeSqlite());
    // Closing a store that is already closed still reports success. The store call that follows
    // works because the helper opens the file again.
    EXPECT_TRUE(helper->closeSqlite());
    // A file that exists is kept as it is, whatever the template says.
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(butterfly(1).get()), kFVStored);
    EXPECT_TRUE(FVDALHelper::create()->checknCreateSqliteRepos());
    EXPECT_TRUE(helper->getAllPersistenceButterfliesByActivityId(5));
    // Masking with the group and other bits leaves nothing only if the file grants no access
    // beyond its owner.
    EXPECT_EQ(std::filesystem::status(FVDALHelper::museumPath()).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(MuseumTest, StoringTheSameButterflyTwiceCountsAndResetsTheGiftState) {
    auto first = butterfly(7);
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(first.get()), kFVStored);
    // The store writes the new count back into the entity it was given, here from 0 to 1.
    EXPECT_EQ(first->catchedCount(), 1u);
    // The flag has to be true first, or the later check for its reset would prove nothing.
    ASSERT_TRUE(helper->updateOfflineState(7));
    EXPECT_TRUE(helper->selectOfflineState(7));

    // Same id but a new object, so the count of 2 below has to come from the row in the file.
    auto again = butterfly(7);
    again->setName("新名");
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(again.get()), kFVStored);
    EXPECT_EQ(again->catchedCount(), 2u);
    EXPECT_FALSE(helper->selectOfflineState(7));
    // Raw SQL shows that the count and the flag really are in the file and not just remembered by
    // the helper.
    EXPECT_EQ(column("select count from butterfly where id=7", 0, db::AttributeType::Integer64), fnd::Value(2));
    EXPECT_EQ(column("select offline_state from butterfly where id=7", 0, db::AttributeType::Integer64), fnd::Value(0));
    const auto stored = helper->getAllPersistenceButterfliesByActivityId(5);
    ASSERT_TRUE(stored);
    // One row remains: the second store changed the row of id 7 and took over the new name.
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->at(0)->name(), "新名");
}

TEST_F(MuseumTest, ButterflyRoundTripsEveryField) {
    // The text fields get values that differ from one another, so two swapped columns would show
    // up below.
    auto entity = butterfly(21, 6);
    entity->setSmallUrl("s");
    entity->setLargeUrl("l");
    entity->setFvLotteryType(kFVLotteryGift);
    entity->setStartDate(*zm::dateFromStringWithFormat("2012-06-01 09:30:00", kFVDateFormat));
    entity->setExpiredDate(*zm::dateFromStringWithFormat("2012-06-30 23:59:59", kFVDateFormat));
    entity->setCouponId("coupon-9");
    entity->setSellerId("seller-1");
    entity->setLuckyDrawId("draw-3");
    // 12.5 has an exact binary form, so keeping it as a floating-point number does not round it.
    entity->setBonusAmount(12.5f);
    entity->setItemId("item-4");
    entity->setEncryptoToken("gift-token-秘密-0123456789");
    entity->setCouponName("券");
    entity->setBannerImgUrl("bi");
    entity->setBannerWebUrl("bw");
    entity->setPoolOffset(3);
    entity->setCatchedDate(*zm::dateFromStringWithFormat("2012-06-11 08:00:00", kFVDateFormat));
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(entity.get()), kFVStored);

    const auto stored = helper->getAllPersistenceButterfliesByActivityId(6);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    const FVButterflyEntity& read = *stored->at(0);
    EXPECT_EQ(read.butterflyId(), 21u);
    EXPECT_EQ(read.name(), entity->name());
    EXPECT_EQ(read.smallUrl(), "s");
    EXPECT_EQ(read.mediumUrl(), entity->mediumUrl());
    EXPECT_EQ(read.largeUrl(), "l");
    EXPECT_EQ(read.fvLotteryType(), kFVLotteryGift);
    EXPECT_EQ(read.startDate(), entity->startDate());
    EXPECT_EQ(read.expiredDate(), entity->expiredDate());
    EXPECT_EQ(read.couponId(), "coupon-9");
    EXPECT_EQ(read.sellerId(), "seller-1");
    EXPECT_EQ(read.luckyDrawId(), "draw-3");
    EXPECT_FLOAT_EQ(read.bonusAmount(), 12.5f);
    EXPECT_EQ(read.itemId(), "item-4");
    EXPECT_EQ(read.encryptoToken(), "gift-token-秘密-0123456789");
    EXPECT_EQ(read.couponName(), "券");
    EXPECT_EQ(read.bannerImgUrl(), "bi");
    EXPECT_EQ(read.bannerWebUrl(), "bw");
    EXPECT_EQ(read.butterflyActivityId(), 6u);
    EXPECT_EQ(read.poolOffset(), 3u);
    EXPECT_EQ(read.catchedDate(), entity->catchedDate());
    // The count was not set on the entity; the first store supplies it.
    EXPECT_EQ(read.catchedCount(), 1u);
    // Dates are kept as text in kFVDateFormat, which is as fine as whole seconds.
    EXPECT_EQ(column("select start_date from butterfly", 0, db::AttributeType::String), fnd::Value("2012-06-01 09:30:00"));

    // The token never stands in the file in clear, and a sealed token opens only in its own row.
    helper->closeSqlite();
    // The whole file is searched as bytes, not just the token column, so a clear copy elsewhere in
    // it would be found as well.
    const auto bytes = fnd::readFile(FVDALHelper::museumPath());
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes->find("gift-token"), std::string::npos);
    const std::string sealed = column("select encrypto_token from butterfly", 0, db::AttributeType::String).stringValue();
    EXPECT_FALSE(sealed.empty());
    // The butterfly id takes part in opening: 21 gives the text back, 22 yields an empty string.
    // Text that is not Base64 yields an empty string too, so the caller sees no separate error.
    EXPECT_EQ(openGiftToken(sealed, 21), "gift-token-秘密-0123456789");
    EXPECT_EQ(openGiftToken(sealed, 22), "");
    EXPECT_EQ(openGiftToken("not base64!", 21), "");
}

TEST_F(MuseumTest, EmptyFieldsAreNullAndReadBackEmpty) {
    // Made without the factory, which would already fill in a name and a picture.
    auto entity = FVButterflyEntity::create();
    entity->setButterflyId(30);
    entity->setButterflyActivityId(5);
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(entity.get()), kFVStored);
    // Empty text and unset dates go in as SQL NULL. The getters further down turn them back into
    // empty strings and an absent date.
    for (const char* name : {"name", "coupon_id", "encrypto_token", "start_date", "expired_date", "banner_weburl"})
        EXPECT_TRUE(column(std::string("select ") + name + " from butterfly where id=30", 0, db::AttributeType::String).isNull())
            << name;
    // Without a catch date the store time goes in.
    EXPECT_EQ(column("select date from butterfly where id=30", 0, db::AttributeType::String),
              fnd::Value(zm::dateStringWithFormat(fnd::Date::now(), kFVDateFormat)));
    const auto stored = helper->getAllPersistenceButterfliesByActivityId(5);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(0)->name(), "");
    EXPECT_EQ(stored->at(0)->couponId(), "");
    EXPECT_EQ(stored->at(0)->encryptoToken(), "");
    EXPECT_EQ(stored->at(0)->startDate(), std::nullopt);
    // The comparison is exact, so it needs a clock that does not advance between the store and
    // this line.
    EXPECT_EQ(stored->at(0)->catchedDate(), fnd::Date::now());
    // An activity without butterflies gives no list at all rather than an empty one, so callers
    // must test the result before using it.
    EXPECT_FALSE(helper->getAllPersistenceButterfliesByActivityId(99));
}

TEST_F(MuseumTest, ActivitiesAreStoredOnceAndUpdated) {
    EXPECT_FALSE(helper->getAllPersistenceActivities());
    ASSERT_EQ(helper->persistentActivityByActivityPreview(activity(5, "西湖", 4).get()), kFVStored);
    ASSERT_EQ(helper->persistentActivityByActivityPreview(activity(6, "湖滨", 2).get()), kFVStored);
    // Stored again: the new name, page and count, in the same place.
    auto renamed = activity(5, "西湖新", 6);
    renamed->setDetailUrl("http://a/new");
    ASSERT_EQ(helper->persistentActivityByActivityPreview(renamed.get()), kFVStored);

    const auto stored = helper->getAllPersistenceActivities();
    ASSERT_TRUE(stored);
    // Three stores leave two rows: activity 5 was updated where it stood and still comes before 6.
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ(stored->at(0)->activityId(), 5u);
    EXPECT_EQ(stored->at(0)->name(), "西湖新");
    EXPECT_EQ(stored->at(0)->detailUrl(), "http://a/new");
    EXPECT_EQ(stored->at(0)->butterflyCount(), 6u);
    EXPECT_TRUE(stored->at(0)->isLocConstraint());
    EXPECT_EQ(stored->at(1)->name(), "湖滨");

    // Writing NULL directly reaches the defaults on the reading side: a NULL name reads as two
    // dashes, a NULL page as an empty string.
    exec("update activity set name=NULL, detail_url=NULL where id=6");
    const auto nulls = helper->getAllPersistenceActivities();
    EXPECT_EQ(nulls->at(1)->name(), "--");
    EXPECT_EQ(nulls->at(1)->detailUrl(), "");
}

TEST_F(MuseumTest, AButterflyMissingFromItsListWidensTheBoard) {
    // The catch flow stores the butterfly first, then its activity.
    auto missing = butterfly(40, 8);
    // Offset 5 lies beyond the count of 4 that the activity brings along next, so the activity is
    // stored with 5.
    missing->setPoolOffset(5);
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(missing.get()), kFVStored);
    ASSERT_EQ(helper->persistentActivityByActivityPreview(activity(8, "a", 4).get()), kFVStored);
    EXPECT_EQ(helper->getAllPersistenceActivities()->at(0)->butterflyCount(), 5u);

    // And a stored activity grows when such a butterfly comes later.
    auto later = butterfly(41, 8);
    // The stored count is 5 by now. Offset 7 is beyond it, so storing the butterfly alone raises
    // the count to 7: it becomes the offset and does not just go up by one.
    later->setPoolOffset(7);
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(later.get()), kFVStored);
    EXPECT_EQ(helper->getAllPersistenceActivities()->at(0)->butterflyCount(), 7u);
}

TEST_F(MuseumTest, OfflineStateAndRemoval) {
    EXPECT_TRUE(helper->updateOfflineState(404)) << "an unknown id runs to its end";
    // An update that matches no row counts as success, so the true above does not prove that the
    // butterfly exists; this read shows that no row was made for it.
    EXPECT_FALSE(helper->selectOfflineState(404));
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(butterfly(9).get()), kFVStored);
    EXPECT_FALSE(helper->selectOfflineState(9));
    EXPECT_TRUE(helper->updateOfflineState(9));
    EXPECT_TRUE(helper->selectOfflineState(9));
    EXPECT_TRUE(helper->removeButterflyByButterflyId(9));
    EXPECT_FALSE(helper->getAllPersistenceButterfliesByActivityId(5));
    // A null entity has its own result code, distinct from the codes for an unprepared store and a
    // failed write.
    EXPECT_EQ(helper->persistentButterflyByButterflyEntity(nullptr), kFVNothingGiven);
    EXPECT_EQ(helper->persistentActivityByActivityPreview(nullptr), kFVNothingGiven);
}

TEST_F(MuseumTest, TutorialFlag) {
    EXPECT_EQ(helper->getIsTutorialHasBeenRead(), kFVTutorialUnread);
    // Success is 0 here, unlike the methods that return true.
    EXPECT_EQ(helper->markTutorialHasBeenRead(), 0);
    EXPECT_EQ(helper->getIsTutorialHasBeenRead(), kFVTutorialRead);
    EXPECT_EQ(FVDALHelper::create()->getIsTutorialHasBeenRead(), kFVTutorialRead) << "kept in the file";

    exec("delete from metadata where key='tutorial_has_been_read'");
    EXPECT_EQ(helper->getIsTutorialHasBeenRead(), kFVTutorialUnread);
    // Marking changes an existing row and does not insert one: it returns 0, yet the flag still
    // reads as unread afterwards.
    EXPECT_EQ(helper->markTutorialHasBeenRead(), 0);
    EXPECT_EQ(helper->getIsTutorialHasBeenRead(), kFVTutorialUnread);
}

TEST_F(MuseumTest, MediaStampReadsAsNumberAndAsText) {
    // Before a stamp is stored the number is 0, just as for a stamp without leading digits such as
    // abc; the text tells the two apart.
    EXPECT_EQ(helper->getARMediaMD5(), 0);
    EXPECT_EQ(helper->getARMediaMD5Text(), "");
    EXPECT_EQ(helper->persistentARMediaMD5ByString(std::nullopt), kFVNothingGiven);
    struct Case {
        const char* stamp;
        std::int64_t number;
    };
    // The number is the leading integer of the text: spaces in front are skipped, 123abc stops at
    // 123, abc gives 0, and twenty nines exceed 9223372036854775807 and are held at INT64_MAX. The
    // text itself comes back unchanged.
    for (const Case c : {Case{"123abc", 123}, Case{"  -42", -42}, Case{"abc", 0}, Case{"99999999999999999999", INT64_MAX},
                         Case{"", 0}}) {
        ASSERT_EQ(helper->persistentARMediaMD5ByString(std::string(c.stamp)), kFVStored);
        EXPECT_EQ(helper->getARMediaMD5(), c.number) << c.stamp;
        EXPECT_EQ(helper->getARMediaMD5Text(), c.stamp);
    }
}

TEST_F(MuseumTest, WithoutTemplateEveryOperationFails) {
    // The helper lets go before its file is removed. The template has to go as well, or the next
    // helper could make the file again.
    helper.reset();
    ASSERT_TRUE(fnd::removeItem(FVDALHelper::museumPath()).ok());
    ASSERT_TRUE(fnd::removeItem(fnd::Paths::join(bundleFolder(), "fvSqliteTemplate.sqlite")).ok());
    const auto none = FVDALHelper::create();
    EXPECT_FALSE(none->checknCreateSqliteRepos());
    EXPECT_EQ(none->getSharedConnection(), nullptr);
    EXPECT_EQ(none->persistentButterflyByButterflyEntity(butterfly(1).get()), kFVNotPrepared);
    EXPECT_EQ(none->persistentActivityByActivityPreview(activity(1, "a", 1).get()), kFVNotPrepared);
    EXPECT_FALSE(none->getAllPersistenceActivities());
    EXPECT_FALSE(none->getAllPersistenceButterfliesByActivityId(5));
    EXPECT_FALSE(none->removeButterflyByButterflyId(1));
    EXPECT_FALSE(none->updateOfflineState(1));
    EXPECT_FALSE(none->selectOfflineState(1));
    // Unknown is a third answer beside read and unread, so a store that cannot be opened is not
    // taken for a tutorial still to be shown.
    EXPECT_EQ(none->getIsTutorialHasBeenRead(), kFVTutorialUnknown);
    // 1 is the failure value that pairs with 0 for success.
    EXPECT_EQ(none->markTutorialHasBeenRead(), 1);
    EXPECT_EQ(none->getARMediaMD5(), 0);
    EXPECT_EQ(none->persistentARMediaMD5ByString(std::string("1")), kFVNotPrepared);
    EXPECT_FALSE(none->removeAllMuseumButterflies());
    EXPECT_EQ(none->getButterflyEntityById(1), nullptr);
    EXPECT_EQ(none->getActivityPreviewById(1), nullptr);
    EXPECT_EQ(none->DEPRECATED__getCouponStatByType(1), 0);
    EXPECT_FALSE(fnd::fileExists(FVDALHelper::museumPath())) << "nothing half-made is left";
}

TEST_F(MuseumTest, AGiftThatCannotBeSealedIsNotStored) {
    auto gift = butterfly(50);
    // The token must not be empty: an empty one goes in as NULL and would not need the key.
    gift->setEncryptoToken("secret");
    // A keychain whose key file cannot be written keeps no key: nothing is stored, nothing in clear.
    sec::Keychain::configureDefault(fnd::Paths::join(temporaryFolder(), "kc"), "/proc/zumaro-no-key");
    // Files cannot be created under /proc, so there is no key to seal with and the store gives up
    // before a row appears.
    EXPECT_EQ(helper->persistentButterflyByButterflyEntity(gift.get()), kFVWriteFailed);
    EXPECT_FALSE(helper->getAllPersistenceButterfliesByActivityId(5));
    EXPECT_EQ(gift->catchedCount(), 0u);
}

TEST_F(MuseumTest, SeveralHelpersShareTheFile) {
    const auto other = FVDALHelper::create();
    ASSERT_EQ(helper->persistentButterflyByButterflyEntity(butterfly(60).get()), kFVStored);
    // The second helper counts on from the row the first one wrote, 1 to 2, so the count lives in
    // neither object.
    ASSERT_EQ(other->persistentButterflyByButterflyEntity(butterfly(60).get()), kFVStored);
    EXPECT_EQ(helper->getAllPersistenceButterfliesByActivityId(5)->at(0)->catchedCount(), 2u);
}

}  // namespace
