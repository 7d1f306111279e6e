#include "platform/geo/LocationProvider.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"

#include <mutex>
#include <regex>

namespace geo {
namespace {

struct ProviderSlot {
    std::mutex mutex;
    std::shared_ptr<LocationProvider> provider;
};

ProviderSlot& slot() {
    static ProviderSlot* shared = new ProviderSlot;  // used until the process ends
    return *shared;
}

}  // namespace

fnd::Error makeGeoError(GeoErrorCode code, std::string message) {
    return fnd::makeError(kGeoErrorDomain, static_cast<int>(code), std::move(message));
}

std::shared_ptr<LocationProvider> currentProvider() {
    std::lock_guard lock(slot().mutex);
    if (!slot().provider)
        slot().provider = providerFromSettings();
    return slot().provider;
}

void setProvider(std::shared_ptr<LocationProvider> provider) {
    std::lock_guard lock(slot().mutex);
    slot().provider = std::move(provider);
}

void resetProvider() {
    setProvider(nullptr);
}

std::shared_ptr<LocationProvider> providerFromSettings() {
    const fnd::Value settings = fnd::Settings::shared().value("geo.provider");
    const std::string kind = settings["kind"].asString().value_or("none");
    const double accuracy = settings["accuracy"].asReal().value_or(kAccuracyHundredMeters);
    if (kind == "fixed") {
        const Coordinate point{settings["latitude"].asReal().value_or(-180.0),
                               settings["longitude"].asReal().value_or(-180.0)};
        if (point.isValid())
            return std::make_shared<TrackLocationProvider>(std::vector<Coordinate>{point}, accuracy);
    } else if (kind == "track") {
        const auto path = fnd::Bundle::main().pathForResource(settings["file"].asString().value_or(""), "");
        auto text = path ? fnd::readFile(*path) : fnd::Result<std::string>(makeGeoError(GeoErrorCode::NoPlace, "no file"));
        if (text.ok()) {
            auto points = TrackLocationProvider::pointsOfTrack(text.value());
            if (!points.empty())
                return std::make_shared<TrackLocationProvider>(std::move(points), accuracy,
                                                               settings["interval"].asReal().value_or(1.0));
        }
    }
    return std::make_shared<NoLocationProvider>();
}

void NoLocationProvider::start(LocationSink sink) {
    m_running = std::make_shared<bool>(true);
    std::weak_ptr<bool> running = m_running;
    fnd::MainLoop::main().post([running, failed = std::move(sink.failed)] {
        if (running.lock() && failed)
            failed(makeGeoError(GeoErrorCode::LocationUnknown, "no location service"));
    });
}

void NoLocationProvider::stop() {
    m_running.reset();
}

TrackLocationProvider::TrackLocationProvider(std::vector<Coordinate> points, double accuracy, double interval)
    : m_points(std::move(points)), m_accuracy(accuracy), m_interval(interval > 0 ? interval : 1.0) {}

std::vector<Coordinate> TrackLocationProvider::pointsOfTrack(std::string_view text) {
    static const std::regex point(R"re(<trkpt\s+lat\s*=\s*"([-+0-9.eE]+)"\s+lon\s*=\s*"([-+0-9.eE]+)")re");
    std::vector<Coordinate> points;
    const std::string copy(text);
    for (std::sregex_iterator it(copy.begin(), copy.end(), point), end; it != end; ++it) {
        const Coordinate c{std::strtod((*it)[1].str().c_str(), nullptr), std::strtod((*it)[2].str().c_str(), nullptr)};
        if (c.isValid())
            points.push_back(c);
    }
    return points;
}

void TrackLocationProvider::start(LocationSink sink) {
    m_sink = std::move(sink);
    m_running = std::make_shared<bool>(true);
    std::weak_ptr<bool> running = m_running;
    fnd::MainLoop::main().post([this, running] {
        if (running.lock())
            deliver(0);
    });
}

void TrackLocationProvider::deliver(std::size_t index) {
    if (index >= m_points.size())
        return;
    if (auto fix = m_sink.fix)  // a copy: the consumer may stop us from inside
        fix(Location{m_points[index], m_accuracy, fnd::Date::now()});
    if (!m_running || index + 1 >= m_points.size())
        return;
    std::weak_ptr<bool> running = m_running;
    fnd::MainLoop::main().postAfter(m_interval, [this, running, index] {
        if (running.lock())
            deliver(index + 1);
    });
}

void TrackLocationProvider::stop() {
    m_running.reset();
    m_sink = {};
}

void ScriptedLocationProvider::start(LocationSink sink) {
    m_sink = std::move(sink);
    m_running = true;
    ++m_starts;
}

void ScriptedLocationProvider::stop() {
    m_running = false;
    m_sink = {};
}

void ScriptedLocationProvider::setAuthorizationStatus(AuthorizationStatus status) {
    m_status = status;
    fnd::NotificationCenter::defaultCenter().postNotificationName(kAuthorizationChangedNotification, this);
}

void ScriptedLocationProvider::deliver(const Location& location) {
    if (auto fix = m_sink.fix; m_running && fix)
        fix(location);
}

void ScriptedLocationProvider::fail(const fnd::Error& error) {
    if (auto failed = m_sink.failed; m_running && failed)
        failed(error);
}

}  // namespace geo
