#pragma once
// A short list of strings kept on the phone, newest first, under one key of the standard user defaults,
// read once on first use and rewritten and synchronised on every change. The shared search history holds
// entries such as "宝贝:teapot" (item searches) and "店铺:teapot" (shop searches). Main thread only.

#include "platform/runtime/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace zm {

class LocalSearchListHelper : public rt::Object {
public:
    static constexpr const char* kSearchHistoryKey = "LocalSearchHistoryList";
    static constexpr int kSearchHistoryMaxCount = 99;

    explicit LocalSearchListHelper(std::string defaultsKey);
    // A new list for the key: no maximum, no move to front.
    static rt::Ref<LocalSearchListHelper> helperWithDefaultsKey(const std::string& key);
    // The process-wide search history (99 entries, a repeated search moves to the front).
    static rt::Ref<LocalSearchListHelper> searchHistoryHelper();
    // Forgets the shared history, as the end of the process would.
    static void resetSharedHelper();
    // The history entry of an item ("宝贝:") or shop ("店铺:") search for the keyword.
    static std::string itemEntry(const std::string& keyword);
    static std::string shopEntry(const std::string& keyword);

    const std::string& defaultsKey() const { return m_defaultsKey; }
    // The list itself, read from the store on the first call (non-text elements are skipped).
    std::vector<std::string>& list();
    // With updatePositionWhenAdd an equal entry moves to the front; without it an equal entry leaves the
    // list untouched. Beyond maxCount the oldest entry goes.
    void add(const std::string& entry);
    // Every equal entry goes, then save; nothing is written when none matches.
    void remove(const std::string& entry);
    void removeAll();
    void save();

    int maxCount() const { return m_maxCount; }
    void setMaxCount(int count) { m_maxCount = count; }
    bool updatePositionWhenAdd() const { return m_updatePositionWhenAdd; }
    void setUpdatePositionWhenAdd(bool update) { m_updatePositionWhenAdd = update; }

private:
    std::string m_defaultsKey;
    std::unique_ptr<std::vector<std::string>> m_listCache;
    int m_maxCount = 0;  // 0 or less: no limit
    bool m_updatePositionWhenAdd = false;
};

}  // namespace zm
