#pragma once
// The sharing kit's hub: the services the application offers (the bundle file "PXWSharers.plist"), the
// bound services with one live sharer each, the per-service credentials in the keychain (service
// "PXW_AUTH_<sharer id>") and flags in the user defaults, unbinding (logout, which also deletes the
// service's web cookies), the presenter of the kit's screens, the favourite services per kind of item and
// the offline queue of shares made while the network was away. Main thread only.
//
// The offline queue ("PXW/PXWOfflineQueue.plist" in the caches folder, a picture or file beside it named
// by the entry id) is flushed when the network comes back and at kit start when online. Replays run one
// after another on the main loop, quietly; an entry goes (with its side file) after a successful replay,
// when its service is no longer bound, or after its third failure, and the list is rewritten atomically
// after each.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"
#include "sharing/PXWItem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace zm::sharing {

class PXWActivityPanel;
class PXWFormScreens;
class PXWPresenter;
class PXWSharer;

inline constexpr const char* kPXWErrorDomain = "plexwave";
inline constexpr const char* kPXWRegistryFile = "PXWSharers.plist";
inline constexpr const char* kPXWAuthServicePrefix = "PXW_AUTH_";
inline constexpr const char* kPXWFavouritesPrefix = "PXW_FAVS_";
inline constexpr const char* kPXWExcludedKey = "PXWExcluded";
inline constexpr const char* kPXWOfflineQueueFolder = "PXW";
inline constexpr const char* kPXWOfflineQueueList = "PXWOfflineQueue.plist";
inline constexpr int kPXWMaxReplayFailures = 3;

// A failure of the kit or of a service: the service's answer (its "error" text among others) is kept in
// userInfo for the alert and never logged.
struct PXWError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
    fnd::Value userInfo;
};

class PXW {
  public:
    // Reads the registry, registers the bound services, starts watching the network and flushes the queue
    // when online. Runs once; the other operations run it first.
    static void registerSharedService();
    // The registered services' class names, in file order (names without a sharer class are skipped).
    static const std::vector<std::string>& sharedService();
    // A new sharer of a registered service; none for any other name.
    static rt::Ref<PXWSharer> sharerNamed(const std::string& className);

    static void registerAuthorizedService(const rt::Ref<PXWSharer>& sharer);
    // Turns the service's auto-share off and forgets its sharer.
    static void removeAuthorizedService(const std::string& sharerId);
    // None before anything was registered.
    static const std::optional<std::map<std::string, rt::Ref<PXWSharer>>>& authorizedService();

    static PXWPresenter& currentHelper();
    static void setRootViewController(const rt::Ref<ui::ViewController>& controller);
    static int barStyle();
    static int modalPresentationStyle();
    static int modalTransitionStyle();

    static fnd::Value favoriteSharersForType(int type);
    static void pushOnFavoritesForType(const std::string& sharerId, int type);
    static void setFavoritesForType(fnd::Value favourites, int type);
    static fnd::Value getUserExclusions();
    static void setUserExclusions(fnd::Value exclusions);

    static std::optional<std::string> getAuthValueForKeyForSharer(const std::string& key, const std::string& sharerId);
    static void setAuthValueForKeyForSharer(const std::string& value, const std::string& key, const std::string& sharerId);
    static void removeAuthValueForKeyForSharer(const std::string& key, const std::string& sharerId);

    static void logoutOfService(const std::string& className);
    static void logoutOfAll();

    static const fnd::Value& sharersDictionary();

    static std::string offlineQueuePath();
    static std::string offlineQueueListPath();
    static std::optional<fnd::Array> getOfflineQueueList();
    static fnd::Status saveOfflineQueueList(const fnd::Array& list);
    static bool addToOfflineQueueForSharer(const PXWItem& item, const std::string& sharerId);
    static void flushOfflineQueue();
    // Whether a flush is replaying entries.
    static bool isFlushingOfflineQueue();

    static PXWError error(std::string text);
    static bool connected();

    // The screens the application installs (PXWShareUi.h).
    static void setFormScreens(std::shared_ptr<PXWFormScreens> screens);
    static const std::shared_ptr<PXWFormScreens>& formScreens();
    static void setActivityPanel(std::shared_ptr<PXWActivityPanel> panel);
    // The installed panel, else one that shows nothing.
    static PXWActivityPanel& activityPanel();

    // Back to the state before the first use (tests).
    static void resetForTesting();
};

}  // namespace zm::sharing
