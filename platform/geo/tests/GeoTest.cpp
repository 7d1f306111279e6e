/*
 * Exercises distances, providers, the manager and the geocoder together, with a recording delegate
 * at the receiving end. Tests choose a provider either by writing settings into the bundle or by
 * installing one directly, then start a manager. Posted answers arrive only when a test runs the
 * loop, and timed ones when it advances the clock, so the tests decide exactly when each fix is
 * due. The current provider is shared by the whole process and is therefore reset after each test.
 */
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/geo/Geocoder.h"
#include "platform/geo/LocationManager.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

using namespace geo;

// Keeps what the manager reports, in order. The manager holds its delegate weakly, so each test
// must keep its own shared pointer to the recorder.
class Recorder : public LocationManagerDelegate {
  public:
    std::vector<Location> fixes;
    std::vector<fnd::Error> errors;
    std::vector<AuthorizationStatus> statuses;
    std::function<void(LocationManager&)> onFix;
    void locationManagerDidUpdateToLocation(LocationManager& manager, const Location& fix,
                                            const std::optional<Location>&) override {
        fixes.push_back(fix);
        // Run after the fix is stored, so a hook that stops the manager still leaves that fix
        // counted.
        if (onFix)
            onFix(manager);
    }
    void locationManagerDidFailWithError(LocationManager&, const fnd::Error& error) override { errors.push_back(error); }
    void locationManagerDidChangeAuthorizationStatus(LocationManager&, AuthorizationStatus status) override {
        statuses.push_back(status);
    }
};

class GeoTest : public zmtest::AppTest {
  protected:
    // Without the reset the next test would find this one's provider in the process-wide slot.
    void TearDown() override {
        resetProvider();
        AppTest::TearDown();
    }
    // Keeps the other settings and replaces the whole "geo" entry with the given provider
    // description.
    void useProviderSettings(const std::string& json) {
        fnd::Value settings = fnd::Settings::shared().all();
        settings.set("geo", fnd::Value(fnd::Dictionary{{"provider", fnd::Json::read(json)}}));
        writeBundleFile("settings.json", fnd::Json::write(settings));
        // The slot keeps a provider once made, so it is emptied after the file is written and the
        // next query builds from the new settings.
        resetProvider();
    }
};

TEST_F(GeoTest, DistancesAndValidity) {
    EXPECT_FALSE(Coordinate::invalid().isValid());
    EXPECT_TRUE((Coordinate{30.27, 120.15}).isValid());
    EXPECT_FALSE((Coordinate{91, 0}).isValid());
    const double hangzhouToShanghai = distanceBetween({30.2741, 120.1551}, {31.2304, 121.4737});
    // The 0.956 degrees of latitude are about 106 km and the 1.319 degrees of longitude here about
    // 126 km, which combine to roughly 165 km.
    EXPECT_NEAR(hangzhouToShanghai, 165000, 5000);
    EXPECT_DOUBLE_EQ(distanceBetween({30, 120}, {30, 120}), 0.0);
}

TEST_F(GeoTest, WithoutAProviderSettingThereIsNoLocationService) {
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
    auto manager = LocationManager::create();
    auto recorder = std::make_shared<Recorder>();
    manager->setDelegate(recorder);
    manager->startUpdatingLocation();
    // The failure is posted by start(), so the recorder is still empty until the loop runs.
    runUntilIdle();
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(recorder->errors[0].domain, kGeoErrorDomain);
}

TEST_F(GeoTest, AFixedProviderGivesOneFixNow) {
    useProviderSettings(R"({"kind":"fixed","latitude":30.2741,"longitude":120.1551,"accuracy":65})");
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Authorized);
    auto manager = LocationManager::create();
    auto recorder = std::make_shared<Recorder>();
    manager->setDelegate(recorder);
    manager->startUpdatingLocation();
    runUntilIdle();
    // A fixed position is a track of one point: after index 0 no further step is scheduled.
    ASSERT_EQ(recorder->fixes.size(), 1u);
    EXPECT_EQ(recorder->fixes[0].coordinate, (Coordinate{30.2741, 120.1551}));
    EXPECT_DOUBLE_EQ(recorder->fixes[0].horizontalAccuracy, 65);
    // The clock has not been advanced, so the fix carries the test's starting time.
    EXPECT_DOUBLE_EQ(recorder->fixes[0].timestamp.timeIntervalSince1970(), zmtest::kTestEpoch);
}

TEST_F(GeoTest, ATrackIsWalkedOnTheLoopsClockThroughTheDistanceFilter) {
    writeBundleFile("walk.gpx", R"(<gpx><trk><trkseg>
        <trkpt lat="30.2741" lon="120.1551"></trkpt>
        <trkpt lat="30.2742" lon="120.1552"></trkpt>
        <trkpt lat="30.3000" lon="120.2000"></trkpt>
        </trkseg></trk></gpx>)");
    useProviderSettings(R"({"kind":"track","file":"walk.gpx","interval":10})");
    auto manager = LocationManager::create();
    // The second point lies about 15 m from the first and is dropped; the third lies about 5 km
    // from it and is reported.
    manager->setDistanceFilter(400);
    auto recorder = std::make_shared<Recorder>();
    manager->setDelegate(recorder);
    manager->startUpdatingLocation();
    runUntilIdle();
    EXPECT_EQ(recorder->fixes.size(), 1u);
    advance(10);
    EXPECT_EQ(recorder->fixes.size(), 1u) << "15 m on: inside the distance filter";
    advance(10);
    ASSERT_EQ(recorder->fixes.size(), 2u);
    // The second fix reported is the third point of the track, due after two intervals of 10
    // seconds.
    EXPECT_DOUBLE_EQ(recorder->fixes[1].timestamp.timeIntervalSince1970(), zmtest::kTestEpoch + 20);
    EXPECT_EQ(manager->location()->coordinate, (Coordinate{30.3, 120.2}));
}

TEST(GeoTrackTest, TrackPointsAreReadAsXml) {
    // Each case pairs a document with the points expected from it. In the entity case the point is
    // still found, because its coordinates are attributes and the unexpanded reference is only a
    // child of the element.
    const struct {
        const char* name;
        const char* document;
        std::vector<Coordinate> points;
    } cases[] = {
        {"namespaced GPX, attributes in either order and quoting",
         R"(<?xml version="1.0"?><gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1"><trk><trkseg>
            <trkpt lat="30.25" lon="120.5"><ele>5</ele></trkpt>
            <trkpt lon='121.0' lat='31.0'/>
            </trkseg></trk></gpx>)",
         {{30.25, 120.5}, {31.0, 121.0}}},
        {"points without a coordinate, with a partial number or off the globe are left out",
         R"(<gpx><trkpt lat="30"/><trkpt lat="30x" lon="120"/><trkpt lat="95" lon="120"/><trkpt lat="1" lon="2"/></gpx>)",
         {{1.0, 2.0}}},
        {"a document that is not well-formed gives nothing", R"(<gpx><trkpt lat="1" lon="2"></gpx>)", {}},
        {"an external entity is not read",
         R"(<!DOCTYPE gpx [<!ENTITY e SYSTEM "file:///etc/hostname">]><gpx><trkpt lat="1" lon="2">&e;</trkpt></gpx>)",
         {{1.0, 2.0}}},
        {"empty text", "", {}},
    };
    // Compared with exact equality, which works because the expected numbers, such as 30.25 and
    // 120.5, have exact binary forms.
    for (const auto& c : cases)
        EXPECT_EQ(TrackLocationProvider::pointsOfTrack(c.document), c.points) << c.name;
}

TEST_F(GeoTest, StoppingFromTheDelegateEndsTheTrack) {
    // Installed directly, so no settings or bundle file are involved; the points are due at 0, 1
    // and 2 seconds.
    setProvider(std::make_shared<TrackLocationProvider>(
        std::vector<Coordinate>{{30.0, 120.0}, {31.0, 121.0}, {32.0, 122.0}}, 50.0, 1.0));
    auto manager = LocationManager::create();
    auto recorder = std::make_shared<Recorder>();
    // Stops while the provider is still inside its first delivery, the case in which it must
    // notice the stop after the callback returns.
    recorder->onFix = [](LocationManager& m) { m.stopUpdatingLocation(); };
    manager->setDelegate(recorder);
    manager->startUpdatingLocation();
    runUntilIdle();
    // Long enough for both remaining points, had they been scheduled.
    advance(5);
    EXPECT_EQ(recorder->fixes.size(), 1u);
    EXPECT_FALSE(manager->isUpdating());
}

TEST_F(GeoTest, AScriptedProviderReportsWhatItIsToldAndItsAuthorisation) {
    auto scripted = std::make_shared<ScriptedLocationProvider>();
    setProvider(scripted);
    auto manager = LocationManager::create();
    auto recorder = std::make_shared<Recorder>();
    manager->setDelegate(recorder);
    // Before a start there is no sink; the fix is dropped, not queued, so it does not turn up
    // after the start below either.
    scripted->deliver({{30, 120}, 10, fnd::Date::now()});
    EXPECT_TRUE(recorder->fixes.empty()) << "not started";
    manager->startUpdatingLocation();
    EXPECT_TRUE(scripted->isRunning());
    // The scripted provider calls the sink within deliver() and fail(), so the counts are checked
    // without running the loop.
    scripted->deliver({{30, 120}, 10, fnd::Date::now()});
    scripted->fail(makeGeoError(GeoErrorCode::LocationUnknown, "lost"));
    EXPECT_EQ(recorder->fixes.size(), 1u);
    EXPECT_EQ(recorder->errors.size(), 1u);
    scripted->setAuthorizationStatus(AuthorizationStatus::Denied);
    // The manager reads the status back from the current provider, so this holds only because the
    // scripted one was installed above.
    EXPECT_EQ(recorder->statuses, std::vector<AuthorizationStatus>{AuthorizationStatus::Denied});
    manager->stopUpdatingLocation();
    EXPECT_FALSE(scripted->isRunning());
}

TEST_F(GeoTest, ReverseGeocodingAnswersTheNearestCityCentreWithinItsRadius) {
    // The names expected below come from this bundle's CityCentres.json, so a change to that table
    // can break them.
    useRepositoryBundle();
    auto hangzhou = Geocoder::placemarkFor({30.25, 120.13});
    ASSERT_TRUE(hangzhou);
    EXPECT_EQ(hangzhou->locality, "杭州市");
    EXPECT_EQ(hangzhou->administrativeArea, "浙江省");
    EXPECT_EQ(hangzhou->formattedAddressLines.at(0), "中国浙江省杭州市西湖区");
    EXPECT_EQ(Geocoder::placemarkFor({39.91, 116.40})->formattedAddressLines.at(0), "中国北京市东城区");
    // (0, 0) is a valid coordinate, so the empty answer comes from the radius check and not from
    // isValid().
    EXPECT_FALSE(Geocoder::placemarkFor({0, 0})) << "the middle of the sea";

    auto geocoder = Geocoder::create();
    // Both completions capture this list by reference, so it has to outlive the run of the loop
    // below.
    std::vector<std::string> heard;
    geocoder->reverseGeocodeLocation({30.25, 120.13}, [&](const auto& places, const auto&) {
        heard.push_back("first " + std::to_string(places.size()));
    });
    // Each request raises the generation twice, once in the cancel and once for itself: the first
    // task carries 2 and this one 4. The first task still runs, finds 4 and returns without
    // calling anyone.
    geocoder->reverseGeocodeLocation({0, 0}, [&](const auto& places, const auto& error) {
        heard.push_back("second " + std::to_string(places.size()) + (error ? " error" : ""));
    });
    EXPECT_TRUE(geocoder->isGeocoding());
    runUntilIdle();
    // A lookup without a match passes an empty list together with the error, hence the 0.
    EXPECT_EQ(heard, std::vector<std::string>{"second 0 error"}) << "the first was cancelled unheard";
}

}  // namespace
