/*
 * Holds the sharing kit's process-wide state in a single KitState and implements the hub's static
 * operations on top of it. The first call of registerSharedService walks the registry, collects
 * the usable sharer classes, keeps a live sharer for those already authorized, then starts the
 * network watch and flushes the offline queue when online. Listing services or asking for a sharer
 * by name triggers that start-up, while reading the authorized map does not. Favourites live in
 * the user defaults and credentials in the keychain, so both outlast a reset of the in-memory
 * state. Nothing here takes a lock.
 */
#include "sharing/PXW.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Class.h"
#include "platform/security/Keychain.h"
#include "sharing/PXWOfflineQueue.h"
#include "sharing/PXWPresenter.h"
#include "sharing/PXWShareUi.h"
#include "sharing/PXWSharer.h"

#include <algorithm>

namespace zm::sharing {

namespace {

// The kit's presentation, as the platform's constant names.
constexpr const char* kKitBarStyle = "UIBarStyleDefault";
constexpr const char* kKitModalPresentationStyle = "UIModalPresentationFormSheet";
constexpr const char* kKitModalTransitionStyle = "UIModalTransitionStyleCoverVertical";
// Applies when a favourite is pushed; the default lists are stored uncut and may hold four names.
constexpr std::size_t kMaxFavourites = 3;

// Stands in while no panel is installed, so callers of activityPanel() get a usable reference
// without a null check.
class SilentActivityPanel final : public PXWActivityPanel {
  public:
    void displayActivity(const std::string&) override {}
    void displayCompleted(const std::string&) override {}
    void hide() override {}
    void hideAfterDelay() override {}
};

struct KitState {
    bool started = false;
    bool registryRead = false;
    fnd::Value registry;
    std::vector<std::string> services;
    // None until the first sharer is registered; after the last one is removed it is an empty map,
    // not none.
    std::optional<std::map<std::string, rt::Ref<PXWSharer>>> authorized;
    PXWPresenter presenter;
    std::shared_ptr<PXWFormScreens> formScreens;
    std::shared_ptr<PXWActivityPanel> panel;
    std::shared_ptr<net::Reachability> reachability;
    std::shared_ptr<int> observerOwner;
};

// Never destroyed: its sharers and screens must not outlive the toolkit's own statics at exit.
KitState& kit() {
    static KitState* state = new KitState();
    return *state;
}

// Reading, writing and removing all build the keychain service name here; an id "abc" gives
// "PXW_AUTH_abc". Changing the format would leave stored credentials unreachable.
std::string authService(const std::string& sharerId) {
    return std::string(kPXWAuthServicePrefix) + sharerId;
}

std::string favouritesKey(int type) {
    return std::string(kPXWFavouritesPrefix) + std::to_string(type);
}

// Types without a case give a null value, which favoriteSharersForType passes on without filtering
// because it is not an array.
fnd::Value defaultFavourites(int type) {
    switch (type) {
    case PXWShareURL:
    case PXWShareText:
        return fnd::Value::array({"PXWSina", "PXWDouban", "PXWRenRen", "PXWTencent"});
    case PXWShareImage:
        return fnd::Value::array({"PXWSina", "PXWTencent"});
    case PXWShareFile:
        return fnd::Value::array({"PXWMail"});
    default:
        return {};
    }
}

void watchNetwork() {
    KitState& state = kit();
    // Kept in the kit's state so that the notifier outlives this function.
    state.reachability = net::Reachability::reachabilityForInternetConnection();
    state.reachability->startNotifier();
    state.observerOwner = std::make_shared<int>(0);
    fnd::NotificationCenter::defaultCenter().addObserver(
        state.observerOwner, net::kReachabilityChangedNotification, nullptr, [](const fnd::Notification&) {
            // The notification reports a change in either direction, so a lost connection also
            // arrives here and must not start a flush.
            if (PXW::connected())
                PXW::flushOfflineQueue();
        });
}

}  // namespace

void PXW::registerSharedService() {
    KitState& state = kit();
    if (state.started)
        return;
    // Must be set before the loop: sharerNamed calls sharedService, which calls this method again,
    // and without the flag that would recurse without end.
    state.started = true;
    for (const auto& name : sharersDictionary()["services"].arrayValue()) {
        const std::string className = name.stringValue();
        const rt::Class* cls = rt::classNamed(className);
        const rt::Class* base = rt::ClassRegistry::classOf<PXWSharer>();
        // A registry name counts only if its class exists and derives from PXWSharer; the others
        // are skipped and the loop goes on.
        if (!cls || !base || !cls->isSubclassOfClass(base))
            continue;
        // Has to precede sharerNamed, which finds only names already in this list; the other way
        // round it would return null and no bound service would be registered.
        state.services.push_back(className);
        if (auto sharer = sharerNamed(className); sharer && sharer->isAuthorized())
            registerAuthorizedService(sharer);
    }
    watchNetwork();
    // The observer reacts to changes, so a network that is already up at start needs this flush of
    // its own.
    if (connected())
        flushOfflineQueue();
}

const std::vector<std::string>& PXW::sharedService() {
    registerSharedService();
    return kit().services;
}

// Creates a new instance on each successful call, separate from the one held in the authorized
// map.
rt::Ref<PXWSharer> PXW::sharerNamed(const std::string& className) {
    const auto& services = sharedService();
    if (std::find(services.begin(), services.end(), className) == services.end())
        return nullptr;
    return std::dynamic_pointer_cast<PXWSharer>(rt::createInstance(className));
}

void PXW::registerAuthorizedService(const rt::Ref<PXWSharer>& sharer) {
    if (!sharer)
        return;
    // Keyed by sharer id, so registering a second sharer with the same id replaces the first.
    auto& authorized = kit().authorized;
    if (!authorized)
        authorized.emplace();
    (*authorized)[sharer->sharerId()] = sharer;
}

void PXW::removeAuthorizedService(const std::string& sharerId) {
    auto& authorized = kit().authorized;
    if (!authorized)
        return;
    auto found = authorized->find(sharerId);
    if (found == authorized->end())
        return;
    // Done before the erase, which invalidates the iterator and may release the last reference to
    // the sharer.
    found->second->setShouldAutoShare(false);
    authorized->erase(found);
}

const std::optional<std::map<std::string, rt::Ref<PXWSharer>>>& PXW::authorizedService() {
    return kit().authorized;
}

PXWPresenter& PXW::currentHelper() {
    return kit().presenter;
}

void PXW::setRootViewController(const rt::Ref<ui::ViewController>& controller) {
    kit().presenter.setRootViewController(controller);
}

// Translates the configured constant name to its number; the default style matches neither black
// variant and gives 0.
int PXW::barStyle() {
    const std::string style = kKitBarStyle;
    if (style == "UIBarStyleBlack" || style == "UIBarStyleBlackOpaque")
        return 1;
    return style == "UIBarStyleBlackTranslucent" ? 2 : 0;
}

// The configured form sheet gives 2; a name matching none of the three gives 3.
int PXW::modalPresentationStyle() {
    const std::string style = kKitModalPresentationStyle;
    if (style == "UIModalPresentationFullScreen")
        return 0;
    if (style == "UIModalPresentationPageSheet")
        return 1;
    return style == "UIModalPresentationFormSheet" ? 2 : 3;
}

// Cover vertical has no test of its own and gives 0, as does any unrecognised name.
int PXW::modalTransitionStyle() {
    const std::string style = kKitModalTransitionStyle;
    if (style == "UIModalTransitionStyleFlipHorizontal")
        return 1;
    if (style == "UIModalTransitionStyleCrossDissolve")
        return 2;
    return style == "UIModalTransitionStylePartialCurl" ? 3 : 0;
}

// Reading can also write: a missing list is replaced by the type's defaults and stored, and a list
// filtered by exclusions is stored in its shortened form.
fnd::Value PXW::favoriteSharersForType(int type) {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    fnd::Value favourites = defaults.objectForKey(favouritesKey(type));
    if (favourites.isNull()) {
        favourites = defaultFavourites(type);
        setFavoritesForType(favourites, type);
    }
    const auto excluded = defaults.dictionaryForKey(kPXWExcludedKey);
    if (!excluded || !favourites.isArray())
        return favourites;
    fnd::Array kept;
    for (const auto& name : favourites.arrayValue()) {
        // Only the presence of the name as a key matters, not its value. With "PXWDouban"
        // excluded, the default text list becomes PXWSina, PXWRenRen, PXWTencent.
        if (!excluded->contains(name.stringValue()))
            kept.push_back(name);
    }
    setFavoritesForType(kept, type);
    return kept;
}

// Puts the service first and fills up with the current favourites in their order, dropping its old
// position. Pushing "PXWDouban" onto the default URL list with no exclusions gives PXWDouban,
// PXWSina, PXWRenRen; the limit of three is then reached and PXWTencent falls out.
void PXW::pushOnFavoritesForType(const std::string& sharerId, int type) {
    fnd::Array favourites;
    favourites.push_back(sharerId);
    const fnd::Value current = favoriteSharersForType(type);
    if (current.isArray()) {
        for (const auto& name : current.arrayValue()) {
            if (favourites.size() == kMaxFavourites)
                break;
            if (name.stringValue() != sharerId)
                favourites.push_back(name);
        }
    }
    setFavoritesForType(favourites, type);
}

void PXW::setFavoritesForType(fnd::Value favourites, int type) {
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(std::move(favourites), favouritesKey(type));
}

fnd::Value PXW::getUserExclusions() {
    return fnd::UserDefaults::standardUserDefaults().objectForKey(std::string(kPXWFavouritesPrefix) + "Exclusions");
}

void PXW::setUserExclusions(fnd::Value exclusions) {
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(std::move(exclusions),
                                                              std::string(kPXWFavouritesPrefix) + "Exclusions");
}

std::optional<std::string> PXW::getAuthValueForKeyForSharer(const std::string& key, const std::string& sharerId) {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return std::nullopt;
    return keychain->password(authService(sharerId), key);
}

void PXW::setAuthValueForKeyForSharer(const std::string& value, const std::string& key, const std::string& sharerId) {
    if (auto keychain = sec::Keychain::defaultKeychain())
        (void)keychain->set(sec::KeychainItem(authService(sharerId), key, value));
}

void PXW::removeAuthValueForKeyForSharer(const std::string& key, const std::string& sharerId) {
    if (auto keychain = sec::Keychain::defaultKeychain())
        (void)keychain->remove(authService(sharerId), key);
}

// Creates the sharer directly instead of through sharerNamed, so it neither starts the kit nor
// requires the class to be among the registered services. A name that yields no sharer is ignored.
void PXW::logoutOfService(const std::string& className) {
    if (auto sharer = std::dynamic_pointer_cast<PXWSharer>(rt::createInstance(className)))
        sharer->logout();
}

void PXW::logoutOfAll() {
    // Goes through the registry rather than the authorized map, so services that are not bound are
    // logged out too.
    for (const auto& name : sharersDictionary()["services"].arrayValue())
        logoutOfService(name.stringValue());
}

const fnd::Value& PXW::sharersDictionary() {
    KitState& state = kit();
    if (!state.registryRead) {
        // Set before the read, so a missing or unreadable file is not tried again until the state
        // is reset.
        state.registryRead = true;
        const auto path = fnd::Bundle::main().pathForResource("PXWSharers", "plist");
        if (path) {
            if (auto bytes = fnd::readFile(*path, 1 << 20); bytes.ok())
                state.registry = fnd::PropertyList::read(*bytes);
        }
        // Guarantees a dictionary even after a failed read, so callers can look up "services"
        // without checking first.
        if (!state.registry.isDictionary())
            state.registry = fnd::Value::dictionary();
    }
    return state.registry;
}

PXWError PXW::error(std::string text) {
    return PXWError{kPXWErrorDomain, 1, std::move(text), {}};
}

bool PXW::connected() {
    // Asks for a reachability object on each call instead of using the stored one, which is still
    // null before the network watch starts.
    return net::Reachability::reachabilityForInternetConnection()->isReachable();
}

void PXW::setFormScreens(std::shared_ptr<PXWFormScreens> screens) {
    kit().formScreens = std::move(screens);
}

const std::shared_ptr<PXWFormScreens>& PXW::formScreens() {
    return kit().formScreens;
}

void PXW::setActivityPanel(std::shared_ptr<PXWActivityPanel> panel) {
    kit().panel = std::move(panel);
}

// The reference to an installed panel is good only while that panel stays alive; installing
// another one drops the kit's hold on it.
PXWActivityPanel& PXW::activityPanel() {
    static SilentActivityPanel silent;
    return kit().panel ? *kit().panel : static_cast<PXWActivityPanel&>(silent);
}

void PXW::resetForTesting() {
    PXWOfflineQueue::reset();
    kit().presenter.reset();
    // Assigns into the same object, so its address stays valid while its contents are replaced.
    // Both start-up flags are false again, and the next use reads the registry anew.
    kit() = KitState{};
}

}  // namespace zm::sharing
