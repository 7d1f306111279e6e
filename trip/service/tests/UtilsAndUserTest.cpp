/*
 * Checks the flight helpers for phone numbers, order pictures and the sale page address, the
 * passenger cache on disk, and the shared trip user with its stored login data. The helper and
 * cache tests need only TripTest, whose database turns city names into codes. The user tests add a
 * keychain in the temporary folder. They call update() to reread stored values, which separates
 * what lives in memory from what was saved.
 */
#include "TripTestSupport.h"

#include "core/IdentityChecks.h"
#include "core/ZMSession.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "trip/service/ZMFlightUtils.h"
#include "trip/service/ZMTripUser.h"
#include "trip/service/ZMUtility.h"

#include <sys/stat.h>

namespace {

using namespace zm;

class TripUtilsTest : public triptest::TripTest {};

TEST_F(TripUtilsTest, PhoneChecksAndStatusPictures) {
    // 0 means accepted, 1 is returned for a number that is one digit short, and 2 for one of the
    // right length with a wrong first digit.
    EXPECT_EQ(ZMFlightUtils::isPhoneNumberValid("13800000000"), 0);
    EXPECT_EQ(ZMFlightUtils::isPhoneNumberValid("23800000000"), 2);
    EXPECT_EQ(ZMFlightUtils::isPhoneNumberValid("1380000000"), 1);
    // Statuses are matched by value rather than by one range: 28 and 999 share the payment
    // picture, yet 31 between them has none. A status without a picture gives an empty name.
    const std::pair<int, const char*> pictures[] = {
        {1, "order_unpay.png"},      {2, "order_hasfailed.png"}, {22, "order_hasfailed.png"},
        {23, "order_alreadybuy.png"}, {28, "order_payment.png"},  {999, "order_payment.png"},
        {0, ""},                      {6, ""},                    {7, ""},
        {31, ""},                     {-1, ""}};
    for (const auto& [status, picture] : pictures)
        EXPECT_EQ(ZMFlightUtils::orderStatusDescription(status), picture) << status;

    ZMFlightOrder order;
    // 9 and 11 count as special while 10 between them does not, so the check cannot be shortened
    // to a range.
    for (const auto& [payStatus, special] : {std::pair{13, true}, std::pair{-1, true}, std::pair{9, true},
                                             std::pair{11, true}, std::pair{10, false}, std::pair{0, false}}) {
        order.payStatus = payStatus;
        EXPECT_EQ(ZMFlightUtils::specialOrderProcessed(order), special) << payStatus;
    }
    // Status 1 alone maps to the unpaid picture. With cabin type 3 and pay status 0 the payment
    // picture replaces it; pay status 9, one of the special values above, brings the unpaid
    // picture back.
    order.status = 1;
    order.cabinType = 3;
    order.payStatus = 0;
    EXPECT_EQ(ZMFlightUtils::getFlightOrderStatusImageName(order), "order_payment.png");
    order.payStatus = 9;
    EXPECT_EQ(ZMFlightUtils::getFlightOrderStatusImageName(order), "order_unpay.png");
}

// The passenger form's checks are the shared identity checks, which this module reaches without the lottery.
TEST_F(TripUtilsTest, PassengerIdentityChecksComeFromTheCore) {
    EXPECT_TRUE(ZMIDCardUtils::verify("11010519491231002X"));
    CheckFailure failure;
    // Only the last character differs from the number accepted above. The weighted sum of the
    // first 17 digits is 167, which leaves 2 modulo 11 and calls for X, so a final 1 is refused.
    // The failure object receives the domain and code checked below.
    EXPECT_FALSE(ZMIDCardUtils::verify("110105194912310021", &failure));
    EXPECT_EQ(failure.domain, kIdCardErrorDomain);
    EXPECT_EQ(failure.code, 104);
    EXPECT_TRUE(ZMPhoneUtils::isMobileNumber("13800000000"));
}

TEST_F(TripUtilsTest, SpecialPricePageAddressTakesItsParametersAfterQuestionMarkOrAmpersand) {
    // The expected addresses are built from the bundle's own version, so a new version number does
    // not break this test.
    const std::string version = ZMUtility::getversionFromBuddle();
    // 杭州 is looked up in the test database and sent as HGH. The page has no query yet, so the
    // parameters begin with a question mark.
    auto plain = ZMFlightUtils::getDiscountFlightTicketURLRequest(std::string("http://127.0.0.1/sale"), std::string("杭州"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->absoluteString(), "http://127.0.0.1/sale?client_type=ios&client_version=" +
                                           ZMUtility::encodeString(version) + "&departCityCode=HGH&from_main_client=1");
    // The address already has a query, so the parameters continue with an ampersand. 火星 is not in
    // the city table, and departCityCode is then left out rather than sent empty.
    auto withQuery = ZMFlightUtils::getDiscountFlightTicketURLRequest(std::string("http://127.0.0.1/sale?x=1"),
                                                                      std::string("火星"));
    ASSERT_TRUE(withQuery);
    EXPECT_EQ(withQuery->absoluteString(), "http://127.0.0.1/sale?x=1&client_type=ios&client_version=" +
                                               ZMUtility::encodeString(version) + "&from_main_client=1");
    // No request is made without a page, nor for a text with a space that cannot be an address.
    // The caller must be ready for an empty result.
    EXPECT_FALSE(ZMFlightUtils::getDiscountFlightTicketURLRequest(std::nullopt, std::nullopt));
    EXPECT_FALSE(ZMFlightUtils::getDiscountFlightTicketURLRequest(std::string("no page"), std::nullopt));
}

TEST_F(TripUtilsTest, PassengersAreSavedOwnerOnlyLoadedAndRemovedAtLogout) {
    // Before anything is saved, loading gives an empty result, not an empty list.
    EXPECT_FALSE(ZMCacheEngine::loadPasseners());
    auto first = std::make_shared<ZMPassenger>();
    first->passengerId = 11;
    first->passengerName = "李四";
    first->certificateType = 1;
    first->certificateId = "E123";
    first->birthday = "1980-01-02";
    first->passengerType = 0;
    // Only the name is set, so the round trip also shows that an unset id comes back as null
    // instead of turning into 0.
    auto second = std::make_shared<ZMPassenger>();
    second->passengerName = "李小四";
    ASSERT_TRUE(ZMCacheEngine::savePasseners({first, second}));

    auto loaded = ZMCacheEngine::loadPasseners();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 2u);
    EXPECT_EQ(loaded->at(0)->description(), first->description());
    EXPECT_EQ(loaded->at(1)->passengerName, "李小四");
    EXPECT_TRUE(loaded->at(1)->passengerId.isNull());

    const std::string path = fnd::Paths::documentsFolder() + "/archiver_cache/passengers.plist";
    // The folder exists by now, so calling this again must simply return its path, with the
    // trailing slash.
    EXPECT_EQ(ZMCacheEngine::createArchiverCacheDirectory(), fnd::Paths::documentsFolder() + "/archiver_cache/");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask strips the file type bits that stat also stores in st_mode. 0600 lets only the
    // owner read and write, which matters because the file holds names and document numbers.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Posting the notification is all that removes the file here. The load follows without running
    // the loop, so the removal has to be complete when the post returns.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kUserLoggedOutNotification);
    EXPECT_FALSE(ZMCacheEngine::loadPasseners());
    ZMCacheEngine::removePasseners();  // a missing file is no error

    // Content that cannot be decoded must load as no passengers, the same result as a missing
    // file.
    ASSERT_TRUE(fnd::writeFileAtomically(path, "damaged").ok());
    EXPECT_FALSE(ZMCacheEngine::loadPasseners());
}

class TripUserTest : public triptest::TripTest {
  protected:
    // The order matters: the base SetUp provides the temporary folder, the keychain is then
    // pointed into it, and only after that does update() reread the shared user, so it reads from
    // this test's own store.
    void SetUp() override {
        TripTest::SetUp();
        sec::Keychain::configureDefault(temporaryFolder() + "/keychain", temporaryFolder() + "/keychain.key");
        ZMTripUser::sharedInstance()->update();
    }
};

TEST_F(TripUserTest, AFreshRecordHoldsNothing) {
    // The instance is shared by the whole process, so this checks the state left by SetUp rather
    // than a newly built object. A user id of 0 stands for none.
    auto user = ZMTripUser::sharedInstance();
    EXPECT_EQ(user->userName(), std::nullopt);
    EXPECT_EQ(user->token(), std::nullopt);
    EXPECT_EQ(user->userId(), 0);
    EXPECT_FALSE(user->valid());
    user->setUserName(std::string("buyer"));
    // An empty password counts as missing, so a user name alone does not make the record valid.
    user->setPassword(std::string(""));
    EXPECT_FALSE(user->valid());
    user->setPassword(std::string("secret"));
    EXPECT_TRUE(user->valid());
}

TEST_F(TripUserTest, ClearingTheUserKeepsTheAutomaticLoginAndTheId) {
    auto user = ZMTripUser::sharedInstance();
    user->setUserName(std::string("buyer"));
    user->setPassword(std::string("secret"));
    user->setUserId(42);
    user->setToken(std::string("token-1"));
    user->setAutoToken(std::string("auto-1"));
    user->setRyxSession(std::string("ryx-1"));
    user->setECode(std::string("ecode-1"));
    // Written straight to the user defaults because clearCheckCode is expected to remove this key
    // there.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey("1234", "checkCode");

    user->update();  // what a new launch reads
    EXPECT_EQ(user->token(), "token-1");
    EXPECT_EQ(user->eCode(), "ecode-1");
    // update() leaves the password in memory, while the keychain lookup below finds no entry for
    // it. After a real restart it would have to be entered again.
    EXPECT_EQ(user->password(), "secret") << "kept in memory";
    EXPECT_EQ(sec::Keychain::defaultKeychain()->password(ZMTripUser::kKeychainService, "userPassword"), std::nullopt)
        << "the password is never stored";

    user->clearUserInfo();
    user->clearCheckCode();
    // Rereading after the clear shows that the stored copies are gone too; otherwise the old token
    // would come back here.
    user->update();
    EXPECT_EQ(user->userName(), std::nullopt);
    EXPECT_EQ(user->password(), std::nullopt);
    EXPECT_EQ(user->token(), std::nullopt);
    EXPECT_EQ(user->ryxSession(), std::nullopt);
    EXPECT_EQ(user->eCode(), std::nullopt);
    EXPECT_EQ(user->autoToken(), "auto-1");
    EXPECT_EQ(user->userId(), 42);
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().objectForKey("checkCode").isNull());
    // The automatic login token has its own clearing call, so code that must forget the user
    // completely needs this one as well as clearUserInfo.
    user->clearAutoLoginInfo();
    EXPECT_EQ(user->autoToken(), std::nullopt);
}

}  // namespace
