/*
 * Drives the friend-list logic end to end against a sandbox messaging server, with a manually
 * advanced clock deciding when calls time out. A test starts an operation on `logic`, which sends
 * through the network object owned by `m_client`. The test then turns the loop until the answer
 * has been handled, and checks three places: the delegate's reports, the rows and flags read
 * through `helper`, and the messages the server received. Work finishes on the loop, so a check
 * made without waiting first sees the state from before the answer. Reports and received messages
 * pile up over a test, so counts and indexes are running totals.
 */
#include "messaging/services/BuddyAsyncCallback.h"
#include "messaging/services/BuddyBizLogic.h"

#include "messaging/core/ImContactCommands.h"
#include "messaging/services/AddressBookUtils.h"
#include "messaging/core/tests/TransportFixture.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/tests/EnvironmentFixture.h"
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

using testing::Client;

// One delegate call as it arrived. An empty `error` is how success is told from failure, and -1
// marks a report that was never filled in.
struct BuddyReport {
    int operation = -1;
    fnd::Value info;
    std::optional<fnd::Error> error;
};

// Keeps reports in order of arrival, which lets tests address them by index. Nothing is removed,
// so the third operation that reports is found at index 2 even if the first two failed.
struct RecordingBuddyDelegate final : BuddyUIDelegate {
    std::vector<BuddyReport> reports;
    // The spelling has to match the base class: `override` turns a mismatch into a compile error
    // instead of a delegate that is silently not called.
    void onBudyyOpResult(int operation, const fnd::Value& info, const std::optional<fnd::Error>& error) override {
        reports.push_back({operation, info, error});
    }
};

// Decodes a captured request body so that its fields can be checked. A result of 0 means the body
// was decoded; otherwise the test is marked failed but goes on with whatever the message holds,
// because a fatal assertion cannot be used in a function that returns a value.
template <class Message>
Message unpacked(const std::string& body) {
    Message message;
    EXPECT_EQ(message.UnpackData(body), 0);
    return message;
}

// A messaging environment of its own logged in as the sandbox buyer, with a transport logged in to the
// sandbox's messaging server.
class BuddyBizLogicTest : public testing::EnvironmentTest, protected testing::ManualClockSandbox {
protected:
    // The order matters: the sandbox must run before its base URL is read, and the transport must
    // be logged in before `logic` is built on it. Waiting for `isLoggedIn` here lets each test
    // send straight away.
    void SetUp() override {
        EnvironmentTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startSandbox());
        login(testing::kBuyer);
        environment->updateUserInfo();
        m_client = std::make_unique<Client>(*m_time, m_time->sleeper(), loop(),
                                            m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=", nullptr);
        ASSERT_TRUE(m_client->net->initNet(1));
        m_client->net->setAllotSrv(m_sandbox->baseUrl() + sandbox::kAllocationPath + "?loginId=" + testing::kBuyer);
        m_client->net->startLoginWithLoginId(testing::kBuyer, testing::kBuyerPassword, 1, {}, {}, {}, "uuid-1");
        ASSERT_TRUE(runUntil([&] { return m_client->net->isLoggedIn(); }));
        logic = std::make_unique<BuddyBizLogic>(environment, *m_client->net);
        helper = std::make_unique<BuddyBizHelper>(*environment);
        // The requester is static and captures this fixture, so it has to be cleared in
        // `TearDown`, or a later caller would reach a destroyed object.
        BuddyBizHelper::setProfileRequester(
            [this](ProfileRequestKind kind, const std::string& ids) { profileRequests.emplace_back(kind, ids); });
        delegate = std::make_shared<RecordingBuddyDelegate>();
    }
    // Runs even when `SetUp` gave up early, hence the check for a missing client. The network is
    // stopped and the loop drained first, so that queued tasks run while the objects they use
    // still exist. The static requesters are cleared because they would outlive the fixture and
    // the test locals they capture.
    void TearDown() override {
        if (m_client)
            m_client->net->stop();
        runUntilIdle();
        m_client.reset();
        m_sandbox.reset();
        BuddyBizHelper::setProfileRequester(nullptr);
        BuddyBizLogic::setQuilloGroupInfoRequester(nullptr);
        helper.reset();
        logic.reset();
        EnvironmentTest::TearDown();
    }

    // Waits for a running total, not for new reports: after two operations, pass 2. More reports
    // than asked for also satisfy it, so a test that must rule out extras checks the exact size as
    // well.
    bool reported(std::size_t count = 1) { return runUntil([&] { return delegate->reports.size() >= count; }); }
    bool isFriend(const std::string& id) { return helper->isFriend(id); }
    std::uint32_t storedFriendFlag() { return static_cast<std::uint32_t>(helper->getLatestSyncFriendsFlag()); }
    // Replaces the sandbox's own answer to friend-list calls until another handler is set. The
    // lambda copies its arguments because it runs later, when the server gets the call.
    void answerFriendListWith(std::uint32_t code, std::uint32_t flag, std::vector<SContactInfo> contacts) {
        server().setAnswerHandler(kCmdGetContact, [=](const sandbox::ReceivedMessage&) -> std::optional<std::string> {
            CImRspGetcontact answer;
            answer.retcode = code;
            answer.syncFlag = flag;
            answer.contacts.mutate() = contacts;
            std::string body;
            answer.PackData(body);
            return body;
        });
    }
    // Runs one sync and waits for the report it adds. It suits syncs the server answers, with any
    // code; a sync that times out reports nothing, and this wait would then fail.
    void syncFriends() {
        const std::size_t before = delegate->reports.size();
        logic->asyncSyncBuddyListWithServer(delegate);
        ASSERT_TRUE(reported(before + 1));
    }

    std::unique_ptr<Client> m_client;
    std::unique_ptr<BuddyBizLogic> logic;
    std::unique_ptr<BuddyBizHelper> helper;
    std::shared_ptr<RecordingBuddyDelegate> delegate;
    // Profile requests in the order they were made, each with its comma-joined ids. Tests that
    // look at index 0 after earlier syncs must clear it first.
    std::vector<std::pair<ProfileRequestKind, std::string>> profileRequests;
};

TEST_F(BuddyBizLogicTest, FriendListSyncReplacesTheFriendsButNeverMakesTheUserAFriend) {
    // Two friends the server's list lacks, one with its profile already marked as arrived. They
    // show what a sync does to dropped friends and which of them it still asks profiles for.
    helper->addFriend("cnzumaroold_friend", "Old", "");
    helper->addFriend("cnzumaroknown_one", "Known", "");
    helper->getPersonById("cnzumaroknown_one")->setValue("profileHasUpdated", true);
    (void)environment->saveCoreData();

    syncFriends();
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0].operation, kBuddyOpSyncFriends);
    EXPECT_FALSE(delegate->reports[0].error);
    const auto sent = unpacked<CImReqGetcontact>(receivedOf(kCmdGetContact).at(0).body);
    // The request describes the local state: the two friends added above, and flag 0 because no
    // sync has stored one yet.
    EXPECT_EQ(sent.friendCount, 2u);
    EXPECT_EQ(sent.syncFlag, 0u);

    EXPECT_TRUE(isFriend("cnzumarosandbox_seller"));
    EXPECT_TRUE(isFriend("cnzumarotea_house"));
    EXPECT_TRUE(isFriend("cnzumaro"));
    EXPECT_FALSE(isFriend(testing::kBuyer)) << "the own id never becomes a friend";
    // Friends missing from the list keep their rows, unmarked.
    ASSERT_TRUE(helper->getPersonById("cnzumaroold_friend"));
    EXPECT_FALSE(isFriend("cnzumaroold_friend"));
    EXPECT_FALSE(isFriend("cnzumaroknown_one"));
    EXPECT_EQ(helper->getPersonById("cnzumarosandbox_seller")->value("name").stringValue(), "Seller");
    // The server's hash of the friend's phone is the one address-book matching computes.
    EXPECT_EQ(helper->getPersonById("cnzumarosandbox_seller")->value("md5_phone").stringValue(),
              AddressBookUtils::getPhoneNumMD5("13800138000"));
    EXPECT_EQ(storedFriendFlag(), 7u);
    // Only ids over 8 characters, each with a comma; the friend whose profile arrived is not asked again.
    ASSERT_EQ(profileRequests.size(), 1u);
    EXPECT_EQ(profileRequests[0].first, ProfileRequestKind::Users);
    // `old_friend` is asked for although it has just lost its mark, while `known_one` is left out
    // because its profile has arrived. The listed friend `cnzumaro` is exactly 8 characters long,
    // so it misses the limit by one.
    EXPECT_EQ(profileRequests[0].second,
              "cnzumarosandbox_seller,cnzumarosandbox_buyer,cnzumarotea_house,cnzumaroold_friend,");
}

TEST_F(BuddyBizLogicTest, SameFlagAndCountChangeNothingAndOtherCodesChangeNothing) {
    syncFriends();
    const std::uint32_t friends = helper->getFriendCount();
    SContactInfo renamed;
    renamed.cntid = "cnzumarosandbox_seller";
    renamed.nickname = "Renamed";
    // The flag 7 and the number of contacts both equal what is stored, so the answer counts as
    // unchanged. The list is one renamed contact repeated; had it been applied, the name would
    // read "Renamed" and the friend count would have dropped.
    answerFriendListWith(0, 7, std::vector<SContactInfo>(friends, renamed));
    syncFriends();
    EXPECT_FALSE(delegate->reports.back().error);
    EXPECT_EQ(helper->getPersonById("cnzumarosandbox_seller")->value("name").stringValue(), "Seller");
    EXPECT_EQ(helper->getFriendCount(), friends);

    // Flag 9 and a single contact would both leave traces if the list were applied, so the
    // unchanged flag and count show that code 6 stops it. The code itself reaches the delegate as
    // the error code.
    answerFriendListWith(6, 9, {renamed});
    syncFriends();
    ASSERT_TRUE(delegate->reports.back().error);
    EXPECT_EQ(delegate->reports.back().error->domain, kBuddyErrorDomain);
    EXPECT_EQ(delegate->reports.back().error->code, 6);
    EXPECT_EQ(storedFriendFlag(), 7u);
    EXPECT_EQ(helper->getFriendCount(), friends);

    // Short ids only: the profile request still goes out, with nothing in it.
    for (const auto& person : helper->getAllFriends())
        person->setValue("profileHasUpdated", true);
    (void)environment->saveCoreData();
    // Marking the profiles as arrived keeps the friends about to be dropped out of the next
    // request. Clearing the record makes index 0 the request of the sync below.
    profileRequests.clear();
    SContactInfo shortId;
    shortId.cntid = "cnzu";
    // Flag 12 differs from the stored 7, so this list is applied. Its one id has 4 characters, too
    // few for a profile request.
    answerFriendListWith(0, 12, {shortId});
    syncFriends();
    EXPECT_EQ(storedFriendFlag(), 12u);
    ASSERT_FALSE(profileRequests.empty());
    EXPECT_EQ(profileRequests[0].second, "");
}

TEST_F(BuddyBizLogicTest, AFailedFriendSyncIsRepeatedOncePerRunOfFailures) {
    // Each held call is let fail only once the server has it, so a slow machine cannot time a call out
    // before it was written.
    const auto syncCallsReach = [&](std::size_t count) {
        // Compares for equality with the total since the test began, so the second run of failures
        // waits for 3 and 4. One call too many would make the wait fail.
        return runUntil([&] { return receivedOf(kCmdGetContact).size() == count; });
    };
    // Moves the clock just past the call timeout, so a held call expires without real waiting.
    const auto expireHeldCalls = [&] { m_time->advance(kBuddyCallTimeout + 1); };
    // Holds back answers to this command alone; other commands are still answered.
    server().setHoldingAnswers(true, kCmdGetContact);

    // The first failure sends once more; the second does not.
    logic->asyncSyncBuddyListWithServer(delegate);
    ASSERT_TRUE(syncCallsReach(1));
    expireHeldCalls();
    // The failure count drives the repeat: it goes from 0 to 1 on the first failure, which sends
    // again, and back to 0 on the second, which ends the run.
    ASSERT_TRUE(runUntil([&] { return logic->friendSyncFailureCount() == 1; }));
    ASSERT_TRUE(syncCallsReach(2));
    expireHeldCalls();
    ASSERT_TRUE(runUntil([&] { return logic->friendSyncFailureCount() == 0; }));
    m_time->advance(12);
    // The condition is never true, so the loop runs for the whole time limit. This gives an
    // unwanted third call the chance to show up before the count is checked.
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(receivedOf(kCmdGetContact).size(), 2u);
    EXPECT_TRUE(delegate->reports.empty()) << "a failed friend sync reports nothing";

    // A new run of failures repeats again.
    logic->asyncSyncBuddyListWithServer(nullptr);
    // The call passes no delegate, which does not stop the sync or its repeat. Call 3 is this
    // run's first attempt and call 4 its repeat.
    ASSERT_TRUE(syncCallsReach(3));
    expireHeldCalls();
    ASSERT_TRUE(runUntil([&] { return logic->friendSyncFailureCount() == 1; }));
    ASSERT_TRUE(syncCallsReach(4));
    expireHeldCalls();
    ASSERT_TRUE(runUntil([&] { return logic->friendSyncFailureCount() == 0; }));

    // With friends and a flag stored, a failure is not repeated.
    helper->addFriendLatestSyncFriendsFlag("cnzumarosandbox_seller", "", "", 3);
    // The line above stores a friend together with flag 3, so the client already has a list to
    // fall back on.
    logic->asyncSyncBuddyListWithServer(nullptr);
    ASSERT_TRUE(syncCallsReach(5));
    expireHeldCalls();
    // The failure count reads 0 both before and after this failure, so there is no change to wait
    // for. The loop is run for fixed spells instead, around a clock step, to let a repeat appear
    // if one were sent.
    runUntil([] { return false; }, 0.3);
    m_time->advance(12);
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(receivedOf(kCmdGetContact).size(), 5u);
    EXPECT_EQ(logic->friendSyncFailureCount(), 0);
}

TEST_F(BuddyBizLogicTest, AddingReportsTheServersReasonAndStoresOnlyRealFriends) {
    // The server turns this add down with 5. The code reaches the delegate unchanged, is
    // translated to text separately, and leaves no row behind.
    logic->asyncAddBuddy("cnzumaroguarded_shop", "Guarded", delegate);
    ASSERT_TRUE(reported(1));
    ASSERT_TRUE(delegate->reports[0].error);
    EXPECT_EQ(delegate->reports[0].operation, kBuddyOpAdd);
    EXPECT_EQ(delegate->reports[0].error->code, 5);
    EXPECT_EQ(BuddyBizLogic::getBuddyBizLogicErrorInfoString(delegate->reports[0].error->code), "对方需要验证");
    EXPECT_FALSE(helper->getPersonById("cnzumaroguarded_shop"));

    // A success alone does not make a friend: callers have to look for `friendId` in the info to
    // know that the person was stored.
    logic->asyncAddBuddyWithMsg("cnzumarofollower", "Follower", "hi there", delegate);
    ASSERT_TRUE(reported(2));
    EXPECT_FALSE(delegate->reports[1].error) << "status 1 is a success that stores nothing";
    EXPECT_FALSE(delegate->reports[1].info.contains("friendId"));
    EXPECT_FALSE(helper->getPersonById("cnzumarofollower"));

    logic->asyncAddBuddyWithChat("cnzumaronew_pal", "Pal", delegate);
    ASSERT_TRUE(reported(3));
    EXPECT_FALSE(delegate->reports[2].error);
    EXPECT_EQ(delegate->reports[2].info["friendId"].stringValue(), "cnzumaronew_pal");
    EXPECT_TRUE(isFriend("cnzumaronew_pal"));
    EXPECT_EQ(helper->getPersonById("cnzumaronew_pal")->value("name").stringValue(), "Pal");
    // No list sync runs in this test, so the flag 8 was stored by the add itself.
    EXPECT_EQ(storedFriendFlag(), 8u);
    // One request after three adds: the refused one and the one with status 1 ask for no profile.
    // A single add uses the kind `User` and a bare id, without the trailing comma of a list sync.
    ASSERT_EQ(profileRequests.size(), 1u);
    EXPECT_EQ(profileRequests[0], std::make_pair(ProfileRequestKind::User, std::string("cnzumaronew_pal")));

    // Without a delegate the friend is stored all the same.
    logic->asyncAddBuddy("cnzumaroquiet_pal", "Quiet", nullptr);
    // With no delegate there is no report to wait for, so the stored friend is the sign that the
    // answer was handled.
    ASSERT_TRUE(runUntil([&] { return isFriend("cnzumaroquiet_pal"); }));

    const auto adds = receivedOf(kCmdAddContactNew);
    ASSERT_EQ(adds.size(), 4u);
    // Expected `withMsg` values in sending order: plain add, add with a message, add from a chat,
    // plain add. The size check above keeps the loop within these four entries.
    const std::uint8_t kinds[] = {0, 1, 2, 0};
    for (std::size_t i = 0; i < adds.size(); ++i) {
        const auto request = unpacked<CImReqAddcontactNew>(adds[i].body);
        EXPECT_EQ(request.withMsg, kinds[i]) << i;
        EXPECT_EQ(request.msg, i == 1 ? "hi there" : "") << i;
        EXPECT_EQ(request.contact.md5phone, "");
        EXPECT_EQ(request.reserved, 0u);
    }
}

TEST_F(BuddyBizLogicTest, AnswersToRequestsDeletesAndRemarksNeedTheServersYes) {
    // Type 0 accepts the request, and the requester becomes a friend once the server agrees. The
    // fourth argument goes to the other side, so it must not end up as the stored friend's name.
    logic->asyncAddBuddyAck("cnzumarorequester", 0, std::nullopt, std::string("Me"), delegate);
    ASSERT_TRUE(reported(1));
    EXPECT_EQ(delegate->reports[0].operation, kBuddyOpAnswerRequest);
    EXPECT_FALSE(delegate->reports[0].error);
    EXPECT_TRUE(isFriend("cnzumarorequester"));
    EXPECT_EQ(helper->getPersonById("cnzumarorequester")->value("name").stringValue(), "")
        << "the own name is not the friend's";

    // 8 + 60 makes 68 characters, over the limit of 64. The call is still sent, with an empty id,
    // and comes back refused; the last check guards against a row being stored under that empty
    // id.
    const std::string longId = "cnzumaro" + std::string(60, 'x');
    logic->asyncAddBuddyAck(longId, 0, std::string("ok"), std::nullopt, delegate);
    ASSERT_TRUE(reported(2));
    const auto ack = unpacked<CImReqAddcntackNew>(receivedOf(kCmdAddCntackNew).at(1).body);
    EXPECT_EQ(ack.contactId, "") << "an id over 64 bytes is sent empty";
    EXPECT_EQ(ack.msg, "ok");
    EXPECT_EQ(delegate->reports[1].error->code, kBuddyResultRefused);
    EXPECT_FALSE(helper->getPersonById(""));

    // The 3 passed in goes out as ack type 1, and the request leaves no row even though it reports
    // back like the others.
    logic->asyncAddBuddyAck("cnzumarodeclined", 3, std::nullopt, std::nullopt, delegate);
    ASSERT_TRUE(reported(3));
    EXPECT_EQ(unpacked<CImReqAddcntackNew>(receivedOf(kCmdAddCntackNew).at(2).body).ackType, 1);
    EXPECT_FALSE(helper->getPersonById("cnzumarodeclined"));

    // Added to the local store only. The sandbox refuses to change this friend, which gives the
    // remark and delete steps below a refused case.
    helper->addFriend("cnzumarolocked_friend", "Locked", "");
    logic->asyncModifyContactNickname("cnzumarorequester", "Boss", delegate);
    ASSERT_TRUE(reported(4));
    EXPECT_EQ(delegate->reports[3].operation, kBuddyOpRemark);
    EXPECT_EQ(helper->getPersonById("cnzumarorequester")->value("comments").stringValue(), "Boss");
    // The remark is written after the server agrees, so a refusal leaves `comments` empty instead
    // of showing a text the server does not have.
    logic->asyncModifyContactNickname("cnzumarolocked_friend", "Nope", delegate);
    ASSERT_TRUE(reported(5));
    EXPECT_EQ(delegate->reports[4].error->code, kBuddyResultRefused);
    EXPECT_EQ(helper->getPersonById("cnzumarolocked_friend")->value("comments").stringValue(), "");

    // A list is deleted as a whole: the refusal caused by the locked friend also keeps
    // `cnzumarorequester`, which can be deleted on its own, as the next call shows.
    logic->asyncDelBuddys({"cnzumarolocked_friend", "cnzumarorequester"}, delegate);
    ASSERT_TRUE(reported(6));
    EXPECT_EQ(delegate->reports[5].operation, kBuddyOpDelete);
    EXPECT_EQ(delegate->reports[5].error->code, kBuddyResultRefused);
    EXPECT_TRUE(isFriend("cnzumarolocked_friend")) << "a refused delete changes nothing";
    EXPECT_TRUE(isFriend("cnzumarorequester"));
    logic->asyncDelBuddys({"cnzumarorequester"}, delegate);
    ASSERT_TRUE(reported(7));
    EXPECT_FALSE(delegate->reports[6].error);
    EXPECT_FALSE(isFriend("cnzumarorequester"));
    // Deleting takes away the friend mark but keeps the row, so a person who is found by id is not
    // necessarily a friend.
    EXPECT_TRUE(helper->getPersonById("cnzumarorequester"));
}

TEST_F(BuddyBizLogicTest, SearchesListThePeopleAndACancelledSearchReportsNothing) {
    // The returned number identifies the request for `cancelAsyncRequest`; a search that was
    // started has a nonzero one.
    const std::uint32_t nearby = logic->asyncGetNearbyPersons(120.15, 30.28, delegate);
    EXPECT_NE(nearby, 0u);
    ASSERT_TRUE(reported(1));
    const BuddyReport& report = delegate->reports[0];
    EXPECT_EQ(report.operation, kBuddyOpSearch);
    EXPECT_EQ(report.info["actionType"].intValue(), 1);
    ASSERT_EQ(report.info["friends"].count(), 2u);
    const auto second = SearchFriendInfo::fromValue(report.info["friends"].at(1));
    EXPECT_EQ(second.userId, "cnzumaronear_two");
    EXPECT_EQ(second.distance, 900);
    EXPECT_EQ(second.signature, "附近");
    const auto sent = unpacked<CImReqSearchLatentContact>(receivedOf(kCmdSearchLatentContact).at(0).body);
    EXPECT_DOUBLE_EQ(sent.longitude, 120.15);
    EXPECT_DOUBLE_EQ(sent.latitude, 30.28);

    // Cancelled right after it was started, before the loop has run, so its answer cannot have
    // been reported yet. The next call is the one expected to produce report 2.
    const std::uint32_t cancelled = logic->asyncGetPotentialFriends(delegate);
    logic->cancelAsyncRequest(cancelled);
    logic->clearLocationInfoWithDelegate(delegate);
    ASSERT_TRUE(reported(2));
    // All three operations use the same command, so the server must see 3 messages: nearby,
    // cancelled and clearing. This shows that cancelling does not withhold the message; it
    // suppresses the report.
    ASSERT_TRUE(server().waitForReceived([](const auto& all) {
        return std::count_if(all.begin(), all.end(),
                             [](const auto& m) { return m.cmdid == kCmdSearchLatentContact; }) == 3;
    }));
    // Lets a late answer to the cancelled search come through before the reports are counted.
    // Action type 3 below then confirms that the second report belongs to the clearing call.
    runUntilIdle();
    ASSERT_EQ(delegate->reports.size(), 2u) << "the cancelled search reports nothing";
    EXPECT_EQ(delegate->reports[1].info["actionType"].intValue(), 3);
    EXPECT_EQ(delegate->reports[1].info["friends"].count(), 0u);
}

TEST_F(BuddyBizLogicTest, QuilloListAsksForGroupsFirstAndAppliesTheList) {
    std::vector<int> stamps;
    BuddyBizLogic::setQuilloGroupInfoRequester([&](int stamp) { stamps.push_back(stamp); });
    helper->setQXGroupStamp(4);
    EXPECT_TRUE(logic->asyncUpdateQuilloContactListFromServer(delegate));
    // Checked before the loop is turned, so the group request is made inside the call itself,
    // carrying the stored stamp 4, ahead of any handling of the list.
    EXPECT_EQ(stamps, std::vector<int>{4});
    ASSERT_TRUE(reported(1));
    EXPECT_EQ(delegate->reports[0].operation, kBuddyOpSyncQuillo);
    EXPECT_FALSE(delegate->reports[0].error);
    EXPECT_EQ(helper->getLatestSyncQuilloFriendsFlag(), 11u);
    EXPECT_EQ(helper->getAllQuilloFriendIds().size(), 2u);
    EXPECT_FALSE(helper->getQuilloPersonById("cnzu")) << "short ids are skipped";
    EXPECT_EQ(helper->getQuilloPersonById("cnzumarostore_two")->value("zm_nick").stringValue(), "store_two");
    EXPECT_TRUE(helper->getQXGroup(2));

    // The same flag again changes nothing; another code reports it and changes nothing.
    helper->getQuilloPersonById("cnzumarostore_one")->setValue("isFriend", false);
    (void)environment->saveCoreData();
    // The mark of one friend was taken off above. The server answers with flag 11 again, so the
    // list is not applied and 1 of the 2 friends stays unmarked; applying it would have brought
    // the count back to 2.
    logic->asyncUpdateQuilloContactListFromServer(delegate);
    ASSERT_TRUE(reported(2));
    EXPECT_EQ(helper->getAllQuilloFriendIds().size(), 1u);
    // Flag 40 would replace the stored 11 if an answer with a failing code were applied.
    server().setAnswerHandler(kCmdGetZmqxContact, [](const sandbox::ReceivedMessage&) -> std::optional<std::string> {
        CImRspGetZmqxContact answer;
        answer.retcode = 9;
        answer.syncFlag = 40;
        std::string body;
        answer.PackData(body);
        return body;
    });
    logic->asyncUpdateQuilloContactListFromServer(delegate);
    ASSERT_TRUE(reported(3));
    EXPECT_EQ(delegate->reports[2].error->code, 9);
    EXPECT_EQ(helper->getLatestSyncQuilloFriendsFlag(), 11u);
}

TEST_F(BuddyBizLogicTest, ALongQuilloListIsAppliedInChunksBetweenOtherTasks) {
    // Builds 450 distinct contacts, enough for several chunks. `i % 3` spreads them over groups 0,
    // 1 and 2, which gives the 3 groups expected below.
    server().setAnswerHandler(kCmdGetZmqxContact, [](const sandbox::ReceivedMessage&) -> std::optional<std::string> {
        CImRspGetZmqxContact answer;
        answer.syncFlag = 21;
        for (int i = 0; i < 450; ++i) {
            SContactInfo contact;
            contact.cntid = "cnzumarocontact_" + std::to_string(i);
            contact.groupId = i % 3;
            answer.contacts.mutate().push_back(contact);
        }
        std::string body;
        answer.PackData(body);
        return body;
    });
    logic->asyncUpdateQuilloContactListFromServer(delegate);
    ASSERT_TRUE(reported(1));
    EXPECT_EQ(helper->getAllQuilloFriendIds().size(), 450u);
    EXPECT_EQ(helper->getLatestSyncQuilloFriendsFlag(), 21u);
    EXPECT_EQ(helper->getAllQuilloGroups().size(), 3u);

    // Each chunk is one task: a task queued behind a chunk sees the list applied up to it.
    fnd::Array list;
    for (int i = 0; i < 450; ++i)
        list.push_back(fnd::Value::dictionary({{"cntid", "cnzumaroother_" + std::to_string(i)}, {"groupid", 7}}));
    std::optional<std::size_t> applied;
    // Called directly on the database layer, so no network task mixes with the chunks. A missing
    // id list would be recorded as 0, which keeps it apart from "not finished yet", an empty
    // `applied`.
    logic->db().resetQuilloContactList(30, list, [&](auto ids) { applied = ids ? ids->size() : 0; });
    std::vector<std::size_t> seen;
    // Takes one sample per turn and queues itself again until the result is in. It refers to
    // itself and to locals by reference, so the loop has to be drained before the test returns.
    std::function<void()> probe = [&] {
        seen.push_back(helper->getAllQuilloFriendIds().size());
        if (!applied)
            loop().post(probe);
    };
    loop().post(probe);
    runUntilIdle();
    EXPECT_EQ(applied, 450u);
    // 450 entries go in as 200, 200 and 50, with one sample after each. The first sample is 200
    // and not 650, so the 450 friends of the earlier list have lost their marks by then.
    EXPECT_EQ(seen, (std::vector<std::size_t>{200, 400, 450}));
}

TEST_F(BuddyBizLogicTest, UndecodableBodiesChangeNothing) {
    // Calls the result handlers directly, as no server answer is needed. Junk and empty bodies
    // must give the unpack error before anything is written: `info` stays empty and no friend is
    // stored.
    BuddyAsyncCallback callback(*logic, delegate);
    EXPECT_EQ(callback.processGetContactResult("junk", "junk"), kBuddyResultUnpackFailed);
    EXPECT_EQ(callback.processDelContactResult("", ""), kBuddyResultUnpackFailed);
    fnd::Value info = fnd::Value::dictionary();
    EXPECT_EQ(callback.processAddContactResult("x", "y", info), kBuddyResultUnpackFailed);
    EXPECT_TRUE(info.empty());
    EXPECT_EQ(helper->getFriendCount(), 0u);
}

// Codes with a text of their own map to it; others, such as -3, -254 and 77, fall back to a
// general text that includes the number.
TEST_F(BuddyBizLogicTest, ResultTextsAndTheAlertTitle) {
    const std::pair<int, const char*> texts[] = {
        {1, "不能重复发送验证消息"},
        {3, "添加好友人数已达上限！"},
        {4, "今日添加好友人数已达上限，请明天再试。"},
        {5, "对方需要验证"},
        {9, "对方拒绝任何人加为好友"},
        {-1, "无网络连接，请联网后重试"},
        {-2, "操作超时"},
        {-3, "发生未知错误(-3)"},
        {-254, "发生未知错误(-254)"},
        {77, "发生未知错误(77)"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(BuddyBizLogic::getBuddyBizLogicErrorInfoString(code), text) << code;

    BuddyBizLogic::showBuddyBizLogicErrorInfoByAlert(1);
    BuddyBizLogic::showBuddyBizLogicErrorInfoByAlert(4);
    const auto alerts = ui::AlertView::visibleAlertViews();
    // Other alerts may be showing already, so at least two are required and the newest two are
    // examined.
    ASSERT_GE(alerts.size(), 2u);
    const auto& first = alerts[alerts.size() - 2];
    const auto& second = alerts.back();
    // The title depends on the code: 1 shows its message with no title, while 4 gets the failure
    // title.
    EXPECT_EQ(first->title(), "");
    EXPECT_EQ(first->message(), "不能重复发送验证消息");
    EXPECT_EQ(second->title(), "操作失败");
    EXPECT_EQ(second->message(), "今日添加好友人数已达上限，请明天再试。");
    // Visible alerts are shared by the whole process, so they are dismissed here to keep them out
    // of later tests.
    for (const auto& alert : alerts)
        alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(BuddyBizLogicTest, AddressBookSnapshot) {
    // With nothing saved and nothing given, the two count as the same.
    EXPECT_TRUE(logic->isSameWithSavedAddressbook(std::nullopt));
    const fnd::Array entries = {
        fnd::Value::dictionary({{"phone", "13800138000"}, {"mail", "a@b.cn"}, {"name", "王小明"}}),
        fnd::Value::dictionary({{"mail", "nophone@b.cn"}, {"name", "No Phone"}}),
        fnd::Value::dictionary({{"phone", "15012345678"}, {"name", "Li"}}),
        fnd::Value::dictionary({{"phone", "13800138000"}, {"name", "Later"}}),
    };
    EXPECT_FALSE(logic->isSameWithSavedAddressbook(entries)) << "nothing saved yet";
    // Saving without a list writes nothing, so there is still no snapshot afterwards.
    logic->saveLocalAddressbook(std::nullopt);
    EXPECT_FALSE(environment->getSavedAddressbooks());
    logic->saveLocalAddressbook(entries);
    EXPECT_TRUE(logic->isSameWithSavedAddressbook(entries));
    // The later entry of a phone counts; entries without a phone do not.
    const fnd::Array same = {
        fnd::Value::dictionary({{"phone", "15012345678"}, {"name", "Li"}}),
        fnd::Value::dictionary({{"phone", "13800138000"}, {"name", "Later"}}),
    };
    // The four entries come down to two phones: 13800138000 with the name "Later" and no mail, and
    // 15012345678 with "Li". The later entry replaces the earlier one whole, mail included, and
    // the order of entries does not matter.
    EXPECT_TRUE(logic->isSameWithSavedAddressbook(same));
    fnd::Array changed = same;
    // Changes just the mail of the 13800138000 entry, so the comparison has to look beyond phone
    // and name.
    changed[1].set("mail", "x@y.cn");
    EXPECT_FALSE(logic->isSameWithSavedAddressbook(changed));

    fnd::Array many;
    // Gives 300 distinct phones, 13900000000 to 13900000299. The `LL` makes the sum 64 bits wide,
    // since these numbers do not fit in 32.
    for (int i = 0; i < 300; ++i)
        many.push_back(fnd::Value::dictionary({{"phone", std::to_string(13900000000LL + i)}, {"name", "P"}}));
    logic->saveLocalAddressbook(many);
    EXPECT_TRUE(logic->isSameWithSavedAddressbook(many));
    // The remaining 299 entries all match saved ones, so the comparison must also notice a saved
    // phone that is no longer in the list.
    many.pop_back();
    EXPECT_FALSE(logic->isSameWithSavedAddressbook(many));
}

}  // namespace
}  // namespace zm::msg
