/*
 * Keeps a list of texts in memory and writes it whole to the user defaults after each change made
 * through add(), remove() or removeAll(). All of them reach the entries through list(), which
 * reads the store once and then answers from the cache. Entries are compared as complete texts,
 * prefix included.
 */
#include "shopping/search/LocalSearchListHelper.h"

#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace zm {
namespace {

rt::Ref<LocalSearchListHelper>& sharedHistory() {
    static rt::Ref<LocalSearchListHelper> shared;
    return shared;
}

}  // namespace

LocalSearchListHelper::LocalSearchListHelper(std::string defaultsKey) : m_defaultsKey(std::move(defaultsKey)) {}

rt::Ref<LocalSearchListHelper> LocalSearchListHelper::helperWithDefaultsKey(const std::string& key) {
    return std::make_shared<LocalSearchListHelper>(key);
}

rt::Ref<LocalSearchListHelper> LocalSearchListHelper::searchHistoryHelper() {
    auto& shared = sharedHistory();
    if (!shared) {
        shared = helperWithDefaultsKey(kSearchHistoryKey);
        shared->setMaxCount(kSearchHistoryMaxCount);
        shared->setUpdatePositionWhenAdd(true);
    }
    return shared;
}

void LocalSearchListHelper::resetSharedHelper() {
    // A caller still holding the old helper keeps its cache; the next searchHistoryHelper() reads
    // the store anew.
    sharedHistory() = nullptr;
}

// The prefix keeps the two kinds of search apart: an item and a shop search for "teapot" are
// different entries and can both be listed.
std::string LocalSearchListHelper::itemEntry(const std::string& keyword) {
    return "宝贝:" + keyword;
}

std::string LocalSearchListHelper::shopEntry(const std::string& keyword) {
    return "店铺:" + keyword;
}

// The reference stays good as long as the helper lives. Whoever changes the vector directly must
// call save() to keep the change.
std::vector<std::string>& LocalSearchListHelper::list() {
    if (m_listCache)
        return *m_listCache;
    m_listCache = std::make_unique<std::vector<std::string>>();
    const auto stored = fnd::UserDefaults::standardUserDefaults().arrayForKey(m_defaultsKey);
    for (const fnd::Value& entry : stored.value_or(fnd::Array())) {
        if (entry.isString())
            m_listCache->push_back(entry.stringValue());
    }
    return *m_listCache;
}

void LocalSearchListHelper::add(const std::string& entry) {
    // With a, b, c listed, adding c first leaves a, b, so the search below finds nothing and the
    // result is c, a, b. Removing first also keeps a full list from losing another entry.
    if (m_updatePositionWhenAdd)
        remove(entry);
    auto& entries = list();
    if (std::find(entries.begin(), entries.end(), entry) != entries.end())
        return;
    if (m_maxCount > 0 && entries.size() >= static_cast<std::size_t>(m_maxCount))
        entries.pop_back();
    entries.insert(entries.begin(), entry);
    save();
}

void LocalSearchListHelper::remove(const std::string& entry) {
    auto& entries = list();
    // std::remove moves the kept entries forward and returns their new end; if that is still the
    // old end, nothing matched and the write is spared.
    const auto kept = std::remove(entries.begin(), entries.end(), entry);
    if (kept == entries.end())
        return;
    entries.erase(kept, entries.end());
    save();
}

void LocalSearchListHelper::removeAll() {
    list().clear();
    save();
}

void LocalSearchListHelper::save() {
    fnd::Value stored = fnd::Value::array();
    for (const auto& entry : list())
        stored.append(fnd::Value(entry));
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    (void)defaults.setObjectForKey(std::move(stored), m_defaultsKey);
    (void)defaults.synchronize();  // a failed write is retried by the next change and at exit
}

}  // namespace zm
