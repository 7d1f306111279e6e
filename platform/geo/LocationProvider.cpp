/*
 * Chooses the process-wide provider and implements the three kinds: one that only fails, one that
 * walks a list of points and one driven by hand. The current provider is made from the settings on
 * first use and kept in a mutex-guarded slot until it is replaced or reset. The first two kinds
 * answer through tasks on the main loop, each holding a weak reference to a run token that stop()
 * drops, whereas the scripted one calls its sink directly. Track points come from an XML document
 * read through a lazily loaded library.
 */
#include "platform/geo/LocationProvider.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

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
    // Held while the settings are read too, so two callers cannot each make a provider. The mutex
    // is not recursive: providerFromSettings() must not call currentProvider() or setProvider().
    std::lock_guard lock(slot().mutex);
    if (!slot().provider)
        slot().provider = providerFromSettings();
    return slot().provider;
}

void setProvider(std::shared_ptr<LocationProvider> provider) {
    // Only the slot changes. The provider replaced is not stopped here, and a manager started with
    // it keeps its own reference.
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
        // A missing latitude becomes -180 and fails isValid(), so the settings then give no
        // location service instead of a made-up position.
        const Coordinate point{settings["latitude"].asReal().value_or(-180.0),
                               settings["longitude"].asReal().value_or(-180.0)};
        if (point.isValid())
            return std::make_shared<TrackLocationProvider>(std::vector<Coordinate>{point}, accuracy);
    } else if (kind == "track") {
        const auto path = fnd::Bundle::main().pathForResource(settings["file"].asString().value_or(""), "");
        // The error made here only marks the absence of a file; it is tested by ok() and never
        // reported.
        auto text = path ? fnd::readFile(*path) : fnd::Result<std::string>(makeGeoError(GeoErrorCode::NoPlace, "no file"));
        if (text.ok()) {
            auto points = TrackLocationProvider::pointsOfTrack(text.value());
            if (!points.empty())
                return std::make_shared<TrackLocationProvider>(std::move(points), accuracy,
                                                               settings["interval"].asReal().value_or(1.0));
        }
    }
    // Reached for "none" and unknown kinds, and also when a fixed point is invalid or a track is
    // unreadable or has no valid point.
    return std::make_shared<NoLocationProvider>();
}

void NoLocationProvider::start(LocationSink sink) {
    // The token's only lasting owner is m_running, so a stop or the provider's destruction expires
    // the weak copies in queued tasks. A restart makes a new token: start, stop, start before the
    // loop runs gives one failure, not two.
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

// Zero, negative and NaN intervals all fail the comparison and become one second.
TrackLocationProvider::TrackLocationProvider(std::vector<Coordinate> points, double accuracy, double interval)
    : m_points(std::move(points)), m_accuracy(accuracy), m_interval(interval > 0 ? interval : 1.0) {}

namespace {

// The XML library is loaded with the first track read.
#define ZM_XML_FUNCTIONS(X) X(xmlDocGetRootElement) X(xmlFreeDoc) X(xmlGetProp) \
    X(xmlReadMemory) X(xmlStrcmp) X(xmlFree)
ZM_LAZY_LIBRARY(Xml, "libxml2.so.2", ZM_XML_FUNCTIONS)

// Only called while a document is read, which found the library.
const Xml& xmlApi() { return **loadXml(); }

// Memory the library handed out goes back to its own allocator (a variable of the library).
void freeXml(void* memory) { (*xmlApi().xmlFree)(memory); }

// A coordinate attribute of a track point; NaN when missing or not wholly a number.
double trackPointAttribute(const xmlNode* node, const char* name) {
    // xmlGetProp returns a copy the caller must free, which the deleter does on every return path;
    // for a missing attribute the pointer is null and the deleter is not called.
    std::unique_ptr<xmlChar, decltype(&freeXml)> text(xmlApi().xmlGetProp(node, BAD_CAST name), &freeXml);
    if (!text)
        return std::nan("");
    const char* begin = reinterpret_cast<const char*>(text.get());
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // The whole text must be consumed: "30x" stops at the x, and an empty value leaves end at
    // begin. The NaN then makes the coordinate invalid, so the point is dropped.
    return end != begin && *end == '\0' ? value : std::nan("");
}

// Siblings are walked by the loop and children by recursion, so points come in document order from
// any depth, and the stack grows with nesting rather than with the number of points. The name
// compared is the local one, without a namespace prefix.
void collectTrackPoints(const xmlNode* node, std::vector<Coordinate>& points) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xmlApi().xmlStrcmp(node->name, BAD_CAST "trkpt") == 0) {
            const Coordinate c{trackPointAttribute(node, "lat"), trackPointAttribute(node, "lon")};
            if (c.isValid())
                points.push_back(c);
        }
        collectTrackPoints(node->children, points);
    }
}

}  // namespace

std::vector<Coordinate> TrackLocationProvider::pointsOfTrack(std::string_view text) {
    std::vector<Coordinate> points;
    // xmlReadMemory takes the length as an int, so a larger text would not survive the cast below.
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return points;
    // Must come before the first xmlApi() call, which dereferences the loaded library without a
    // check.
    if (!findXml())
        return points;
    // A local file, but still read without network, DTDs or entity substitution.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr document = xmlApi().xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options);
    if (!document)
        return points;
    // Coordinates are copied out as numbers, so nothing in points refers to the document once it
    // is freed.
    collectTrackPoints(xmlApi().xmlDocGetRootElement(document), points);
    xmlApi().xmlFreeDoc(document);
    return points;
}

void TrackLocationProvider::start(LocationSink sink) {
    m_sink = std::move(sink);
    m_running = std::make_shared<bool>(true);
    std::weak_ptr<bool> running = m_running;
    // Even the first fix is posted, so the consumer has returned from start() before it hears
    // anything.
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
    // m_running is empty when the consumer stopped during the fix, and then no timer is set. After
    // the last point none is set either: three points at an interval of 10 arrive at 0, 10 and 20
    // seconds.
    if (!m_running || index + 1 >= m_points.size())
        return;
    std::weak_ptr<bool> running = m_running;
    fnd::MainLoop::main().postAfter(m_interval, [this, running, index] {
        if (running.lock())
            deliver(index + 1);
    });
}

// Dropping the token silences queued steps; clearing the sink releases whatever the consumer's
// callbacks captured.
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
    // Posted after the status is stored, because a manager hearing it asks the current provider
    // for the status instead of taking it from the notification.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kAuthorizationChangedNotification, this);
}

void ScriptedLocationProvider::deliver(const Location& location) {
    // The callback is copied for the call, since a consumer that stops from inside it empties
    // m_sink.
    if (auto fix = m_sink.fix; m_running && fix)
        fix(location);
}

void ScriptedLocationProvider::fail(const fnd::Error& error) {
    if (auto failed = m_sink.failed; m_running && failed)
        failed(error);
}

}  // namespace geo
