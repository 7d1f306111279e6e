/*
 * Checks the location lookup from a scripted fix to its effects: the located city in the user
 * defaults, the delegate calls, the tracking record, the process-wide last position and the
 * uploads to the gateway. Fixes and failures come from a scripted provider and the geocoder
 * answers later on the loop, so tests run the loop before looking at results. The last position is
 * static and shared by the URL marking and the uploads, which is why the fixture forgets it before
 * and after a test. Some tests call the utility's location callback directly when they need a
 * position without a lookup.
 */
#include "shell/navigation/NavigationClasses.h"
#include "shell/navigation/ZMLBSModel.h"
#include "shell/navigation/ZMLocationUtility.h"

#include "core/tests/TrackTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/geo/LocationProvider.h"

#include <algorithm>

namespace zm {
namespace {

constexpr geo::Coordinate kHangzhou{30.2741, 120.1551};
// A point for which the geocoder finds no city, used to provoke its failure.
constexpr geo::Coordinate kNowhere{0.5, -30.25};

geo::Location fixAt(geo::Coordinate at) { return {at, 50.0, fnd::Date(0)}; }

// Failures are kept as optionals because a missing error has a meaning of its own: a refused
// permission is reported without one, a failed fix or geocoding with one.
class RecordingLocationDelegate : public ZMLocationUtilityDelegate {
public:
    void locationCityDidChanged(const std::string& city) override { cities.push_back(city); }
    void locationFailedWithError(const std::optional<fnd::Error>& error) override { failures.push_back(error); }
    std::vector<std::string> cities;
    std::vector<std::optional<fnd::Error>> failures;
};

// What each started gateway request carried: its top-level and business parameters (copies, so that
// nothing here keeps a request alive).
class StartedRequests : public ui::ModelDelegate {
public:
    struct Sent {
        fnd::Dictionary params;
        fnd::Dictionary data;
    };
    // The start callback is the moment when the model holds its loading request, so the parameters
    // are copied here. A model of another type, or a request that is not a gateway request, is
    // skipped without a record.
    void modelDidStartLoad(ui::Model& model) override {
        auto* requestModel = dynamic_cast<ZMSDKRequestModel*>(&model);
        auto* request = requestModel ? dynamic_cast<KGWRequest*>(requestModel->loadingRequest().get()) : nullptr;
        if (request)
            started.push_back({request->params(), request->data()});
    }
    std::vector<Sent> started;
};

class LocationTest : public coretest::TrackTest {
protected:
    // The order matters: the table of cities and the scripted provider are in place before the
    // utility is created, and the position left by an earlier test is forgotten before anything
    // can read it.
    void SetUp() override {
        TrackTest::SetUp();
        navigation::registerClasses();
        // The geocoder's table of city centres, beside the test's own settings.
        auto centres = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "resources/CityCentres.json"));
        ASSERT_TRUE(centres.ok());
        writeBundleFile("CityCentres.json", centres.value());
        provider = std::make_shared<geo::ScriptedLocationProvider>();
        geo::setProvider(provider);
        ZMLocationUtility::forgetLastKnownLocationForTesting();
        // A known list of languages, so a test can tell whether a lookup leaves the setting as it
        // found it.
        defaults().setObjectForKey(fnd::Value::array({fnd::Value("en"), fnd::Value("fr")}), kAppleLanguagesKey);
        utility = ZMLocationUtility::create();
        listener = std::make_shared<RecordingLocationDelegate>();
        utility->setDelegate(listener);
    }
    void TearDown() override {
        // The utility goes first, while the scripted provider it may still be using is installed;
        // the provider is reset afterwards.
        utility.reset();
        ZMLocationUtility::forgetLastKnownLocationForTesting();
        geo::resetProvider();
        TrackTest::TearDown();
    }
    static fnd::UserDefaults& defaults() { return fnd::UserDefaults::standardUserDefaults(); }
    static std::vector<std::string> locationRecords() {
        std::vector<std::string> found;
        // The times are stripped so that records can be compared as text. Filtering on the event
        // number keeps other tracking records out of the counts.
        for (const auto& line : withoutTimes(storedRecords()))
            if (line.find("||1005||") != std::string::npos)
                found.push_back(line);
        return found;
    }
    // Starts the lookup and delivers one fix; the geocoder answers on the loop.
    void locateAt(geo::Coordinate at) {
        // The lookup is started before the fix is delivered, because the provider has to be
        // running to have someone to deliver to.
        utility->startLocationCity();
        provider->deliver(fixAt(at));
        runUntilIdle();
    }

    std::shared_ptr<geo::ScriptedLocationProvider> provider;
    rt::Ref<ZMLocationUtility> utility;
    std::shared_ptr<RecordingLocationDelegate> listener;
};

TEST_F(LocationTest, OneLookupKeepsTheCityWithoutItsSuffixRecordsTheFixAndRestoresTheLanguages) {
    locateAt(kHangzhou);
    EXPECT_EQ(defaults().stringForKey(kGPSCityKey), "杭州");
    EXPECT_EQ(defaults().objectForKey(kAppleLanguagesKey), fnd::Value::array({fnd::Value("en"), fnd::Value("fr")}));
    EXPECT_EQ(listener->cities, std::vector<std::string>{"杭州"});
    EXPECT_TRUE(utility->locationFinished());
    EXPECT_FALSE(provider->isRunning());
    ASSERT_TRUE(ZMLocationUtility::lastKnownLocation());
    EXPECT_EQ(ZMLocationUtility::lastKnownLocation()->coordinate, kHangzhou);
    const auto records = locationRecords();
    ASSERT_EQ(records.size(), 1u);
    // Longitude comes before latitude, both with six decimals: 120.1551 is written as 120.155100
    // and 30.2741 as 30.274100.
    EXPECT_TRUE(records.front().starts_with("Page_ZMLocationUtility||1005||120.155100||30.274100||")) << records.front();

    // A later fix replaces the process-wide position and is recorded, but looks up no city again.
    defaults().removeObjectForKey(kGPSCityKey);
    auto manager = geo::LocationManager::create();
    // The callback is called directly, as if a fix arrived after the lookup had ended. The city
    // key was removed just before, so its absence afterwards shows that no second geocoding took
    // place, while the record count rises from one to two.
    utility->locationManagerDidUpdateToLocation(*manager, fixAt({23.1291, 113.2644}), std::nullopt);
    runUntilIdle();
    EXPECT_EQ(defaults().stringForKey(kGPSCityKey), std::nullopt);
    EXPECT_EQ(locationRecords().size(), 2u);
    EXPECT_EQ(ZMLocationUtility::lastKnownLocation()->coordinate.latitude, 23.1291);
    EXPECT_EQ(listener->cities.size(), 1u);
}

TEST_F(LocationTest, TheChosenCityDecidesWhetherTheDelegateHearsOfTheLocatedOne) {
    // The chosen city equals the one about to be located, so there is no change to tell the
    // delegate about; the located city is stored all the same.
    ZMLocationUtility::updateUserDefaultCity("杭州");
    EXPECT_EQ(ZMLocationUtility::userDefaultCity(), "杭州");
    locateAt(kHangzhou);
    EXPECT_TRUE(listener->cities.empty());
    EXPECT_EQ(defaults().stringForKey(kGPSCityKey), "杭州");
}

TEST_F(LocationTest, AGeocoderFailureRestoresTheLanguagesAndTellsTheDelegate) {
    // With no language setting beforehand, restoring means that the key is absent again and not
    // left behind with a temporary or empty value.
    defaults().removeObjectForKey(kAppleLanguagesKey);
    // An earlier located city is planted to show that a failed geocoding keeps it and does not
    // erase or overwrite it.
    defaults().setObjectForKey(fnd::Value("北京"), kGPSCityKey);
    locateAt(kNowhere);
    EXPECT_TRUE(defaults().objectForKey(kAppleLanguagesKey).isNull());
    EXPECT_EQ(defaults().stringForKey(kGPSCityKey), "北京");
    ASSERT_EQ(listener->failures.size(), 1u);
    ASSERT_TRUE(listener->failures.front());
    EXPECT_EQ(listener->failures.front()->domain, geo::kGeoErrorDomain);
}

TEST_F(LocationTest, FailureAndRefusalEndTheLookupOnceAndOtherStatusesChangeNothing) {
    utility->startLocationCity();
    // A grant that arrives during the lookup is not an end: the provider goes on running until a
    // fix, a failure or a refusal comes.
    provider->setAuthorizationStatus(geo::AuthorizationStatus::Authorized);
    runUntilIdle();
    EXPECT_FALSE(utility->locationFinished());
    EXPECT_TRUE(provider->isRunning());

    provider->setAuthorizationStatus(geo::AuthorizationStatus::Denied);
    runUntilIdle();
    EXPECT_TRUE(utility->locationFinished());
    EXPECT_FALSE(provider->isRunning());
    ASSERT_EQ(listener->failures.size(), 1u);
    EXPECT_FALSE(listener->failures.front());  // a refusal carries no error

    // The first utility has already finished its lookup, so the failure case needs a new one with
    // its own listener.
    auto second = ZMLocationUtility::create();
    auto secondListener = std::make_shared<RecordingLocationDelegate>();
    second->setDelegate(secondListener);
    // The provider still holds the refusal from the first half, so it is granted again before the
    // second lookup starts.
    provider->setAuthorizationStatus(geo::AuthorizationStatus::Authorized);
    second->startLocationCity();
    provider->fail(geo::makeGeoError(geo::GeoErrorCode::LocationUnknown, "no fix"));
    // The second failure arrives when the lookup is already over, and the single recorded failure
    // below proves that it is dropped.
    provider->fail(geo::makeGeoError(geo::GeoErrorCode::LocationUnknown, "no fix"));
    runUntilIdle();
    ASSERT_EQ(secondListener->failures.size(), 1u);
    EXPECT_EQ(secondListener->failures.front()->code, static_cast<int>(geo::GeoErrorCode::LocationUnknown));
    EXPECT_FALSE(ZMLocationUtility::lastKnownLocation());
}

TEST_F(LocationTest, MarkedAddressesOfOwnHostsGainTheLastPositionWithSixDecimals) {
    const std::string marked = "http://m.sandbox.test/tuan.htm?_zm_lbs_s=1";
    EXPECT_EQ(ZMLocationUtility::LBSUrlForUrl(marked), marked);  // no position yet
    auto manager = geo::LocationManager::create();
    utility->locationManagerDidUpdateToLocation(*manager, fixAt({30.2, 120.1}), std::nullopt);
    // The marker alone is not enough, the host must be an own one too. The position is joined with
    // "&" if the address has a query and with "?" if not, as in the case whose marker sits in the
    // path. 120.1 becomes 120.100000. A bare marker without a host and a missing address come back
    // as they were.
    const struct {
        std::optional<std::string> url;
        std::optional<std::string> expected;
    } cases[] = {
        {marked, marked + "&longitude=120.100000&latitude=30.200000&from=1"},
        {"http://M.Sandbox.test/tuan/_zm_lbs_s=1", "http://M.Sandbox.test/tuan/_zm_lbs_s=1?longitude=120.100000&latitude=30.200000&from=1"},
        {"http://m.sandbox.test/tuan.htm?x=1", "http://m.sandbox.test/tuan.htm?x=1"},
        // Another host naming the marker learns nothing of the user's position.
        {"http://tracker.example/t?_zm_lbs_s=1", "http://tracker.example/t?_zm_lbs_s=1"},
        {"http://sandbox.test.example/t?_zm_lbs_s=1", "http://sandbox.test.example/t?_zm_lbs_s=1"},
        {"_zm_lbs_s=1", "_zm_lbs_s=1"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZMLocationUtility::LBSUrlForUrl(c.url), c.expected) << c.url.value_or("(none)");
}

TEST_F(LocationTest, LocationEventsGoToTheGatewayWithSixDecimalsAndOnlyWithAnItemUnlessTheEventIsZero) {
    utility->uploadLBSInfomationForEventWithItemId(kLBSEventItemFavourite, "1001");
    // Without a position the call ends before a model is even created, so nothing can be sent.
    EXPECT_FALSE(utility->lbsModel());  // no position: nothing at all

    auto manager = geo::LocationManager::create();
    utility->locationManagerDidUpdateToLocation(*manager, fixAt({30.25, 120.1}), std::nullopt);
    runUntilIdle();
    utility->uploadLBSInfomationForEventWithItemId(kLBSEventItemAddedToCart, "2002");
    ASSERT_TRUE(utility->lbsModel());
    auto started = std::make_shared<StartedRequests>();
    // The delegate is added after the upload was asked for and still sees the start, because the
    // request starts on a later turn of the loop.
    utility->lbsModel()->addDelegate(started);
    ASSERT_TRUE(runUntil([&] { return !started->started.empty(); }));
    const auto& request = started->started.front();
    EXPECT_EQ(request.params["api"].stringValue(), ZMLBSModel::kApi);
    EXPECT_EQ(request.params["v"].stringValue(), "1.0");
    const fnd::Dictionary& data = request.data;
    EXPECT_EQ(data["from"].stringValue(), "1");
    EXPECT_EQ(data["itemId"].stringValue(), "2002");
    EXPECT_EQ(data["eventCode"].stringValue(), "2");
    EXPECT_EQ(data["latitude"].stringValue(), "30.250000");
    EXPECT_EQ(data["longitude"].stringValue(), "120.100000");

    auto model = ZMLBSModel::create();
    const auto fix = ZMLocationUtility::lastKnownLocation();
    // These three calls pin down the conditions: a non-zero event without an item is refused,
    // event zero without a position is refused even with an item, and event zero with a position
    // is accepted without one.
    EXPECT_FALSE(model->uploadLBSInfomationForEventWithLocationWithItemId(kLBSEventOrderConfirmation, fix, ""));
    EXPECT_FALSE(model->uploadLBSInfomationForEventWithLocationWithItemId(0, std::nullopt, "3003"));
    auto zeroStarted = std::make_shared<StartedRequests>();
    model->addDelegate(zeroStarted);
    EXPECT_TRUE(model->uploadLBSInfomationForEventWithLocationWithItemId(0, fix, ""));
    ASSERT_TRUE(runUntil([&] { return !zeroStarted->started.empty(); }));
    // An empty item id is left out of the request altogether and not sent as an empty value.
    EXPECT_FALSE(zeroStarted->started.front().data.contains("itemId"));
    EXPECT_EQ(zeroStarted->started.front().data["eventCode"].stringValue(), "0");
    // Both calls are answered before the test ends.
    EXPECT_TRUE(runUntil([&] { return !model->isLoading() && !utility->lbsModel()->isLoading(); }));
}

}  // namespace
}  // namespace zm
