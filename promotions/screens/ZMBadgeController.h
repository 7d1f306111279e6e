#pragma once
// The user's medals (prizes of type "10" of the draw event) on the phone: twelve slots, slot i holding the
// medal of type i + 1 or an empty medal (uid -1). The store fetches them (getPrize), keeps the selection
// of the medal screen in the medals, and deletes the exchanged ones (deletePrize). An exchange that was
// sent keeps its prize ids per user as pending deletions (user defaults) until the server deleted them:
// they show as empty slots, are deleted again at every fetch, and are forgotten once the server no longer
// lists them, so a failed deletion never invites a second claim. Main thread only.
//
// Found by name ("ZMBadgeController"): "requestMyBadges" and the property "badges" (the account page).

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class KGWRequest;

inline constexpr const char* kBadgeDoDrawSuccessNotification = "ZMBadgeDoDrawSuccessNotification";
inline constexpr const char* kBadgeDidGetSuccessNotification = "ZMBadgeDidGetSuccessNotification";
inline constexpr const char* kBadgeDidGetFailedNotification = "ZMBadgeDidGetFailedNotification";
inline constexpr const char* kBadgeDidDeleteSuccessNotification = "ZMBadgeDidDeleteSuccessNotification";
inline constexpr const char* kBadgeDidDeleteFailedNotification = "ZMBadgeDidDeleteFailedNotification";

class ZMBadge : public rt::Object {
public:
    static constexpr std::int64_t kEmptyUid = -1;
    static constexpr int kSlotCount = 12;

    static rt::Ref<ZMBadge> nullBadge();
    // A medal of the answer's "prizeList": "id", "type", "name", "desc", "mainPic", "createDate", "attrs"
    // ("medalType", "pic"); unselected.
    static rt::Ref<ZMBadge> badgeWithJSONDictionary(const fnd::Value& json);
    static std::vector<rt::Ref<ZMBadge>> badgeArrayWithJSONArray(const fnd::Value& json);

    std::int64_t uid = kEmptyUid;
    std::int64_t type = 0;
    std::string name;
    std::string desc;
    std::string mainPic;
    std::string createTime;
    std::int64_t badgeType = 0;
    std::string badgePic;
    bool selected = false;

    bool isEmpty() const { return uid == kEmptyUid; }
    static void describeClass(rt::ClassDescription<ZMBadge>& d);
};

class ZMBadgeController : public rt::Object {
public:
    static constexpr const char* kClassName = "ZMBadgeController";
    static constexpr const char* kGetPrizeApi = "com.zumaro.client.api.msp.award.getPrize";
    static constexpr const char* kDeletePrizeApi = "com.zumaro.client.api.msp.award.deletePrize";
    static constexpr const char* kPendingDeletionsKey = "ZMBadgePendingDeletions";

    // Twelve empty slots, hearing won prizes and the application becoming active.
    static rt::Ref<ZMBadgeController> create();
    ZMBadgeController();
    ~ZMBadgeController() override;

    bool isBadgeGetLoading() const { return m_isBadgeGetLoading; }
    bool isBadgeDeleteLoading() const { return m_isBadgeDeleteLoading; }
    const std::vector<rt::Ref<ZMBadge>>& badges() const { return m_badges; }

    // Drops a running fetch, then asks for the medals (and deletes the pending exchanged ones again).
    void requestMyBadges();
    // Deletes the selected medals; nothing without a selection. Their ids stay pending until deleted.
    void requestDeleteSelectedBadges();
    std::size_t selectedBadgesCount() const;
    // The selected medals' types joined by ":" in slot order ("1:5:9").
    std::string selectedBadgesString() const;
    void resetBadges();
    // Puts a medal of type t into slot t - 1 (appending empty slots when needed); type < 1 is dropped.
    void addBadge(const rt::Ref<ZMBadge>& badge);
    // Prize ids of the logged-in user sent for exchange and not yet deleted.
    std::set<std::int64_t> pendingDeletions() const;

    static void describeClass(rt::ClassDescription<ZMBadgeController>& d);

private:
    void startObserving();
    void fetchFinished(const fnd::Value& answer);
    void deleteFinished(const std::vector<std::int64_t>& ids, const fnd::Value& answer);
    void sendDeletion(const std::vector<std::int64_t>& ids);
    void setPendingDeletions(const std::set<std::int64_t>& ids);

    bool m_isBadgeGetLoading = false;
    bool m_isBadgeDeleteLoading = false;
    std::vector<rt::Ref<ZMBadge>> m_badges;
    rt::Ref<KGWRequest> m_getRequest;
    rt::Ref<KGWRequest> m_deleteRequest;
    std::vector<fnd::ObserverHandle> m_observers;
};

}  // namespace zm
