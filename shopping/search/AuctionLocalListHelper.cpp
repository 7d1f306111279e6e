/*
 * Keeps lists of items in memory and mirrors them to the user defaults. list() fills the cache on
 * first use, and the other methods work on that same vector, so a screen holding the pointer sees
 * their changes. A method that changes the list ends in save(), which writes the whole list again.
 * A change made directly on the vector reaches the store only with the next save().
 */
#include "shopping/search/AuctionLocalListHelper.h"

#include "models/ZMWapItem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/Class.h"
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/ZMFavoriteHelper.h"

#include <algorithm>

namespace zm {
namespace {

struct SharedLists {
    rt::Ref<AuctionLocalListHelper> browseHistory;
    rt::Ref<AuctionLocalListHelper> favorites;
};

SharedLists& sharedLists() {
    static SharedLists lists;
    return lists;
}

// A null entry or one without num_iid matches no id.
bool sameItem(const rt::Ref<ZMItem>& a, std::int64_t id) {
    return a && a->num_iid() == id;
}

// The item's stored form: its dictionary without values a property list cannot hold.
fnd::Value storedForm(const ZMItem& item) {
    fnd::Value stored = fnd::Value::dictionary();
    for (const auto& [key, value] : item.toDictionary()) {
        if (!value.isObject())
            stored.set(key, value);
    }
    return stored;
}

}  // namespace

AuctionLocalListHelper::AuctionLocalListHelper(std::string defaultsKey) : m_defaultsKey(std::move(defaultsKey)) {}

rt::Ref<AuctionLocalListHelper> AuctionLocalListHelper::helperWithDefaultsKey(const std::string& key) {
    return std::make_shared<AuctionLocalListHelper>(key);
}

rt::Ref<AuctionLocalListHelper> AuctionLocalListHelper::browseHistoryHelper() {
    auto& shared = sharedLists().browseHistory;
    // The limit and the move to front are set only when the list is created, so a caller that
    // changes them changes them for everyone until the reset.
    if (!shared) {
        shared = helperWithDefaultsKey(kBrowseHistoryKey);
        shared->setMaxCount(kBrowseHistoryMaxCount);
        shared->setUpdatePositionWhenAdd(true);
    }
    return shared;
}

rt::Ref<AuctionLocalListHelper> AuctionLocalListHelper::favoriteHelper() {
    auto& shared = sharedLists().favorites;
    if (!shared)
        shared = helperWithDefaultsKey(kFavoriteListKey);
    return shared;
}

void AuctionLocalListHelper::resetSharedHelpers() {
    // Only the shared references go. A helper still held elsewhere lives on with its own cache,
    // apart from the one created next for the same key.
    sharedLists() = {};
    ZMFavoriteHelper::resetSharedHelpers();
    LocalSearchListHelper::resetSharedHelper();
}

const std::shared_ptr<ZMItemList>& AuctionLocalListHelper::list() {
    if (m_listCache)
        return m_listCache;
    m_listCache = std::make_shared<ZMItemList>();
    const auto stored = fnd::UserDefaults::standardUserDefaults().arrayForKey(m_defaultsKey);
    for (const fnd::Value& entry : stored.value_or(fnd::Array())) {
        if (!entry.isDictionary())
            continue;
        auto item = ZMModel::modelWithJSON<ZMWapItem>(entry);
        // An item without an id could never be found again by isExists() or remove(), so it is
        // left out on reading too.
        if (item->num_iid())
            m_listCache->push_back(std::move(item));
    }
    return m_listCache;
}

bool AuctionLocalListHelper::isExists(const rt::Ref<ZMItem>& item) {
    const auto id = item ? item->num_iid() : std::nullopt;
    if (!id)
        return false;
    const auto& items = *list();
    return std::any_of(items.begin(), items.end(), [&](const rt::Ref<ZMItem>& listed) { return sameItem(listed, *id); });
}

void AuctionLocalListHelper::add(const rt::Ref<ZMItem>& item) {
    if (!item || !item->num_iid())
        return;
    // Taking the old entry out first lets the new one pass the check below and also frees its
    // place: re-adding an item to a full list of 99 leaves 98, so no other item is dropped. A move
    // therefore saves twice, here and at the end.
    if (m_updatePositionWhenAdd)
        remove(item);
    if (isExists(item))
        return;
    auto& items = *list();
    // Room is made before the insertion: 99 items become 98, then 99 again. The last item is the
    // oldest because new ones go in at the front.
    if (m_maxCount > 0 && items.size() >= static_cast<std::size_t>(m_maxCount))
        items.pop_back();
    const fnd::Value form = storedForm(*item);
    // The copy is built from the stored form, so later changes to the caller's item do not reach
    // the list. It keeps the item's own class where that gives a ZMItem, else it becomes a
    // ZMWapItem.
    auto copy = item->objectClass() ? std::dynamic_pointer_cast<ZMItem>(ZMModel::modelWithJSON(*item->objectClass(), form))
                                    : nullptr;
    items.insert(items.begin(), copy ? copy : ZMModel::modelWithJSON<ZMWapItem>(form));
    save();
}

void AuctionLocalListHelper::remove(const rt::Ref<ZMItem>& item) {
    const auto id = item ? item->num_iid() : std::nullopt;
    if (!id)
        return;
    auto& items = *list();
    auto found = std::find_if(items.begin(), items.end(), [&](const rt::Ref<ZMItem>& listed) { return sameItem(listed, *id); });
    if (found == items.end())
        return;
    items.erase(found);
    save();
}

void AuctionLocalListHelper::removeAll() {
    // Emptied in place, not replaced, so that screens sharing the vector see it empty. If nothing
    // was loaded yet, a new empty list spares reading entries that are about to go.
    if (m_listCache)
        m_listCache->clear();
    else
        m_listCache = std::make_shared<ZMItemList>();
    save();
}

void AuctionLocalListHelper::save() {
    fnd::Value stored = fnd::Value::array();
    // list() loads the stored items if none were read yet, so saving an unused helper does not
    // wipe its key.
    for (const auto& item : *list())
        stored.append(storedForm(*item));
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    (void)defaults.setObjectForKey(std::move(stored), m_defaultsKey);
    (void)defaults.synchronize();  // a failed write is retried by the next change and at exit
}

}  // namespace zm
