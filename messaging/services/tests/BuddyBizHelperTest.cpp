/*
 * Runs BuddyBizHelper against a logged-in test environment and checks the rows it stores for
 * people, groups, conversations and sync numbers. Tests either go through the helper or insert
 * rows directly, then read the result back through the helper's queries. Profile requests end in a
 * recording hook, so a test can check which calls ask for a profile and which stay silent. The
 * last test needs no environment and compares plain contact objects with the sort descriptors.
 */
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/ContactSortDescriptors.h"
#include "messaging/services/Utils.h"
#include "messaging/services/tests/EnvironmentFixture.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

class BuddyBizHelperTest : public testing::EnvironmentTest {
protected:
    // The login comes before the helper is built on the environment. The hook is set through a
    // static function and captures this fixture, so it must not outlive the test.
    void SetUp() override {
        EnvironmentTest::SetUp();
        login();
        helper = std::make_unique<BuddyBizHelper>(*environment);
        BuddyBizHelper::setProfileRequester(
            [this](ProfileRequestKind kind, const std::string& ids) { requests.emplace_back(kind, ids); });
    }
    // Undone in reverse: the hook goes first because it points at this fixture, then the helper,
    // then the environment the helper was built on.
    void TearDown() override {
        BuddyBizHelper::setProfileRequester(nullptr);
        helper.reset();
        EnvironmentTest::TearDown();
    }
    // Writes a row past the helper, so only the given key is set, no section name is derived and
    // no profile is requested. The row is returned so that a test can set further values.
    rt::Ref<db::ManagedObject> insert(const char* entity, const char* key, const std::string& value) {
        auto row = insertNewObjectForEntityForNameEx(entity, environment->managedObjectContext().get());
        row->setValue(key, value);
        return row;
    }

    std::unique_ptr<BuddyBizHelper> helper;
    // Kept in call order, and the tests compare the whole list, so a surplus or repeated request
    // fails them too.
    std::vector<std::pair<ProfileRequestKind, std::string>> requests;
};

// The second call for the same id carries empty values and must leave the name and the hash alone.
// It must not make a second row either, which the final count of 2 confirms together with the
// other friend.
TEST_F(BuddyBizHelperTest, AddingAFriendNeverClearsWithEmptyValues) {
    helper->addFriend("cnzumarofriend", "Li", "hash-1");
    helper->addFriend("cnzumarofriend", "", "");
    auto person = helper->getFriendById("cnzumarofriend");
    ASSERT_TRUE(person);
    EXPECT_EQ(person->value("name").stringValue(), "Li");
    EXPECT_EQ(person->value("md5_phone").stringValue(), "hash-1");
    // The lookup takes the stored hash, not a phone number.
    EXPECT_EQ(helper->getPersonByPhone("hash-1"), person);

    // For a new id the empty name doesn't prevent the row: the friend is made and has an empty
    // name.
    helper->addFriend("cnzumaronew", "", "");
    ASSERT_TRUE(helper->getFriendById("cnzumaronew"));
    EXPECT_EQ(helper->getFriendById("cnzumaronew")->value("name").stringValue(), "");
    EXPECT_TRUE(requests.empty()) << "adding a friend fetches no profile";
    EXPECT_EQ(helper->getFriendCount(), 2u);
}

TEST_F(BuddyBizHelperTest, NewPeopleAskForTheirProfilesThroughTheHook) {
    helper->addPerson("cnzumaroabc", false, "A", true);
    helper->addPerson("abc", false, "B", false);
    helper->addPerson("cnzumaroquiet", false, "C", false, false);
    auto quillo = helper->addQuilloPerson("cnzumaroshop", true, "", true);
    ASSERT_TRUE(quillo);
    EXPECT_EQ(quillo->value("zm_nick").stringValue(), "shop") << "an empty nickname falls back to the id";
    // Four people are added but three requests are expected, because the last argument of the
    // third call switches its request off. An id is passed on with a comma after it. The id
    // without the cnzumaro prefix still reaches the hook, with an empty string.
    const std::vector<std::pair<ProfileRequestKind, std::string>> expected = {
        {ProfileRequestKind::Users, "cnzumaroabc,"},
        {ProfileRequestKind::Users, ""},
        {ProfileRequestKind::ZumaroUsers, "cnzumaroshop,"},
    };
    EXPECT_EQ(requests, expected);
    // Being stored and being a friend are separate: the person can be found by id although
    // isFriend says no.
    EXPECT_FALSE(helper->isFriend("cnzumaroabc"));
    EXPECT_TRUE(helper->getPersonById("cnzumaroabc"));
    EXPECT_EQ(helper->getAllQuilloFriendIds(), std::vector<std::string>{"cnzumaroshop"});
}

// Covers the three outcomes: a stored person comes back unchanged, a missing one is made with the
// given name but not as a friend, and a repeated call returns the same row.
TEST_F(BuddyBizHelperTest, PersonOrNewKeepsAStoredPersonAndMakesAMissingOneOnce) {
    helper->addFriend("cnzumarofriend", "Li", "");
    auto stored = helper->personOrNew("cnzumarofriend", "Other");
    EXPECT_EQ(stored, helper->getPersonById("cnzumarofriend"));
    EXPECT_EQ(stored->value("name").stringValue(), "Li") << "a known person keeps its name";
    EXPECT_TRUE(helper->isFriend("cnzumarofriend"));
    EXPECT_TRUE(requests.empty());

    auto made = helper->personOrNew("cnzumarostranger", "Wang");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->value("name").stringValue(), "Wang");
    EXPECT_FALSE(helper->isFriend("cnzumarostranger"));
    EXPECT_EQ(helper->personOrNew("cnzumarostranger"), made) << "the second call finds the first one's person";
    helper->personOrNew("cnzumaroquiet", "", false);
    const std::vector<std::pair<ProfileRequestKind, std::string>> expected = {
        {ProfileRequestKind::Users, "cnzumarostranger,"}};
    EXPECT_EQ(requests, expected) << "only the new person asks for its profile, unless told not to";
}

TEST_F(BuddyBizHelperTest, DisplayNames) {
    helper->addFriend("cnzumarofriend", "Li", "");
    helper->modifyFriendNickname("cnzumarofriend", "boss");
    EXPECT_EQ(helper->getUserDisplayNameById("cnzumarofriend"), "Li(boss)");
    // Unlike addFriend, this call does write an empty value, which is how a nickname is removed.
    helper->modifyFriendNickname("cnzumarofriend", "");
    EXPECT_EQ(helper->getUserDisplayNameById("cnzumarofriend"), "Li");
    // An unknown id loses its first 8 characters, so 12 leave "abcd". With exactly 8 nothing would
    // remain, so the id is shown whole.
    EXPECT_EQ(helper->getUserDisplayNameById("cnzumaroabcd"), "abcd");  // unknown, 12 characters
    EXPECT_EQ(helper->getUserDisplayNameById("cnzumaro"), "cnzumaro");  // unknown, 8 characters
    insert("QXPerson", "zm_id", "cnzumaroshop")->setValue("zm_nick", "Shop");
    EXPECT_EQ(helper->getQuilloUserDisplayNameById("cnzumaroshop"), "Shop");
    EXPECT_EQ(helper->getQuilloUserDisplayNameById("cnzumaroother"), "other");
    EXPECT_EQ(environment->getUserDisplayNameById("cnzumaroabcd"), "abcd") << "the environment asks the helper";
}

TEST_F(BuddyBizHelperTest, SectionNamesPutChineseNamesAfterLatinOnesByInitial) {
    // A Chinese name gets 一, then the initial of its first character, then the name itself. 一
    // comes after the Latin letters in code point order, so these sections follow them, and the
    // initial orders them among themselves: H, W, Z. Latin, digit and empty names stay unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Tom", "Tom"},
        {"1st", "1st"},
        {"", ""},
        {"张三", "一Z张三"},
        {"行者", "一H行者"},
        {"未分组联系人", "一W未分组联系人"},
        {"\xEF\xA4\x80x", "\xEF\xA4\x80\xEF\xA4\x80\xEF\xA4\x80x"},  // U+F900: the marker, then itself as initial
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(BuddyBizHelper::sectionName(name), expected) << name;
}

TEST_F(BuddyBizHelperTest, GroupsAreMadeNamedAndLeftAlone) {
    // Without a name a new group gets the default one, and its section name is derived from that,
    // here with the initial W.
    auto group = helper->insertQXGroup(7, std::nullopt, 3, true);
    ASSERT_TRUE(group);
    EXPECT_EQ(helper->getQXGroupName(7), "未分组联系人");
    EXPECT_EQ(group->value("sectionName").stringValue(), "一W未分组联系人");
    EXPECT_EQ(helper->getParentGroupId(7), 3u);

    EXPECT_EQ(helper->insertQXGroup(7, std::nullopt, 99, false), group);
    EXPECT_EQ(helper->getParentGroupId(7), 3u) << "an existing group without a name is untouched";

    // A call with a name does update the existing row. The section name must change along with the
    // name, or the group would stay sorted under its old one.
    helper->insertQXGroup(7, "Family", 5, true);
    EXPECT_EQ(helper->getQXGroupName(7), "Family");
    EXPECT_EQ(helper->getParentGroupId(7), 5u);
    EXPECT_EQ(group->value("sectionName").stringValue(), "Family");

    // This id is above the largest signed 64-bit number, so it shows that ids and parent ids keep
    // their full unsigned range in the store.
    const std::uint64_t large = 0xFFFFFFFFFFFFFFF0ull;
    helper->insertQXGroup(large, "Big", large - 1, true);
    EXPECT_EQ(helper->getParentGroupId(large), large - 1);
    // A missing group answers with the reserved parent id and with no name. Asking doesn't create
    // it, so the count below is still 2: group 7 and the large one.
    EXPECT_EQ(helper->getParentGroupId(12345), BuddyBizHelper::kNoParentGroupId);
    EXPECT_FALSE(helper->getQXGroupName(12345));
    EXPECT_EQ(helper->getAllQuilloGroups().size(), 2u);
}

TEST_F(BuddyBizHelperTest, QuilloFriendsAreFiledUnderTheirGroups) {
    // The map carries groups from one call to the next. The first call finds no group 42, makes it
    // with the default name and enters it, and the second call files its person under the same
    // row.
    QXGroupsById groups;
    helper->addQuilloFriend("cnzumaroa", "长行", 42, false, nullptr, &groups);
    ASSERT_EQ(groups.count(42), 1u);
    auto group = groups[42];
    EXPECT_EQ(group->value("name").stringValue(), "未分组联系人");
    auto person = helper->getQuilloPersonById("cnzumaroa");
    ASSERT_TRUE(person);
    // Two values are derived from the nickname: full_name holds its pinyin lookup form, and
    // sectionName its sorting form with the initial C.
    EXPECT_EQ(person->value("full_name").stringValue(), Utils::getPinyinLookforString("长行"));
    EXPECT_EQ(person->value("sectionName").stringValue(), "一C长行");
    EXPECT_EQ(person->object("group"), group);

    // An existing person passed in is refiled; the group comes from the dictionary.
    auto existing = insert("QXPerson", "zm_id", "cnzumarob");
    helper->addQuilloFriend("cnzumarob", "Bob", 42, true, existing, &groups);
    EXPECT_EQ(existing->value("zm_nick").stringValue(), "Bob");
    EXPECT_TRUE(existing->value("isFriend").boolValue());
    // Only the person's side of the link is set by hand or checked above, yet the group lists both
    // people as members.
    EXPECT_EQ(group->objects("members").size(), 2u);
    // The two calls differ in their fourth argument, and both people count as friends all the
    // same.
    EXPECT_EQ(helper->getQuilloFriendCount(), 2u);
    EXPECT_EQ(helper->getAllQuilloPersons().size(), 2u);
    EXPECT_TRUE(requests.empty());
}

TEST_F(BuddyBizHelperTest, ListsCountsAndFriendChanges) {
    // The sync flags checked at the end live in the user's row. Without this call the writes would
    // be ignored and both would read 0.
    environment->updateUserInfo();
    helper->addFriend("cnzumaroa", "A", "");
    helper->addFriend("cnzumarob", "B", "");
    // Inserted directly, since this person must be blocked and a contact without being a friend.
    // The friend lists therefore stay at 2 while the contact count is 1.
    auto blocked = insert("Person", "user_id", "cnzumaroc");
    blocked->setValue("isBlacklist", true);
    blocked->setValue("isContacts", true);
    EXPECT_EQ(helper->getAllFriendIds().size(), 2u);
    EXPECT_EQ(helper->getAllFriends().size(), 2u);
    EXPECT_EQ(helper->getAllBlackListIds(), std::vector<std::string>{"cnzumaroc"});
    EXPECT_EQ(helper->getBlacklistIds(), std::vector<std::string>{"cnzumaroc"});
    EXPECT_EQ(helper->getContactsCount(), 1u);

    // Deleting a friend ends the friendship and keeps the person's row, so the id can still be
    // looked up.
    helper->deleteFriend("cnzumaroa");
    EXPECT_FALSE(helper->isFriend("cnzumaroa"));
    EXPECT_TRUE(helper->getPersonById("cnzumaroa"));
    helper->modifyFriendNicknameLatestSyncFriendsFlag("cnzumaroc", "nope", 9);
    EXPECT_TRUE(blocked->value("comments").isNull()) << "not a friend: no remark";
    EXPECT_EQ(helper->getLatestSyncFriendsFlag(), 9) << "the flag is stored all the same";
    helper->addFriendLatestSyncFriendsFlag("cnzumarod", "D", "", 10);
    EXPECT_TRUE(helper->isFriend("cnzumarod"));
    EXPECT_EQ(helper->getLatestSyncFriendsFlag(), 10);
}

// The two kinds of conversation are separate entities, so an id stored as one kind isn't found as
// the other.
TEST_F(BuddyBizHelperTest, ConversationsById) {
    auto session = insert("Session", "sessionId", "s1");
    auto quillo = insert("QXSession", "sessionId", "q1");
    EXPECT_EQ(helper->getSessionById("s1"), session);
    EXPECT_EQ(helper->getQXSessionById("q1"), quillo);
    EXPECT_FALSE(helper->getSessionById("q1"));
}

TEST_F(BuddyBizHelperTest, SyncNumbersLiveInTheUsersRow) {
    // Logged in but without a UserInfo row: 0, and writes are ignored.
    helper->setLatestSyncFriendsFlag(5);
    helper->setQXGroupStamp(6);
    EXPECT_EQ(helper->getLatestSyncFriendsFlag(), 0);
    EXPECT_EQ(helper->getQXGroupStamp(), 0);

    environment->updateUserInfo();
    helper->setLatestSyncFriendsFlag(5);
    // 4000000000 is above 2147483647, so a signed 32-bit field could not carry it through the
    // store.
    helper->setLatestSyncQuilloFriendsFlag(4000000000u);
    helper->setQXGroupStamp(6);
    restart();
    // Read through a helper made after the restart, so the numbers come from storage and not from
    // an object that was still in memory.
    BuddyBizHelper again(*environment);
    EXPECT_EQ(again.getLatestSyncFriendsFlag(), 5);
    EXPECT_EQ(again.getLatestSyncQuilloFriendsFlag(), 4000000000u);
    EXPECT_EQ(again.getQXGroupStamp(), 6);
}

TEST(ContactSortDescriptorsTest, OlderContactModelOrders) {
    auto online = std::make_shared<User>();
    online->status = 1;
    online->namePinYin = "b";
    auto offline = std::make_shared<User>();
    // The status stays at its default. This user has the earlier pinyin, "a" against "b", and
    // still sorts last, so the status outweighs the name. The pinyin decides between the two users
    // with status 1.
    offline->namePinYin = "a";
    auto alsoOnline = std::make_shared<User>();
    alsoOnline->status = 1;
    alsoOnline->namePinYin = "c";
    EXPECT_EQ(ContactSortDescriptor::compareObjectToObject(online.get(), offline.get()), -1);
    EXPECT_EQ(ContactSortDescriptor::compareObjectToObject(offline.get(), online.get()), 1);
    EXPECT_EQ(ContactSortDescriptor::compareObjectToObject(online.get(), alsoOnline.get()), -1);
    auto group = std::make_shared<Group>();
    // Objects of different kinds aren't ordered, and the result is 0. The group descriptor does
    // the same when it is given a user.
    EXPECT_EQ(ContactSortDescriptor::compareObjectToObject(online.get(), group.get()), 0);

    // The larger group comes first, two users before one. A group with a negative id and no users
    // goes behind both kinds of ordinary group tested here.
    auto big = std::make_shared<Group>();
    big->groupId = 3;
    big->users = {online, offline};
    auto small = std::make_shared<Group>();
    small->groupId = 4;
    small->users = {online};
    auto special = std::make_shared<Group>();
    special->groupId = -5;
    EXPECT_EQ(GroupSortDescriptor::compareObjectToObject(big.get(), small.get()), -1);
    EXPECT_EQ(GroupSortDescriptor::compareObjectToObject(small.get(), big.get()), 1);
    EXPECT_EQ(GroupSortDescriptor::compareObjectToObject(small.get(), small.get()), 1) << "equal counts: 1";
    EXPECT_EQ(GroupSortDescriptor::compareObjectToObject(special.get(), small.get()), 1);
    EXPECT_EQ(GroupSortDescriptor::compareObjectToObject(small.get(), special.get()), -1);
    EXPECT_EQ(GroupSortDescriptor::compareObjectToObject(big.get(), online.get()), 0);

    // The later time comes first, 200 before 100. An entry without a time goes behind one that has
    // it, and a value that isn't a dictionary gives 0.
    const fnd::Value early = fnd::Dictionary{{"latestMessageTime", fnd::Value(fnd::Date(100))}};
    const fnd::Value late = fnd::Dictionary{{"latestMessageTime", fnd::Value(fnd::Date(200))}};
    const fnd::Value none = fnd::Dictionary{};
    EXPECT_EQ(RecentContactSortDescriptor::compareObjectToObject(late, early), -1);
    EXPECT_EQ(RecentContactSortDescriptor::compareObjectToObject(early, late), 1);
    EXPECT_EQ(RecentContactSortDescriptor::compareObjectToObject(none, late), 1);
    EXPECT_EQ(RecentContactSortDescriptor::compareObjectToObject(late, none), 1);
    EXPECT_EQ(RecentContactSortDescriptor::compareObjectToObject(fnd::Value("x"), late), 0);
}

}  // namespace
}  // namespace zm::msg
