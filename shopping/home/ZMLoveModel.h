#pragma once
// The tag channel's data: the tag groups (men 0, women 1) and, per tag, the items that shoppers acted on,
// page by page (20 to a page), kept for the model's lifetime. A tag is never asked twice at once and no
// more once its last page is held. The remembered tag of each group lives here only. A request keeps the
// model alive until it answers; the delegate hears only while it lives. Main thread only.

#include "models/ZMLoveItem.h"
#include "models/ZMLoveTagGroupItem.h"

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {
struct HttpResponse;
}

namespace zm {

class ZMLoveModelDelegate {
public:
    virtual ~ZMLoveModelDelegate() = default;
    virtual void loadTagsSuccess() {}
    virtual void loadTagsFailed() {}
    virtual void loadDataSuccess() {}
    virtual void loadDataFailed() {}
};

class ZMLoveModel : public rt::Object {
public:
    static constexpr const char* kTagsPath = "/strov/mobile_tags.htm";
    static constexpr const char* kItemsPath = "/strov/mobile_search.htm";
    // The host (no scheme) of both requests.
    static constexpr const char* kWebHostSetting = "home.loveWebHost";
    static constexpr std::size_t kPageSize = 20;
    static constexpr int kMenGroup = 0;
    static constexpr int kWomenGroup = 1;

    static rt::Ref<ZMLoveModel> create();

    void setDelegate(std::weak_ptr<ZMLoveModelDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadTags();
    void loadTagsSuccess(const net::HttpResponse& response);
    void loadTagsFailed();
    // Asks for the next page of the tag unless it is loading or complete.
    void loadDataForTag(std::int32_t tagId);
    void loadDataForTagSuccess(const std::string& tag, std::int64_t pageNo, const net::HttpResponse& response);
    void loadDataForTagFailed(const std::string& tag);

    // The index of currentTagId among the current group's tags; none when absent.
    std::optional<std::size_t> indexOfCurrentTagId() const;
    std::int32_t currentTagId() const { return m_currentTagId; }
    // Also the remembered tag of the current group.
    void setCurrentTagId(std::int32_t tagId);
    int currentGroup() const { return m_currentGroup; }
    // The group's remembered tag (else its first) becomes current and is asked for when nothing is held.
    void setCurrentGroup(int group);
    std::int32_t currentWomanId() const { return m_currentWomanId; }
    std::int32_t currentManId() const { return m_currentManId; }
    // The items held for the current tag; none when nothing is held.
    const std::vector<rt::Ref<ZMLoveItem>>* currentLoveItemArray() const;
    // The current group's tags; none when no group is held at that index.
    const std::vector<rt::Ref<ZMLoveTagItem>>* currentTagsArray() const;
    bool isCurrentDataLoading() const;
    bool isCurrentDataFinished() const;

    const std::vector<rt::Ref<ZMLoveTagGroupItem>>& loveTagArray() const { return m_loveTagArray; }
    const std::map<std::string, std::vector<rt::Ref<ZMLoveItem>>>& loveDataDictionary() const { return m_loveDataDictionary; }
    const std::map<std::string, fnd::Value>& totalPageDictionary() const { return m_totalPageDictionary; }
    const std::vector<std::string>& loadingArray() const { return m_loadingArray; }
    const std::vector<std::string>& loadFinishedArray() const { return m_loadFinishedArray; }
    // The URL of the channel's web host with the path and query.
    static std::string channelURL(const std::string& path, const std::string& query = {});

private:
    static std::string keyOf(std::int32_t tagId) { return std::to_string(tagId); }
    rt::Ref<ZMLoveModel> strongSelf();
    std::shared_ptr<ZMLoveModelDelegate> delegate() const { return m_delegate.lock(); }

    std::map<std::string, std::vector<rt::Ref<ZMLoveItem>>> m_loveDataDictionary;
    std::map<std::string, fnd::Value> m_totalPageDictionary;
    std::vector<std::string> m_loadFinishedArray;
    std::vector<std::string> m_loadingArray;
    std::vector<rt::Ref<ZMLoveTagGroupItem>> m_loveTagArray;
    std::int32_t m_currentTagId = 0;
    std::int32_t m_currentWomanId = -1;
    std::int32_t m_currentManId = -1;
    int m_currentGroup = 0;
    std::weak_ptr<ZMLoveModelDelegate> m_delegate;
};

}  // namespace zm
