/*
 * Loads the tag groups of a channel and, page by page, the items of each tag, and tells a delegate
 * about the outcome. Items, page totals and the loading and finished lists are keyed by the tag's
 * text key, so answers for several tags can arrive in any order without mixing. The delegate hears
 * about items only for the tag that is current when the answer comes. Switching groups goes back
 * to the tag last chosen there and loads its items if none are held.
 */
#include "shopping/home/ZMLoveModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/RequestQueue.h"

#include <algorithm>

namespace zm {
namespace {

bool holds(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// Erases every occurrence, and does nothing when the key is absent.
void drop(std::vector<std::string>& list, const std::string& key) {
    list.erase(std::remove(list.begin(), list.end(), key), list.end());
}

// The items' text is in the charset the answer names, ISO 8859-1 when it names none.
std::string itemsText(const net::HttpResponse& response) {
    // A declared charset is decisive: if the body cannot be decoded with it, the text is empty and
    // Latin-1 is not tried.
    if (response.declaredCharset())
        return response.text().value_or("");
    auto text = fnd::decodeText(response.bodyBytes(), fnd::TextEncoding::Latin1);
    return text.ok() ? text.value() : std::string();
}

}  // namespace

rt::Ref<ZMLoveModel> ZMLoveModel::create() { return std::make_shared<ZMLoveModel>(); }

// Works only on a model held by a shared pointer, as create returns it.
rt::Ref<ZMLoveModel> ZMLoveModel::strongSelf() { return std::static_pointer_cast<ZMLoveModel>(shared_from_this()); }

// The host is read from the settings at each call, and the question mark is added only when there
// is a query.
std::string ZMLoveModel::channelURL(const std::string& path, const std::string& query) {
    return "http://" + fnd::Settings::shared().stringValue(kWebHostSetting) + path + (query.empty() ? "" : "?" + query);
}

void ZMLoveModel::loadTags() {
    // The handlers hold the model until the answer; it then reaches whichever delegate still lives.
    net::HttpHandlers handlers;
    handlers.finished = [model = strongSelf()](const net::HttpResponse& response) {
        // An answer with an error status ends in the same failure path as a request that got no
        // answer.
        if (response.succeeded())
            model->loadTagsSuccess(response);
        else
            model->loadTagsFailed();
    };
    handlers.failed = [model = strongSelf()](const fnd::Error&) { model->loadTagsFailed(); };
    (void)ui::requestQueue()->send(net::HttpRequest(channelURL(kTagsPath)), std::move(handlers));
}

void ZMLoveModel::loadTagsSuccess(const net::HttpResponse& response) {
    const fnd::Value answer = fnd::Json::read(response.text().value_or(""));
    // The old groups are replaced in either case, so an answer that is not an array leaves the
    // list empty.
    m_loveTagArray = answer.isArray() ? ZMModel::modelArrayWithJSON<ZMLoveTagGroupItem>(answer)
                                      : std::vector<rt::Ref<ZMLoveTagGroupItem>>{};
    m_currentGroup = kWomenGroup;
    if (m_loveTagArray.size() < 2)
        return;
    // The delegate hears of the tags before the first items are requested, so it can choose the
    // current tag in its callback.
    if (auto heard = delegate())
        heard->loadTagsSuccess();
    // A women's group without tags has nothing to ask for.
    const auto& women = m_loveTagArray[kWomenGroup]->tags();
    if (!women.empty())
        loadDataForTag(women.front()->tagId());
}

void ZMLoveModel::loadTagsFailed() {
    if (auto heard = delegate())
        heard->loadTagsFailed();
}

void ZMLoveModel::loadDataForTag(std::int32_t tagId) {
    const std::string key = keyOf(tagId);
    // A tag being loaded is not asked for again, which keeps one page from being appended twice; a
    // finished tag has no further page.
    if (holds(m_loadingArray, key) || holds(m_loadFinishedArray, key))
        return;
    m_loadingArray.push_back(key);
    const auto held = m_loveDataDictionary.find(key);
    // The next page follows from the number of items held: none gives page 1, and exactly
    // kPageSize items give page 2.
    const std::int64_t page = static_cast<std::int64_t>((held == m_loveDataDictionary.end() ? 0 : held->second.size()) / kPageSize) + 1;
    net::HttpHandlers handlers;
    // The key and page are captured by value, so the answer is filed under the tag it was asked
    // for even if the user has moved on.
    handlers.finished = [model = strongSelf(), key, page](const net::HttpResponse& response) {
        if (response.succeeded())
            model->loadDataForTagSuccess(key, page, response);
        else
            model->loadDataForTagFailed(key);
    };
    handlers.failed = [model = strongSelf(), key](const fnd::Error&) { model->loadDataForTagFailed(key); };
    const std::string query = "tagid=" + key + "&pagenum=" + std::to_string(page);
    (void)ui::requestQueue()->send(net::HttpRequest(channelURL(kItemsPath, query)), std::move(handlers));
}

void ZMLoveModel::loadDataForTagSuccess(const std::string& tag, std::int64_t pageNo, const net::HttpResponse& response) {
    // Done first, so the tag can be requested again even when the answer turns out to be unusable.
    drop(m_loadingArray, tag);
    const fnd::Value answer = fnd::Json::read(itemsText(response));
    if (answer.isDictionary()) {
        // An answer without a total keeps the one an earlier page gave.
        if (const fnd::Value* total = answer.find("totalPage"))
            m_totalPageDictionary[tag] = *total;
        auto& items = m_loveDataDictionary[tag];
        for (auto& item : ZMModel::modelArrayWithJSON<ZMLoveItem>(answer["itemList"]))
            items.push_back(std::move(item));
        const auto total = m_totalPageDictionary.find(tag);
        // With a total of 3, the answer for page 3 marks the tag finished and loadDataForTag stops
        // asking.
        if (total != m_totalPageDictionary.end() && total->second.intValue() == pageNo && !holds(m_loadFinishedArray, tag))
            m_loadFinishedArray.push_back(tag);
    }
    // Items of another tag are stored silently and are ready when that tag is chosen.
    if (tag == keyOf(m_currentTagId))
        if (auto heard = delegate())
            heard->loadDataSuccess();
}

void ZMLoveModel::loadDataForTagFailed(const std::string& tag) {
    // Taking the tag off the loading list allows a retry, which asks for the same page because no
    // items were added.
    drop(m_loadingArray, tag);
    if (tag == keyOf(m_currentTagId))
        if (auto heard = delegate())
            heard->loadDataFailed();
}

const std::vector<rt::Ref<ZMLoveTagItem>>* ZMLoveModel::currentTagsArray() const {
    // The negative check must come before the cast, which would turn -1 into a huge index.
    if (m_currentGroup < 0 || static_cast<std::size_t>(m_currentGroup) >= m_loveTagArray.size())
        return nullptr;
    // Points into the group list, so it must not be kept across another load of the tags.
    return &m_loveTagArray[static_cast<std::size_t>(m_currentGroup)]->tags();
}

// The position is within the current group, and there is none when the current tag belongs to
// another.
std::optional<std::size_t> ZMLoveModel::indexOfCurrentTagId() const {
    const auto* tags = currentTagsArray();
    if (!tags)
        return std::nullopt;
    for (std::size_t i = 0; i < tags->size(); ++i)
        if ((*tags)[i]->tagId() == m_currentTagId)
            return i;
    return std::nullopt;
}

// Also remembers the tag for the current group, so that setCurrentGroup can return to it. It
// starts no loading.
void ZMLoveModel::setCurrentTagId(std::int32_t tagId) {
    m_currentTagId = tagId;
    (m_currentGroup != kMenGroup ? m_currentWomanId : m_currentManId) = tagId;
}

void ZMLoveModel::setCurrentGroup(int group) {
    if (group == m_currentGroup)
        return;
    // Must change before the calls below, since both currentTagsArray and setCurrentTagId depend
    // on the current group.
    m_currentGroup = group;
    std::int32_t tag = group != kMenGroup ? m_currentWomanId : m_currentManId;
    // -1 means no tag was chosen in this group yet, so its first one is taken.
    if (tag == -1) {
        const auto* tags = currentTagsArray();
        // A group without tags has no tag to show.
        if (!tags || tags->empty())
            return;
        tag = tags->front()->tagId();
    }
    setCurrentTagId(tag);
    // Items already held are announced at once, without a request.
    if (!currentLoveItemArray())
        loadDataForTag(tag);
    else if (auto heard = delegate())
        heard->loadDataSuccess();
}

const std::vector<rt::Ref<ZMLoveItem>>* ZMLoveModel::currentLoveItemArray() const {
    const auto held = m_loveDataDictionary.find(keyOf(m_currentTagId));
    // An empty list counts as no items, so setCurrentGroup asks for them again.
    return held == m_loveDataDictionary.end() || held->second.empty() ? nullptr : &held->second;
}

bool ZMLoveModel::isCurrentDataLoading() const { return holds(m_loadingArray, keyOf(m_currentTagId)); }

bool ZMLoveModel::isCurrentDataFinished() const { return holds(m_loadFinishedArray, keyOf(m_currentTagId)); }

}  // namespace zm
