/*
 * Checks how ZMLocationManager turns fixes into a stored coordinate, a geocoded place and calls to
 * its notifiers. A scripted provider supplies fixes, failures and the authorisation. The
 * coordinate is reported as soon as a fix is delivered, while the place follows only once
 * runUntilIdle() has let the geocoding finish. The manager is shared and works with the user
 * defaults, so the fixture discards it around each test, and a discard within a test stands for a
 * new launch.
 */
#include "TripTestSupport.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "trip/service/ZMLocationManager.h"

namespace {

using namespace zm;

class RecordingNotifier : public LocationManagerNotifier {
  public:
    std::vector<std::string> events;
    rt::Ref<LocationGPS> place;
    void notifyUpdateCoordinate(geo::Coordinate) override { events.push_back("coordinate"); }
    void notifyFetchLocation(const rt::Ref<LocationGPS>& gps) override {
        place = gps;
        events.push_back("place");
    }
    void notifyLocationWithError(const fnd::Error&) override { events.push_back("placeError"); }
    // A refused authorisation arrives here without an error value, and a failed fix arrives with
    // one. The two get different names so that tests can tell them apart.
    void notifyCoordinateWithError(const std::optional<fnd::Error>& error) override {
        events.push_back(error ? "coordinateError" : "refused");
    }
};

class LocationTest : public triptest::TripTest {
  protected:
    void SetUp() override {
        TripTest::SetUp();
        useRepositoryBundle();  // the geocoder's city centres
        m_provider = std::make_shared<geo::ScriptedLocationProvider>();
        geo::setProvider(m_provider);
        // The scripted provider is installed before the old manager goes, so the manager made on
        // the next request finds it in place.
        ZMLocationManager::discardSharedForTesting();
    }
    void TearDown() override {
        // Alerts belong to the whole application, so one left open here would be counted by the
        // next test that looks at the visible alerts.
        for (auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex(0, false);
        ZMLocationManager::discardSharedForTesting();
        geo::resetProvider();
        TripTest::TearDown();
    }

    static fnd::UserDefaults& defaults() { return fnd::UserDefaults::standardUserDefaults(); }
    rt::Ref<ZMLocationManager> locator() { return ZMLocationManager::sharedLocationManager(); }
    // The age is in seconds before now, so a negative one gives a fix from the future. The
    // accuracy is in metres, and a negative value marks the position as invalid.
    void fix(geo::Coordinate at, double age = 0, double accuracy = 65) {
        m_provider->deliver({at, accuracy, fnd::Date::dateWithTimeIntervalSinceNow(-age)});
    }

    std::shared_ptr<geo::ScriptedLocationProvider> m_provider;
    static constexpr geo::Coordinate kHangzhou{30.25, 120.13};
};

TEST_F(LocationTest, AFixIsStoredGeocodedAndReported) {
    auto notifier = std::make_shared<RecordingNotifier>();
    locator()->updateLocationWithNotifier(notifier);
    EXPECT_TRUE(locator()->isLocating());
    EXPECT_TRUE(defaults().boolForKey("locatingSetup"));
    fix(kHangzhou);
    // One good fix is enough: the manager stops locating by itself.
    EXPECT_FALSE(locator()->isLocating());
    EXPECT_TRUE(locator()->isLocated());
    // The coordinate is stored as text with twelve decimals, so 30.25 becomes "30.250000000000".
    EXPECT_EQ(defaults().stringForKey("userLatitude"), "30.250000000000");
    EXPECT_EQ(defaults().dateForKey("userLastestLocatingTime"), zmtest::kTestEpoch);
    EXPECT_EQ(notifier->events, std::vector<std::string>{"coordinate"});
    runUntilIdle();
    EXPECT_EQ(notifier->events, (std::vector<std::string>{"coordinate", "place"}));
    ASSERT_TRUE(notifier->place);
    EXPECT_EQ(notifier->place->city, "杭州");
    EXPECT_EQ(notifier->place->district, "西湖区");
    EXPECT_EQ(notifier->place->province, "");
    EXPECT_TRUE(notifier->place->getLocation);
    EXPECT_EQ(defaults().stringForKey("userCity"), "杭州");
    EXPECT_EQ(locator()->gpsString(), std::nullopt) << "a geocoded place has an empty province";
    EXPECT_EQ(ZMLocationManager::storedCoordinate(), kHangzhou);
}

TEST_F(LocationTest, StaleAndImpreciseFixesAreDropped) {
    locator()->checkinUpdateLocation();
    // A fix 121 s old, one 121 s ahead of the clock and one with negative accuracy are each
    // dropped, and locating goes on. The fix of exactly 120 s further down is accepted, so the
    // limit itself still counts as fresh.
    fix(kHangzhou, 121);
    fix(kHangzhou, -121);
    fix(kHangzhou, 0, -1);
    EXPECT_TRUE(locator()->isLocating());
    EXPECT_FALSE(locator()->isLocated());
    fix({30.26, 120.14}, 120);  // beyond the 400 m distance filter of the platform's last (dropped) fix
    EXPECT_TRUE(locator()->isLocated());
}

TEST_F(LocationTest, RelocatingFollowsTheThirtyMinuteRule) {
    locator()->checkinUpdateLocation();
    EXPECT_EQ(m_provider->startCount(), 1) << "nothing stored: locate";
    fix(kHangzhou);
    runUntilIdle();
    // Thirty minutes are 1800 s. At 1700 s the check-in leaves the provider alone, and 200 s
    // later, at 1900 s, it starts it again.
    advance(1700);
    locator()->checkinUpdateLocation();
    EXPECT_EQ(m_provider->startCount(), 1) << "1700 s old with a place in memory";
    advance(200);
    locator()->checkinUpdateLocation();
    EXPECT_EQ(m_provider->startCount(), 2) << "1900 s old";
    // Stopping without a new fix leaves the stored time as it was, which the next check relies on.
    locator()->stopUpdatingCurrentLocation();

    EXPECT_FALSE(locator()->checkUpdateInterval()) << "the stored fix is 1900 s old";

    ZMLocationManager::discardSharedForTesting();  // a new launch: the store is recent, no place in memory
    defaults().setObjectForKey(fnd::Date::now(), "userLastestLocatingTime");
    EXPECT_TRUE(locator()->checkUpdateInterval());
    // The stored time is fresh, but the new manager has no place in memory and so locates anyway.
    // A check-in is skipped only when both are there.
    locator()->checkinUpdateLocation();
    EXPECT_EQ(m_provider->startCount(), 3);
}

TEST_F(LocationTest, AddressLinesGiveTheCity) {
    struct Case {
        const char* locality;
        std::vector<std::string> lines;
        const char* version;
        const char* city;
    };
    // The city is the locality without its 市, so 杭州市 gives 杭州. In 市中市 both go and 中 remains, so it
    // is not just the last character that is cut. A placemark without address lines still gives
    // its city, and the same address gives the same city on system versions 5.1 and 6.1.
    const Case cases[] = {
        {"杭州市", {"中国浙江省杭州市西湖区"}, "6.1", "杭州"},
        {"北京市", {"中国北京市东城区"}, "6.1", "北京"},
        {"市中市", {"中国某地某路"}, "6.1", "中"},
        {"杭州市", {"中国浙江省杭州市西湖区"}, "5.1", "杭州"},
        {"上海市", {}, "6.1", "上海"},
    };
    for (const auto& c : cases) {
        fnd::Device::current().setSystemVersion(c.version);
        geo::Placemark place;
        place.locality = c.locality;
        place.subLocality = "某区";
        place.formattedAddressLines = c.lines;
        locator()->reversePlacemark(place);
        auto gps = locator()->currentLocationGPS();
        EXPECT_EQ(gps->city, c.city) << c.locality;
        EXPECT_EQ(gps->district, "某区");
    }
}

TEST_F(LocationTest, RefusedLocationShowsTheAlertOnceAndTellsTheNotifiers) {
    m_provider->setAuthorizationStatus(geo::AuthorizationStatus::Denied);
    locator()->startUpdatingCurrentLocation();
    EXPECT_TRUE(locator()->isLocating()) << "the first request asks the platform anyway";
    // Only the first request goes to the platform despite the refusal. Stopping here makes the
    // next call a later request, which is turned down at once.
    locator()->stopUpdatingCurrentLocation();

    auto notifier = std::make_shared<RecordingNotifier>();
    locator()->updateLocationWithNotifier(notifier);
    EXPECT_EQ(notifier->events, std::vector<std::string>{"refused"});
    auto second = std::make_shared<RecordingNotifier>();
    locator()->updateLocationWithNotifier(second);
    // The second notifier is told as well, although no second alert appears.
    EXPECT_EQ(second->events, std::vector<std::string>{"refused"});
    auto alerts = ui::AlertView::visibleAlertViews();
    ASSERT_EQ(alerts.size(), 1u) << "the alert shows once";
    EXPECT_EQ(alerts[0]->title(), "定位失败");
    EXPECT_EQ(alerts[0]->message(), "亲！定位服务未开启，无法定位您当前的位置，您需要到“设置—隐私—位置”中开启定位");
    // Answering the alert clears noServiceAlert(), after which a new one can be shown.
    alerts[0]->tapButtonAtIndex(0);
    EXPECT_FALSE(locator()->noServiceAlert());

    // On this version, with the prefs scheme available, the alert has another text and an extra
    // button that opens the location settings.
    fnd::Device::current().setSystemVersion("6.0.1");
    ui::Application::sharedApplication().setCanOpenScheme("prefs", true);
    locator()->startUpdatingCurrentLocation();
    alerts = ui::AlertView::visibleAlertViews();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "请开启定位，来使用“祖玛罗旅行”的更多功能");
    alerts[0]->tapButtonAtIndex(alerts[0]->firstOtherButtonIndex());
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), "prefs:root=LOCATION_SERVICES");
    // The application object is shared, so the scheme is switched off again for the tests that
    // follow.
    ui::Application::sharedApplication().setCanOpenScheme("prefs", false);
}

TEST_F(LocationTest, AuthorisationStartsUpdatesAndFailuresForgetTheCoordinate) {
    m_provider->setAuthorizationStatus(geo::AuthorizationStatus::NotDetermined);
    locator()->startUpdatingCurrentLocation();
    // Updates are stopped first, so that locating after the change of status can only come from
    // the authorisation itself.
    locator()->stopUpdatingCurrentLocation();
    m_provider->setAuthorizationStatus(geo::AuthorizationStatus::Authorized);
    EXPECT_TRUE(locator()->isLocating());
    fix(kHangzhou);
    EXPECT_EQ(locator()->locatedGPS(), kHangzhou);

    auto notifier = std::make_shared<RecordingNotifier>();
    locator()->updateLocationWithNotifier(notifier);
    // The failure comes after a good fix. The earlier coordinate is dropped and not kept as a last
    // known position, and locating ends.
    m_provider->fail(geo::makeGeoError(geo::GeoErrorCode::LocationUnknown, "lost"));
    EXPECT_EQ(notifier->events, std::vector<std::string>{"coordinateError"});
    EXPECT_FALSE(locator()->currentUserCoordinate().isValid());
    EXPECT_FALSE(locator()->isLocating());
}

TEST_F(LocationTest, PlacesAndTextsFromTheStore) {
    EXPECT_FALSE(locator()->currentLocationGPS());
    EXPECT_FALSE(locator()->locatedLocation());
    EXPECT_EQ(locator()->gpsString(), std::nullopt);
    auto notifier = std::make_shared<RecordingNotifier>();
    locator()->updateLocationWithNotifier(notifier);
    fix({0.5, 0.5});  // nowhere the geocoder knows
    runUntilIdle();
    EXPECT_EQ(notifier->events, (std::vector<std::string>{"coordinate", "placeError"}));
    // A failed geocoding still leaves a place object, only without a city, so a non-null place
    // does not mean that the city is known.
    auto place = locator()->currentLocationGPS();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->city, std::nullopt);
    // The text is built from the stored values and not from the place in memory, which has no city
    // at this point. The area is optional and is appended when present.
    defaults().setObjectForKey("浙江", "userProvince");
    defaults().setObjectForKey("杭州", "userCity");
    EXPECT_EQ(locator()->gpsString(), "浙江 杭州");
    defaults().setObjectForKey("西湖区", "userArea");
    EXPECT_EQ(locator()->gpsString(), "浙江 杭州 西湖区");
}

}  // namespace
