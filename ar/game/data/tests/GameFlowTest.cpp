// The game's calls and downloads against the in-process sandbox, end to end.

#include "ar/game/data/tests/GameDataTestSupport.h"

#include "ar/engine/QVARZipHelper.h"
#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVReplyRecords.h"
#include "ar/game/data/FVRequestHelper.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "core/RYX.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/geo/LocationProvider.h"
#include "sandbox/SandboxServer.h"

namespace {

using namespace zm::ar;
using gametest::GameDataTest;
using gametest::NotificationLog;

// Starts a sandbox server for each test and points the game's gateway setting at it, so the calls
// travel over real HTTP inside the test process. The tests send requests through call(), which
// waits for the matching notification, and hand its payload to the reply readers. A new server and
// context for every test keep one test's draws and logins out of the next.
class GameFlowTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        installMuseumTemplate();
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        // Port 0 asks the system for a free port, so the address is known only once the server has
        // started; the endpoint is therefore built from baseUrl() afterwards.
        config->port = 0;
        auto started = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        sandbox = std::move(*started);
        fnd::Value settings = fnd::Settings::shared().all();
        // Only the endpoint is replaced. The other gateway settings and the rest of the file go
        // back as they were read.
        fnd::Value gateway = settings["gateway"];
        gateway.set("endpoint", sandbox->baseUrl() + "/rest/api3.do");
        settings.set("gateway", gateway);
        // The changed settings must be in the bundle before the setup call below, or the sandbox's
        // endpoint would come too late for it.
        writeBundleFile("settings.json", fnd::Json::write(settings));
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
        geo::setProvider(std::make_shared<geo::TrackLocationProvider>(std::vector<geo::Coordinate>{{30.2592, 120.1303}}));
        context = ZMFluvaneHelper::create();
    }
    // The context goes first, while the server and the location provider its helpers may still use
    // are alive. The base class comes last because it takes down the application that all of these
    // run in.
    void TearDown() override {
        context.reset();
        sandbox.reset();
        geo::resetProvider();
        GameDataTest::TearDown();
    }

    // Fills all four session values of the sandbox's buyer. The base fixture clears the session
    // before and after each test, so a login lasts no longer than the test that made it.
    static void logIn() {
        zm::RYX::setSession("sandbox-session-1");
        zm::RYX::setWapSID("sandbox-sid-1");
        zm::RYX::setWapECode("sandbox-ecode-1");
        zm::RYX::setUserNick("sandbox_buyer");
    }

    // Calls through the builder and answers the notification of its method.
    fnd::Notification call(const std::string& api, const std::function<void(FVDALHelper&)>& builder) {
        // The log must be listening before the builder runs, or a reply posted at once would be
        // missed. It is local to the call, so a second call of the same method starts counting
        // from zero again.
        NotificationLog log({api});
        builder(*context->dalHelper());
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. On a timeout
        // the caller gets an empty notification and fails at its own checks.
        EXPECT_TRUE(runUntil([&] { return log.count(api) == 1; })) << api;
        return log.heard().empty() ? fnd::Notification{} : log.heard().front();
    }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
    std::shared_ptr<ZMFluvaneHelper> context;
};

// Follows one player through the game, each step feeding the next: the handshake gives the
// butterfly id and the pack's URL, the catch list gives the draw id, the draw gives the token, and
// the token pays for the claim. The steps cannot be reordered.
TEST_F(GameFlowTest, AHuntFromHandshakeToMuseum) {
    FVDALHelper& dal = *context->dalHelper();
    NotificationLog located({kFVLocationReadyNotification});
    ASSERT_TRUE(dal.updateLocation());
    ASSERT_TRUE(runUntil([&] { return located.count(kFVLocationReadyNotification) == 1; }));

    // Handshake: recognition on, with its special butterfly.
    const fnd::Notification handshake = call(kFVApiImageScanInfo, [](FVDALHelper& d) { d.requestARHandshake(); });
    const FVScanInfo scan = scanInfoFromReply(handshake.payload);
    ASSERT_TRUE(scan.pack);
    EXPECT_EQ(scan.butterflyId, 1005u);
    const fnd::Notification special =
        call(kFVApiButterflyInfo, [&](FVDALHelper& d) { d.requestARButterflyWithButterflyId(scan.butterflyId); });
    // The handshake gives the special butterfly's id, and a second call fetches its details.
    // Joining the two is left to the caller, so the pack gets its butterfly here.
    scan.pack->setArButterfly(arButterflyFromReply(special.payload));
    EXPECT_EQ(scan.pack->arButterfly()->name(), "光明女神蝶");
    EXPECT_FALSE(scan.pack->arButterfly()->bannerWebUrl().empty());

    // The media pack: downloaded through the queue, unpacked beside its body, read.
    FVRequestHelper& downloads = *context->requestHelper();
    // Two names are heard: the file's own URL, whose payload is the path of the downloaded body,
    // and the flag that ends the whole queue. The test waits for the flag and then reads the path
    // from the URL's notification.
    NotificationLog packLog({scan.pack->mediaUrl(), kFVRequestQueueCompletionFlag});
    downloads.batchRequestFromUrlArrayWithProgressDelegate({scan.pack->mediaUrl()}, {});
    downloads.launchCurrentRequestQueue();
    ASSERT_TRUE(runUntil([&] { return packLog.count(kFVRequestQueueCompletionFlag) == 1; }));
    const std::string packPath = packLog.last(scan.pack->mediaUrl())->payload.stringValue();
    ASSERT_FALSE(packPath.empty());
    ASSERT_TRUE(QVARZipHelper::unpackZipFromSrcPath(packPath, true));
    // Keeps the trailing slash so that file names can simply be appended: "/a/b/pack.zip" gives
    // "/a/b/".
    const std::string folder = packPath.substr(0, packPath.rfind('/') + 1);
    const auto plist = fnd::readFile(folder + "mediaProperty.plist");
    ASSERT_TRUE(plist.ok());
    const auto media = mediaFromProperties(fnd::PropertyList::read(*plist), folder);
    EXPECT_EQ(media->frameCount(), 3u);
    // Frames are numbered from 0, so three frames mean the prefix followed by 0.png, 1.png and
    // 2.png.
    for (std::uint32_t k = 0; k < media->frameCount(); ++k)
        EXPECT_TRUE(fnd::fileExists(folder + media->framePrefix() + std::to_string(k) + ".png")) << k;
    EXPECT_EQ(dal.persistentARMediaMD5ByString(scan.pack->md5()), kFVStored);
    EXPECT_EQ(dal.getARMediaMD5Text(), "20120611");

    // The 3D butterflies and their pictures.
    const auto butterflies =
        butterfliesFromCatchReply(call(kFVApiCatchInfo, [](FVDALHelper& d) { d.request3DButterflies(); }).payload);
    // An ASSERT, because entries 0 and 1 are used below without another check.
    ASSERT_EQ(butterflies.size(), 5u);
    NotificationLog pictures({butterflies[0]->mediumUrl()});
    downloads.requestImgViaQueueByUrl(butterflies[0]->mediumUrl());
    downloads.launchCurrentRequestQueue();
    ASSERT_TRUE(runUntil([&] { return pictures.count(butterflies[0]->mediumUrl()) == 1; }));
    EXPECT_FALSE(pictures.heard().front().payload.isNull());

    // Catching the gift butterfly: the draw wants a login.
    const std::shared_ptr<FVButterflyEntity> caught = butterflies[1];
    ASSERT_EQ(caught->fvLotteryType(), kFVLotteryGift);
    // The same draw is sent twice, before and after the login. The refusal still arrives under the
    // method's name, with a null payload and the error code in userInfo, so call() returns instead
    // of timing out.
    const fnd::Notification refused =
        call(kFVApiLuckDraw, [&](FVDALHelper& d) { d.requestLuckyDrawByPromotionId(caught->luckyDrawId()); });
    EXPECT_TRUE(refused.payload.isNull());
    EXPECT_TRUE(refused.userInfo.contains("ERRCODE_AUTH_REJECT"));
    logIn();
    const fnd::Notification draw =
        call(kFVApiLuckDraw, [&](FVDALHelper& d) { d.requestLuckyDrawByPromotionId(caught->luckyDrawId()); });
    // The reply is written into the caught butterfly itself, which now holds the token that the
    // claim needs.
    EXPECT_EQ(applyLuckyDrawReply(*caught, draw.payload), kFVLotteryGift);
    EXPECT_FALSE(caught->encryptoToken().empty());
    // The answer is not examined; the check is that one notification arrives in time.
    call(kFVApiReduceQuantity, [&](FVDALHelper& d) { d.reduceQuotaWithButterflyId(caught->butterflyId()); });

    const fnd::Notification activityReply = call(
        kFVApiActivityInfoById, [&](FVDALHelper& d) { d.requestActivityInfoByActivityId(caught->butterflyActivityId()); });
    // Passing the butterfly lets the reader fill in its pool offset as well as build the preview,
    // which is why both objects are checked next.
    const auto preview = activityPreviewFromReply(activityReply.payload, caught.get());
    EXPECT_EQ(caught->poolOffset(), 2u);
    EXPECT_EQ(preview->butterflyCount(), 4u);
    caught->setCatchedDate(fnd::Date::now());
    // Saved only after the draw, the activity reply and the catch date have filled the butterfly.
    // An earlier save would store it without the token that is read back below.
    ASSERT_EQ(dal.persistentButterflyByButterflyEntity(caught.get()), kFVStored);
    ASSERT_EQ(dal.persistentActivityByActivityPreview(preview.get()), kFVStored);

    // The gift form: the default address, then the claim with the stored token.
    const auto address = deliverAddressFromReply(call(kFVApiAddressList, [](FVDALHelper& d) { d.requestAddressList(); }).payload);
    EXPECT_EQ(address->address(), "浙江省杭州市西湖区文二路2号");
    const auto stored = dal.getAllPersistenceButterfliesByActivityId(caught->butterflyActivityId());
    ASSERT_TRUE(stored);
    // The token is taken from the stored record and not from the butterfly in memory, so an
    // accepted claim also proves that it survived the save.
    const fnd::Value claim = fnd::Value::dictionary({{"promotionId", caught->luckyDrawId()},
                                                     {"encryptToken", stored->at(0)->encryptoToken()},
                                                     {"fullName", address->fullName()},
                                                     {"mobile", address->mobile()},
                                                     {"postCode", address->postCode()},
                                                     {"address", address->address()}});
    const fnd::Notification committed = call(kFVApiCommitContact, [&](FVDALHelper& d) { d.commitContactInfoByDictionary(claim); });
    EXPECT_EQ(committed.payload, fnd::Value(true));
    EXPECT_TRUE(dal.updateOfflineState(caught->butterflyId()));

    // The same claim with only the token changed. Its refusal leaves userInfo null, unlike the
    // draw without a login, and that difference is how a caller knows whether to ask for a login.
    fnd::Value forged = claim;
    forged.set("encryptToken", "forged");
    const fnd::Notification rejected = call(kFVApiCommitContact, [&](FVDALHelper& d) { d.commitContactInfoByDictionary(forged); });
    EXPECT_TRUE(rejected.payload.isNull());
    EXPECT_TRUE(rejected.userInfo.isNull());
}

TEST_F(GameFlowTest, ActivitiesCouponsAndAddresses) {
    const auto page = activitiesFromReply(call(kFVApiActivityInfo, [](FVDALHelper& d) {
        d.requestActivityListWithStartIdxCount(1, 3);
    }).payload);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[0]->activityId(), 102u);
    EXPECT_EQ(page[1]->locations()->size(), 2u);
    // Three are asked for from index 6 and one comes back: a page that runs past the end of the
    // list is cut short and is not an error.
    const auto last = activitiesFromReply(call(kFVApiActivityInfo, [](FVDALHelper& d) {
        d.requestActivityListWithStartIdxCount(6, 3);
    }).payload);
    EXPECT_EQ(last.size(), 1u);

    NotificationLog icons({page[0]->iconUrl()});
    // This request needs no launchCurrentRequestQueue(), unlike the queued downloads. The picture
    // still arrives under its URL as the notification's name.
    context->requestHelper()->requestImgByUrlCacheEnableAndAsyncEnable(page[0]->iconUrl(), true, true);
    ASSERT_TRUE(runUntil([&] { return icons.count(page[0]->iconUrl()) == 1; }));
    EXPECT_FALSE(icons.heard().front().payload.isNull());

    logIn();
    auto butterfly = FVButterflyEntity::create();
    butterfly->setExpiredDate(fnd::Date(1341071999.0));  // 2012-06-30 23:59:59 in China
    applyCouponReply(*butterfly, call(kFVApiApplyShopBonus, [](FVDALHelper& d) {
        d.requestCouponByCouponIdAndSellerId("coupon-301", "2001");
    }).payload);
    EXPECT_EQ(butterfly->couponName(), "满100减10元店铺券");
    // 864000 seconds, or ten days, before the date set above: 2012-06-20 23:59:59 in China. The
    // reply has therefore moved the expiry date the butterfly already had.
    EXPECT_EQ(butterfly->expiredDate(), fnd::Date(1340207999.0));

    // Switches to a second user, who has no addresses, by replacing the sid, the ecode and the
    // nick; the session set by logIn() stays.
    zm::RYX::setWapSID("sandbox-sid-2");
    zm::RYX::setWapECode("sandbox-ecode-2");
    zm::RYX::setUserNick("sandbox_newcomer");
    const fnd::Notification empty = call(kFVApiAddressList, [](FVDALHelper& d) { d.requestAddressList(); });
    EXPECT_TRUE(empty.payload.isNull());
    EXPECT_TRUE(empty.userInfo.isNull()) << "ADDRESS_EMPTY is no login problem";
}

}  // namespace
