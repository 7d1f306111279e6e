#include "core/ZMUserTrack.h"

#include "core/DeviceIdentifier.h"
#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "core/StringHashes.h"
#include "core/TraceFormat.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMNavigationDelegateHelper.h"
#include "core/ZMSCrashHandler.h"
#include "core/ZMSEngine.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/security/Encoding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewController.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <typeinfo>

namespace zm {
namespace {

// The navigation helper's listener on the tracker's behalf.
class NavigationListener : public ui::NavigationControllerDelegate {
public:
    void navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigationController,
                                                           ui::ViewController& viewController, bool animated) override {
        ZMUserTrack::navigationControllerDidShowViewControllerAnimated(navigationController, viewController, animated);
    }
};

// What the system line takes from the main thread's state, read there when the line is asked for.
struct SystemFacts {
    std::optional<std::string> channel;
    std::optional<std::string> account;
    double sessionStart = 0;
    bool wifi = false;
    std::string appKey;
};

struct Tracker {
    // --- under `lock` ---
    std::mutex lock;
    bool uploadInFlight = false;  // from the upload's start (its package not yet taken) to its answer
    bool stopping = false;  // shutdown() runs: no upload starts, the one in flight is cancelled
    rt::Ref<KGWRequest> synchronousUpload;  // the synchronous upload in flight, for shutdown() to cancel

    // --- the store's thread (onStoreThread) ---
    ZMSEngine store;
    sec::Bytes buffer;
    std::string systemLine;  // as of the last refresh the main thread asked for
    std::int64_t crashRecords = 0;  // an earlier run's crashes merged at the set-up: numbered before the rest

    // --- main thread ---
    bool initialized = false;
    bool setUp = false;
    std::map<std::string, std::string> pageMap;
    std::map<std::string, double> manualEnterTimes;
    std::optional<std::string> channel;
    std::optional<std::string> account;
    double sessionStart = 0;  // the set-up's time: the session value is made of it
    std::optional<ZMUserTrack::Record> lastEnter;
    double lastEnterTime = 0;
    std::string lastControl;
    double lastControlTime = -std::numeric_limits<double>::infinity();
    double activeSince = 0;
    std::int64_t sequence = 1;
    bool autoPageLeaveDisabled = false;
    std::vector<fnd::ObserverHandle> observers;
    std::shared_ptr<NavigationListener> navigationListener;
    std::thread resignUpload;
    std::shared_ptr<std::atomic<bool>> resignUploadDone;

    // The store, the record lines (their dates) and the system line (its hashed identifiers) are worked on
    // here, one job at a time in the order they were asked for, never on the main thread; a launch's jobs
    // wait for its first frame. From the set-up to the shutdown, which joins it (the libraries' thread
    // state goes with it, before their clean-up at exit).
    std::unique_ptr<fnd::BackgroundWorker> storeThread;
};

Tracker& tracker() {
    static Tracker* instance = new Tracker();  // lives for the process; shutdown() closes its store
    return *instance;
}

double currentTime() { return RYX::timestamp().timeIntervalSince1970(); }

// Nothing is asked for without a set-up but an upload's late answer, whose store is closed by then.
void onStoreThread(std::function<void()> job) {
    if (const auto& thread = tracker().storeThread)
        thread->run([job = std::move(job)] {
            fnd::awaitFirstLoads();
            job();
        });
}

// Runs `job` on the store's thread after everything asked for before it, and waits for it.
void waitOnStoreThread(const std::function<void()>& job = [] {}) {
    if (!tracker().storeThread)
        return;
    // The store's jobs wait for the first frame, which a main thread waiting here would never draw: a
    // launch that needs the store before its first frame lets the held loads go.
    if (fnd::MainLoop::main().isMainThread())
        ui::releaseLoadsHeldForFirstFrame();
    std::promise<void> done;
    onStoreThread([&job, &done] {
        job();
        done.set_value();
    });
    done.get_future().wait();
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The class name of an object, or its C++ type name (without namespaces) when its type is not registered.
std::string classNameOf(const rt::Object& object) {
    if (const std::string& name = object.className(); !name.empty())
        return name;
    int status = 0;
    const char* mangled = typeid(object).name();
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

fnd::Value pageData(const rt::Object* object) {
    const auto* trackable = dynamic_cast<const ZMUserTrackData*>(object);
    return trackable ? trackable->dataForUserTrack() : fnd::Value();
}

// --- secrets never reach a record ---

bool isSecretKey(std::string key) {
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* const kExact[] = {"sid", "sign", "ecode", "pwd", "passwd", "session", "secret"};
    for (const char* exact : kExact)
        if (key == exact)
            return true;
    for (const char* part : {"token", "password", "session", "secret"})
        if (key.find(part) != std::string::npos)
            return true;
    return false;
}

// The live session values, read on the main thread.
std::vector<std::string> liveSecrets() { return {RYX::session(), RYX::wapSID(), RYX::wapECode()}; }

// Masks the value of every "key=value" item whose key names a secret (in URLs and argument lists), and
// every occurrence of a live session value.
std::string redactSecrets(std::string text, const std::vector<std::string>& secrets) {
    constexpr std::string_view kMask = "***";
    constexpr std::string_view kItemEnd = "&,; #|\n";
    for (std::size_t equals = text.find('='); equals != std::string::npos; equals = text.find('=', equals + 1)) {
        std::size_t keyStart = equals;
        while (keyStart > 0 && (std::isalnum(static_cast<unsigned char>(text[keyStart - 1])) || text[keyStart - 1] == '_' ||
                                text[keyStart - 1] == '-'))
            --keyStart;
        if (keyStart == equals || !isSecretKey(text.substr(keyStart, equals - keyStart)))
            continue;
        std::size_t valueEnd = text.find_first_of(kItemEnd, equals + 1);
        if (valueEnd == std::string::npos)
            valueEnd = text.size();
        text.replace(equals + 1, valueEnd - equals - 1, kMask);
    }
    for (const std::string& secret : secrets) {
        if (secret.size() < 4)
            continue;
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kMask.size()))
            text.replace(at, secret.size(), kMask);
    }
    return text;
}

// --- buffer and store (the store's thread) ---

void flushBuffer(Tracker& t) {
    if (t.buffer.empty())
        return;
    (void)t.store.AppendBlock(t.systemLine, t.buffer);  // a refused block's records are lost, as on the phone
    t.buffer.clear();
}

void appendLine(Tracker& t, const std::string& line, bool flush) {
    if (!line.empty()) {
        if (line.size() + 4 > ZMUserTrack::kMaxRecordBatch)
            return;  // cannot be framed into any block (record lines are cut to fit long before this)
        if (t.buffer.size() + line.size() + 4 > ZMUserTrack::kMaxRecordBatch)
            flushBuffer(t);
        trace::appendFramedRecord(t.buffer, line);
    }
    if (t.buffer.size() > ZMUserTrack::kFlushThreshold || flush)
        flushBuffer(t);
}

// The record's line, numbered after the crashes merged at the set-up; a page leave's arg3 is its own number.
// Enough pending data asks the main thread for an upload, unless one was on its way when the record was made.
void writeRecord(Tracker& t, trace::TraceRecordFields fields, bool numberInArg3, bool uploadUnderWay) {
    fields.sequence += t.crashRecords;
    if (numberInArg3)
        fields.arg3 = std::to_string(fields.sequence);
    appendLine(t, trace::traceRecordLine(fields), false);
    if (!uploadUnderWay && t.store.PendingSize() > ZMUserTrack::kUploadThreshold)
        fnd::MainLoop::main().post([] {
            if (tracker().initialized)
                ZMUserTrack::uploadTracePackage();
        });
}

SystemFacts systemFacts() {
    const Tracker& t = tracker();
    return {t.channel, t.account, t.sessionStart,
            net::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
                net::NetworkStatus::ReachableViaWiFi,
            RYX::appKey()};
}

std::string systemInformationOf(const SystemFacts& facts);

void refreshSystemLine() {
    onStoreThread([facts = systemFacts()] { tracker().systemLine = systemInformationOf(facts); });
}

ZMUserTrack::Record makeRecord(const std::string& page, std::int64_t eventId, const std::string& arg1,
                               const std::string& arg2, const std::string& arg3, const std::string& args) {
    return ZMUserTrack::Record{{"page", page}, {"event", std::to_string(eventId)}, {"arg1", arg1},
                               {"arg2", arg2},  {"arg3", arg3},                    {"args", args}};
}

// Numbers the record and hands it to the store's thread, which writes its line.
ZMUserTrack::Record recordAt(double time, const std::string& page, std::int64_t eventId, const std::string& arg1,
                             const std::string& arg2, const std::string& arg3, const std::string& args,
                             bool numberInArg3 = false) {
    Tracker& t = tracker();
    const std::vector<std::string> secrets = liveSecrets();
    trace::TraceRecordFields fields;
    fields.time = time;
    fields.page = redactSecrets(ZMUserTrack::convertPageName(page), secrets);
    fields.eventId = eventId;
    fields.arg1 = redactSecrets(arg1, secrets);
    fields.arg2 = redactSecrets(arg2, secrets);
    fields.arg3 = redactSecrets(arg3, secrets);
    fields.sequence = t.sequence++;
    fields.args = redactSecrets(args, secrets);
    onStoreThread([fields, numberInArg3, uploadUnderWay = ZMUserTrack::isUploadInFlight()] {
        writeRecord(tracker(), fields, numberInArg3, uploadUnderWay);
    });
    return makeRecord(fields.page, eventId, fields.arg1, fields.arg2, fields.arg3, fields.args);
}

// Extra arguments from a page's title and data.
std::string pageArguments(const ZMTrackPage& page) {
    const rt::Object* object = page.object();
    if (!object)
        return {};
    std::string title;
    if (const auto* controller = dynamic_cast<const ui::ViewController*>(object))
        title = controller->title();
    const fnd::Value data = pageData(object);
    std::vector<std::string> items;
    if (data.isString()) {
        if (!title.empty())
            items.push_back("title=" + title);
        items.push_back(data.string());
    } else if (data.isDictionary()) {
        fnd::Dictionary entries = data.dictionaryValue();
        entries.remove(ZMUserTrack::kPageNameKey);
        if (!title.empty() && !entries.contains("title"))
            entries.set("title", title);
        for (const auto& [key, value] : entries) {
            std::string text = value.stringValue();
            std::replace(text.begin(), text.end(), '\n', ' ');
            std::replace(text.begin(), text.end(), '\r', ' ');
            items.push_back(key + "=" + text);
        }
    }
    return fnd::componentsJoinedByString(items, ",");
}

std::string millisecondsSince(double start) {
    return std::to_string(static_cast<long long>(std::floor((currentTime() - start) * 1000.0)));
}

// A page's leave, after `enteredAt`.
ZMUserTrack::Record recordLeave(const std::string& page, double enteredAt, const std::string& args) {
    const std::string duration = millisecondsSince(enteredAt);
    return recordAt(currentTime(), page, ZMUserTrack::kEventPageLeave, duration, "",
                    std::to_string(tracker().sequence), args, true);
}

std::string sessionValueOf(double sessionStart) {
    const auto start = static_cast<long long>(std::floor(sessionStart * 1000.0));
    return stringFromMD5(uniqueGlobalDeviceIdentifier().value_or("") + std::to_string(start)).value_or("");
}

sec::Bytes presetDictionary() {
    auto decoded = sec::base64Decode(fnd::Settings::shared().stringValue(ZMUserTrack::kDictionarySetting));
    return decoded ? *decoded : sec::Bytes();
}

// The set-up's part on the store's thread: the store opens, and an earlier run's crashes (in the side file
// the crash recorder left) become the run's first records. The page map is empty at the set-up.
void openStore(const std::string& path, const sec::Bytes& dictionary, const SystemFacts& facts,
               const std::vector<std::string>& secrets) {
    Tracker& t = tracker();
    (void)t.store.OpenStore(ZMUserTrack::kMaxSystemInformation, ZMUserTrack::kMaxRecordBatch, path, dictionary);
    t.systemLine = systemInformationOf(facts);
    t.crashRecords = 0;
    for (const auto& crash : ZMSCrashHandler::takeRecordedCrashes(ZMSCrashHandler::sideFilePath())) {
        trace::TraceRecordFields fields;
        fields.time = crash.time;
        fields.page = fields.arg1 = redactSecrets(crash.page, secrets);
        fields.eventId = ZMUserTrack::kEventCrash;
        fields.arg3 = redactSecrets(crash.reason, secrets);
        fields.sequence = 1;
        writeRecord(t, fields, false, false);
        ++t.crashRecords;
    }
}

void observe(Tracker& t, const char* name, void (*handler)()) {
    t.observers.push_back(fnd::NotificationCenter::defaultCenter().addObserverForName(
        name, nullptr, [handler](const fnd::Notification&) { handler(); }));
}

}  // namespace

// --- set-up ---

void ZMUserTrack::initialize() {
    Tracker& t = tracker();
    if (t.initialized)
        return;
    t.initialized = true;
    observe(t, ui::kApplicationDidFinishLaunchingNotification, &appDidFinishLaunching);
    observe(t, ui::kApplicationDidBecomeActiveNotification, &appBecameActive);
    observe(t, ui::kApplicationWillResignActiveNotification, &appResignActive);
    observe(t, ui::kApplicationWillTerminateNotification, &shutdown);
    t.sessionStart = currentTime();
    // The channel may have been set before tracking started.
    if (const std::string ttid = RYX::wapTTID(); ttid.find('@') != std::string::npos)
        t.channel = ttid.substr(0, ttid.find('@'));
    setup();
    t.navigationListener = std::make_shared<NavigationListener>();
    ZMNavigationDelegateHelper::sharedHelper().registerDelegate(t.navigationListener);
    RYX::setTrackerHooks({[](const std::optional<std::string>& channel) { setChannel(channel); },
                          [](const std::string& nick) { updateUserAccount(nick); }});
    t.storeThread = std::make_unique<fnd::BackgroundWorker>();
    onStoreThread([path = storePath(), dictionary = presetDictionary(), facts = systemFacts(), secrets = liveSecrets()] {
        openStore(path, dictionary, facts, secrets);
    });
}

void ZMUserTrack::setup() {
    Tracker& t = tracker();
    if (t.setUp)
        return;
    t.setUp = true;
    t.pageMap.clear();
    t.manualEnterTimes.clear();
}

void ZMUserTrack::setUserTrackEnabled(bool) {}

void ZMUserTrack::setGlobalNavigationTrackEnabled(bool enabled) {
    initialize();
    ZMNavigationDelegateHelper::sharedHelper().setEnabled(enabled);
}

void ZMUserTrack::setChannel(const std::optional<std::string>& channel) {
    initialize();
    tracker().channel = channel;
    refreshSystemLine();
}

// The resign upload waits for the main thread to deliver its answer, so the main thread serves its loop
// while it waits for the upload to end.
static void joinResignUpload(Tracker& t) {
    if (!t.resignUpload.joinable())
        return;
    if (fnd::MainLoop::main().isMainThread()) {
        auto done = t.resignUploadDone;
        fnd::MainLoop::main().runUntil([done] { return done->load(); }, 60.0);
    }
    t.resignUpload.join();
}

void ZMUserTrack::shutdown() {
    Tracker& t = tracker();
    // The program ends: the upload in flight stops (its package stays in the store for the next start).
    rt::Ref<KGWRequest> upload;
    {
        std::lock_guard guard(t.lock);
        t.stopping = true;
        upload = t.synchronousUpload;
    }
    if (upload)
        upload->cancelSynchronousSend();
    joinResignUpload(t);
    if (!t.initialized) {
        std::lock_guard guard(t.lock);
        t.stopping = false;
        return;
    }
    // Everything recorded reaches the store, which closes.
    waitOnStoreThread([&t] {
        flushBuffer(t);
        t.store.CloseStore();
        t.systemLine.clear();
        t.crashRecords = 0;
    });
    t.storeThread.reset();
    {
        std::lock_guard guard(t.lock);
        t.uploadInFlight = false;
        t.stopping = false;
    }
    for (const auto& handle : t.observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    t.observers.clear();
    ZMNavigationDelegateHelper::sharedHelper().unregisterDelegate(t.navigationListener);
    t.navigationListener.reset();
    RYX::setTrackerHooks({});
    t.initialized = false;
    t.setUp = false;
    t.pageMap.clear();
    t.manualEnterTimes.clear();
    t.channel.reset();
    t.account.reset();
    t.lastEnter.reset();
    t.lastControl.clear();
    t.lastControlTime = -std::numeric_limits<double>::infinity();
    t.activeSince = 0;
    t.sequence = 1;
    t.autoPageLeaveDisabled = false;
}

// --- page names ---

void ZMUserTrack::registerClassNameToPage(const std::string& className, const std::string& pageName) {
    initialize();
    if (className.empty() || pageName.empty())
        return;  // "className must not be nil" / "pageName must not be nil": nothing to register
    tracker().pageMap[className] = pageName;
}

void ZMUserTrack::registerObjectToPage(const rt::Object& object, const std::string& pageName) {
    registerClassNameToPage(classNameOf(object), pageName);
}

void ZMUserTrack::registerClassNameToPageMap(const fnd::Value& map) {
    if (!map.isDictionary())
        return;
    for (const auto& [className, pageName] : map.dictionaryValue())
        if (pageName.isString())
            registerClassNameToPage(className, pageName.string());
}

std::string ZMUserTrack::convertPageName(const std::string& name) {
    initialize();
    const auto& map = tracker().pageMap;
    auto found = map.find(name);
    return found == map.end() ? name : found->second;
}

std::string ZMUserTrack::getPageName(const ZMTrackPage& page) {
    if (page.isNone())
        return {};
    std::string name;
    if (page.isName()) {
        name = page.name();
    } else {
        name = classNameOf(*page.object());
        const fnd::Value data = pageData(page.object());
        if (data.isDictionary() && data[kPageNameKey].isString() && !data[kPageNameKey].string().empty())
            name = data[kPageNameKey].string();
    }
    name = convertPageName(name);
    return startsWith(name, kPagePrefix) ? name : kPagePrefix + name;
}

// --- application notifications ---

void ZMUserTrack::appDidFinishLaunching() { addTraceRecordEventId(kSystemPage, kEventLaunched); }

void ZMUserTrack::appBecameActive() {
    initialize();
    refreshSystemLine();
    fnd::UserDefaults& defaults = fnd::UserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(kInstalledKey)) {
        defaults.setBoolForKey(true, kInstalledKey);
        (void)defaults.synchronize();
        addTraceRecordEventId(kSystemPage, kEventFirstActivation);
        addTraceRecordEventId(kSystemPage, kEventInstalled);
    }
    tracker().activeSince = currentTime();
    addTraceRecordEventId(kSystemPage, kEventBecameActive);
    uploadTracePackage();
}

void ZMUserTrack::appResignActive() {
    Tracker& t = tracker();
    addTraceRecordEventIdArg1(kSystemPage, kEventResignActive, millisecondsSince(t.activeSince));
    ui::Application& application = ui::Application::sharedApplication();
    auto task = std::make_shared<std::atomic<ui::Application::BackgroundTaskIdentifier>>(ui::Application::kInvalidBackgroundTask);
    task->store(application.beginBackgroundTaskWithExpirationHandler(
        [task] { ui::Application::sharedApplication().endBackgroundTask(task->load()); }));
    joinResignUpload(t);
    auto done = std::make_shared<std::atomic<bool>>(false);
    t.resignUploadDone = done;
    t.resignUpload = std::thread([task, done] {
        uploadTracePackageAsync(false);
        fnd::MainLoop::main().post([task] { ui::Application::sharedApplication().endBackgroundTask(task->load()); });
        done->store(true);
    });
}

void ZMUserTrack::navigationControllerDidShowViewControllerAnimated(ui::NavigationController&,
                                                                    ui::ViewController& viewController, bool) {
    trackPageEnter(viewController);
}

// --- records ---

void ZMUserTrack::addTraceFlushCache(const std::string& line, bool flush) {
    initialize();
    onStoreThread([line, flush] { appendLine(tracker(), line, flush); });
    if (flush)
        waitUntilStored();
}

void ZMUserTrack::waitUntilStored() { waitOnStoreThread(); }

void ZMUserTrack::addTrace(const std::string& line) { addTraceFlushCache(line, false); }

ZMUserTrack::Record ZMUserTrack::addTraceRecordEventIdArg1Arg2Arg3Args(const std::string& page, std::int64_t eventId,
                                                                       const std::string& arg1, const std::string& arg2,
                                                                       const std::string& arg3, const std::string& args) {
    initialize();
    return recordAt(currentTime(), page, eventId, arg1, arg2, arg3, args);
}

ZMUserTrack::Record ZMUserTrack::addTraceRecordEventId(const std::string& page, std::int64_t eventId) {
    return addTraceRecordEventIdArg1Arg2Arg3Args(page, eventId, "", "", "", "");
}

ZMUserTrack::Record ZMUserTrack::addTraceRecordEventIdArg1(const std::string& page, std::int64_t eventId,
                                                           const std::string& arg1) {
    return addTraceRecordEventIdArg1Arg2Arg3Args(page, eventId, arg1, "", "", "");
}

ZMUserTrack::Record ZMUserTrack::addTraceRecordEventIdArg1Arg2(const std::string& page, std::int64_t eventId,
                                                               const std::string& arg1, const std::string& arg2) {
    return addTraceRecordEventIdArg1Arg2Arg3Args(page, eventId, arg1, arg2, "", "");
}

ZMUserTrack::Record ZMUserTrack::trackPageEventIdArg1Arg2Arg3Args(const ZMTrackPage& page, std::int64_t eventId,
                                                                  const std::string& arg1, const std::string& arg2,
                                                                  const std::string& arg3, const std::string& args) {
    return addTraceRecordEventIdArg1Arg2Arg3Args(getPageName(page), eventId, arg1, arg2, arg3, args);
}

ZMUserTrack::Record ZMUserTrack::trackPageEventIdArg1Arg2Arg3(const ZMTrackPage& page, std::int64_t eventId,
                                                              const std::string& arg1, const std::string& arg2,
                                                              const std::string& arg3) {
    return trackPageEventIdArg1Arg2Arg3Args(page, eventId, arg1, arg2, arg3, pageArguments(page));
}

ZMUserTrack::Record ZMUserTrack::trackPageEventIdArg1(const ZMTrackPage& page, std::int64_t eventId,
                                                      const std::string& arg1) {
    return trackPageEventIdArg1Arg2Arg3(page, eventId, arg1, "", "");
}

ZMUserTrack::Record ZMUserTrack::trackPageEventControl(const ZMTrackPage& page, std::int64_t eventId,
                                                       const std::string& control) {
    const std::string pageName = getPageName(page);
    const std::string name = startsWith(control, pageName) ? control : pageName + "_" + control;
    Tracker& t = tracker();
    Record record = trackPageEventIdArg1Arg2Arg3(page, eventId, name, t.lastControl, "");
    t.lastControl = name;
    t.lastControlTime = currentTime();
    return record;
}

ZMUserTrack::Record ZMUserTrack::trackPageControlClicked(const ZMTrackPage& page, const std::string& control) {
    return trackPageEventControl(page, kEventControlClicked, control);
}

ZMUserTrack::Record ZMUserTrack::trackPageItemSelected(const ZMTrackPage& page, const std::string& control) {
    return trackPageEventControl(page, kEventItemSelected, control);
}

ZMUserTrack::Record ZMUserTrack::trackPageControlLongClicked(const ZMTrackPage& page, const std::string& control) {
    return trackPageEventControl(page, kEventControlLongClicked, control);
}

ZMUserTrack::Record ZMUserTrack::trackPageControlSlide(const ZMTrackPage& page, const std::string& control) {
    return trackPageEventControl(page, kEventControlSlide, control);
}

ZMUserTrack::Record ZMUserTrack::trackPageContentChange(const ZMTrackPage& page, const std::string& content) {
    return trackPageEventIdArg1(page, kEventContentChange, content);
}

std::optional<ZMUserTrack::Record> ZMUserTrack::trackPageEnter(const ZMTrackPage& page) {
    initialize();
    Tracker& t = tracker();
    if (!t.autoPageLeaveDisabled && t.lastEnter) {
        const Record& last = *t.lastEnter;
        recordLeave(last["page"].string(), t.lastEnterTime, last["args"].string());
    }
    if (page.isNone()) {
        t.lastEnter.reset();
        t.lastEnterTime = 0;
        ZMSCrashHandler::noteCurrentPage("");
        return std::nullopt;
    }
    const std::string previous = t.lastEnter ? (*t.lastEnter)["page"].string() : std::string();
    const double now = currentTime();
    // Less than a whole second in either direction; before any control event the difference is infinite and
    // must not be converted to an integer.
    const double sinceControl = now - t.lastControlTime;
    const bool recentControl = sinceControl > -1.0 && sinceControl < 1.0;
    Record record = trackPageEventIdArg1Arg2Arg3(page, kEventPageEnter, previous, recentControl ? t.lastControl : "", "");
    t.lastEnter = record;
    t.lastEnterTime = now;
    ZMSCrashHandler::noteCurrentPage(record["page"].string());
    ZMSCrashHandler::noteTimeOffset(now - std::chrono::duration<double>(
                                              std::chrono::system_clock::now().time_since_epoch()).count());
    if (t.autoPageLeaveDisabled)
        t.manualEnterTimes.emplace(record["page"].string(), now);
    return record;
}

std::optional<ZMUserTrack::Record> ZMUserTrack::trackPageLeave(const ZMTrackPage& page) {
    initialize();
    Tracker& t = tracker();
    if (!t.autoPageLeaveDisabled)
        return std::nullopt;
    const std::string name = getPageName(page);
    auto found = t.manualEnterTimes.find(name);
    if (found == t.manualEnterTimes.end())
        return std::nullopt;
    const double enteredAt = found->second;
    t.manualEnterTimes.erase(found);
    return recordLeave(name, enteredAt, "");
}

std::string ZMUserTrack::currentPage() {
    initialize();
    const auto& last = tracker().lastEnter;
    return last ? (*last)["page"].string() : std::string();
}

bool ZMUserTrack::autoPageLeaveDisabled() { return tracker().autoPageLeaveDisabled; }

void ZMUserTrack::setAutoPageLeaveDisabled(bool disabled) {
    initialize();
    tracker().autoPageLeaveDisabled = disabled;
}

void ZMUserTrack::updateUserAccount(const std::optional<std::string>& account) {
    initialize();
    Tracker& t = tracker();
    const std::string next = account.value_or("");
    if (t.account && *t.account != next)
        uploadTracePackageAsync(false);
    addTraceRecordEventIdArg1Arg2Arg3Args(currentPage(), next.empty() ? kEventLogout : kEventLogin, "", next, "", "");
    t.account = next;
    refreshSystemLine();
}

void ZMUserTrack::userRegister(const std::string& account) {
    addTraceRecordEventIdArg1Arg2Arg3Args(currentPage(), kEventRegister, "", account, "", "");
}

// --- upload ---

namespace {

// The package an upload sends, once the buffer is written out with the system line as of `facts` (an upload
// the main thread asked for) or the last one; empty when there is nothing to send. The store's thread.
sec::Bytes takePackage(const std::optional<SystemFacts>& facts) {
    Tracker& t = tracker();
    if (facts)
        t.systemLine = systemInformationOf(*facts);
    flushBuffer(t);
    sec::Bytes package;
    if (t.store.TakePackage(package) != kZMSOk)
        package.clear();
    return package;
}

void sendPackage(sec::Bytes package, bool async) {
    Tracker& t = tracker();
    // An asynchronous upload whose package was taken before a shutdown: the package stays for the next start.
    if (package.empty() || (async && !t.initialized)) {
        std::lock_guard guard(t.lock);
        t.uploadInFlight = false;
        return;
    }
    // The lock is free from here on: the answer is delivered on the main thread, which takes it.
    rt::Ref<KGWRequest> request = KGWRequest::requestWithMethod(ZMUserTrack::kUploadApi);
    if (!async) {
        // Either shutdown() finds it and cancels it, or it finds shutdown() under way and does not start.
        std::lock_guard guard(t.lock);
        t.synchronousUpload = request;
        if (t.stopping)
            request->cancelSynchronousSend();
    }
    request->addTopParamForKey(fnd::Value::data(std::move(package)), ZMUserTrack::kUploadParameter);
    request->setUsePOST(true);
    request->setUseSynchronousRequest(!async);
    auto delivered = std::make_shared<std::atomic<bool>>(false);
    request->setSuccessBlock([delivered](RYXRequest& r) {
        delivered->store(true);
        ZMUserTrack::uploadTraceSuccess(r);
    });
    request->setFailBlock([delivered](RYXRequest& r) {
        delivered->store(true);
        ZMUserTrack::uploadTraceFailed(r);
    });
    request->sendRequest();
    if (!async) {
        std::lock_guard guard(t.lock);
        t.synchronousUpload = nullptr;
        // A synchronous exchange that reports nothing (cancelled) must not block later uploads.
        if (!delivered->load())
            t.uploadInFlight = false;
    }
}

// The package sent leaves the store; a later upload's package is taken after this on the store's thread.
void uploadAnswered(bool confirmed) {
    if (confirmed)
        onStoreThread([] { (void)tracker().store.ConfirmUpload(); });
    Tracker& t = tracker();
    std::lock_guard guard(t.lock);
    t.uploadInFlight = false;
}

}  // namespace

void ZMUserTrack::uploadTraceSuccess(RYXRequest&) { uploadAnswered(true); }

void ZMUserTrack::uploadTraceFailed(RYXRequest& request) {
    uploadAnswered(request.responseError() && request.responseError()->code() == kUploadDropCode);
}

void ZMUserTrack::uploadTracePackageAsync(bool async) {
    initialize();
    Tracker& t = tracker();
    {
        std::lock_guard guard(t.lock);
        if (t.uploadInFlight || t.stopping)
            return;
        t.uploadInFlight = true;
    }
    std::optional<SystemFacts> facts;
    if (fnd::MainLoop::main().isMainThread())
        facts = systemFacts();
    if (async) {
        onStoreThread([facts] {
            fnd::MainLoop::main().post([package = takePackage(facts)]() mutable { sendPackage(std::move(package), true); });
        });
        return;
    }
    sec::Bytes package;
    waitOnStoreThread([&package, &facts] { package = takePackage(facts); });
    sendPackage(std::move(package), false);
}

void ZMUserTrack::uploadTracePackage() { uploadTracePackageAsync(true); }

bool ZMUserTrack::isUploadInFlight() {
    Tracker& t = tracker();
    std::lock_guard guard(t.lock);
    return t.uploadInFlight;
}

// --- system information ---

std::string ZMUserTrack::platform() { return fnd::Device::current().machine(); }

std::string ZMUserTrack::systemInformation() { return systemInformationOf(systemFacts()); }

namespace {

std::string systemInformationOf(const SystemFacts& facts) {
    const fnd::Device& device = fnd::Device::current();
    const std::string globalId = uniqueGlobalDeviceIdentifier().value_or("");
    const std::string unique = device.uniqueIdentifier();
    const fnd::Device::ScreenSize screen = device.screenSize();
    const double scale = device.screenScale() > 0 ? device.screenScale() : 1;
    const auto longer = static_cast<int>(std::max(screen.width, screen.height) * scale);
    const auto shorter = static_cast<int>(std::min(screen.width, screen.height) * scale);
    fnd::Dictionary values{
        {"version", ZMUserTrack::kVersion},
        {"imei", unique.empty() ? globalId : unique},
        {"brand", "Apple"},
        {"device_id", globalId},
        {"device_model", ZMUserTrack::platform()},
        {"resolution", std::to_string(longer) + "*" + std::to_string(shorter)},
        {"carrier", device.carrierName().value_or("")},
        {"access", facts.wifi ? "WiFi" : "2G/3G"},
        {"channel", facts.channel.value_or("")},
        {"app_key", facts.appKey},
        {"app_version", fnd::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").stringValue()},
        {"usernick", facts.account.value_or("")},
        {"country", device.carrierCountryCode().value_or("")},
        {"os", device.systemName()},
        {"os_version", device.systemVersion()},
        {"sdk_version", ZMUserTrack::kSdkVersion},
        {"reserve1", sessionValueOf(facts.sessionStart)},
    };
    return trace::systemInformationLine(values);
}

}  // namespace

std::string ZMUserTrack::storePath() { return fnd::Paths::join(fnd::Paths::libraryFolder(), kStoreFileName); }

}  // namespace zm
