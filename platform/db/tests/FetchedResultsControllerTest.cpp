/*
 * Checks that a fetched results controller keeps its list equal to what a new fetch would return,
 * and that the changes it reports lead from the old list to the new one. The fixture stores a few
 * messages, attaches a recording delegate and performs the first fetch; a test then edits objects
 * and saves, or merges another context's save, and looks at the reports. One long test replaces
 * the recorder with a delegate that maintains its own rows from the reports alone and compares
 * these with a fresh fetch after every step.
 */
#include "platform/db/FetchedResultsController.h"

#include "platform/db/tests/TestModel.h"

#include <gtest/gtest.h>

namespace db::testing {
namespace {

// Written as section.row, so section 0 row 3 becomes "0.3"; a missing path becomes "-", as for the
// old place of an inserted object.
std::string describe(const std::optional<IndexPath>& path) {
    return path ? std::to_string(path->section) + "." + std::to_string(path->row) : "-";
}

// Turns each callback into one line of text in the order of arrival, so a test can compare the
// sequence of reports as well as their content.
class Recorder : public FetchedResultsControllerDelegate {
public:
    std::vector<std::string> events;

    void controllerWillChangeContent(FetchedResultsController&) override { events.push_back("will"); }
    void controllerDidChangeSection(FetchedResultsController&, const SectionInfo& section, std::size_t index,
                                    ChangeType type) override {
        // Any type other than Insert is written as a removal.
        events.push_back(std::string(type == ChangeType::Insert ? "section+" : "section-") + section.name + "@" +
                         std::to_string(index));
    }
    void controllerDidChangeObject(FetchedResultsController&, const rt::Ref<ManagedObject>& object,
                                   std::optional<IndexPath> from, ChangeType type,
                                   std::optional<IndexPath> to) override {
        // Indexed by the numeric value of the change type, so the order must follow the
        // enumerators. The empty first entry stands for 0, which no change is expected to have.
        static const char* names[] = {"", "insert", "delete", "move", "update"};
        // The content is read during the callback, so an update shows the new text, and a deleted
        // object must still be able to give its value.
        events.push_back(std::string(names[static_cast<int>(type)]) + " " + object->value("content").stringValue() +
                         " " + describe(from) + ">" + describe(to));
    }
    void controllerDidChangeContent(FetchedResultsController&) override { events.push_back("did"); }
};

// Gives each test a saved set of messages and a controller that has already fetched them. Messages
// added or changed afterwards reach the controller through a save or a merge.
class ResultsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        store = openStore();
        context = newContext(store);
        // The index is the letter's place in the alphabet: a, b, c and e get 1, 2, 3 and 5, in
        // rows 0 to 3. The gap leaves room for later insertions.
        for (const char* content : {"a", "b", "c", "e"})
            add(content, content[0] - 'a' + 1);
        ASSERT_TRUE(context->save().ok());
        FetchRequest r = request("Message");
        r.sortDescriptors = {{"index", true}};
        // The section key is read here, so a derived fixture has to set it before it calls this
        // SetUp.
        controller = FetchedResultsController::create(r, context, sectionKey);
        recorder = std::make_shared<Recorder>();
        controller->setDelegate(recorder);
        ASSERT_TRUE(controller->performFetch().ok());
    }

    // Inserts without saving, so a test can put several changes into one save and have them
    // reported together.
    rt::Ref<ManagedObject> add(const char* content, int index) {
        auto message = insert(*context, "Message");
        message->setValue("content", content);
        message->setValue("index", index);
        return message;
    }

    // Searches the list the controller holds, not the store. Returns null if no object there has
    // that content, so callers that use the result at once must name one that is present.
    rt::Ref<ManagedObject> find(const char* content) {
        for (const auto& o : controller->fetchedObjects())
            if (o->value("content").stringValue() == content)
                return o;
        return nullptr;
    }

    std::string sectionKey;
    rt::Ref<Store> store;
    rt::Ref<Context> context;
    rt::Ref<FetchedResultsController> controller;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ResultsTest, ASaveReportsInsertionsDeletionsMovesAndUpdates) {
    ASSERT_EQ(controller->fetchedObjects().size(), 4u);
    add("d", 0);
    ASSERT_TRUE(context->deleteObject(find("b")).ok());
    find("a")->setValue("index", 9);
    find("e")->setValue("content", "e2");
    ASSERT_TRUE(context->save().ok());
    // Old rows are a, b, c, e and new ones d, c, e2, a. The first path counts in the old list and
    // the second in the new. c slides from row 2 to row 1 only because others moved, so it is not
    // reported. Deletions come first, then insertions, updates and moves.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will", "delete b 0.1>-", "insert d ->0.0", "update e2 0.3>0.2",
                                                          "move a 0.0>0.3", "did"}));
    EXPECT_EQ(controller->objectAtIndexPath({0, 0})->value("content"), fnd::Value("d"));
    EXPECT_EQ(controller->indexPathForObject(*find("a")), (IndexPath{0, 3}));

    recorder->events.clear();
    ASSERT_TRUE(context->save().ok());
    // A save without changes must not even send the opening and closing calls.
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ResultsTest, AMergedSaveOfAnotherContextIsReported) {
    auto worker = newContext(store);
    auto message = insert(*worker, "Message");
    message->setValue("content", "w");
    // Ties with b, which has index 2 as well. The row stored later comes after it, hence row 2 in
    // the report below.
    message->setValue("index", 2);
    auto saved = worker->save();
    ASSERT_TRUE(saved.ok());
    // The worker's save alone does not reach this controller; its own context has to merge it
    // first.
    EXPECT_TRUE(recorder->events.empty());
    context->mergeChangesFromContextDidSave(*saved);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will", "insert w ->0.2", "did"}));
}

// A list a table keeps by the reported changes: deletions and moves leave their old rows, then insertions and
// moves take their new ones; updates name a row that holds the object before and after.
class Mirror : public FetchedResultsControllerDelegate {
public:
    // Plain pointers that are compared but never followed, so the mirror does not keep the objects
    // alive.
    std::vector<const ManagedObject*> rows;
    std::vector<std::string> faults;

    void controllerWillChangeContent(FetchedResultsController&) override {
        // Rows are only collected during the callbacks and applied at the end, so all old paths
        // still refer to the untouched list.
        m_leaving.clear();
        m_arriving.clear();
    }
    void controllerDidChangeObject(FetchedResultsController& controller, const rt::Ref<ManagedObject>& object,
                                   std::optional<IndexPath> from, ChangeType type,
                                   std::optional<IndexPath> to) override {
        // The old path is checked against the mirror, which has not changed yet, and the new path
        // against the controller, which already holds the new list.
        if (type == ChangeType::Update) {
            if (!from || from->row >= rows.size() || rows[from->row] != object.get() ||
                controller.objectAtIndexPath(*to) != object)
                faults.push_back("an update names another row: " + object->value("content").stringValue());
            return;
        }
        // A move is entered in both lists: it leaves its old row and takes the new one like a
        // deletion and an insertion.
        if (type == ChangeType::Delete || type == ChangeType::Move)
            m_leaving.push_back(from->row);
        if (type == ChangeType::Insert || type == ChangeType::Move)
            m_arriving.emplace_back(to->row, object.get());
    }
    void controllerDidChangeContent(FetchedResultsController&) override {
        // Sorting through reverse iterators puts the highest row first, so an erase does not shift
        // the rows still to be erased. With a, b, c, e and leaving rows 0 and 1, b goes before a
        // and c, e remain.
        std::sort(m_leaving.rbegin(), m_leaving.rend());
        for (std::size_t row : m_leaving)
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
        // Ascending order makes every new row a valid final position when its turn comes. Into c,
        // e go d at 0 and then a at 3, which gives d, c, e, a.
        std::sort(m_arriving.begin(), m_arriving.end());
        for (const auto& [row, object] : m_arriving)
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), object);
    }

private:
    std::vector<std::size_t> m_leaving;
    std::vector<std::pair<std::size_t, const ManagedObject*>> m_arriving;
};

// Saves of every kind, applied to what the controller holds, leave it as a fetch again would, and a table
// following the reports shows the same rows.
TEST_F(ResultsTest, ChangesAppliedInPlaceMatchAFetchAgain) {
    auto sessionA = insert(*context, "Session");
    sessionA->setValue("sessionId", "a");
    auto sessionB = insert(*context, "Session");
    sessionB->setValue("sessionId", "b");
    ASSERT_TRUE(context->save().ok());
    struct Case {
        const char* name;
        const char* predicate;
        std::vector<SortDescriptor> order;
        std::uint32_t offset = 0;  // a conversation's last page and those paged back to
    };
    const Case cases[] = {
        {"every message by index", nullptr, {{"index", true}}},
        {"one conversation newest first", "session == %@", {{"index", false}, {"content", true}}},
        {"outgoing by score", "isOutgoing == YES", {{"score", true}}},
        {"by the conversation's name", "session.sessionId == 'a'", {{"index", true}}},
        {"a conversation paged back to", "session == %@", {{"index", true}}, 12},
        {"every message from an offset", nullptr, {{"index", true}, {"content", false}}, 3},
    };
    // All cases share one context, so the messages left by one case, and the name of sessionA, are
    // the starting state of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fnd::Value> arguments;
        // The argument is passed only if the format has a placeholder for it; the null check comes
        // first because a string view cannot be made from null.
        if (c.predicate && std::string_view(c.predicate).find("%@") != std::string_view::npos)
            arguments.emplace_back(sessionA);
        FetchRequest r = request("Message", c.predicate, arguments);
        r.sortDescriptors = c.order;
        r.fetchOffset = c.offset;
        auto list = FetchedResultsController::create(r, context);
        auto mirror = std::make_shared<Mirror>();
        list->setDelegate(mirror);
        ASSERT_TRUE(list->performFetch().ok());
        // The mirror learns of later changes only, so it starts from a copy of the first fetch.
        for (const auto& o : list->fetchedObjects())
            mirror->rows.push_back(o.get());
        // A fixed seed makes a failing step repeat exactly. The unsigned product wraps by
        // definition, and the upper bits are used: from 7 the first draw is 52332, which modulo 3
        // is 0, so the first step makes one change. The bound must not be zero.
        std::uint32_t seed = 7;
        auto next = [&](std::uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        for (int step = 0; step < 60; ++step) {
            // Takes all messages, not just those in the list, so an edit can bring one into the
            // predicate as well as push it out.
            auto all = fetch(*context, request("Message"));
            for (int change = 0, changes = 1 + static_cast<int>(next(3)); change < changes; ++change) {
                // With no message left the only possible change is an insertion, and next is not
                // called with a bound of 0 below.
                const std::uint32_t kind = all.empty() ? 0 : next(6);
                if (kind == 0) {
                    auto m = add(("n" + std::to_string(step) + "." + std::to_string(change)).c_str(),
                                 static_cast<int>(next(10)));
                    m->setValue("isOutgoing", next(2) == 0);
                    m->setValue("score", static_cast<double>(next(5)) / 2);
                    m->setObject("session", next(2) ? sessionA : sessionB);
                    continue;
                }
                auto& victim = all[next(static_cast<std::uint32_t>(all.size()))];
                // An earlier change of the same step may have deleted this message while the
                // vector still holds it.
                if (victim->isDeleted())
                    continue;
                if (kind == 1)
                    ASSERT_TRUE(context->deleteObject(victim).ok());
                else if (kind == 2)
                    victim->setValue("index", static_cast<int>(next(10)));
                else if (kind == 3)
                    victim->setValue("isOutgoing", next(2) == 0);
                else if (kind == 4)
                    victim->setObject("session", next(2) ? sessionA : sessionB);
                else
                    victim->setValue("content", "edited" + std::to_string(step));
            }
            // Renaming the session changes which messages match a predicate on its name although
            // no message was edited itself.
            if (next(8) == 0)
                sessionA->setValue("sessionId", next(2) ? "a" : "renamed");
            ASSERT_TRUE(context->save().ok());
            if (r.fetchOffset && next(5) == 0) {  // paging back
                // Goes back two rows, or to 0 if fewer are left: 3 becomes 1 and then 0. The
                // request is changed along with the list, so the fetch below asks for the same
                // window.
                r.fetchOffset -= std::min<std::uint32_t>(r.fetchOffset, 2);
                ASSERT_TRUE(list->setFetchOffset(r.fetchOffset).ok());
                // The mirror is filled anew, because the window moved without a save whose reports
                // it could follow.
                mirror->rows.clear();
                for (const auto& o : list->fetchedObjects())
                    mirror->rows.push_back(o.get());
            }
            const auto again = fetch(*context, r);
            // Compares the order as well as the members, so messages with equal sort keys must
            // stand where a fetch would put them.
            ASSERT_EQ(list->fetchedObjects(), again) << "step " << step;
            std::vector<const ManagedObject*> expected;
            for (const auto& o : again)
                expected.push_back(o.get());
            ASSERT_EQ(mirror->rows, expected) << "step " << step;
            ASSERT_EQ(mirror->faults, std::vector<std::string>{}) << "step " << step;
        }
    }
}

class SectionedResultsTest : public ResultsTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which creates the controller with it.
        sectionKey = "content";
        ResultsTest::SetUp();
    }
};

TEST_F(SectionedResultsTest, SectionsFollowTheKeyPath) {
    ASSERT_EQ(controller->sections().size(), 4u);
    EXPECT_EQ(controller->sections()[1].name, "b");
    // b keeps index 2, so it stays right behind a and joins that section as row 1. Its own section
    // is left empty and disappears, reported with the index it had before, and the object's move
    // follows.
    find("b")->setValue("content", "a");
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"will", "section-b@1", "move a 1.0>0.1", "did"}));
    EXPECT_EQ(controller->sections()[0].numberOfObjects(), 2u);
}

}  // namespace
}  // namespace db::testing
