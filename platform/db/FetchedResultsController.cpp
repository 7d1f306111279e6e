/*
 * Runs a fetch, holds its objects both as a flat list and grouped into sections, and updates both
 * when the context reports a change set. performFetch fills the lists and registers the observer;
 * after that contextDidChange takes each change set and first tries applyInPlace, which reads the
 * changed rows and slots them into the held order. When that declines, the whole request runs
 * again and the old and new lists are compared. Both ways pick the moves with keptInOrder and
 * store the new lists before calling the delegate, so a delegate that reads the controller sees
 * the new state.
 */
#include "platform/db/FetchedResultsController.h"

#include "platform/db/PredicateTree.h"
#include "platform/foundation/Log.h"

#include <algorithm>

#include <map>
#include <set>
#include <unordered_set>

namespace db {

namespace {

constexpr fnd::Logger kFetchedResultsControllerLog("db.results");

// Marks a longest increasing run of `order`'s values: the objects that kept their relative order and so
// need no move.
std::vector<bool> keptInOrder(const std::vector<std::size_t>& order) {
    // Each value extends the longest run whose tail is below it, found by binary search, so the
    // work is n log n. For {2, 0, 1}: 2 opens a run, 0 replaces it as the smaller tail, 1 extends
    // 0, and the result is {false, true, true}, so just the first object has to move.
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
    // Walks back from the end of the longest run through previous, where -1 ends the chain. An
    // empty order has no tails, starts at -1 and marks nothing.
    for (std::ptrdiff_t i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0; i = previous[i])
        kept[static_cast<std::size_t>(i)] = true;
    return kept;
}

// One object's change as the delegate hears it.
struct ObjectChange {
    rt::Ref<ManagedObject> object;
    // A path in the old list and a path in the new one: an insertion has no from, a deletion no
    // to.
    std::optional<IndexPath> from, to;
    ChangeType type;
};

// The order SQLite gives the stored columns: null first, then numbers (booleans and dates are numbers in
// the file), then text by its bytes, then data; none for values a column never holds.
std::optional<int> compareAsStored(const fnd::Value& a, const fnd::Value& b) {
    using Type = fnd::Value::Type;
    // Values of different rank are ordered by rank alone, so a number comes before a string
    // whatever they hold. Rank -1 makes the whole comparison give no answer, which callers must
    // treat as "cannot order", not as "equal".
    auto rank = [](const fnd::Value& v) -> int {
        switch (v.type()) {
            case Type::Null: return 0;
            case Type::Bool:
            case Type::Integer:
            case Type::Real:
            case Type::Date: return 1;
            case Type::String: return 2;
            case Type::Data: return 3;
            default: return -1;
        }
    };
    const int ra = rank(a), rb = rank(b);
    if (ra < 0 || rb < 0)
        return std::nullopt;
    if (ra != rb)
        return ra < rb ? -1 : 1;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (ra) {
        case 1: {
            // Two integers are compared as integers: as doubles, 2^53 and 2^53 + 1 would come out
            // equal and the order would differ from the fetch's.
            if (a.isInteger() && b.isInteger())
                return sign(a.intValue(), b.intValue());
            auto number = [](const fnd::Value& v) { return v.isDate() ? v.dateValue() : v.realValue(); };
            return sign(number(a), number(b));
        }
        // compare may return any positive or negative number, so sign brings it down to -1, 0 or
        // 1.
        case 2: return sign(a.string().compare(b.string()), 0);
        case 3: {
            // Byte by byte, a prefix coming first: {1, 2} is before {1, 2, 0}.
            const auto& x = a.bytes();
            const auto& y = b.bytes();
            return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end())   ? -1
                   : std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end()) ? 1
                                                                                          : 0;
        }
        // Only rank 0 gets here, and two nulls are equal.
        default: return 0;
    }
}

}  // namespace

rt::Ref<FetchedResultsController> FetchedResultsController::create(FetchRequest request, rt::Ref<Context> context,
                                                                   std::string sectionNameKeyPath,
                                                                   std::string cacheName) {
    // The constructor is private, so the object is built with new here. It has to be owned by a
    // shared reference, since performFetch and the change handling take weak and shared references
    // to it. Those are not available inside the constructor, which is why the observer is
    // registered by performFetch.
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
    // A failed fetch returns before anything is stored, so the earlier list stays as it was.
    auto objects = m_context->executeFetchRequest(m_request);
    if (!objects)
        return objects.error();
    m_objects = std::move(*objects);
    m_sections = sectioned(m_objects);
    // Registered once, however often the list is fetched again; a nonzero m_observer also tells
    // setFetchOffset that a fetch has succeeded. The callback captures a weak reference because
    // the controller owns the context: a strong one would close a cycle, and the destructor that
    // removes the observer would never run.
    if (!m_observer) {
        rt::Weak<FetchedResultsController> weak = weak_from_this();
        m_observer = m_context->addObjectsDidChangeObserver([weak](const ChangeSet& changes) {
            if (auto self = weak.lock())
                self->contextDidChange(changes);
        });
    }
    return fnd::Status::success();
}

fnd::Status FetchedResultsController::setFetchOffset(std::uint32_t offset) {
    const std::uint32_t held = m_request.fetchOffset;
    if (offset == held)
        return fnd::Status::success();
    if (!m_observer || !m_context) {  // not fetched yet
        m_request.fetchOffset = offset;
        return fnd::Status::success();
    }
    // The shortcut below is for a lower offset on a plain list. With a limit the end of the window
    // would move too, so rows would have to be dropped as well as added.
    if (offset > held || m_request.fetchLimit || m_request.fetchBatchSize || !m_sectionNameKeyPath.empty()) {
        m_request.fetchOffset = offset;
        return performFetch();
    }
    // Reads just the gap between the new start and the old one. Going from offset 40 to 10 fetches
    // offset 10 with limit 30, which is rows 10 to 39, and the held objects from row 40 on are
    // appended after them.
    FetchRequest front = m_request;
    front.fetchOffset = offset;
    front.fetchLimit = held - offset;
    auto fetched = m_context->executeFetchRequest(front);
    if (!fetched)
        return fetched.error();
    // Set only after the rows have been read, so a failure leaves the request and the list
    // agreeing on the old offset.
    m_request.fetchOffset = offset;
    fetched->insert(fetched->end(), m_objects.begin(), m_objects.end());
    m_objects = std::move(*fetched);
    m_sections = sectioned(m_objects);
    return fnd::Status::success();
}

std::vector<SectionInfo> FetchedResultsController::sectioned(const std::vector<rt::Ref<ManagedObject>>& objects) const {
    std::vector<SectionInfo> sections;
    for (const auto& object : objects) {
        const std::string name =
            m_sectionNameKeyPath.empty() ? std::string() : object->valueForKeyPath(m_sectionNameKeyPath).stringValue();
        // A section is a run of neighbours with the same name, not a group collected from the
        // whole list: names A, A, B, A give three sections. The request's first sort key therefore
        // has to keep equal names together if each name is to appear once.
        if (sections.empty() || sections.back().name != name)
            sections.push_back(SectionInfo{name, {}});
        sections.back().objects.push_back(object);
    }
    // Without a key path there is one unnamed section even when the list is empty; applyInPlace
    // needs it to insert the first object. With a key path an empty list has no sections.
    if (m_sectionNameKeyPath.empty() && sections.empty())
        sections.push_back(SectionInfo{});
    return sections;
}

rt::Ref<ManagedObject> FetchedResultsController::objectAtIndexPath(const IndexPath& indexPath) const {
    // A path outside the list gives null, so a caller may ask with a path from before a change.
    if (indexPath.section >= m_sections.size() || indexPath.row >= m_sections[indexPath.section].objects.size())
        return nullptr;
    return m_sections[indexPath.section].objects[indexPath.row];
}

std::optional<IndexPath> FetchedResultsController::indexPathForObject(const ManagedObject& object) const {
    // Looks for the same object in memory, not for an equal key, and scans the list from the
    // start, so the cost grows with the list.
    for (std::size_t s = 0; s < m_sections.size(); ++s)
        for (std::size_t r = 0; r < m_sections[s].objects.size(); ++r)
            if (m_sections[s].objects[r].get() == &object)
                return IndexPath{s, r};
    return std::nullopt;
}

std::optional<bool> FetchedResultsController::sortsBefore(const ManagedObject& a, const ManagedObject& b) const {
    // The first key whose values differ decides, and a descending key turns its answer round, so
    // nulls come first ascending and last descending. The row key settles the rest, which means
    // two different rows of the list are never equal; rowOf in applyInPlace depends on that.
    for (const SortDescriptor& sort : m_request.sortDescriptors) {
        const auto order = compareAsStored(a.valueForKeyPath(sort.key), b.valueForKeyPath(sort.key));
        if (!order)
            return std::nullopt;
        if (*order != 0)
            return sort.ascending ? *order < 0 : *order > 0;
    }
    return a.objectID().key < b.objectID().key;  // as every ordered fetch ends
}

bool FetchedResultsController::readsOtherRows() const {
    for (const SortDescriptor& sort : m_request.sortDescriptors)
        if (sort.key.find('.') != std::string::npos)
            return true;
    // A path of one step is a property of the listed object itself; from two steps on it goes
    // through a relationship, and a count looks at the related rows.
    auto throughRelationship = [](const PredicateExpression& e) {
        return e.kind == PredicateExpression::Kind::Count ||
               (e.kind == PredicateExpression::Kind::KeyPath && e.path.size() > 1);
    };
    std::vector<const PredicateNode*> pending;
    if (m_request.predicate && m_request.predicate->root())
        pending.push_back(m_request.predicate->root());
    // Walks the tree with its own stack. The order of the visits does not matter, since one hit
    // settles the answer.
    while (!pending.empty()) {
        const PredicateNode* n = pending.back();
        pending.pop_back();
        if (n->any || throughRelationship(n->left) || throughRelationship(n->right))
            return true;
        for (const auto& child : n->children)
            pending.push_back(child.get());
    }
    return false;
}

bool FetchedResultsController::applyInPlace(const ChangeSet& changes) {
    // A limit's window moves with changes outside what is held, batched faults would be read by the comparisons
    // and sections are named by values: those lists are fetched again. So is a list read from an offset when a
    // change may fall in front of it (below).
    if (m_request.fetchLimit || m_request.fetchBatchSize || !m_sectionNameKeyPath.empty() || m_sections.size() != 1)
        return false;
    const EntityDescription* entity = m_context->model().entityNamed(m_request.entityName);
    if (!entity)
        return false;
    // Sets, so a key named twice counts once. touched holds insertions and updates, the rows to be
    // checked against the request; updated is kept apart because an object that stays in place is
    // reported only if it was updated.
    std::set<std::int64_t> gone, touched, updated;
    for (const ObjectID& id : changes.deleted)
        if (id.entityName == entity->name())
            gone.insert(id.key);
    for (const ObjectID& id : changes.inserted)
        if (id.entityName == entity->name())
            touched.insert(id.key);
    for (const ObjectID& id : changes.updated)
        if (id.entityName == entity->name()) {
            touched.insert(id.key);
            updated.insert(id.key);
        }
    // Rows of other entities are seen only through key paths (a sort or predicate over a relationship), and a
    // deleted row clears the keys that pointed at it: then this list's objects may change without being named.
    auto ofOthers = [&](const std::vector<ObjectID>& ids) {
        return std::any_of(ids.begin(), ids.end(), [&](const ObjectID& id) { return id.entityName != entity->name(); });
    };
    // A deletion in another entity always means fetching again. An insertion or update there
    // matters only if the request looks beyond its own rows.
    if (ofOthers(changes.deleted) || ((ofOthers(changes.inserted) || ofOthers(changes.updated)) && readsOtherRows()))
        return false;
    // Asks the request about the touched keys alone. A touched row that does not come back no
    // longer matches, and if it was held it is reported below as a deletion.
    auto matched = m_context->executeFetchRequest(m_request, std::vector<std::int64_t>(touched.begin(), touched.end()));
    if (!matched)
        return false;
    std::map<std::int64_t, rt::Ref<ManagedObject>> matches;
    for (const auto& object : *matched)
        matches.emplace(object->objectID().key, object);

    // Held objects that leave or may move, at their old rows.
    struct Leaving {
        rt::Ref<ManagedObject> object;
        std::size_t row;
    };
    std::vector<Leaving> leaving;
    const std::vector<rt::Ref<ManagedObject>>& held = m_objects;
    // Changed rows whose objects the context holds are looked for by object; a deleted row's object may be let
    // go already, so deletions are looked for by key.
    std::unordered_set<const ManagedObject*> changedHeld;
    for (const std::int64_t key : touched)
        if (auto object = m_context->registeredObject(ObjectID{entity->name(), key}))
            changedHeld.insert(object.get());
    auto changed = [&](const rt::Ref<ManagedObject>& object) {
        return changedHeld.count(object.get()) || (!gone.empty() && gone.count(object->objectID().key));
    };
    std::vector<rt::Ref<ManagedObject>> objects;
    objects.reserve(held.size() + matches.size());
    if (changedHeld.empty() && gone.empty()) {
        objects = held;
    } else {
        // Taking out the changed objects leaves the rest in a valid order, because their own sort
        // values did not change. The binary searches below need that.
        for (std::size_t row = 0; row < held.size(); ++row) {
            if (changed(held[row]))
                leaving.push_back({held[row], row});
            else
                objects.push_back(held[row]);
        }
    }
    if (m_request.fetchOffset) {
        // Rows in front of the window are not held: a deletion or an update there, or a change that would come
        // first, moves where the window starts.
        std::set<std::int64_t> heldKeys;
        for (const auto& l : leaving)
            heldKeys.insert(l.object->objectID().key);
        const bool unheld = std::any_of(gone.begin(), gone.end(), [&](std::int64_t k) { return !heldKeys.count(k); }) ||
                            std::any_of(updated.begin(), updated.end(), [&](std::int64_t k) { return !heldKeys.count(k); });
        // With no unchanged object left there is nothing to show where the window begins.
        if (unheld || objects.empty())
            return false;
    }
    // The matching changed objects go back at their places in the request's order.
    for (const auto& [key, object] : matches) {
        // The comparison has to return a bool, so a missing order is noted in failed and checked
        // after the search. Each object is inserted before the next is searched for, so the
        // changed ones are ordered among themselves too.
        bool failed = false;
        const auto at = std::upper_bound(objects.begin(), objects.end(), object,
                                         [&](const rt::Ref<ManagedObject>& a, const rt::Ref<ManagedObject>& b) {
                                             const auto before = sortsBefore(*a, *b);
                                             failed = failed || !before;
                                             return before.value_or(false);
                                         });
        // At the very front of a window with an offset, the object could just as well belong
        // before the window, so its place is not known.
        if (failed || (m_request.fetchOffset && at == objects.begin()))
            return false;
        objects.insert(at, object);
    }
    // The changes touched nothing that is or should be listed: handled, with no word to the
    // delegate.
    if (leaving.empty() && matches.empty())
        return true;

    // New rows of the changed objects, and how many unchanged objects come before each, then and now.
    struct Place {
        std::size_t row = 0;
        std::size_t stableBefore = 0;
    };
    std::map<const ManagedObject*, Place> newPlaces, oldPlaces;
    // Each changed object found by its sort keys (a strict order: ties go by row key), then counted among the
    // other changed ones before it.
    auto rowOf = [&](const rt::Ref<ManagedObject>& object) {
        // Rows are looked up only after all the insertions, since each of them shifts the rows
        // behind it. The strict order makes the search land on the object itself.
        const auto at = std::lower_bound(objects.begin(), objects.end(), object,
                                         [&](const rt::Ref<ManagedObject>& a, const rt::Ref<ManagedObject>& b) {
                                             return sortsBefore(*a, *b).value_or(false);
                                         });
        return static_cast<std::size_t>(at - objects.begin());
    };
    std::vector<std::size_t> changedRows;
    for (const auto& [key, object] : matches) {
        const std::size_t row = rowOf(object);
        newPlaces.emplace(object.get(), Place{row, 0});
        changedRows.push_back(row);
    }
    std::sort(changedRows.begin(), changedRows.end());
    // Subtracts the changed objects in front of a row from the row. With changed rows {1, 3}, the
    // object at row 3 has one changed object before it, so two unchanged ones.
    for (auto& [object, place] : newPlaces)
        place.stableBefore =
            place.row - static_cast<std::size_t>(std::lower_bound(changedRows.begin(), changedRows.end(), place.row) -
                                                 changedRows.begin());
    // The same count for the old list: with leaving rows 1, 4 and 5, the third has i = 2 and so 5
    // - 2 = 3 unchanged objects before it.
    for (std::size_t i = 0; i < leaving.size(); ++i)  // in their old order: i of them come before
        oldPlaces.emplace(leaving[i].object.get(), Place{leaving[i].row, leaving[i].row - i});

    std::vector<ObjectChange> deletions, insertions, others_;
    std::set<const ManagedObject*> wasHeld;
    // The listed changed objects that stay between the same unchanged ones, in their old order; a longest run of
    // them whose new rows increase stays put, the rest move.
    std::vector<const Leaving*> stayed;
    std::vector<std::size_t> order;
    for (const auto& l : leaving) {
        wasHeld.insert(l.object.get());
        if (!matches.count(l.object->objectID().key)) {
            deletions.push_back({l.object, IndexPath{0, l.row}, std::nullopt, ChangeType::Delete});
            continue;
        }
        // Found by address, so this relies on the context giving the same object for a row it
        // already holds.
        const Place& now = newPlaces.at(l.object.get());
        // An equal count means the object still sits between the same unchanged neighbours and may
        // not need a move. A different count means it passed at least one of them, so it is a move
        // whatever the others do.
        if (now.stableBefore == oldPlaces.at(l.object.get()).stableBefore) {
            stayed.push_back(&l);
            order.push_back(now.row);
        } else {
            others_.push_back({l.object, IndexPath{0, l.row}, IndexPath{0, now.row}, ChangeType::Move});
        }
    }
    const std::vector<bool> inOrder = keptInOrder(order);
    for (std::size_t i = 0; i < stayed.size(); ++i) {
        const Leaving& l = *stayed[i];
        const IndexPath from{0, l.row}, to{0, order[i]};
        if (!inOrder[i])
            others_.push_back({l.object, from, to, ChangeType::Move});
        else if (updated.count(l.object->objectID().key))
            others_.push_back({l.object, from, to, ChangeType::Update});
    }
    for (const auto& [key, object] : matches)
        if (!wasHeld.count(object.get()))
            insertions.push_back({object, std::nullopt, IndexPath{0, newPlaces.at(object.get()).row}, ChangeType::Insert});

    // Moves and updates in their new order, as a fetch again reports them.
    std::stable_sort(others_.begin(), others_.end(), [](const ObjectChange& a, const ObjectChange& b) { return a.to < b.to; });
    auto protector = shared_from_this();
    // held refers to m_objects and sees the new list from here on; old rows must come from
    // leaving. The flat list is copied first because the section then takes the vector.
    m_objects = objects;
    m_sections.front().objects = std::move(objects);
    if (deletions.empty() && insertions.empty() && others_.empty())
        return true;
    auto delegate = m_delegate.lock();
    // The lists are already up to date, so having no delegate still counts as handled.
    if (!delegate)
        return true;
    delegate->controllerWillChangeContent(*this);
    for (const auto* list : {&deletions, &insertions, &others_})
        for (const auto& change : *list)
            delegate->controllerDidChangeObject(*this, change.object, change.from, change.type, change.to);
    delegate->controllerDidChangeContent(*this);
    return true;
}

void FetchedResultsController::contextDidChange(const ChangeSet& changes) {
    // True means the lists are stored and the delegate has been told, so nothing may follow.
    if (applyInPlace(changes))
        return;
    auto fetched = m_context->executeFetchRequest(m_request);
    // There is nobody to return the error to: it is logged, and the list stays as it was until the
    // next change set or fetch.
    if (!fetched) {
        kFetchedResultsControllerLog.error("fetching again for %s: %s", m_request.entityName,
                                           fetched.error().describe());
        return;
    }
    auto protector = shared_from_this();
    // The old lists are moved aside, since the old paths and section names are needed for the
    // comparison after the members take the new ones.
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
    // Collects each kept object's old position in the new order. If A B C D becomes A D B C, order
    // is {0, 3, 1, 2}; 0, 1, 2 is the longest run, so D alone is a move. Insertions are queued in
    // this loop and moves in the next, so the delegate hears deletions, insertions, then moves and
    // updates.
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
        // Compares names rather than section numbers: a section removed in front shifts the
        // numbers without moving the object, while a new name is a move even if the flat order is
        // the same.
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
    // A change of section names is reported even when no object change is, and the reverse.
    if (objectChanges.empty() && !sectionsChanged)
        return;

    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    delegate->controllerWillChangeContent(*this);
    // A deleted section is given with its index in the old list, an inserted one with its index in
    // the new list.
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
