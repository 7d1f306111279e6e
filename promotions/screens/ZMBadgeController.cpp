/*
 * Keeps the logged-in user's badges in slots by badge type, fetches them from the gateway and
 * deletes the selected ones. A deletion is first written to the user defaults under the user's
 * nick, then sent; until it is confirmed, fetched badges with those ids are kept out of the slots.
 * Each fetch also sends the outstanding deletions again, and a successful deletion starts a new
 * fetch. Results are announced through notifications, after the loading flags have been cleared.
 */
#include "promotions/screens/ZMBadgeController.h"

#include "promotions/prizedraw/ZMSlotMachineUtility.h"

#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace zm {
namespace {

// Gives "1:5:9" for 1, 5 and 9, and an empty string for no numbers. The same form serves badge
// types and prize ids.
std::string joinedNumbers(const std::vector<std::int64_t>& numbers) {
    std::string joined;
    for (std::int64_t number : numbers) {
        if (!joined.empty())
            joined += ':';
        joined += std::to_string(number);
    }
    return joined;
}

// Read anew for each request, because every configuration load can change the event.
std::string drawEventId() { return ZMSlotMachineUtility::sharedUtility()->eventId(); }

}  // namespace

rt::Ref<ZMBadge> ZMBadge::nullBadge() { return std::make_shared<ZMBadge>(); }

// The type that decides the slot and the badge picture sit under "attrs", unlike the other values.
// The selected mark is not part of the answer, so a fetch does not carry a selection over.
rt::Ref<ZMBadge> ZMBadge::badgeWithJSONDictionary(const fnd::Value& json) {
    auto badge = std::make_shared<ZMBadge>();
    badge->uid = json["id"].intValue();
    badge->type = json["type"].intValue();
    badge->name = json["name"].stringValue();
    badge->desc = json["desc"].stringValue();
    badge->mainPic = json["mainPic"].stringValue();
    badge->createTime = json["createDate"].stringValue();
    badge->badgeType = json["attrs"]["medalType"].intValue();
    badge->badgePic = json["attrs"]["pic"].stringValue();
    return badge;
}

std::vector<rt::Ref<ZMBadge>> ZMBadge::badgeArrayWithJSONArray(const fnd::Value& json) {
    std::vector<rt::Ref<ZMBadge>> badges;
    for (const fnd::Value& entry : json.arrayValue())
        badges.push_back(badgeWithJSONDictionary(entry));
    return badges;
}

void ZMBadge::describeClass(rt::ClassDescription<ZMBadge>& d) {
    d.add("uid", &ZMBadge::uid)
        .add("type", &ZMBadge::type)
        .add("name", &ZMBadge::name)
        .add("desc", &ZMBadge::desc)
        .add("mainPic", &ZMBadge::mainPic)
        .add("createTime", &ZMBadge::createTime)
        .add("badgeType", &ZMBadge::badgeType)
        .add("badgePic", &ZMBadge::badgePic)
        .add("selected", &ZMBadge::selected);
}

// Observing needs shared_from_this(), which works only once a shared pointer owns the object; that
// is why it starts here and not in the constructor.
rt::Ref<ZMBadgeController> ZMBadgeController::create() {
    auto store = std::make_shared<ZMBadgeController>();
    store->startObserving();
    return store;
}

ZMBadgeController::ZMBadgeController() { resetBadges(); }

// Takes the observers out of the notification center and cancels whatever is still running, as no
// one is left to receive the answers.
ZMBadgeController::~ZMBadgeController() {
    for (const auto& handle : m_observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    for (const auto& request : {m_getRequest, m_deleteRequest})
        if (request)
            request->cancel();
}

void ZMBadgeController::startObserving() {
    // Made by name through the plain constructor too: hear the notifications once either way.
    if (!m_observers.empty())
        return;
    // The center keeps these blocks until the destructor removes them; a strong reference inside
    // would keep the store alive and the destructor from ever running.
    rt::Weak<ZMBadgeController> weak = std::static_pointer_cast<ZMBadgeController>(shared_from_this());
    for (const char* name : {kBadgeDoDrawSuccessNotification, ui::kApplicationDidBecomeActiveNotification})
        m_observers.push_back(fnd::NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [weak](const fnd::Notification&) {
                if (auto store = weak.lock())
                    store->requestMyBadges();
            }));
}

// Null badges hold the places, so a slot's index stays tied to its badge type even when the user
// lacks that badge.
void ZMBadgeController::resetBadges() {
    m_badges.clear();
    for (int i = 0; i < ZMBadge::kSlotCount; ++i)
        m_badges.push_back(ZMBadge::nullBadge());
}

// Type n belongs at index n - 1, and types below 1 are ignored. With three slots, a badge of type
// 6 first adds two null badges and then lands at index 5. A second badge of the same type replaces
// the first.
void ZMBadgeController::addBadge(const rt::Ref<ZMBadge>& badge) {
    if (!badge || badge->badgeType < 1)
        return;
    const auto slot = static_cast<std::size_t>(badge->badgeType);
    if (m_badges.size() < slot) {
        while (m_badges.size() < slot - 1)
            m_badges.push_back(ZMBadge::nullBadge());
        m_badges.push_back(badge);
    } else {
        m_badges[slot - 1] = badge;
    }
}

std::size_t ZMBadgeController::selectedBadgesCount() const {
    return static_cast<std::size_t>(std::count_if(m_badges.begin(), m_badges.end(),
                                                  [](const auto& badge) { return !badge->isEmpty() && badge->selected; }));
}

// Walks the slots in order, so the types come out ascending, in the same form as the keys of the
// utility's prize map.
std::string ZMBadgeController::selectedBadgesString() const {
    std::vector<std::int64_t> types;
    for (const auto& badge : m_badges)
        if (!badge->isEmpty() && badge->selected)
            types.push_back(badge->badgeType);
    return joinedNumbers(types);
}

// The stored dictionary maps each nick to its list of ids, so users of one device do not see each
// other's deletions. Without a nick the set is empty.
std::set<std::int64_t> ZMBadgeController::pendingDeletions() const {
    std::set<std::int64_t> ids;
    const auto stored = fnd::UserDefaults::standardUserDefaults().dictionaryForKey(kPendingDeletionsKey);
    if (!stored || RYX::userNick().empty())
        return ids;
    if (const fnd::Value* list = stored->find(RYX::userNick()))
        for (const fnd::Value& id : list->arrayValue())
            ids.insert(id.intValue());
    return ids;
}

// Replaces this nick's list within the stored dictionary and leaves the other nicks' entries
// alone. An empty set removes the entry instead of storing an empty list; without a nick nothing
// is written.
void ZMBadgeController::setPendingDeletions(const std::set<std::int64_t>& ids) {
    const std::string nick = RYX::userNick();
    if (nick.empty())
        return;
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    fnd::Dictionary stored = defaults.dictionaryForKey(kPendingDeletionsKey).value_or(fnd::Dictionary{});
    fnd::Value list = fnd::Value::array({});
    for (std::int64_t id : ids)
        list.append(fnd::Value(id));
    if (ids.empty())
        (void)stored.remove(nick);
    else
        stored.set(nick, list);
    (void)defaults.setObjectForKey(fnd::Value(stored), kPendingDeletionsKey);
    (void)defaults.synchronize();
}

void ZMBadgeController::requestMyBadges() {
    // Covers a store that was made by name and so did not go through create(); for others it
    // returns at once.
    startObserving();
    // A newer fetch replaces a running one, so there is one current request to answer.
    if (m_getRequest)
        m_getRequest->cancel();
    m_isBadgeGetLoading = true;
    m_getRequest = KGWRequest::requestWithMethod(kGetPrizeApi);
    m_getRequest->addParamForKey(fnd::Value(drawEventId()), "aid");
    m_getRequest->addParamForKey(fnd::Value("10"), "type");
    // The request may finish after the store is gone, so its blocks hold a weak reference and then
    // do nothing.
    rt::Weak<ZMBadgeController> weak = std::static_pointer_cast<ZMBadgeController>(shared_from_this());
    m_getRequest->setSuccessBlock([weak](RYXRequest& request) {
        if (auto store = weak.lock())
            store->fetchFinished(request.responseJSON());
    });
    m_getRequest->setFailBlock([weak](RYXRequest&) {
        if (auto store = weak.lock()) {
            store->m_getRequest.reset();
            store->m_isBadgeGetLoading = false;
            fnd::NotificationCenter::defaultCenter().postNotificationName(kBadgeDidGetFailedNotification);
        }
    });
    m_getRequest->sendRequest();
    // Sends again what earlier attempts, even from a previous run, left unconfirmed. A running
    // deletion is left alone, because sendDeletion() would cancel it.
    const auto pending = pendingDeletions();
    if (!pending.empty() && !m_isBadgeDeleteLoading)
        sendDeletion({pending.begin(), pending.end()});
}

// Rebuilds the slots from the answer and settles the pending deletions against it. With 4 and 7
// pending and 7 and 9 listed, 9 gets its slot, 7 stays hidden and pending, and 4 is dropped from
// the stored set.
void ZMBadgeController::fetchFinished(const fnd::Value& answer) {
    m_getRequest.reset();
    m_isBadgeGetLoading = false;
    resetBadges();
    const auto pending = pendingDeletions();
    std::set<std::int64_t> stillListed;
    for (const auto& badge : ZMBadge::badgeArrayWithJSONArray(answer["prizeList"])) {
        if (pending.contains(badge->uid)) {
            stillListed.insert(badge->uid);
            continue;
        }
        addBadge(badge);
    }
    // What the server no longer lists has been deleted.
    if (stillListed != pending)
        setPendingDeletions(stillListed);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kBadgeDidGetSuccessNotification);
}

void ZMBadgeController::requestDeleteSelectedBadges() {
    std::vector<std::int64_t> ids;
    for (const auto& badge : m_badges)
        if (!badge->isEmpty() && badge->selected)
            ids.push_back(badge->uid);
    if (ids.empty())
        return;
    // Stored before sending, so that a failure or a restart does not lose the deletion; the next
    // fetch hides these badges and tries again.
    auto pending = pendingDeletions();
    pending.insert(ids.begin(), ids.end());
    setPendingDeletions(pending);
    sendDeletion(ids);
}

// Cancelling an earlier deletion does not forget its ids: they remain in the stored set and go out
// with a later fetch.
void ZMBadgeController::sendDeletion(const std::vector<std::int64_t>& ids) {
    if (m_deleteRequest)
        m_deleteRequest->cancel();
    m_isBadgeDeleteLoading = true;
    m_deleteRequest = KGWRequest::requestWithMethod(kDeletePrizeApi);
    m_deleteRequest->addParamForKey(fnd::Value(drawEventId()), "aid");
    m_deleteRequest->addParamForKey(fnd::Value(joinedNumbers(ids)), "prizeIds");
    rt::Weak<ZMBadgeController> weak = std::static_pointer_cast<ZMBadgeController>(shared_from_this());
    // The block keeps its own copy of the ids, so the answer settles exactly those that were sent.
    m_deleteRequest->setSuccessBlock([weak, ids](RYXRequest& request) {
        if (auto store = weak.lock())
            store->deleteFinished(ids, request.responseJSON());
    });
    m_deleteRequest->setFailBlock([weak](RYXRequest&) {
        if (auto store = weak.lock()) {
            store->m_deleteRequest.reset();
            store->m_isBadgeDeleteLoading = false;
            fnd::NotificationCenter::defaultCenter().postNotificationName(kBadgeDidDeleteFailedNotification);
        }
    });
    m_deleteRequest->sendRequest();
}

void ZMBadgeController::deleteFinished(const std::vector<std::int64_t>& ids, const fnd::Value& answer) {
    m_deleteRequest.reset();
    m_isBadgeDeleteLoading = false;
    // Only a positive "res" counts as deleted; otherwise the ids stay pending for another attempt.
    if (answer["res"].intValue() <= 0) {
        fnd::NotificationCenter::defaultCenter().postNotificationName(kBadgeDidDeleteFailedNotification);
        return;
    }
    // Read again from storage, since a fetch finishing in the meantime may have shortened the set.
    auto pending = pendingDeletions();
    for (std::int64_t id : ids)
        pending.erase(id);
    setPendingDeletions(pending);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kBadgeDidDeleteSuccessNotification);
    // Runs after the flag is cleared and the set is stored, so this fetch can send any ids still
    // pending.
    requestMyBadges();
}

// Makes the two requests callable by name and the badges readable as an array of objects; the
// setter is empty, so writing "badges" by name has no effect.
void ZMBadgeController::describeClass(rt::ClassDescription<ZMBadgeController>& d) {
    d.method("requestMyBadges", &ZMBadgeController::requestMyBadges)
        .method("requestDeleteSelectedBadges", &ZMBadgeController::requestDeleteSelectedBadges)
        .addValue(
            "badges",
            [](const ZMBadgeController& store) {
                fnd::Value list = fnd::Value::array({});
                for (const auto& badge : store.badges())
                    list.append(fnd::Value::object(std::static_pointer_cast<rt::Object>(badge)));
                return list;
            },
            [](ZMBadgeController&, const fnd::Value&) {});
}

}  // namespace zm
