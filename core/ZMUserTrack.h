#pragma once
// Page and event tracking. Every event becomes one record line (TraceFormat.h); records are buffered,
// written in compressed blocks to the trace store (ZMSEngine, file "usertrack" in the Library folder) and
// uploaded in packages to the gateway ("kgw.common.uploadResourceConfig") when the program becomes
// active, when it resigns (from a background thread), and whenever enough data has piled up. Pages are
// named by a class-name-to-page-name map or by data a screen supplies. Class operations only.
//
// Records are made on the main thread, which numbers them; their lines (the date written out), the buffer,
// the store and the system line (its hashed device identifiers) are worked on by one thread of the tracker's
// own, in the order they were asked for, so that the main thread neither reads the disk nor loads the crypto
// and date libraries for them; a launch's first frame comes first (fnd::FirstLoads). The set-up opens the
// store there and merges an earlier run's crashes as the run's first records. A lock covers the
// upload-in-flight flag; it is never held while a request is on its way, so a background upload that waits
// for its answer (delivered on the main thread, which takes the lock) cannot deadlock with main-thread
// recording. Records never carry session ids, tokens or passwords: "key=value" items whose key names a
// secret, and the live session values of RYX, are masked in every field.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
}

namespace zm {

class RYXRequest;

// What a page object may tell the tracker about itself (the screens' dataForUserTrack).
class ZMUserTrackData {
public:
    virtual ~ZMUserTrackData() = default;
    // A text (added as it is to the extra arguments) or a dictionary (its entries become extra arguments;
    // "_pageName_" names the page; "title" overrides the screen's title). Null: nothing.
    virtual fnd::Value dataForUserTrack() const { return {}; }
};

// A page as the tracker's callers give it: a name, an object (named by its class), or none. It only
// refers to the object for the duration of the call it is passed to.
class ZMTrackPage {
public:
    ZMTrackPage() = default;
    ZMTrackPage(std::nullptr_t) {}
    ZMTrackPage(std::string name) : m_name(std::move(name)), m_isName(true) {}
    ZMTrackPage(const char* name) : m_name(name ? name : ""), m_isName(name != nullptr) {}
    ZMTrackPage(const rt::Object& object) : m_object(&object) {}
    template <class T>
        requires std::derived_from<T, rt::Object>
    ZMTrackPage(const std::shared_ptr<T>& object) : m_object(object.get()) {}

    bool isNone() const { return !m_isName && !m_object; }
    bool isName() const { return m_isName; }
    const std::string& name() const { return m_name; }
    const rt::Object* object() const { return m_object; }

private:
    std::string m_name;
    bool m_isName = false;
    const rt::Object* m_object = nullptr;
};

class ZMUserTrack {
public:
    using Record = fnd::Dictionary;  // "page", "event", "arg1", "arg2", "arg3", "args"

    static constexpr const char* kStoreFileName = "usertrack";
    static constexpr std::size_t kMaxSystemInformation = 2048;
    static constexpr std::size_t kMaxRecordBatch = 10240;
    static constexpr std::size_t kFlushThreshold = 1024;  // the buffer is written past this
    static constexpr std::uint64_t kUploadThreshold = 2000;  // pending store bytes that start an upload
    static constexpr const char* kUploadApi = "kgw.common.uploadResourceConfig";
    static constexpr const char* kUploadParameter = "resources";
    static constexpr const char* kUploadDropCode = "FAIL";  // a refusal for good: the package is dropped
    static constexpr const char* kInstalledKey = "zmusertrack_app_has_installed";
    // Deployment setting: the store's 1024-byte preset dictionary, Base64.
    static constexpr const char* kDictionarySetting = "tracking.presetDictionary";
    static constexpr const char* kSystemPage = "SYSTEM";
    static constexpr const char* kPagePrefix = "Page_";
    static constexpr const char* kPageNameKey = "_pageName_";
    static constexpr const char* kVersion = "3.0.0";
    static constexpr const char* kSdkVersion = "1.1.8";

    enum Event : std::int64_t {
        kEventCrash = 1,
        kEventFirstActivation = 1001,
        kEventInstalled = 1002,
        kEventLaunched = 1003,
        kEventLocation = 1005,
        kEventRegister = 1006,
        kEventLogin = 1007,
        kEventLogout = 1008,
        kEventBecameActive = 1009,
        kEventResignActive = 1010,
        kEventPageEnter = 2001,
        kEventPageLeave = 2002,
        kEventControlClicked = 2101,
        kEventItemSelected = 2102,
        kEventControlLongClicked = 2103,
        kEventControlSlide = 2104,
        kEventPush = 3001,
        kEventPushArrive = 4002,
        kEventPushDisplay = 4003,
        kEventPushView = 4004,
        kEventSearch = 4005,
        kEventShare = 5000,
        kEventOpenURL = 6000,
        kEventQuickPay = 13333,
        kEventCustomFirst = 20001,
        kEventContentChange = 20003,
    };

    // Class set-up, once: observes the application notifications, notes the session's start (its value is
    // made of it), installs RYX's tracker hooks, registers with the navigation helper, and asks the store's
    // thread to open the store and merge the crash records of an earlier run. Every other operation runs it
    // first.
    static void initialize();
    // Empties the page map and the manual enter times (once per set-up).
    static void setup();
    static void setUserTrackEnabled(bool enabled);  // does nothing
    static void setGlobalNavigationTrackEnabled(bool enabled);
    static void setChannel(const std::optional<std::string>& channel);

    // --- page names ---
    static void registerClassNameToPage(const std::string& className, const std::string& pageName);
    static void registerObjectToPage(const rt::Object& object, const std::string& pageName);
    // Every text pair of a dictionary (class name to page name).
    static void registerClassNameToPageMap(const fnd::Value& map);
    static std::string convertPageName(const std::string& name);
    // The page's name: a text as it is, an object by its class (or its data's "_pageName_"); then the
    // page map; then "Page_" in front unless already there. "" for none.
    static std::string getPageName(const ZMTrackPage& page);

    // --- application notifications ---
    static void appDidFinishLaunching();
    static void appBecameActive();
    static void appResignActive();
    // The navigation hook's listener: the shown controller is entered.
    static void navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigationController,
                                                                  ui::ViewController& viewController, bool animated);

    // --- records ---
    // Frames a record line into the buffer; writes the buffer as a block when it passes 1024 bytes, or
    // when flush is asked and it holds anything (and then waits until it is written). A record that would
    // overfill a block's batch first writes the buffer.
    static void addTraceFlushCache(const std::string& line, bool flush);
    static void addTrace(const std::string& line);
    // Records an event on a page name as given (after convertPageName).
    static Record addTraceRecordEventIdArg1Arg2Arg3Args(const std::string& page, std::int64_t eventId,
                                                        const std::string& arg1, const std::string& arg2,
                                                        const std::string& arg3, const std::string& args);
    static Record addTraceRecordEventId(const std::string& page, std::int64_t eventId);
    static Record addTraceRecordEventIdArg1(const std::string& page, std::int64_t eventId, const std::string& arg1);
    static Record addTraceRecordEventIdArg1Arg2(const std::string& page, std::int64_t eventId,
                                                const std::string& arg1, const std::string& arg2);
    // With the page's name and the given extra-argument text.
    static Record trackPageEventIdArg1Arg2Arg3Args(const ZMTrackPage& page, std::int64_t eventId,
                                                   const std::string& arg1, const std::string& arg2,
                                                   const std::string& arg3, const std::string& args);
    // With the page's name and extra arguments made from the page's title and data.
    static Record trackPageEventIdArg1Arg2Arg3(const ZMTrackPage& page, std::int64_t eventId, const std::string& arg1,
                                               const std::string& arg2, const std::string& arg3);
    static Record trackPageEventIdArg1(const ZMTrackPage& page, std::int64_t eventId, const std::string& arg1);
    // Control events: the control is prefixed with the page name and "_" unless it begins with it; arg2
    // is the previous control.
    static Record trackPageEventControl(const ZMTrackPage& page, std::int64_t eventId, const std::string& control);
    static Record trackPageControlClicked(const ZMTrackPage& page, const std::string& control);
    static Record trackPageItemSelected(const ZMTrackPage& page, const std::string& control);
    static Record trackPageControlLongClicked(const ZMTrackPage& page, const std::string& control);
    static Record trackPageControlSlide(const ZMTrackPage& page, const std::string& control);
    static Record trackPageContentChange(const ZMTrackPage& page, const std::string& content);
    // Page enter (none forgets the last enter) and leave (only with automatic page leave off).
    static std::optional<Record> trackPageEnter(const ZMTrackPage& page);
    static std::optional<Record> trackPageLeave(const ZMTrackPage& page);
    static std::string currentPage();
    static bool autoPageLeaveDisabled();
    static void setAutoPageLeaveDisabled(bool disabled);
    // Login (1007) or logout (1008); a change of account first uploads and waits, so that earlier records
    // go out with the old account.
    static void updateUserAccount(const std::optional<std::string>& account);
    static void userRegister(const std::string& account);

    // --- upload ---
    static void uploadTraceSuccess(RYXRequest& request);
    static void uploadTraceFailed(RYXRequest& request);
    // One upload; asynchronous (from the main thread) or waiting for the answer (from any thread).
    static void uploadTracePackageAsync(bool async);
    static void uploadTracePackage();
    static bool isUploadInFlight();

    static std::string platform();
    static std::string systemInformation();
    // The path of the store's main file.
    static std::string storePath();

    // The program's end: cancels the resign upload in flight (its package stays in the store, for the next
    // start) or keeps it from starting, joins it, closes the store (moving its blocks into one file) and stops
    // observing. The next operation sets up again. Used at termination and by tests.
    static void shutdown();
    // Waits until the set-up and what was recorded so far are done on the store's thread (the crash recorder's
    // start, tests). Never before a launch's first frame: the store's work waits for it.
    static void waitUntilStored();
};

}  // namespace zm
