#pragma once
// The result of a fetch kept up to date for a list: objects in sections named by a key path, and a delegate
// told what moved whenever the context saves or merges changes. The controller fetches again after each of
// them and reports the difference: will-change, the section and object changes (deletions at their old
// index paths, insertions at their new ones, the fewest moves that bring the kept objects into their new
// order, updates of the other kept objects that the change set names), then did-change; nothing when the
// difference is empty. The cache name names nothing on disk.

#include "platform/db/Context.h"
#include "platform/runtime/Ref.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace db {

struct IndexPath {
    std::size_t section = 0;
    std::size_t row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

enum class ChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };

struct SectionInfo {
    std::string name;
    std::vector<rt::Ref<ManagedObject>> objects;
    std::size_t numberOfObjects() const { return objects.size(); }
};

class FetchedResultsController;

class FetchedResultsControllerDelegate {
public:
    virtual ~FetchedResultsControllerDelegate() = default;
    virtual void controllerWillChangeContent(FetchedResultsController&) {}
    virtual void controllerDidChangeSection(FetchedResultsController&, const SectionInfo&, std::size_t /*index*/,
                                            ChangeType) {}
    virtual void controllerDidChangeObject(FetchedResultsController&, const rt::Ref<ManagedObject>&,
                                           std::optional<IndexPath> /*indexPath*/, ChangeType,
                                           std::optional<IndexPath> /*newIndexPath*/) {}
    virtual void controllerDidChangeContent(FetchedResultsController&) {}
};

class FetchedResultsController : public std::enable_shared_from_this<FetchedResultsController> {
public:
    static rt::Ref<FetchedResultsController> create(FetchRequest request, rt::Ref<Context> context,
                                                    std::string sectionNameKeyPath = {}, std::string cacheName = {});
    ~FetchedResultsController();

    // Fetches and starts following the context's changes.
    fnd::Status performFetch();

    const FetchRequest& fetchRequest() const { return m_request; }
    // Moves the start of a list read from an offset. Paging back (a lower offset, no limit) reads only the rows
    // that come in front; any other change fetches again. Tells the delegate nothing: the list reloads.
    fnd::Status setFetchOffset(std::uint32_t offset);
    const rt::Ref<Context>& managedObjectContext() const { return m_context; }
    const std::string& sectionNameKeyPath() const { return m_sectionNameKeyPath; }
    const std::string& cacheName() const { return m_cacheName; }

    const std::vector<rt::Ref<ManagedObject>>& fetchedObjects() const { return m_objects; }
    const std::vector<SectionInfo>& sections() const { return m_sections; }
    rt::Ref<ManagedObject> objectAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForObject(const ManagedObject& object) const;

    void setDelegate(rt::Weak<FetchedResultsControllerDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    FetchedResultsController(FetchRequest request, rt::Ref<Context> context, std::string sectionNameKeyPath,
                             std::string cacheName);
    std::vector<SectionInfo> sectioned(const std::vector<rt::Ref<ManagedObject>>& objects) const;
    void contextDidChange(const ChangeSet& changes);
    // Applies a change set to the held objects (the changed rows checked against the request, put at their
    // places in its order); false when the list must be fetched again.
    bool applyInPlace(const ChangeSet& changes);
    // Whether the request's predicate or order looks at rows of other entities.
    bool readsOtherRows() const;
    // Whether a comes before b in the request's order; none when a sort key holds no stored kind of value.
    std::optional<bool> sortsBefore(const ManagedObject& a, const ManagedObject& b) const;

    FetchRequest m_request;
    rt::Ref<Context> m_context;
    std::string m_sectionNameKeyPath;
    std::string m_cacheName;
    std::vector<rt::Ref<ManagedObject>> m_objects;
    std::vector<SectionInfo> m_sections;
    rt::Weak<FetchedResultsControllerDelegate> m_delegate;
    std::uint64_t m_observer = 0;
};

}  // namespace db
