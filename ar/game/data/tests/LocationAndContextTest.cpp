/*
 * Checks how the data helper finds the player's position and what the game's shared context holds.
 * The location tests drive a scripted provider by hand: they deliver a position, a failure or a
 * change of permission, then look at the helper's manager, its last position and the notifications
 * it posted. The provider answers within the call, so nothing here has to wait. The context tests
 * set the device version and the network state and read them back through the context.
 */
#include "ar/game/data/tests/GameDataTestSupport.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVRequestHelper.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "platform/foundation/Device.h"
#include "platform/geo/LocationProvider.h"

namespace {

using namespace zm::ar;
using gametest::GameDataTest;
using gametest::NotificationLog;

class LocationTest : public GameDataTest {
protected:
    // The provider is installed before the helper is created, so the helper cannot pick up another
    // one.
    void SetUp() override {
        GameDataTest::SetUp();
        installMuseumTemplate();
        provider = std::make_shared<geo::ScriptedLocationProvider>();
        geo::setProvider(provider);
        helper = FVDALHelper::create();
    }
    // The helper is released while its provider is still installed. The device is reset because
    // one test changes the system version, which would otherwise reach later tests.
    void TearDown() override {
        helper.reset();
        geo::resetProvider();
        fnd::Device::current().reset();
        GameDataTest::TearDown();
    }
    geo::Location fixAt(double latitude, double longitude) const {
        return {{latitude, longitude}, 10.0, fnd::Date::now()};
    }

    std::shared_ptr<geo::ScriptedLocationProvider> provider;
    std::shared_ptr<FVDALHelper> helper;
    // Built with the fixture object, before SetUp runs, so it hears everything the helper posts.
    // Each test has its own fixture object and so starts with an empty log.
    NotificationLog log{{kFVLocationReadyNotification, kFVLocationDisableNotification}};
};

TEST_F(LocationTest, OnePositionPerUpdate) {
    EXPECT_TRUE(helper->isLocationAccessible());
    EXPECT_EQ(helper->getCurretLocation(), std::nullopt) << "no manager yet";
    ASSERT_TRUE(helper->updateLocation());
    ASSERT_TRUE(helper->locationManager());
    EXPECT_EQ(helper->locationManager()->distanceFilter(), FVDALHelper::kDistanceFilter);
    EXPECT_TRUE(provider->isRunning());
    provider->deliver(fixAt(30.27, 120.15));
    EXPECT_EQ(log.count(kFVLocationReadyNotification), 1u);
    EXPECT_FALSE(provider->isRunning()) << "the first position stops the updates";
    ASSERT_TRUE(helper->getCurretLocation());
    EXPECT_EQ(helper->getCurretLocation()->coordinate, (geo::Coordinate{30.27, 120.15}));

    // Again: the same manager restarts.
    const auto manager = helper->locationManager();
    ASSERT_TRUE(helper->updateLocation());
    EXPECT_EQ(helper->locationManager(), manager);
    provider->deliver(fixAt(30.30, 120.20));
    EXPECT_EQ(log.count(kFVLocationReadyNotification), 2u);
    EXPECT_EQ(helper->getCurretLocation()->coordinate, (geo::Coordinate{30.30, 120.20}));

    // A search from where the last one ended still reports its position.
    ASSERT_TRUE(helper->updateLocation());
    // The distance moved is zero, less than the filter would let through, yet the new search must
    // still answer or its caller would wait forever. The filter is checked afterwards to show that
    // it is back at its usual value.
    provider->deliver(fixAt(30.30, 120.20));
    EXPECT_EQ(log.count(kFVLocationReadyNotification), 3u);
    EXPECT_EQ(helper->locationManager()->distanceFilter(), FVDALHelper::kDistanceFilter);
}

TEST_F(LocationTest, ServicesOffAnswerNoAndDropTheManager) {
    ASSERT_TRUE(helper->updateLocation());
    // A position is delivered first, so the empty answer below shows that it was dropped along
    // with the manager and not that there never was one.
    provider->deliver(fixAt(30.27, 120.15));
    provider->setServicesEnabled(false);
    EXPECT_FALSE(helper->isLocationAccessible());
    EXPECT_FALSE(helper->updateLocation());
    EXPECT_EQ(helper->getCurretLocation(), std::nullopt);
    EXPECT_FALSE(helper->locationManager());
    // The caller learns of it from the false that updateLocation() returns; the disable
    // notification is for failures and refusals that come after a search has started.
    EXPECT_EQ(log.count(kFVLocationDisableNotification), 0u) << "no notification for services off";
}

TEST_F(LocationTest, AFailureStopsButKeepsTheLastPosition) {
    ASSERT_TRUE(helper->updateLocation());
    provider->fail(geo::makeGeoError(geo::GeoErrorCode::LocationUnknown, "unknown"));
    EXPECT_EQ(log.count(kFVLocationDisableNotification), 1u);
    EXPECT_FALSE(provider->isRunning());
    EXPECT_TRUE(helper->locationManager()) << "the manager is kept";
    // No position had arrived before this failure, so there is none to keep. The second half
    // repeats the failure after a delivery, and there the old position stays.
    EXPECT_EQ(helper->getCurretLocation(), std::nullopt);

    ASSERT_TRUE(helper->updateLocation());
    provider->deliver(fixAt(30.27, 120.15));
    ASSERT_TRUE(helper->updateLocation());
    provider->fail(geo::makeGeoError(geo::GeoErrorCode::LocationUnknown, "unknown"));
    ASSERT_TRUE(helper->getCurretLocation());
    EXPECT_EQ(helper->getCurretLocation()->coordinate, (geo::Coordinate{30.27, 120.15}));
}

TEST_F(LocationTest, RefusedAccessDropsTheManagerFromSystemFive) {
    struct Case {
        const char* version;
        geo::AuthorizationStatus status;
        bool disable;
        bool kept;
    };
    // Each row gives the version, the new status, whether the disable notification is due and
    // whether the manager stays. Under 4.3 a denial is announced but the manager is kept, while
    // under 6.1 a restriction is announced and the manager goes.
    const Case cases[] = {
        {"5.0", geo::AuthorizationStatus::Denied, true, false},
        {"6.1", geo::AuthorizationStatus::Restricted, true, false},
        {"4.3", geo::AuthorizationStatus::Denied, true, true},
        {"6.1", geo::AuthorizationStatus::Authorized, false, true},
    };
    for (const Case& c : cases) {
        fnd::Device::current().setSystemVersion(c.version);
        // Undoes the status left by the row before, so that each new helper starts its search with
        // access granted.
        provider->setAuthorizationStatus(geo::AuthorizationStatus::Authorized);
        auto located = FVDALHelper::create();
        ASSERT_TRUE(located->updateLocation());
        // A log for each row, made after the search has started. The fixture's own log would add
        // up the notifications of all the rows.
        NotificationLog heard({kFVLocationDisableNotification});
        provider->setAuthorizationStatus(c.status);
        EXPECT_EQ(heard.count(kFVLocationDisableNotification), c.disable ? 1u : 0u) << c.version;
        EXPECT_EQ(located->locationManager() != nullptr, c.kept) << c.version;
    }
}

TEST_F(LocationTest, ReleasingTheHelperStopsLocating) {
    ASSERT_TRUE(helper->updateLocation());
    EXPECT_TRUE(provider->isRunning());
    // Drops the only reference, so the helper is destroyed here and has to stop the provider on
    // its way out. The reset in TearDown then finds nothing to do.
    helper.reset();
    EXPECT_FALSE(provider->isRunning());
}

class FluvaneContextTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        installMuseumTemplate();
    }
    void TearDown() override {
        // The switch outlives any one context, so it is put back to off here; otherwise the test
        // that expects it to start off would depend on the order of the tests.
        ZMFluvaneHelper::setLocalARStatus(false);
        fnd::Device::current().reset();
        GameDataTest::TearDown();
    }
};

TEST_F(FluvaneContextTest, HoldsItsHelpersVersionAndNetworkState) {
    // Set before the context is created. Only the first two parts of the version count: "5.1.1" is
    // read as 5.1.
    fnd::Device::current().setSystemVersion("5.1.1");
    const auto context = ZMFluvaneHelper::create();
    ASSERT_TRUE(context->dalHelper());
    ASSERT_TRUE(context->requestHelper());
    EXPECT_FLOAT_EQ(context->iOSVersionFloat(), 5.1f);
    context->setIOSVersionFloat(6.0f);
    EXPECT_FLOAT_EQ(context->iOSVersionFloat(), 6.0f);
    const auto other = FVDALHelper::create();
    context->setDalHelper(other);
    EXPECT_EQ(context->dalHelper(), other);

    // Asked at each call, without waiting for a notification.
    EXPECT_EQ(context->networkStatus(), 2);
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(context->networkStatus(), 1);
    net::Reachability::setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_EQ(context->networkStatus(), 0);
}

TEST_F(FluvaneContextTest, RecognitionSwitchIsProcessWideAndStartsOff) {
    EXPECT_FALSE(ZMFluvaneHelper::getLocalARStatus());
    ZMFluvaneHelper::setLocalARStatus(true);
    EXPECT_TRUE(ZMFluvaneHelper::getLocalARStatus());
    // Read through a newly created context to show that the value belongs to the process and that
    // creating a context does not reset it.
    EXPECT_TRUE(ZMFluvaneHelper::create()->getLocalARStatus());
}

}  // namespace
