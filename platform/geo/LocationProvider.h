#pragma once
// Where positions come from. The process has one current provider: set by a test or the application, or else
// made from the deployment settings ("geo.provider": {"kind": "none" | "fixed" | "track", ...}):
//   none:  no location service (services off; starting fails);
//   fixed: one fix at "latitude"/"longitude" with "accuracy" metres (100 by default);
//   track: the points of a GPX-like file ("file", relative to the bundle; <trkpt lat=".." lon="..">), one
//          every "interval" seconds (1 by default) of the main loop's clock, then nothing more.
// ScriptedLocationProvider is driven by hand: status, fixes and failures when the test or a tool says.
// Everything runs on the main thread.

#include "platform/foundation/Result.h"
#include "platform/geo/Location.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace geo {

inline constexpr const char* kGeoErrorDomain = "geo";
enum class GeoErrorCode : int { LocationUnknown = 1, Denied = 2, NoPlace = 3 };
fnd::Error makeGeoError(GeoErrorCode code, std::string message);

// Posted on the default centre when the scripted status changes (object: the provider).
inline constexpr const char* kAuthorizationChangedNotification = "geo.AuthorizationChanged";

struct LocationSink {
    std::function<void(const Location&)> fix;
    std::function<void(const fnd::Error&)> failed;
};

class LocationProvider {
  public:
    virtual ~LocationProvider() = default;
    virtual bool servicesEnabled() const = 0;
    virtual AuthorizationStatus authorizationStatus() const = 0;
    // Starts delivering to the sink (later, on the main loop) until stop().
    virtual void start(LocationSink sink) = 0;
    virtual void stop() = 0;
};

// The current provider (made from the settings when none was set).
std::shared_ptr<LocationProvider> currentProvider();
void setProvider(std::shared_ptr<LocationProvider> provider);
// Forgets the provider set, so that the settings decide again.
void resetProvider();
// The provider the settings describe; an unknown kind is "none".
std::shared_ptr<LocationProvider> providerFromSettings();

class NoLocationProvider : public LocationProvider {
  public:
    bool servicesEnabled() const override { return false; }
    AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::NotDetermined; }
    void start(LocationSink sink) override;
    void stop() override;

  private:
    std::shared_ptr<bool> m_running;
};

// Fixes from a list of points: the first at once, the next every interval seconds; a list of one is a fixed
// position.
class TrackLocationProvider : public LocationProvider {
  public:
    TrackLocationProvider(std::vector<Coordinate> points, double accuracy = kAccuracyHundredMeters,
                          double interval = 1.0);
    // The valid <trkpt lat=".." lon=".."> points of a GPX document, in document order; none when the
    // document is not well-formed XML.
    static std::vector<Coordinate> pointsOfTrack(std::string_view text);

    bool servicesEnabled() const override { return true; }
    AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::Authorized; }
    void start(LocationSink sink) override;
    void stop() override;

  private:
    void deliver(std::size_t index);

    std::vector<Coordinate> m_points;
    double m_accuracy;
    double m_interval;
    LocationSink m_sink;
    std::shared_ptr<bool> m_running;
};

class ScriptedLocationProvider : public LocationProvider, public std::enable_shared_from_this<ScriptedLocationProvider> {
  public:
    bool servicesEnabled() const override { return m_enabled; }
    AuthorizationStatus authorizationStatus() const override { return m_status; }
    void start(LocationSink sink) override;
    void stop() override;

    void setServicesEnabled(bool enabled) { m_enabled = enabled; }
    // Posts kAuthorizationChangedNotification.
    void setAuthorizationStatus(AuthorizationStatus status);
    bool isRunning() const { return m_running; }
    int startCount() const { return m_starts; }
    // Delivered at once to a running consumer; ignored otherwise.
    void deliver(const Location& location);
    void fail(const fnd::Error& error);

  private:
    bool m_enabled = true;
    AuthorizationStatus m_status = AuthorizationStatus::Authorized;
    bool m_running = false;
    int m_starts = 0;
    LocationSink m_sink;
};

}  // namespace geo
