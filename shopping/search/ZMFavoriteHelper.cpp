/*
 * Keeps a map of favourite ids in step with the user defaults and the favourites service. A toggle
 * first stores the names of the two answer handlers, then add or remove changes the map, saves it
 * and sends the request without waiting for the answer. sendChange copies those names into the
 * request's blocks; a success ends in finishUpdateFavorite, which posts the reload notification
 * and reports the location event, while a failure undoes the map change before its handler runs.
 * The map is loaded on first use, and models are reduced to their id by favIdForItem before the
 * map is touched.
 */
#include "shopping/search/ZMFavoriteHelper.h"

#include "core/KGWRequest.h"
#include "core/ZMSession.h"
#include "models/ZMFavoriteItem.h"
#include "models/ZMShop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ViewController.h"
#include "shopping/search/ShoppingShell.h"

namespace zm {
namespace {

// Holds both stores strongly, so they live until resetSharedHelpers; the logout and answer
// callbacks capture them weakly.
struct SharedStores {
    rt::Ref<ZMFavoriteHelper> items;
    rt::Ref<ZMFavoriteHelper> shops;
};

SharedStores& sharedStores() {
    static SharedStores stores;
    return stores;
}

constexpr const char* kOverlayImage = "auction_action_star";
constexpr double kOverlaySeconds = 0.3;

// A missing number stays missing instead of turning into some text, so callers can tell it from a
// real id; 4711 becomes "4711".
std::optional<std::string> decimalId(const std::optional<std::int64_t>& id) {
    return id ? std::optional<std::string>(std::to_string(*id)) : std::nullopt;
}

// Turns empty text into "no id", which keeps an empty string from becoming a key of the map.
std::optional<std::string> nonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

// The store must be owned by a shared pointer before use, because add and remove call
// shared_from_this. The logout callback captures it weakly, since a strong capture would let the
// callback keep its own store alive.
rt::Ref<ZMFavoriteHelper> ZMFavoriteHelper::makeShared(const char* key) {
    auto store = std::make_shared<ZMFavoriteHelper>(key);
    store->importFromLocalFavoriteList();
    rt::Weak<ZMFavoriteHelper> weak = store;
    fnd::NotificationCenter::defaultCenter().addObserver(store, kUserLoggedOutNotification, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto self = weak.lock())
                                                                 self->removeAll();
                                                         });
    return store;
}

rt::Ref<ZMFavoriteHelper> ZMFavoriteHelper::sharedHelper() {
    auto& store = sharedStores().items;
    if (!store)
        store = makeShared(kItemDefaultsKey);
    return store;
}

rt::Ref<ZMFavoriteHelper> ZMFavoriteHelper::sharedShopHelper() {
    auto& store = sharedStores().shops;
    if (!store)
        store = makeShared(kShopDefaultsKey);
    return store;
}

// Drops only the objects. The saved maps stay in the user defaults, so the next shared call makes
// a store that reads them again.
void ZMFavoriteHelper::resetSharedHelpers() {
    sharedStores() = {};
}

// The defaults key alone decides the kind of store; any key but the shop key counts as an item
// store.
bool ZMFavoriteHelper::isShopStore() const {
    return defaultsKey() == kShopDefaultsKey;
}

std::string ZMFavoriteHelper::favTypeOfHelper() const {
    return isShopStore() ? "0" : "1";
}

// A record of type 0 is keyed by its owner's nick, just as a ZMShop is by its nick, and other
// records by num_iid, just as a ZMItem is. Record and model of the same thing therefore meet in
// one entry: item 4711 is "4711" either way. A null model fails all three casts and has no id.
std::optional<std::string> ZMFavoriteHelper::favIdForItem(const rt::Ref<rt::Object>& model) const {
    if (auto record = std::dynamic_pointer_cast<ZMFavoriteItem>(model))
        return record->favoriteType() == 0 ? nonEmpty(record->ownernick()) : decimalId(record->num_iid());
    if (auto item = std::dynamic_pointer_cast<ZMItem>(model))
        return decimalId(item->num_iid());
    if (auto shop = std::dynamic_pointer_cast<ZMShop>(model))
        return nonEmpty(shop->nick());
    return std::nullopt;
}

// A key absent from the defaults gives an empty map, which is kept so that later calls don't read
// the defaults again. The returned reference ends with removeAll, which destroys the map it points
// to.
fnd::Dictionary& ZMFavoriteHelper::favIdMap() {
    if (!m_favIdMap)
        m_favIdMap = fnd::UserDefaults::standardUserDefaults().dictionaryForKey(defaultsKey()).value_or(fnd::Dictionary());
    return *m_favIdMap;
}

// Writes the whole map, not just the last change, and loads it first if nothing has used it yet.
void ZMFavoriteHelper::save() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    (void)defaults.setObjectForKey(fnd::Value(favIdMap()), defaultsKey());
    (void)defaults.synchronize();  // a failed write is retried by the next change and at exit
}

// The presence of the key counts, not its value: an entry with "" is a favourite too.
bool ZMFavoriteHelper::isExists(const rt::Ref<rt::Object>& model) {
    const auto id = favIdForItem(model);
    return id && favIdMap().find(*id) != nullptr;
}

// Expects the map change to be undone by `rollBack`, which sees only what the caller captured. The
// blocks hold the store weakly, so a pending request doesn't keep it alive.
void ZMFavoriteHelper::sendChange(const char* api, const fnd::Dictionary& params, std::function<void()> rollBack) {
    auto request = KGWRequest::requestWithMethod(api);
    for (const auto& [name, value] : params)
        request->addParamForKey(value, name);
    rt::Weak<ZMFavoriteHelper> weak = std::static_pointer_cast<ZMFavoriteHelper>(shared_from_this());
    // The handlers chosen now answer, even when a later toggle chooses others.
    const std::string finish = m_requestDidFinishSelector;
    const std::string failed = m_requestDidFailedSelector;
    request->setSuccessBlock([weak, finish](RYXRequest& answered) {
        auto self = weak.lock();
        if (self && !finish.empty())
            self->performSelector(finish, fnd::Value(answered.shared_from_this()));
    });
    request->setFailBlock([weak, failed, rollBack = std::move(rollBack)](RYXRequest& answered) {
        auto self = weak.lock();
        if (!self)
            return;
        // The rollback comes before the handler, so whatever the handler shows or asks already
        // sees the restored map.
        rollBack();
        if (!failed.empty())
            self->performSelector(failed, fnd::Value(answered.shared_from_this()));
    });
    request->sendRequest();
}

void ZMFavoriteHelper::add(const rt::Ref<rt::Object>& model) {
    const auto id = favIdForItem(model);
    // Leaving an existing entry alone also keeps its collect id, which the "" below would
    // overwrite.
    if (!id || favIdMap().find(*id))
        return;
    favIdMap().set(*id, "");
    save();
    std::string sentId = *id;
    // A shop is stored under its nick but announced by its number: nick "blue" with sid 77 gives
    // the map key "blue" and the itemId "77".
    if (auto shop = std::dynamic_pointer_cast<ZMShop>(model); shop && isShopStore())
        sentId = decimalId(shop->sid()).value_or("");
    rt::Weak<ZMFavoriteHelper> weak = std::static_pointer_cast<ZMFavoriteHelper>(shared_from_this());
    sendChange(kAddApi, fnd::Dictionary({{"itemId", sentId}, {"type", favTypeOfHelper()}}), [weak, id = *id] {
        auto self = weak.lock();
        // The entry is null when the store is gone or the favourite was removed meanwhile. A value
        // that is no longer empty is a collect id that a record brought in through addFromArray,
        // and the rollback leaves it.
        const fnd::Value* entry = self ? self->favIdMap().find(id) : nullptr;
        if (entry && entry->stringValue().empty()) {  // still the entry this add made
            self->favIdMap().remove(id);
            self->save();
        }
    });
}

void ZMFavoriteHelper::remove(const rt::Ref<rt::Object>& model) {
    if (!isExists(model))
        return;
    // isExists has just shown that the model has an id, so the optional holds a value here.
    const std::string id = *favIdForItem(model);
    // The service's id is the number followed by the type digit: item 4711 gives "47111", and a
    // shop with number 77 gives "770".
    std::string infoId = id + "1";
    if (isShopStore()) {
        std::optional<std::int64_t> shopId;
        // The map key of a shop is its nick, so the number has to come from the model: num_iid in
        // a record of type 0, sid in a ZMShop.
        if (auto record = std::dynamic_pointer_cast<ZMFavoriteItem>(model); record && record->favoriteType() == 0)
            shopId = record->num_iid();
        else if (auto shop = std::dynamic_pointer_cast<ZMShop>(model))
            shopId = shop->sid();
        if (shopId)
            infoId = std::to_string(*shopId) + "0";
    }
    // Copied before the entry goes, so that a rollback restores the collect id and not just the
    // mark.
    const fnd::Value previous = *favIdMap().find(id);
    rt::Weak<ZMFavoriteHelper> weak = std::static_pointer_cast<ZMFavoriteHelper>(shared_from_this());
    sendChange(kDeleteApi, fnd::Dictionary({{"infoId", infoId}}), [weak, id, previous] {
        auto self = weak.lock();
        if (self && !self->favIdMap().find(id)) {  // nothing entered it again meanwhile
            self->favIdMap().set(id, previous);
            self->save();
        }
    });
    favIdMap().remove(id);
    save();
}

// The handler names must be set before add or remove, because sendChange copies them while
// sending. The result is the state of the local map, normally read before the server has answered;
// a model without an id gives false.
bool ZMFavoriteHelper::togglerFavoriteInViewController(const rt::Ref<rt::Object>& model,
                                                       const rt::Ref<ui::ViewController>& controller) {
    m_viewController = controller;
    if (isExists(model)) {
        m_requestDidFailedSelector = "failedRemoveFavorite:";
        m_requestDidFinishSelector = "finishRemoveFavorite:";
        remove(model);
    } else {
        m_requestDidFailedSelector = "failedAddFavorite:";
        m_requestDidFinishSelector = "finishAddFavorite:";
        add(model);
    }
    return isExists(model);
}

void ZMFavoriteHelper::addFromArray(const std::vector<rt::Ref<rt::Object>>& models) {
    for (const auto& model : models) {
        const auto id = favIdForItem(model);
        if (!id)
            continue;
        std::optional<std::string> sentId;
        const char* type = "1";
        // A record comes with its collect id, so it replaces the value of an entry already there
        // and needs no request.
        if (auto record = std::dynamic_pointer_cast<ZMFavoriteItem>(model)) {
            favIdMap().set(*id, record->collectInfoId());
            continue;
        }
        // The type sent follows the model, not the store. A shop without a sid still enters the
        // map under its nick, but no request goes out for it.
        if (auto item = std::dynamic_pointer_cast<ZMItem>(model)) {
            sentId = decimalId(item->num_iid());
        } else if (auto shop = std::dynamic_pointer_cast<ZMShop>(model)) {
            sentId = decimalId(shop->sid());
            type = "0";
        }
        favIdMap().set(*id, "");
        if (sentId) {
            auto request = KGWRequest::requestWithMethod(kAddApi);
            request->addParamForKey(*sentId, "itemId");
            request->addParamForKey(type, "type");
            request->sendRequest();
        }
    }
    save();
}

void ZMFavoriteHelper::removeAll() {
    // The map is unset, not just cleared, so the next favIdMap() reads the defaults again. The
    // saved key has to go as well, or the old entries would come back.
    m_favIdMap.reset();
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(defaultsKey());
    (void)defaults.synchronize();
    AuctionLocalListHelper::removeAll();
}

// The older list is copied before it is emptied. Emptying it keeps the next store from importing
// the same models and sending their adds again.
void ZMFavoriteHelper::importFromLocalFavoriteList() {
    auto older = AuctionLocalListHelper::favoriteHelper();
    const std::vector<rt::Ref<rt::Object>> items(older->list()->begin(), older->list()->end());
    addFromArray(items);
    older->removeAll();
}

// Shows the text in the controller that the latest toggle or setViewController left.
void ZMFavoriteHelper::showOverlay(const char* text) {
    ShoppingShell::current().showActionOverlay(m_viewController, kOverlayImage, text, kOverlaySeconds);
}

void ZMFavoriteHelper::finishAddFavorite(const rt::Ref<KGWRequest>& request) {
    finishUpdateFavorite(request);
    showOverlay("收藏成功");
}

void ZMFavoriteHelper::finishRemoveFavorite(const rt::Ref<KGWRequest>& request) {
    finishUpdateFavorite(request);
    showOverlay("已取消收藏");
}

// sendChange has already rolled the entry back, so only the message is left to do.
void ZMFavoriteHelper::failedAddFavorite(const rt::Ref<KGWRequest>&) {
    showOverlay("收藏失败");
}

void ZMFavoriteHelper::failedRemoveFavorite(const rt::Ref<KGWRequest>&) {
    showOverlay("取消收藏失败");
}

void ZMFavoriteHelper::finishUpdateFavorite(const rt::Ref<KGWRequest>& request) {
    if (!request)
        return;
    // An add carries "type" and "itemId", a removal only "infoId". A removal therefore posts no
    // userInfo, and although the shop event is chosen for it below, its empty item id ends the
    // report.
    const fnd::Value* type = request->data().find("type");
    fnd::NotificationCenter::defaultCenter().postNotificationName(
        kNeedReloadNotification, this, type ? fnd::Value::dictionary({{"type", *type}}) : fnd::Value());
    const bool item = type && type->stringValue() == "1";
    upLoadLBSInfoForItemWithIdAndLBSEventType(request->data()["itemId"].stringValue(),
                                              item ? kItemFavoriteEvent : kShopFavoriteEvent);
}

void ZMFavoriteHelper::failedUpdateFavorite(const rt::Ref<KGWRequest>&) {}

void ZMFavoriteHelper::upLoadLBSInfoForItemWithIdAndLBSEventType(const std::string& itemId, int eventType) {
    if (itemId.empty())
        return;  // a removal names no item: there is nothing to report
    ShoppingShell::current().uploadLBSInfomationForEvent(eventType, itemId);
}

// These names must match the strings set in togglerFavoriteInViewController, colon included, since
// the handlers are performed by name.
void ZMFavoriteHelper::describeClass(rt::ClassDescription<ZMFavoriteHelper>& d) {
    d.method("finishAddFavorite:", &ZMFavoriteHelper::finishAddFavorite)
        .method("finishRemoveFavorite:", &ZMFavoriteHelper::finishRemoveFavorite)
        .method("failedAddFavorite:", &ZMFavoriteHelper::failedAddFavorite)
        .method("failedRemoveFavorite:", &ZMFavoriteHelper::failedRemoveFavorite)
        .method("finishUpdateFavorite:", &ZMFavoriteHelper::finishUpdateFavorite)
        .method("failedUpdateFavorite:", &ZMFavoriteHelper::failedUpdateFavorite);
}

}  // namespace zm
