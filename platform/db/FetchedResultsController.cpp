#include "platform/db/FetchedResultsController.h"

#include "platform/foundation/Log.h"

#include <algorithm>

#include <map>
#include <set>

namespace db {

namespace {

constexpr fnd::Logger kFetchedResultsControllerLog("db.results");

// Marks a longest increasing run of `order`'s values: the objects that kept their relative order and so
// need no move.
std::vector<bool> keptInOrder(const std::vector<std::size_t>& order) {
    std::vector<std::size_t> tails;  // index into order of the smallest tail of each run length
    std::vector<std::ptrdiff_t> previous(order.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), order[i],
                                   [&](std::size_t t, std::size_t value) { return order[t] < value; });
        if (it != tails.begin())
            previous[i] = static_cast<std::ptrdiff_t>(*(it - 1));
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<bool> kept(order.size(), false);
    for (std::ptrdiff_t i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0; i = previous[i])
        kept[static_cast<std::size_t>(i)] = true;
    return kept;
}

}  // namespace

rt::Ref<FetchedResultsController> FetchedResultsController::create(FetchRequest request, rt::Ref<Context> context,
                                                                   std::string sectionNameKeyPath,
                                                                   std::string cacheName) {
    return rt::Ref<FetchedResultsController>(new FetchedResultsController(
        std::move(request), std::move(context), std::move(sectionNameKeyPath), std::move(cacheName)));
}

FetchedResultsController::FetchedResultsController(FetchRequest request, rt::Ref<Context> context,
                                                   std::string sectionNameKeyPath, std::string cacheName)
    : m_request(std::move(request)),
      m_context(std::move(context)),
      m_sectionNameKeyPath(std::move(sectionNameKeyPath)),
      m_cacheName(std::move(cacheName)) {}

FetchedResultsController::~FetchedResultsController() {
    if (m_context && m_observer)
        m_context->removeObserver(m_observer);
}

fnd::Status FetchedResultsController::performFetch() {
    if (!m_context)
        return fnd::makeError("db.results", 1, "no context");
    auto objects = m_context->executeFetchRequest(m_request);
    if (!objects)
        return objects.error();
    m_objects = std::move(*objects);
    m_sections = sectioned(m_objects);
    if (!m_observer) {
        rt::Weak<FetchedResultsController> weak = weak_from_this();
        m_observer = m_context->addObjectsDidChangeObserver([weak](const ChangeSet& changes) {
            if (auto self = weak.lock())
                self->contextDidChange(changes);
        });
    }
    return fnd::Status::success();
}

std::vector<SectionInfo> FetchedResultsController::sectioned(const std::vector<rt::Ref<ManagedObject>>& objects) const {
    std::vector<SectionInfo> sections;
    for (const auto& object : objects) {
        const std::string name =
            m_sectionNameKeyPath.empty() ? std::string() : object->valueForKeyPath(m_sectionNameKeyPath).stringValue();
        if (sections.empty() || sections.back().name != name)
            sections.push_back(SectionInfo{name, {}});
        sections.back().objects.push_back(object);
    }
    if (m_sectionNameKeyPath.empty() && sections.empty())
        sections.push_back(SectionInfo{});
    return sections;
}

rt::Ref<ManagedObject> FetchedResultsController::objectAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.section >= m_sections.size() || indexPath.row >= m_sections[indexPath.section].objects.size())
        return nullptr;
    return m_sections[indexPath.section].objects[indexPath.row];
}

std::optional<IndexPath> FetchedResultsController::indexPathForObject(const ManagedObject& object) const {
    for (std::size_t s = 0; s < m_sections.size(); ++s)
        for (std::size_t r = 0; r < m_sections[s].objects.size(); ++r)
            if (m_sections[s].objects[r].get() == &object)
                return IndexPath{s, r};
    return std::nullopt;
}

void FetchedResultsController::contextDidChange(const ChangeSet& changes) {
    auto fetched = m_context->executeFetchRequest(m_request);
    if (!fetched) {
        kFetchedResultsControllerLog.error("fetching again for %s: %s", m_request.entityName,
                                           fetched.error().describe());
        return;
    }
    auto protector = shared_from_this();
    std::vector<SectionInfo> oldSections = std::move(m_sections);
    std::vector<rt::Ref<ManagedObject>> oldObjects = std::move(m_objects);
    m_objects = std::move(*fetched);
    m_sections = sectioned(m_objects);

    auto paths = [](const std::vector<SectionInfo>& sections) {
        std::map<const ManagedObject*, IndexPath> out;
        for (std::size_t s = 0; s < sections.size(); ++s)
            for (std::size_t r = 0; r < sections[s].objects.size(); ++r)
                out[sections[s].objects[r].get()] = IndexPath{s, r};
        return out;
    };
    const auto oldPaths = paths(oldSections);
    const auto newPaths = paths(m_sections);
    std::set<ObjectID> updated(changes.updated.begin(), changes.updated.end());

    struct ObjectChange {
        rt::Ref<ManagedObject> object;
        std::optional<IndexPath> from, to;
        ChangeType type;
    };
    std::vector<ObjectChange> objectChanges;
    for (const auto& object : oldObjects)
        if (!newPaths.count(object.get()))
            objectChanges.push_back({object, oldPaths.at(object.get()), std::nullopt, ChangeType::Delete});
    // The kept objects' old positions in their new order; a longest increasing run of them stays put.
    std::map<const ManagedObject*, std::size_t> oldFlat;
    for (std::size_t i = 0; i < oldObjects.size(); ++i)
        oldFlat[oldObjects[i].get()] = i;
    std::vector<std::size_t> order;
    std::vector<rt::Ref<ManagedObject>> kept;
    for (const auto& object : m_objects) {
        auto found = oldFlat.find(object.get());
        if (found == oldFlat.end()) {
            objectChanges.push_back({object, std::nullopt, newPaths.at(object.get()), ChangeType::Insert});
        } else {
            order.push_back(found->second);
            kept.push_back(object);
        }
    }
    const std::vector<bool> inOrder = keptInOrder(order);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const ManagedObject* object = kept[i].get();
        const IndexPath from = oldPaths.at(object), to = newPaths.at(object);
        const bool sectionRenamed = oldSections[from.section].name != m_sections[to.section].name;
        if (!inOrder[i] || sectionRenamed)
            objectChanges.push_back({kept[i], from, to, ChangeType::Move});
        else if (updated.count(object->objectID()))
            objectChanges.push_back({kept[i], from, to, ChangeType::Update});
    }

    std::set<std::string> oldNames, newNames;
    for (const auto& s : oldSections)
        oldNames.insert(s.name);
    for (const auto& s : m_sections)
        newNames.insert(s.name);
    const bool sectionsChanged = oldNames != newNames;
    if (objectChanges.empty() && !sectionsChanged)
        return;

    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    delegate->controllerWillChangeContent(*this);
    for (std::size_t s = 0; s < oldSections.size(); ++s)
        if (!newNames.count(oldSections[s].name))
            delegate->controllerDidChangeSection(*this, oldSections[s], s, ChangeType::Delete);
    for (std::size_t s = 0; s < m_sections.size(); ++s)
        if (!oldNames.count(m_sections[s].name))
            delegate->controllerDidChangeSection(*this, m_sections[s], s, ChangeType::Insert);
    for (const auto& change : objectChanges)
        delegate->controllerDidChangeObject(*this, change.object, change.from, change.type, change.to);
    delegate->controllerDidChangeContent(*this);
}

}  // namespace db
