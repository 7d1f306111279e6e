/*
 * Stores shares that could not be sent and replays them one at a time. The list file has a
 * dictionary per entry, and picture or file bytes lie beside it in a side file named by the
 * entry's uid. A flush copies the uids into one process-wide state; replayNext takes the first,
 * reads the list again, runs a PXWOfflineSharer and has the outcome written to disk before the
 * next step is posted to the main loop. Posted steps and completions hold a weak generation token,
 * so they do nothing after a reset. Nothing here locks the state or the list, so calls belong on
 * the main loop's thread.
 */
#include "sharing/PXWOfflineQueue.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/Random.h"
#include "sharing/PXW.h"

#include <cmath>
#include <deque>
#include <set>

namespace zm::sharing {

namespace {

// 16 << 20 is 16,777,216 bytes, or 16 MiB.
constexpr std::uint64_t kMaxQueueListBytes = 16u << 20;

struct FlushState {
    bool running = false;
    std::deque<std::string> pending;  // entry ids still to replay in this flush
    // Owns the running replay, which the sharer knows only through a weak delegate reference.
    std::shared_ptr<PXWOfflineSharer> current;
    std::set<std::string> unauthorized;  // services asked to bind again in this flush: their entries wait
    std::shared_ptr<int> generation = std::make_shared<int>(0);  // a reset drops the running flush
};

FlushState& flushState() {
    static FlushState* state = new FlushState();  // never destroyed, like the kit's other state
    return *state;
}

std::string sideFilePath(const std::string& uid) {
    return fnd::Paths::join(PXW::offlineQueuePath(), uid);
}

// Joins four bytes with the first as the highest: 1, 2, 3, 4 give 0x01020304, or 16909060. If no
// random bytes are to be had the result is 0, and the uid then rests on its other parts.
std::uint32_t randomNumber() {
    auto bytes = sec::randomBytes(4);
    if (!bytes.ok())
        return 0;
    return (std::uint32_t{(*bytes)[0]} << 24) | (std::uint32_t{(*bytes)[1]} << 16) |
           (std::uint32_t{(*bytes)[2]} << 8) | std::uint32_t{(*bytes)[3]};
}

// Applies the outcome of the entry's replay to the list on disk.
void settleEntry(const std::string& uid, std::optional<PXWOfflineSharer::Outcome> outcome) {
    // Read again here because shares may have been queued while this one was being sent; writing
    // back an older copy would lose them.
    auto list = PXW::getOfflineQueueList();
    if (!list)
        return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if ((*it)["uid"].stringValue() != uid)
            continue;
        if (outcome == PXWOfflineSharer::Outcome::Unauthorized)
            return;  // kept as it is for the next flush, after the account is bound again
        // No outcome means the entry could not be used at all. It goes, as do Shared and Dropped;
        // only Failed gets another chance.
        bool remove = !outcome || *outcome != PXWOfflineSharer::Outcome::Failed;
        if (!remove) {
            // The count is kept in the entry itself, so it adds up over several flushes and
            // restarts.
            const std::int64_t failures = (*it)["failures"].intValue() + 1;
            remove = failures >= kPXWMaxReplayFailures;
            it->set("failures", failures);
        }
        if (remove) {
            // The uid comes from the list file and becomes part of a path, so a name such as ".."
            // must not reach the removal.
            if (PXWOfflineQueue::isPlainFileName(uid))
                (void)fnd::removeItem(sideFilePath(uid));
            list->erase(it);
        }
        (void)PXW::saveOfflineQueueList(*list);
        // The loop must not go on, as erase has made the iterator invalid.
        return;
    }
}

void replayNext();

// Posts the next step instead of calling it. A completion runs inside the current replay's own
// methods, and replayNext begins by releasing that replay.
void scheduleNext() {
    std::weak_ptr<int> generation = flushState().generation;
    fnd::MainLoop::main().post([generation] {
        if (!generation.expired())
            replayNext();
    });
}

// Does one step of the flush. Each path ends the flush, schedules the next step, or starts a
// replay whose completion schedules it; a path that did none of these would leave running set and
// block later flushes.
void replayNext() {
    FlushState& state = flushState();
    state.current.reset();
    // When the connection is lost only the ids in memory are dropped; the entries stay on disk for
    // the next flush. Clearing the refused services lets the next flush ask for them again.
    if (state.pending.empty() || !PXW::connected()) {
        state.running = false;
        state.pending.clear();
        state.unauthorized.clear();
        return;
    }
    const std::string uid = state.pending.front();
    state.pending.pop_front();
    const auto list = PXW::getOfflineQueueList();
    const fnd::Value* entry = nullptr;
    if (list) {
        for (const auto& candidate : *list) {
            if (candidate["uid"].stringValue() == uid)
                entry = &candidate;
        }
    }
    // The entry has left the list since the flush began, or the list cannot be read.
    if (!entry) {
        scheduleNext();
        return;
    }
    auto item = PXWItem::itemFromDictionary((*entry)["item"]);
    const std::string sharerId = (*entry)["sharer"].stringValue();
    // Such an entry could not be replayed later either, so it is removed without counting
    // failures.
    if (!item || sharerId.empty() || !PXWOfflineQueue::isPlainFileName(uid) || !PXW::sharerNamed(sharerId)) {
        settleEntry(uid, std::nullopt);
        scheduleNext();
        return;
    }
    // Passed over without settling, so waiting for a new login costs the entry no failure.
    if (state.unauthorized.count(sharerId)) {
        scheduleNext();
        return;
    }
    // Stored before main() runs, because nothing else here keeps the replay alive while its sharer
    // works.
    state.current = PXWOfflineSharer::initWithItemForSharerUid(std::move(item), sharerId, uid);
    std::weak_ptr<int> generation = state.generation;
    state.current->main([uid, sharerId, generation](PXWOfflineSharer::Outcome outcome) {
        if (generation.expired())
            return;
        if (outcome == PXWOfflineSharer::Outcome::Unauthorized)
            flushState().unauthorized.insert(sharerId);
        settleEntry(uid, outcome);
        scheduleNext();
    });
}

}  // namespace

// The constructor is private, so std::make_shared cannot be used. Shared ownership is needed for
// weak_from_this() in share().
std::shared_ptr<PXWOfflineSharer> PXWOfflineSharer::initWithItemForSharerUid(PXWItemRef item, std::string sharerId,
                                                                            std::string uid) {
    std::shared_ptr<PXWOfflineSharer> replay(new PXWOfflineSharer());
    replay->m_item = std::move(item);
    replay->m_sharerId = std::move(sharerId);
    replay->m_uid = std::move(uid);
    return replay;
}

void PXWOfflineSharer::main(Completion completion) {
    // Stored first, since share() can finish before it returns.
    m_completion = std::move(completion);
    if (shouldRun())
        share();
}

// Prepares a quiet sharer that reports to this object, gives the item its bytes back and sends it.
// A service that is unknown or no longer authorised ends as Dropped, which removes the entry for
// good.
void PXWOfflineSharer::share() {
    m_sharer = PXW::sharerNamed(m_sharerId);
    if (!m_sharer) {
        finish(Outcome::Dropped);
        return;
    }
    m_sharer->setItem(m_item);
    m_sharer->setQuiet(true);
    m_sharer->setShareDelegate(weak_from_this());
    if (!m_sharer->isAuthorized()) {
        finish(Outcome::Dropped);
        return;
    }
    const std::string path = sideFilePath(m_uid);
    // The list entry holds only the item's dictionary; the bytes come from the side file. If they
    // cannot be read or decoded, the item is sent as it stands.
    if (fnd::fileExists(path)) {
        if (auto bytes = fnd::readFile(path); bytes.ok()) {
            std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
            if (m_item->shareType == PXWShareImage) {
                if (auto picture = gfx::Image::decode(data); picture.ok())
                    m_item->image = *picture;
            } else if (m_item->shareType == PXWShareFile) {
                m_item->data = std::move(data);
            }
        }
    }
    auto keep = shared_from_this();
    // A refusal counts as a failure. If the sharer has already reported, finish() ignores this
    // second outcome.
    if (!m_sharer->tryToSend())
        finish(Outcome::Failed);
}

void PXWOfflineSharer::sharerFinishedSending(PXWSharer& sharer) {
    // Later reports of this sharer no longer concern the replay.
    sharer.setShareDelegate({});
    finish(Outcome::Shared);
}

void PXWOfflineSharer::sharerFailedWithErrorShouldRelogin(PXWSharer& sharer, const PXWError&, bool shouldRelogin) {
    sharer.setShareDelegate({});
    if (!shouldRelogin) {
        finish(Outcome::Failed);
        return;
    }
    // Replaying cannot succeed until the account is bound again: the user is asked now, once per flush.
    sharer.setQuiet(false);
    // Quiet is switched off first because a quiet sharer would not tell the user that login needs
    // a connection.
    sharer.promptAuthorization();
    finish(Outcome::Unauthorized);
}

void PXWOfflineSharer::sharerCancelledSending(PXWSharer& sharer) {
    sharer.setShareDelegate({});
    // A cancelled send counts as a failed attempt, so the entry stays until its failures reach the
    // limit.
    finish(Outcome::Failed);
}

// The first outcome wins. The flag is set before the completion runs, and the completion is moved
// out, so it cannot run twice.
void PXWOfflineSharer::finish(Outcome outcome) {
    if (m_readyToFinish)
        return;
    m_readyToFinish = true;
    if (auto completion = std::move(m_completion))
        completion(outcome);
}

// Takes the ids present now; a share queued during the flush waits for the next one. The first
// replay is posted, so it starts after this call has returned.
void PXWOfflineQueue::flush() {
    FlushState& state = flushState();
    if (state.running || !PXW::connected())
        return;
    const auto list = PXW::getOfflineQueueList();
    if (!list || list->empty())
        return;
    state.running = true;
    for (const auto& entry : *list)
        state.pending.push_back(entry["uid"].stringValue());
    scheduleNext();
}

bool PXWOfflineQueue::isFlushing() {
    return flushState().running;
}

void PXWOfflineQueue::reset() {
    // Replacing the state destroys the only strong reference to the generation, which turns off
    // steps and completions still on their way. The list on disk is untouched.
    flushState() = FlushState{};
}

bool PXWOfflineQueue::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    // The explicit length 3 makes the zero character part of the search set; a plain literal would
    // end before it. So "a-1" passes and "a/b" does not.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// --- the queue's operations of PXW ---

std::string PXW::offlineQueuePath() {
    const std::string path = fnd::Paths::join(fnd::Paths::cachesFolder(), kPXWOfflineQueueFolder);
    (void)fnd::createDirectory(path);
    return path;
}

std::string PXW::offlineQueueListPath() {
    return fnd::Paths::join(offlineQueuePath(), kPXWOfflineQueueList);
}

// Without a readable file the result is empty, and flush() then does nothing while adding starts a
// new list. A file that is read but holds no array counts as an empty list.
std::optional<fnd::Array> PXW::getOfflineQueueList() {
    auto bytes = fnd::readFile(offlineQueueListPath(), kMaxQueueListBytes);
    if (!bytes.ok())
        return std::nullopt;
    const fnd::Value list = fnd::PropertyList::read(*bytes);
    if (!list.isArray())
        return fnd::Array{};
    return list.arrayValue();
}

fnd::Status PXW::saveOfflineQueueList(const fnd::Array& list) {
    auto bytes = fnd::PropertyList::write(list, fnd::PropertyList::Format::Xml);
    if (!bytes.ok())
        return bytes.error();
    return fnd::writeFileAtomically(offlineQueueListPath(), *bytes);
}

bool PXW::addToOfflineQueueForSharer(const PXWItem& item, const std::string& sharerId) {
    const auto seconds = static_cast<std::int64_t>(std::floor(fnd::now()));
    // Sharer "A", type 2, time 1000.7 and random number 42 give "A-2-1000-42". The random part
    // separates shares made within the same second.
    const std::string uid = sharerId + "-" + std::to_string(item.shareType) + "-" + std::to_string(seconds) + "-" +
                            std::to_string(randomNumber());
    if (!PXWOfflineQueue::isPlainFileName(uid))
        return false;
    // An entry is queued only with everything it needs on disk: a full disk leaves nothing behind.
    std::optional<std::string> side;
    if (item.shareType == PXWShareImage && item.image) {
        auto jpeg = item.image->jpegRepresentation(1.0);
        if (!jpeg.ok())
            return false;
        side.emplace(jpeg->begin(), jpeg->end());
    } else if (item.shareType == PXWShareFile && item.data) {
        side.emplace(item.data->begin(), item.data->end());
    }
    // The side file is written before the list, so no listed entry lacks its bytes; if the list
    // cannot be saved, the side file is removed again.
    if (side && !fnd::writeFileAtomically(sideFilePath(uid), *side).ok())
        return false;
    fnd::Array list = getOfflineQueueList().value_or(fnd::Array{});
    list.push_back(fnd::Value::dictionary({{"item", item.dictionaryRepresentation()}, {"sharer", sharerId}, {"uid", uid}}));
    if (!saveOfflineQueueList(list).ok()) {
        if (side)
            (void)fnd::removeItem(sideFilePath(uid));
        return false;
    }
    return true;
}

void PXW::flushOfflineQueue() {
    // Runs before the flush because replayNext removes entries whose service name yields no
    // sharer.
    registerSharedService();
    PXWOfflineQueue::flush();
}

bool PXW::isFlushingOfflineQueue() {
    return PXWOfflineQueue::isFlushing();
}

}  // namespace zm::sharing
