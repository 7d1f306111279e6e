/*
 * Drives each category through a loop: loadMoreItemsForCat picks the next step from the ids and
 * details held, m_loading blocks a second one, and the answer handler clears the mark, stores what
 * came, then goes on or reports to the delegate. The number of details held is also the position
 * in the id list from which the next batch is cut, so both lists must stay aligned; takeDetails
 * sees to that when items are missing. The city category has no id list and is paged by its item
 * count. The category list takes its own path through memory, user defaults and web host.
 */
#include "promotions/groupbuy/ZMMrfModel.h"

#include "models/ZMMrfItem.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/ClassDescription.h"
#include "models/ZMMrfUtility.h"

#include <algorithm>

namespace zm {
namespace {

// Shared empty lists let detailsOfCat and idsOfCat return a reference for an unknown category
// without adding a map entry.
const std::vector<rt::Ref<ZMMrfItem>> kNoMrfItems;
const std::vector<std::int64_t> kNoMrfIds;

// Sending and cancelling both fetch the queue here, so a token goes back to the queue name that
// issued it.
std::shared_ptr<net::HttpQueue> mrfCatsQueue() { return net::HttpQueue::named("ZMMrfModel"); }

// The subtitle carries the category id, such as "300", and the title the text to show.
fnd::Value mrfCategoryEntry(const char* subtitle, const char* title) {
    return fnd::Value::dictionary({{"subtitle", fnd::Value(subtitle)}, {"title", fnd::Value(title)}});
}

// The single entry of a one-entry answer dictionary.
const fnd::Dictionary::Entry* mrfEntryOf(const fnd::Value& oneEntry) {
    // Null tells the handlers that the answer names no category; they then return without touching
    // any state.
    if (!oneEntry.isDictionary() || oneEntry.dictionaryValue().empty())
        return nullptr;
    return &*oneEntry.dictionaryValue().begin();
}

// Entries that do not read as integers are skipped, so the result can be shorter than the list.
std::vector<std::int64_t> mrfIdsFrom(const fnd::Value& list) {
    std::vector<std::int64_t> ids;
    for (const fnd::Value& id : list.arrayValue()) {
        if (auto number = id.asInt())
            ids.push_back(*number);
    }
    return ids;
}

}  // namespace

// Loading starts only after make_shared has returned, because start() calls shared_from_this(),
// which needs an owning pointer and would fail in a constructor.
rt::Ref<ZMMrfModel> ZMMrfModel::create(bool onlyLoadItemsCategory, rt::Ref<ZMMrfUtility> requestObject) {
    auto model = std::make_shared<ZMMrfModel>();
    if (!onlyLoadItemsCategory)
        model->start(requestObject ? std::move(requestObject) : ZMMrfUtility::create());
    return model;
}

void ZMMrfModel::start(rt::Ref<ZMMrfUtility> requestObject) {
    m_request = std::move(requestObject);
    m_request->setDelegate(shared_from_this());
    // These strings repeat the names registered in describeClass, so a handler has to be renamed
    // in both places.
    m_request->loadItemIdsSuccessSelector = "loadItemIdsSuccess:";
    m_request->loadItemIdsFailedSelector = "loadItemIdsFailed:";
    m_request->loadItemsIdsForCatSuccessSelector = "loadCartItemsIdsSuccess:";
    m_request->loadItemsIdsForCatFailedSelector = "loadCartItemsIdsFailed:";
    m_request->loadItemDetailSuccessSelector = "loadItemDetailSuccess:";
    m_request->loadItemDetailFailedSelector = "loadItemDetailFailed:";
    m_request->loadCityItemSuccessSelector = "loadTodayCitysItemsSuccess:forCity:";
    m_request->loadCityItemFailedSelector = "loadTodayCitysItemsFailed:";
    m_location = MrfCityLocator::make();
    if (m_location)
        m_location->setDelegate(std::static_pointer_cast<ZMMrfModel>(shared_from_this()));
    // A stored city is used as it is; the locator is started only when none is stored.
    m_gpsCity = fnd::UserDefaults::standardUserDefaults().objectForKey(kGPSCityKey).stringValue();
    if (m_gpsCity.empty())
        startLocationCity();
    // The category is chosen before the request goes out, because the answer handlers report only
    // for the current category.
    setCurrentCat(kAllCategory);
    loadMoreItemsForCat(kAllCategory);
}

// The request object may be shared with the caller and outlive the model, so it must not keep it
// as delegate. A zero token means that no category request is out.
ZMMrfModel::~ZMMrfModel() {
    if (m_request)
        m_request->setDelegate(nullptr);
    if (m_location)
        m_location->setDelegate({});
    if (m_catsToken)
        mrfCatsQueue()->cancel(m_catsToken);
}

void ZMMrfModel::startLocationCity() {
    if (m_location)
        m_location->startLocationCity();
}

// The locked pointer keeps the delegate alive during the call. A selector left empty, or one the
// delegate does not answer, is passed over silently.
void ZMMrfModel::report(const std::string& selector) const {
    auto delegate = m_delegate.lock();
    if (delegate && !selector.empty() && delegate->respondsToSelector(selector))
        delegate->performSelector(selector);
}

void ZMMrfModel::report(const std::string& selector, const fnd::Value& argument) const {
    auto delegate = m_delegate.lock();
    if (delegate && !selector.empty() && delegate->respondsToSelector(selector))
        delegate->performSelector(selector, argument);
}

void ZMMrfModel::setCurrentCat(const std::string& category) {
    m_currentCat = category;
    // The subscript creates an empty details list when the category has none and leaves an
    // existing one alone.
    m_details[category];
}

// Only a category without details triggers a load here; one already shown before keeps its items
// and gets no report.
void ZMMrfModel::showItemsOfCat(const std::string& category) {
    setCurrentCat(category);
    if (m_details[category].empty())
        loadMoreItemsForCat(category);
}

// Dropping the finished mark allows the category to be paged again from the start. With the asked
// ids gone too, a details answer that arrives before a new batch is asked matches nothing, and its
// items are ignored.
void ZMMrfModel::clearDataForCat(const std::string& category) {
    m_ids.erase(category);
    m_details.erase(category);
    m_askedIds.erase(category);
    m_missedOnce.erase(category);
    m_finished.erase(category);
    m_loading.erase(category);
    if (category == kCityCategory)
        m_pendingCity.reset();
}

// The finished mark says only that no further id page will come. With 30 ids and 24 details the
// answer is still false, since 6 items are to be fetched. The city category has no ids to compare
// with, so there the mark is enough.
bool ZMMrfModel::isItemOfCatLoadFinished(const std::string& category) const {
    if (!m_finished.count(category))
        return false;
    return category == kCityCategory || detailsOfCat(category).size() == idsOfCat(category).size();
}

const std::vector<rt::Ref<ZMMrfItem>>& ZMMrfModel::currentItemDetailArray() const { return detailsOfCat(m_currentCat); }

const std::vector<rt::Ref<ZMMrfItem>>& ZMMrfModel::detailsOfCat(const std::string& category) const {
    auto found = m_details.find(category);
    return found == m_details.end() ? kNoMrfItems : found->second;
}

const std::vector<std::int64_t>& ZMMrfModel::idsOfCat(const std::string& category) const {
    auto found = m_ids.find(category);
    return found == m_ids.end() ? kNoMrfIds : found->second;
}

// One call takes one step: a details batch while ids are unresolved, else the next id page, else
// just a success report. With 24 ids and 18 details it asks for ids 18 to 23; with 24 of each and
// no finished mark it asks for another id page. A category already loading is left alone.
void ZMMrfModel::loadMoreItemsForCat(const std::string& category) {
    if (!m_request)
        return;
    auto& details = m_details[category];
    if (m_loading.count(category))
        return;
    if (category == kCityCategory) {
        if (m_finished.count(category))
            return;
        // The mark is set before the call because loadTodayCitysItems takes it away again when no
        // city is chosen.
        m_loading.insert(category);
        loadTodayCitysItems();
        return;
    }
    m_loading.insert(category);
    const auto& ids = idsOfCat(category);
    const std::size_t held = details.size();
    if (held < ids.size()) {
        const std::size_t end = std::min(held + kDetailBatch, ids.size());
        std::vector<std::int64_t> batch(ids.begin() + static_cast<std::ptrdiff_t>(held),
                                        ids.begin() + static_cast<std::ptrdiff_t>(end));
        // The batch is remembered before it is sent, so that takeDetails can tell which ids the
        // answer left out.
        m_askedIds[category] = batch;
        m_request->loadItemsForIdsForCat(batch, category);
    } else if (!m_finished.count(category)) {
        const int page = static_cast<int>(ids.size() / kIdPageSize);
        if (category == kAllCategory)
            m_request->loadItemIdsofPageNoPageSize(page, kIdPageSize);
        else
            m_request->loadItemsIdsForCatPageNoPageSize(category, page, kIdPageSize);
    } else {
        // Nothing went out, so the mark set above has to go, or the category would count as
        // loading with no answer to come.
        m_loading.erase(category);
        report(loadCurrentCatItemsSuccess);
    }
}

void ZMMrfModel::loadItemIdsSuccess(fnd::Value ids) {
    // A report may make the delegate release its last reference to the model; this one keeps it
    // alive until the handler ends. The other handlers do the same.
    auto protector = shared_from_this();
    m_loading.erase(kAllCategory);
    if (ids.isArray()) {
        auto page = mrfIdsFrom(ids);
        // A page of fewer than 24 ids is the last one; 24 exactly leaves paging open, and an empty
        // next page then ends it.
        if (page.size() < static_cast<std::size_t>(kIdPageSize))
            m_finished.insert(kAllCategory);
        auto& all = m_ids[kAllCategory];
        all.insert(all.end(), page.begin(), page.end());
        // The loading mark is already cleared, so this call can go straight on to the details of
        // the new ids. If the page was empty and all ids are resolved, it reports success instead.
        loadMoreItemsForCat(kAllCategory);
        return;
    }
    m_finished.insert(kAllCategory);
    if (m_currentCat == kAllCategory)
        report(loadCurrentCatItemsSuccess);
}

// Only the loading mark is cleared; ids, details and the finished state stay, so a later
// loadMoreItemsForCat repeats the same step.
void ZMMrfModel::loadItemIdsFailed(fnd::Value error) {
    auto protector = shared_from_this();
    m_loading.erase(kAllCategory);
    if (m_currentCat == kAllCategory)
        report(loadCurrentCatItemsFailed, error);
}

// Works like loadItemIdsSuccess, but the category comes from the key of the answer. A value that
// is no array ends the paging with a success report, while an array, even an empty one, goes on to
// loadMoreItemsForCat.
void ZMMrfModel::loadCartItemsIdsSuccess(fnd::Value idsByCategory) {
    const auto* entry = mrfEntryOf(idsByCategory);
    if (!entry)
        return;
    auto protector = shared_from_this();
    const std::string category = entry->first;
    m_loading.erase(category);
    const bool present = entry->second.isArray();
    auto page = mrfIdsFrom(entry->second);
    if (!present || page.size() < static_cast<std::size_t>(kIdPageSize))
        m_finished.insert(category);
    if (!present) {
        if (m_currentCat == category)
            report(loadCurrentCatItemsSuccess);
        return;
    }
    auto& ids = m_ids[category];
    ids.insert(ids.end(), page.begin(), page.end());
    loadMoreItemsForCat(category);
}

void ZMMrfModel::loadCartItemsIdsFailed(fnd::Value errorByCategory) {
    const auto* entry = mrfEntryOf(errorByCategory);
    if (!entry)
        return;
    auto protector = shared_from_this();
    m_loading.erase(entry->first);
    if (m_currentCat == entry->first)
        report(loadCurrentCatItemsFailed);
}

void ZMMrfModel::takeDetails(const std::string& category, const fnd::Value& items) {
    // Copied and then erased, so the batch counts as answered and a repeated answer finds nothing
    // asked.
    const std::vector<std::int64_t> asked = m_askedIds[category];
    m_askedIds.erase(category);
    // Keyed by id, so the order of the answer does not matter and the first of two items with the
    // same id is kept. Values that are not ZMMrfItem objects, have no id or were not asked for are
    // left out.
    std::map<std::int64_t, rt::Ref<ZMMrfItem>> arrived;
    for (const fnd::Value& value : items.arrayValue()) {
        auto item = std::dynamic_pointer_cast<ZMMrfItem>(value.objectValue());
        if (item && item->item_id() && std::find(asked.begin(), asked.end(), *item->item_id()) != asked.end())
            arrived.emplace(*item->item_id(), item);
    }
    auto& details = m_details[category];
    auto& ids = m_ids[category];
    auto& missedOnce = m_missedOnce[category];
    // The asked window of the id list becomes: the arrived ids in asked order, then the missing ones
    // (asked again from the first of them), without those that were already missing once.
    std::vector<std::int64_t> window, missing;
    for (std::int64_t id : asked) {
        if (auto found = arrived.find(id); found != arrived.end()) {
            window.push_back(id);
            details.push_back(found->second);
            missedOnce.erase(id);
        } else if (missedOnce.insert(id).second) {
            missing.push_back(id);
        } else {
            missedOnce.erase(id);
        }
    }
    window.insert(window.end(), missing.begin(), missing.end());
    // Recovers how many details were held before this batch. Asked 1 to 6 with 3 missing, the
    // window is 1, 2, 4, 5, 6, 3 and five details are held, so start is 5 - (6 - 1) = 0. The next
    // batch begins at position 5 with id 3; if it is missing again, the id list becomes one
    // shorter and 7 takes its place.
    const std::size_t start = details.size() - (window.size() - missing.size());
    // The asked window is replaced only when it lies wholly inside the id list.
    if (start + asked.size() <= ids.size() && !asked.empty()) {
        const auto first = ids.begin() + static_cast<std::ptrdiff_t>(start);
        ids.erase(first, first + static_cast<std::ptrdiff_t>(asked.size()));
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(start), window.begin(), window.end());
    }
}

void ZMMrfModel::loadItemDetailSuccess(fnd::Value itemsByCategory) {
    const auto* entry = mrfEntryOf(itemsByCategory);
    if (!entry)
        return;
    auto protector = shared_from_this();
    const std::string category = entry->first;
    m_loading.erase(category);
    takeDetails(category, entry->second);
    if (m_currentCat == category)
        report(loadCurrentCatItemsSuccess);
}

// A failed request is no miss for its ids: m_missedOnce and the id list stay as they are, so the
// next load asks for the same batch again.
void ZMMrfModel::loadItemDetailFailed(fnd::Value errorByCategory) {
    const auto* entry = mrfEntryOf(errorByCategory);
    if (!entry)
        return;
    auto protector = shared_from_this();
    m_loading.erase(entry->first);
    m_askedIds.erase(entry->first);
    if (m_currentCat == entry->first)
        report(loadCurrentCatItemsFailed);
}

// Without a chosen city there is nothing to ask, so the category is marked finished and no request
// goes out. Otherwise the page follows from the items held: 12 items ask for page 2, counted from
// zero.
void ZMMrfModel::loadTodayCitysItems() {
    if (!m_currentCity) {
        m_loading.erase(kCityCategory);
        m_finished.insert(kCityCategory);
        return;
    }
    m_pendingCity = m_currentCity;
    const int page = static_cast<int>(m_details[kCityCategory].size() / kCityPageSize);
    m_request->loadItemsforCityPageNoPageSize(*m_currentCity, page, kCityPageSize);
}

void ZMMrfModel::loadTodayCitysItemsSuccess(fnd::Value items, fnd::Value city) {
    // A page asked before the city list was cleared belongs to no request still out.
    if (!m_pendingCity || city.stringValue() != *m_pendingCity)
        return;
    auto protector = shared_from_this();
    // The request is settled before the city is compared, so even an answer for a city no longer
    // chosen frees the category for the next load.
    m_pendingCity.reset();
    m_loading.erase(kCityCategory);
    if (!m_currentCity || *m_currentCity != city.stringValue())
        return;  // asked for a city no longer chosen
    auto& details = m_details[kCityCategory];
    std::size_t count = 0;
    for (const fnd::Value& value : items.arrayValue()) {
        if (auto item = std::dynamic_pointer_cast<ZMMrfItem>(value.objectValue())) {
            details.push_back(item);
            ++count;
        }
    }
    // Only real items are counted, and fewer than 6 make this the last page. When the city
    // category is the current one, the call below returns at once because of the finished mark;
    // for another category it takes that category's next step.
    if (count < static_cast<std::size_t>(kCityPageSize)) {
        m_finished.insert(kCityCategory);
        loadMoreItemsForCat(m_currentCat);
    }
    if (m_currentCat == kCityCategory)
        report(loadCurrentCatItemsSuccess);
}

// Unlike the other failures this one also marks the category finished, so loadMoreItemsForCat asks
// no more until clearDataForCat removes the mark.
void ZMMrfModel::loadTodayCitysItemsFailed(fnd::Value error) {
    if (!m_pendingCity)
        return;
    auto protector = shared_from_this();
    m_pendingCity.reset();
    m_loading.erase(kCityCategory);
    m_finished.insert(kCityCategory);
    if (m_currentCat == kCityCategory)
        report(loadCityItemsFailed, error);
}

// Takes the list held in memory first, then the cached one, and asks the web host last. The first
// two report before the call returns.
void ZMMrfModel::loadMirafeoCats() {
    if (!m_mrfCats.empty()) {
        report(loadMrfCatSuccess);
        return;
    }
    const fnd::Value cached = fnd::UserDefaults::standardUserDefaults().objectForKey(kCatCacheKey);
    // A cache without a readable time stamp is not used. The lifetime is inclusive: a list saved
    // exactly 1209600 seconds ago still counts.
    if (auto stamp = cached["timeStamp"].asDate(); stamp && *stamp + kCatCacheLifetime >= fnd::now()) {
        m_mrfCats = cached["mrfCats"].arrayValue();
        const bool obsolete = !m_mrfCats.empty() && m_mrfCats.front()["subtitle"].stringValue() == kObsoleteCategory;
        // Three entries are one more than the two fixed categories, so a stored fallback list does
        // not keep a new model from asking the web host.
        if (m_mrfCats.size() >= 3 && !obsolete) {
            report(loadMrfCatSuccess);
            return;
        }
    }
    const std::string url = "http://" + fnd::Settings::shared().stringValue("appServices.mainWebHost") + kCatesPath;
    rt::Weak<ZMMrfModel> weak = std::static_pointer_cast<ZMMrfModel>(shared_from_this());
    net::HttpHandlers handlers;
    // The handlers hold the model weakly, so a running request does not keep it alive and an
    // answer after its end is dropped.
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto self = weak.lock()) {
            const std::string text(response.bodyBytes());
            // Any status from 200 to 299 passes the body on; others, such as 404, count as a
            // failure.
            self->categoriesAnswered(response.statusCode / 100 == 2 ? &text : nullptr);
        }
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto self = weak.lock())
            self->categoriesAnswered(nullptr);
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(shared_from_this());
    // An earlier request still out is cancelled before its token is overwritten, since the
    // destructor can cancel only the token held.
    if (m_catsToken)
        mrfCatsQueue()->cancel(m_catsToken);
    m_catsToken = mrfCatsQueue()->send(net::HttpRequest(url), std::move(handlers), caller);
}

// A null text stands for a failed request. It too ends in the success report, because the fallback
// leaves a list to show.
void ZMMrfModel::categoriesAnswered(const std::string* text) {
    auto protector = shared_from_this();
    m_catsToken = 0;
    if (!text) {
        useCategoryFallback();
        report(loadMrfCatSuccess);
        return;
    }
    const fnd::Value answer = fnd::Json::read(*text);
    // An answer that is no array counts as an empty list, leaving just the two fixed categories.
    m_mrfCats = answer.isArray() ? answer.arrayValue() : fnd::Array{};
    // Both entries go to the front, so the one inserted last leads: all items, city life, then the
    // categories from the host.
    m_mrfCats.insert(m_mrfCats.begin(), mrfCategoryEntry(kCityCategory, "城市生活"));
    m_mrfCats.insert(m_mrfCats.begin(), mrfCategoryEntry(kAllCategory, "所有"));
    saveMirafeoCats();
    report(loadMrfCatSuccess);
}

void ZMMrfModel::useCategoryFallback() {
    // A cached list that was turned down is still in memory at this point; with two or more
    // entries it is kept and not saved again.
    if (m_mrfCats.size() >= 2)
        return;
    m_mrfCats = {mrfCategoryEntry(kAllCategory, "所有"), mrfCategoryEntry(kCityCategory, "城市生活")};
    saveMirafeoCats();
}

// List and time stamp are stored as one value, so each save starts the cache lifetime afresh.
void ZMMrfModel::saveMirafeoCats() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(
        fnd::Value::dictionary({{"mrfCats", fnd::Value(m_mrfCats)}, {"timeStamp", fnd::Value(fnd::Date::now())}}),
        kCatCacheKey);
    (void)defaults.synchronize();
}

void ZMMrfModel::describeClass(rt::ClassDescription<ZMMrfModel>& d) {
    d.method("loadItemIdsSuccess:", &ZMMrfModel::loadItemIdsSuccess)
        .method("loadItemIdsFailed:", &ZMMrfModel::loadItemIdsFailed)
        .method("loadCartItemsIdsSuccess:", &ZMMrfModel::loadCartItemsIdsSuccess)
        .method("loadCartItemsIdsFailed:", &ZMMrfModel::loadCartItemsIdsFailed)
        .method("loadItemDetailSuccess:", &ZMMrfModel::loadItemDetailSuccess)
        .method("loadItemDetailFailed:", &ZMMrfModel::loadItemDetailFailed)
        .method("loadTodayCitysItemsSuccess:forCity:", &ZMMrfModel::loadTodayCitysItemsSuccess)
        .method("loadTodayCitysItemsFailed:", &ZMMrfModel::loadTodayCitysItemsFailed);
}

}  // namespace zm
