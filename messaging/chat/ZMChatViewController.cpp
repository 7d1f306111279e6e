/*
 * Runs the screen of one conversation: a table over a fetched list of the session's newest
 * messages, with an input bar below it. The list is made when first asked for and starts at
 * m_recordOffset, which moves back as older pages are loaded. Store changes reach the table
 * through the list's callbacks as one batch of updates; sending goes through the shared messenger.
 * The current item's card is tied to one message by id, or shown as the table header. Cell flags
 * and row heights are worked out separately from the same conditions and must stay in step.
 */
#include "messaging/chat/ZMChatViewController.h"

#include "messaging/chat/ChatPictures.h"
#include "messaging/chat/MessengerAccess.h"
#include "messaging/chat/ZMQuilloHelper.h"
#include "messaging/chat/ZMQuilloUser.h"
#include "messaging/core/store/MessengerStore.h"
#include "messaging/services/AudioRecordManager.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/GlobalSoundPlayer.h"
#include "messaging/services/ZMAudioRecorder.h"

#include "models/ZMWapItem.h"
#include "shell/common/ActivityHUD.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <limits>

namespace zm::msg {
namespace {

constexpr const char* kCellIdentifier = "MessageCell";
constexpr double kInputToolbarHeight = ZMMessageInputView::kToolbarHeight;

std::int64_t messageIdOf(const db::ManagedObject& message) { return message.value("messageId").intValue(); }

}  // namespace

ZMChatViewController::ZMChatViewController(rt::Ref<db::ManagedObject> session, rt::Ref<ZMWapItem> item)
    : m_session(std::move(session)), m_currentItem(std::move(item)) {}

// The login observers hold a weak reference taken from self(), so they are registered here, once
// the object is owned, and not in the constructor. The offset is set first because the list is
// later fetched from it.
ui::Ref<ZMChatViewController> ZMChatViewController::create(rt::Ref<db::ManagedObject> session, rt::Ref<ZMWapItem> item) {
    auto chat = ui::makeRef<ZMChatViewController>(std::move(session), std::move(item));
    chat->setRecordOffset();
    chat->observeLogin();
    return chat;
}

ZMChatViewController::~ZMChatViewController() {
    for (auto handle : m_loginObservers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    // Delayed blocks are posted with this object as their owner; the pending ones are dropped with
    // it.
    fnd::MainLoop::main().cancelDelayed(this);
    if (m_fetchedResultsController)
        m_fetchedResultsController->setDelegate({});
    if (m_messageInputView) {
        m_messageInputView->setDelegate({});
        m_messageInputView->stopObservingKeyboard();
        // The manager the bar was given, if it still lives: a chat kept until the program ends outlives
        // the process's manager.
        auto manager = m_recordManager.lock();
        // Another chat's bar may have become the manager's delegate since, so it is cleared only
        // while it is still this chat's bar. The cast gives both sides the same base pointer type
        // to compare.
        if (manager && manager->delegate().get() == static_cast<AudioRecordManagerDelegate*>(m_messageInputView.get()))
            manager->setDelegate({});
    }
    // The same care for the current session: a chat opened later may have set its own, which must
    // not be wiped here.
    if (auto messenger = MessengerAccess::shared(); messenger && m_session && messenger->currentQuilloSession() == m_session)
        messenger->setCurrentQuilloSession(nullptr);
}

void ZMChatViewController::observeLogin() {
    auto weak = ui::Weak<ZMChatViewController>(std::static_pointer_cast<ZMChatViewController>(self()));
    auto& center = fnd::NotificationCenter::defaultCenter();
    const std::pair<const char*, void (ZMChatViewController::*)()> observed[] = {
        {kQuilloDidStartLoginNotification, &ZMChatViewController::didStartLogin},
        {kQuilloDidLoginFailedNotification, &ZMChatViewController::didLoginFailed},
        {kQuilloDidLoginSuccessfullyNotification, &ZMChatViewController::didLoginSuccess}};
    for (const auto& entry : observed) {
        const auto method = entry.second;  // a copy: a lambda may not capture a structured binding everywhere yet
        // The handles are kept so that the destructor can remove the observers, and the weak
        // reference keeps a registration from holding the chat alive.
        m_loginObservers.push_back(center.addObserverForName(entry.first, nullptr, [weak, method](const fnd::Notification&) {
            if (auto chat = weak.lock())
                ((*chat).*method)();
        }));
    }
}

// --- the list ---

std::size_t ZMChatViewController::messageCount() const {
    // Counts the whole conversation, not just the loaded part. No messenger, context or session,
    // or a failed count, gives 0, which setRecordOffset turns into a list starting at the first
    // message.
    auto messenger = MessengerAccess::shared();
    auto context = messenger ? messenger->managedObjectContext() : nullptr;
    if (!context || !m_session)
        return 0;
    auto count = context->countForFetchRequest(conversationRequest("QXMessage", m_session));
    return count.ok() ? count.value() : 0;
}

// The offset skips everything older than the newest m_recordsOnPage messages. With 50 stored and
// 20 on the page it is 30; with 15 stored it is 0. It is never negative, and 0 means that there is
// no older history to load.
void ZMChatViewController::setRecordOffset() {
    const auto count = static_cast<std::int64_t>(messageCount());
    m_recordOffset = count > m_recordsOnPage ? static_cast<int>(count - m_recordsOnPage) : 0;
}

// Makes the list on first use and returns the member itself, which stays null while there is no
// messenger, context or session; callers check for that. After
// setFetchedResultsController(nullptr) the next call builds a new list from the current
// m_recordOffset.
const rt::Ref<db::FetchedResultsController>& ZMChatViewController::fetchedResultsController() {
    if (m_fetchedResultsController)
        return m_fetchedResultsController;
    auto messenger = MessengerAccess::shared();
    auto context = messenger ? messenger->managedObjectContext() : nullptr;
    if (!context || !m_session)
        return m_fetchedResultsController;
    const db::FetchRequest request =
        conversationRequest("QXMessage", m_session, static_cast<std::uint32_t>(m_recordOffset));
    m_fetchedResultsController = db::FetchedResultsController::create(request, context, {}, "QXChatMsgCache");
    m_fetchedResultsController->setDelegate(selfAs<db::FetchedResultsControllerDelegate>(this));
    // A failed fetch shows an empty list and leaves the card's place for the next build.
    if (!m_fetchedResultsController->performFetch().ok() || m_itemAttachedMessageId != kItemNotDecided)
        return m_fetchedResultsController;
    // The card's place is decided once, by the first fetch that succeeds: on the newest message,
    // or in the header when the conversation is empty. Later rebuilds find it decided and leave
    // it, so the card does not jump to messages that arrive afterwards.
    const auto& fetched = m_fetchedResultsController->fetchedObjects();
    if (!fetched.empty()) {
        m_itemAttachedMessageId = messageIdOf(*fetched.back());
    } else {
        m_itemAttachedMessageId = kItemOnHeader;
        showItemCardAsHeader();
    }
    return m_fetchedResultsController;
}

void ZMChatViewController::setFetchedResultsController(rt::Ref<db::FetchedResultsController> controller) {
    // The old list may be held elsewhere; without its delegate it can no longer report changes to
    // a table that has moved on to another list.
    if (m_fetchedResultsController)
        m_fetchedResultsController->setDelegate({});
    m_fetchedResultsController = std::move(controller);
}

void ZMChatViewController::showItemCardAsHeader() {
    if (!m_currentItem || !m_messageTableView)
        return;
    auto card = ZMMessageCurrentItemView::createWithItem(*m_currentItem);
    card->setDelegate(selfAs<ZMMessageCurrentItemViewDelegate>(this));
    m_messageTableView->setTableHeaderView(card);
}

// Rows count from the start of the loaded part, not of the conversation: with an offset of 30, row
// 0 is the 31st message. A row past the end gives null.
rt::Ref<db::ManagedObject> ZMChatViewController::messageAt(std::size_t row) {
    const auto& list = fetchedResultsController();
    if (!list || row >= list->fetchedObjects().size())
        return nullptr;
    return list->fetchedObjects()[row];
}

// The first loaded row shows its time in any case; a later one only when its time value is more
// than 300 above that of the row before, so a difference of exactly 300 shows none. The answer
// depends on the neighbour, which is why it is not cached with the message's height.
bool ZMChatViewController::shouldShowTime(std::size_t row) {
    if (row == 0)
        return true;
    auto message = messageAt(row), previous = messageAt(row - 1);
    if (!message || !previous)
        return false;
    return message->value("time").dateValue() - previous->value("time").dateValue() > 300;
}

// The height of the message content alone; margins, tips and the card are added by
// tableViewHeightForRowAtIndexPath. Only texts are measured, the other known types have fixed
// heights, and an unknown type takes no room.
double ZMChatViewController::messageHeight(const db::ManagedObject& message) {
    switch (message.value("type").intValue()) {
    case kQXMessageText:
    case kQXMessageText2:
        return ZMMessageRichTextBubble::bubbleSizeWithText(message.value("content").stringValue()).height;
    case kQXMessagePicture:
    case kQXMessagePicture2:
        return 108;
    case kQXMessageVoice:
        return 55;
    case kQXMessageAnimatedEmoticon:
        return 83;
    default:
        return 0;
    }
}

std::size_t ZMChatViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // The table's first question about its rows is enough to have the list made and fetched.
    const auto& list = fetchedResultsController();
    return list ? list->fetchedObjects().size() : 0;
}

ui::Ref<ui::TableViewCell> ZMChatViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZMMessageViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = ZMMessageViewCell::create(kCellIdentifier);
    // A dequeued cell still carries the state of its former row, so each property is set on every
    // use, including the flags that are false and the item that is null.
    cell->setDelegate(selfAs<ZMMessageViewCellDelegate>(this));
    auto message = messageAt(path.row);
    cell->setQxMessage(message);
    cell->setShouldShowTime(shouldShowTime(path.row));
    // Row 0 shows either the loading sign or the end-of-history tip, depending on whether the
    // offset leaves older messages out.
    cell->setShouldShowLoading(path.row == 0 && m_recordOffset != 0);
    cell->setShouldShowNoMoreHistory(path.row == 0 && m_recordOffset <= 0);
    cell->setCurrentItem(message && messageIdOf(*message) == m_itemAttachedMessageId ? m_currentItem : nullptr);
    return cell;
}

// Adds up what the cell will show, under the same conditions as in tableViewCellForRowAtIndexPath.
// For example, the first row of a fully loaded conversation takes kTopMargin, kTipHeight for its
// time, kTipHeight again for the end-of-history tip and then the message; the card adds its own
// height if it sits there. A condition changed in one place must be changed in the other.
std::optional<double> ZMChatViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    auto message = messageAt(path.row);
    if (!message)
        return 0.0;
    double height = shouldShowTime(path.row) ? ZMMessageViewCell::kTopMargin + ZMMessageViewCell::kTipHeight
                                              : ZMMessageViewCell::kTopMargin;
    if (path.row == 0 && m_recordOffset != 0)
        height += ZMMessageViewCell::kLoadingHeight;
    if (path.row == 0 && m_recordOffset <= 0)
        height += ZMMessageViewCell::kTipHeight;
    if (m_currentItem && messageIdOf(*message) == m_itemAttachedMessageId)
        height += ZMMessageCurrentItemView::kHeight;
    return height + cachedMessageHeight(*message);
}

// Keeps the content height per stored object, since the table asks for heights again on every
// reload. An object with key 0 is measured each time and not stored, so that such objects cannot
// share one entry. controllerDidChangeObject drops the entry when a message is updated or deleted.
double ZMChatViewController::cachedMessageHeight(const db::ManagedObject& message) {
    const std::int64_t key = message.objectID().key;
    if (key == 0)
        return messageHeight(message);
    auto [it, added] = m_messageHeights.try_emplace(key, 0.0);
    if (added)
        it->second = messageHeight(message);
    return it->second;
}

void ZMChatViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell&,
                                                                    const ui::IndexPath& path) {
    // Older messages are loaded when the top row comes into view. m_readyToLoadMore holds this
    // back until scrollToBottom has run, because the table may display row 0 while it is first
    // being laid out.
    if (path.section != 0 || path.row != 0 || m_recordOffset <= 0 || !m_readyToLoadMore)
        return;
    auto weak = ui::Weak<ZMChatViewController>(std::static_pointer_cast<ZMChatViewController>(self()));
    // Cancelling the earlier request first leaves one load pending, however often row 0 is
    // displayed within the delay.
    fnd::MainLoop::main().cancelDelayed(this, "loadMore");
    fnd::MainLoop::main().postAfter(kLoadMoreDelay, [weak] {
        if (auto chat = weak.lock())
            chat->loadMore();
    }, this, "loadMore");
}

void ZMChatViewController::loadMore() {
    if (!m_messageTableView)
        return;
    // The page grows instead of moving: with 50 messages stored, going from 20 to 40 on the page
    // takes the offset from 30 to 10, and the messages already shown stay in the list. The count
    // is read anew, so messages added since then are included.
    m_recordsOnPage += kPageSize;
    setRecordOffset();
    // The list reads only the page in front of what it holds; one that cannot is made anew.
    if (m_fetchedResultsController &&
        !m_fetchedResultsController->setFetchOffset(static_cast<std::uint32_t>(m_recordOffset)).ok())
        setFetchedResultsController(nullptr);
    // The reload below may display row 0 again; with the flag down that does not ask for yet
    // another page.
    m_readyToLoadMore = false;
    const double oldHeight = m_messageTableView->contentSize().height;
    const double oldOffset = m_messageTableView->contentOffset().y;
    m_messageTableView->reloadData();
    // The layout is forced so that the content size read next already includes the older rows.
    m_messageTableView->layoutIfNeeded();
    // The message the user was looking at stays where it was.
    const double newHeight = m_messageTableView->contentSize().height;
    // The distance to the end of the content is kept. With an old height of 1000 and offset of 100
    // it is 900; if the content grows to 1600 the new offset is 700, and the same message is at
    // the top.
    m_messageTableView->setContentOffset({0, newHeight - (oldHeight - oldOffset)});
    m_readyToLoadMore = true;
}

void ZMChatViewController::scrollToBottom() {
    if (!m_messageTableView)
        return;
    const std::size_t rows = m_messageTableView->numberOfRowsInSection(0);
    if (rows > 0) {
        m_messageTableView->scrollToRowAtIndexPath({0, rows - 1}, ui::TableViewScrollPosition::None, false);
        // When the rows do not fill the table, scrolling to the last one can leave a negative
        // offset; it is put back to 0 so that the list starts at the top.
        if (m_messageTableView->contentOffset().y < 0)
            m_messageTableView->setContentOffset({0, 0});
    }
    // Set even when there are no rows: from here on the user's own scrolling to the top may load
    // history.
    m_readyToLoadMore = true;
}

void ZMChatViewController::reloadTable(bool thenScrollToBottom) {
    if (!m_messageTableView)
        return;
    m_messageTableView->reloadData();
    if (thenScrollToBottom)
        scrollToBottom();
}

// --- store changes ---

void ZMChatViewController::controllerWillChangeContent(db::FetchedResultsController&) {
    // Both sets describe a single batch and are emptied before it. beginUpdates is matched by
    // endUpdates in controllerDidChangeContent, and the row changes reported in between belong to
    // that pair.
    m_deletedRows.clear();
    m_insertedRows.clear();
    if (m_messageTableView)
        m_messageTableView->beginUpdates();
}

void ZMChatViewController::controllerDidChangeObject(db::FetchedResultsController&, const rt::Ref<db::ManagedObject>& object,
                                                     std::optional<db::IndexPath> path, db::ChangeType type,
                                                     std::optional<db::IndexPath> newPath) {
    // The content may have a new height, or the object is gone. An insert has nothing cached yet,
    // and a move leaves the content as it was.
    if (object && (type == db::ChangeType::Update || type == db::ChangeType::Delete))
        m_messageHeights.erase(object->objectID().key);
    // Deleted rows are numbered as before the batch and inserted ones as after it; a move counts
    // as both. The list must therefore give path for a delete or move and newPath for an insert or
    // move, as they are dereferenced without a check.
    if (type == db::ChangeType::Delete || type == db::ChangeType::Move)
        m_deletedRows.insert(path->row);
    if (type == db::ChangeType::Insert || type == db::ChangeType::Move)
        m_insertedRows.insert(newPath->row);
    if (!m_messageTableView)
        return;
    const auto row = [](const std::optional<db::IndexPath>& p) { return ui::IndexPath{p->section, p->row}; };
    switch (type) {
    case db::ChangeType::Insert:
        m_messageTableView->insertRowsAtIndexPaths({row(newPath)}, ui::TableViewRowAnimation::Fade);
        // Remembered until the batch ends, because the scroll to the new message needs the
        // finished row count. Moves, updates and deletions leave the user's position alone.
        m_dataInsert = true;
        break;
    case db::ChangeType::Delete:
        m_messageTableView->deleteRowsAtIndexPaths({row(path)}, ui::TableViewRowAnimation::Fade);
        break;
    case db::ChangeType::Move:
        m_messageTableView->deleteRowsAtIndexPaths({row(path)}, ui::TableViewRowAnimation::Fade);
        m_messageTableView->insertRowsAtIndexPaths({row(newPath)}, ui::TableViewRowAnimation::Fade);
        break;
    case db::ChangeType::Update:
        m_messageTableView->reloadRowsAtIndexPaths({row(path)}, ui::TableViewRowAnimation::None);
        break;
    }
}

void ZMChatViewController::controllerDidChangeContent(db::FetchedResultsController&) {
    if (!m_messageTableView)
        return;
    // Runs before endUpdates so that the extra reloads join the same batch, and so that the table
    // still reports its old row count.
    reloadRowsBelowChanges();
    (void)m_messageTableView->endUpdates();
    if (m_dataInsert) {
        scrollToBottom();
        m_dataInsert = false;
    }
}

// Walks the new row numbers and pairs each one that was not inserted with the next kept old row.
// Deleting row 2 of 0 to 4 keeps 0, 1, 3 and 4; old row 3 now follows old row 1, so it alone is
// reloaded. A message added at the end reloads nothing, since the walk stops once the kept rows
// are used up.
void ZMChatViewController::reloadRowsBelowChanges() {
    // The table keeps the heights of rows an update leaves alone, but a row's time tip (and the first row's
    // history tip) follows from the row above it: a kept row whose row above is another one is measured again.
    const std::size_t rowsBefore = m_messageTableView->numberOfRowsInSection(0);
    std::vector<std::size_t> kept;  // old rows left, in order
    for (std::size_t r = 0; r < rowsBefore; ++r)
        if (!m_deletedRows.count(r))
            kept.push_back(r);
    std::vector<ui::IndexPath> reload;
    std::size_t rank = 0;
    for (std::size_t row = 0; rank < kept.size(); ++row) {
        if (m_insertedRows.count(row))
            continue;
        const std::size_t old = kept[rank];
        const bool wasFirst = old == 0, isFirst = row == 0;
        // The row above is a different one if this row became or stopped being the first, if the
        // row above was inserted, or if the kept row before it was not its old neighbour. The test
        // for rank 0 comes before kept[rank - 1] and protects that access.
        const bool aboveChanged = wasFirst != isFirst ||
                                  (!isFirst && (m_insertedRows.count(row - 1) || rank == 0 || kept[rank - 1] != old - 1));
        // The old number is passed, not the new one, in line with deletions and updates in the
        // batch, which also use the numbering from before it.
        if (aboveChanged)
            reload.push_back({0, old});
        ++rank;
    }
    if (!reload.empty())
        m_messageTableView->reloadRowsAtIndexPaths(reload, ui::TableViewRowAnimation::None);
}

// --- the input bar ---

void ZMChatViewController::messageInputViewWillChangeToFrame(ZMMessageInputView&, const gfx::Rect& frame) {
    if (!m_messageTableView)
        return;
    const gfx::Rect table = m_messageTableView->frame();
    // The table ends where the bar begins. Its origin is 0 from loadView, so the bar's top edge
    // serves directly as the height: a bar moved up to 200 leaves a table 200 high. Scrolling
    // afterwards keeps the newest message above the bar.
    m_messageTableView->setFrame({table.origin, {table.width(), frame.minY()}});
    scrollToBottom();
}

void ZMChatViewController::messageInputViewTextToSend(ZMMessageInputView&, const std::string& text) {
    if (auto messenger = MessengerAccess::shared())
        messenger->sendQuilloText(text, m_session);
}

// Whole seconds, cut off and not rounded, but at least 1: 3.9 gives 3 and 0.4 gives 1.
std::int32_t ZMChatViewController::recordingDuration(double seconds) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::trunc(seconds)));
}

void ZMChatViewController::messageInputViewRecorderToSend(ZMMessageInputView&, ZMAudioRecorder& recorder) {
    auto messenger = MessengerAccess::shared();
    if (!messenger)
        return;
    const auto amr = recorder.getRecordingData();
    const auto wav = recorder.getRecordingWavData();
    // The AMR data goes out with its format name and duration, and the WAV form of the same
    // recording is handed over beside it.
    messenger->sendQuilloAudio(fnd::Bytes(amr.begin(), amr.end()), m_session, recordingDuration(recorder.recordingTime()),
                               "amr", fnd::Bytes(wav.begin(), wav.end()));
}

// --- the cells ---

void ZMChatViewController::messageViewCellDeleteQXMessage(ZMMessageViewCell&, const rt::Ref<db::ManagedObject>& message) {
    auto messenger = MessengerAccess::shared();
    const auto& list = fetchedResultsController();
    if (!messenger || !list || !message)
        return;
    messenger->deleteResendMsg(message);
    auto& player = GlobalSoundPlayer::sharedSoundPlayer();
    // The player is shared and is not asked which message it plays, so deleting a voice message
    // stops whatever sound is running.
    if (message->value("type").intValue() == kQXMessageVoice && player.isPlaying())
        player.stopPlaySound();

    bool scrollAfter = false;
    // Position, card and latest message are all looked up before the deletion, while the list
    // still holds the row and its neighbours.
    const auto position = list->indexPathForObject(*message);
    const bool carriesCard = messageIdOf(*message) == m_itemAttachedMessageId && m_currentItem;
    if (position && carriesCard) {
        if (position->row > 0) {
            // The card moves up to the message above.
            m_itemAttachedMessageId = messageIdOf(*list->fetchedObjects()[position->row - 1]);
            // True when the deleted row was the last one. With 5 rows, deleting row 4 moves the
            // card to row 3, which becomes the bottom row and grows by the card's height, so the
            // table has to scroll down again.
            scrollAfter = position->row + 1 == list->fetchedObjects().size();
        } else {
            m_itemAttachedMessageId = kItemOnHeader;
            showItemCardAsHeader();
        }
    }
    auto context = list->managedObjectContext();
    const bool wasLatest = m_session->object("latestMessage") == message;
    if (!context->deleteObject(message).ok())
        return;
    // The session must not go on pointing at the deleted message. The replacement is looked up
    // after the deletion, so that the deleted one is not meant to be found again, and both changes
    // go into the same save.
    if (wasLatest)
        m_session->setObject("latestMessage", messenger->getLastQuilloMessage(m_session));
    // A failed save leaves the row until the next change.
    if (!context->save().ok())
        return;
    auto weak = ui::Weak<ZMChatViewController>(std::static_pointer_cast<ZMChatViewController>(self()));
    // reloadRowsBelowChanges measures only rows whose upper neighbour changed, while the card may
    // have moved to the row above the deleted one. The full reload gives that row its new height;
    // it is posted so that it runs after this call has finished with the list.
    fnd::MainLoop::main().postAfter(0, [weak, scrollAfter] {
        if (auto chat = weak.lock())
            chat->reloadTable(scrollAfter);
    }, this);
}

void ZMChatViewController::messageViewCellAudioBubbleDidStartAniamtion(ZMMessageViewCell&,
                                                                      const ui::Ref<ZMMessageAudioBubble>& bubble) {
    if (m_currentAnimatedAudioBubble == bubble)
        return;
    // The old bubble is stopped before the new one is stored: if stopping it reports back through
    // the method below, the member cleared there is still the old bubble and not the new one.
    if (m_currentAnimatedAudioBubble)
        m_currentAnimatedAudioBubble->stopAnimating();
    m_currentAnimatedAudioBubble = bubble;
}

void ZMChatViewController::messageViewCellAudioBubbleDidStoptAniamtion(ZMMessageViewCell&,
                                                                      const ui::Ref<ZMMessageAudioBubble>& bubble) {
    // A bubble that stops after another has started must not clear the newer one, so only the
    // current bubble is forgotten.
    if (m_currentAnimatedAudioBubble == bubble)
        m_currentAnimatedAudioBubble = nullptr;
}

void ZMChatViewController::messageViewCellImageDidTapped(ZMMessageViewCell&, const std::string& imageURL) {
    ui::NavigationController* navigation = navigationController();
    ZMQuilloHelper::defaultHelper()->viewImageWithImageURLContainerController(
        imageURL, navigation ? navigation->self() : nullptr);
}

bool ZMChatViewController::itemViewItemLinkToSend(ZMMessageCurrentItemView&, const std::string& link) {
    if (auto messenger = MessengerAccess::shared())
        messenger->sendQuilloText(link, m_session);
    return true;
}

// Sound and animation are stopped separately, as the player does not know the bubble. Used when
// the user starts to drag the list and when the screen goes away.
void ZMChatViewController::stopVoice() {
    GlobalSoundPlayer::sharedSoundPlayer().stopPlaySound();
    if (m_currentAnimatedAudioBubble)
        m_currentAnimatedAudioBubble->stopAnimating();
}

void ZMChatViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    if (&scrollView == m_messageTableView.get())
        stopVoice();
}

// --- gestures ---

void ZMChatViewController::handleBubbleLongPress(ui::GestureRecognizer& recognizer) {
    // A long press goes through several states; acting only on Began brings up the menu once per
    // press.
    if (recognizer.state() != ui::GestureRecognizerState::Began || !m_messageTableView)
        return;
    const auto path = m_messageTableView->indexPathForRowAtPoint(recognizer.locationInView(m_messageTableView.get()));
    auto cell = path ? std::dynamic_pointer_cast<ZMMessageViewCell>(m_messageTableView->cellForRowAtIndexPath(*path)) : nullptr;
    // A press between rows, or on a cell without a bubble, shows no menu.
    if (!cell || !cell->messageBubble())
        return;
    m_messageInputView->closeKeyboardArea();
    cell->becomeFirstResponder();
    // The shared menu can keep its items longer than the table keeps the cell, so they hold it
    // weakly and do nothing once it is gone.
    const auto weakCell = ui::Weak<ZMMessageViewCell>(cell);
    std::vector<ui::MenuItem> items;
    // Copying is offered for kQXMessageText alone; every other type, kQXMessageText2 included,
    // gets only the delete item.
    if (cell->qxMessage()->value("type").intValue() == kQXMessageText)
        items.push_back({"复制", [weakCell] {
                             if (auto target = weakCell.lock())
                                 target->copyMessage();
                         }});
    items.push_back({"删除", [weakCell] {
                         if (auto target = weakCell.lock())
                             target->deleteMessage();
                     }});
    auto& menu = ui::MenuController::sharedMenuController();
    menu.setMenuItems(std::move(items));
    // The bubble's bounds are converted to the table's coordinates, because the table is the view
    // the target rectangle is given in.
    menu.setTargetRectInView(
        cell->messageBubble()->convertRectToView(cell->messageBubble()->bounds(), m_messageTableView.get()), m_messageTableView);
    menu.setMenuVisible(true, true);
}

void ZMChatViewController::handleMessageViewTap(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizerState::Ended && m_messageInputView)
        m_messageInputView->closeKeyboardArea();
}

// Asked for the tap recognizer only, the one that has this object as delegate. It takes touches
// just while the keyboard area is open; otherwise they are left to the cells, so that links,
// pictures and voice bubbles can react.
std::optional<bool> ZMChatViewController::gestureRecognizerShouldReceiveTouchAtPoint(ui::GestureRecognizer&, gfx::Point) {
    return m_messageInputView && m_messageInputView->isKeyboardAreaOpened();
}

// --- bar actions and login ---

std::optional<std::string> ZMChatViewController::sellerNickName() const {
    if (!m_session)
        return std::nullopt;
    const auto members = m_session->objects("members");
    if (members.empty())
        return std::nullopt;
    return members.front()->value("zm_nick").stringValue();
}

void ZMChatViewController::backAction() { dismissViewControllerAnimated(true); }

void ZMChatViewController::gotoShop() {
    const auto nick = sellerNickName();
    if (!nick || nick->empty())
        return;
    ui::NavigationController* navigation = navigationController();
    ZMQuilloHelper::defaultHelper()->visitShopWithSellerNickContainerController(*nick, navigation ? navigation->self() : nullptr);
}

void ZMChatViewController::didStartLogin() {
    // Login can start before the screen has been shown; nothing is built for it then.
    if (!isViewLoaded())
        return;
    // The HUD is made once and kept. didLoginSuccess only takes it out of the view, so a later
    // login shows the same one again.
    if (!m_hudLoadingView)
        m_hudLoadingView = HUDActivityView::create(view()->bounds(), true);
    if (m_hudLoadingView->textLabel())
        m_hudLoadingView->textLabel()->setText("正在登录...");
    view()->addSubview(m_hudLoadingView);
}

void ZMChatViewController::didLoginFailed() { setTitle("登录失败!"); }

void ZMChatViewController::didLoginSuccess() {
    if (m_hudLoadingView)
        m_hudLoadingView->removeFromSuperview();
}

// --- life cycle ---

void ZMChatViewController::loadView() {
    const gfx::Rect application = ui::Screen::applicationFrame();
    auto root = ui::View::create({0, 0, application.width(), application.height()});
    const double height = root->bounds().height();
    m_messageTableView = ui::TableView::create({0, 0, root->bounds().width(), height - kInputToolbarHeight});
    m_messageTableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_messageTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_messageTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_messageTableView);
    m_messageInputView = ZMMessageInputView::create();
    m_messageInputView->setDelegate(selfAs<ZMMessageInputViewDelegate>(this));
    m_messageInputView->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
    root->addSubview(m_messageInputView);
    // The bar is taller than the room left for it: its toolbar fills the strip under the table and
    // its panel hangs kPanelHeight below the bottom edge, out of sight until the bar moves up.
    m_messageInputView->setFrame({0, height - kInputToolbarHeight, 320,
                                  kInputToolbarHeight + ZMMessageInputView::kPanelHeight});
    setView(root);
}

void ZMChatViewController::viewDidLoad() {
    if (auto background = quilloPicture("zmmessage_chat_background.png"))
        view()->setBackgroundColor(gfx::Color::patternImage(background));
    m_messageTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_messageTableView->setBackgroundColor(gfx::Color::clear());
    m_messageTableViewLongPressRecognizer = ui::LongPressGestureRecognizer::create();
    m_messageTableViewLongPressRecognizer->addTarget(std::static_pointer_cast<ZMChatViewController>(self()),
                                                     &ZMChatViewController::handleBubbleLongPress);
    m_messageTableView->addGestureRecognizer(m_messageTableViewLongPressRecognizer);
    m_messageTableViewTapRecognizer = ui::TapGestureRecognizer::create();
    m_messageTableViewTapRecognizer->addTarget(std::static_pointer_cast<ZMChatViewController>(self()),
                                               &ZMChatViewController::handleMessageViewTap);
    // Only the tap recognizer gets a delegate, so long presses work whether or not the keyboard
    // area is open.
    m_messageTableViewTapRecognizer->setDelegate(selfAs<ui::GestureRecognizerDelegate>(this));
    m_messageTableView->addGestureRecognizer(m_messageTableViewTapRecognizer);

    auto weak = ui::Weak<ZMChatViewController>(std::static_pointer_cast<ZMChatViewController>(self()));
    m_leftBarButtonItem = ui::BarButtonItem::createWithImage(quilloPicture("zmmessage_chat_cancel.png"),
                                                             ui::BarButtonItemStyle::Bordered);
    // The chat owns the button and the button owns its action; a strong reference here would close
    // the circle and keep the chat alive for good.
    m_leftBarButtonItem->setAction([weak](ui::BarButtonItem&) {
        if (auto chat = weak.lock())
            chat->backAction();
    });
    navigationItem()->setLeftBarButtonItem(m_leftBarButtonItem);
    const auto nick = sellerNickName();
    // The shop button needs a known seller and is left out for the operations account. When it is
    // not made, m_rightBarButtonItem stays null and viewWillAppear adds nothing on the right.
    if (m_shouldShowSellerShop && nick && !nick->empty() && *nick != kOperationsAccount) {
        m_rightBarButtonItem = ui::BarButtonItem::createWithTitle("卖家店铺", ui::BarButtonItemStyle::Bordered);
        m_rightBarButtonItem->setAction([weak](ui::BarButtonItem&) {
            if (auto chat = weak.lock())
                chat->gotoShop();
        });
        navigationItem()->setRightBarButtonItem(m_rightBarButtonItem);
    }
    setTitle(BuddyBizHelper::shareInstance().getUserDisplayNameById(m_session ? m_session->value("sessionId").stringValue() : ""));
}

void ZMChatViewController::viewWillAppear(bool) {
    navigationItem()->setBackBarButtonItem(nullptr);
    if (ui::NavigationController* navigation = navigationController())
        ZMQuilloHelper::defaultHelper()->customNavigationBarWhenComeInToQuillo(navigation->navigationBar().get());
    // viewWillDisappear takes both buttons off the navigation item, so they are put back on each
    // appearance from the members that kept them.
    if (m_leftBarButtonItem)
        navigationItem()->setLeftBarButtonItem(m_leftBarButtonItem);
    if (m_rightBarButtonItem)
        navigationItem()->setRightBarButtonItem(m_rightBarButtonItem);
    if (auto messenger = MessengerAccess::shared())
        messenger->setCurrentQuilloSession(m_session);
    auto manager = AudioRecordManager::shareAudioRecordManager();
    // Kept weakly for the destructor, which must reach this same manager without creating one or
    // extending its life.
    m_recordManager = manager;
    // Recording events go straight to the input bar and not to this controller, which only hears
    // of a finished recording through messageInputViewRecorderToSend.
    manager->setDelegate(
        std::static_pointer_cast<AudioRecordManagerDelegate>(std::shared_ptr<ZMMessageInputView>(m_messageInputView)));
    m_messageInputView->startObservingKeyboard();
}

void ZMChatViewController::viewWillDisappear(bool) {
    stopVoice();
    navigationItem()->setLeftBarButtonItem(nullptr);
    navigationItem()->setRightBarButtonItem(nullptr);
    // When another chat appears before this one has gone, the session and the recorder's delegate
    // may already be the other's; each is cleared only if it is still this chat's own.
    if (auto messenger = MessengerAccess::shared(); messenger && messenger->currentQuilloSession() == m_session)
        messenger->setCurrentQuilloSession(nullptr);
    auto manager = AudioRecordManager::shareAudioRecordManager();
    if (manager->delegate().get() == static_cast<AudioRecordManagerDelegate*>(m_messageInputView.get()))
        manager->setDelegate({});
    m_messageInputView->stopObservingKeyboard();
}

// Lets go of all that belongs to the view, detaching the callbacks before the pointers are
// dropped. The page size, the offset and the id of the message with the card stay, so a view
// loaded again fetches the same range and puts the card on the same message.
void ZMChatViewController::viewDidUnload() {
    if (m_messageInputView) {
        m_messageInputView->setDelegate({});
        m_messageInputView->stopObservingKeyboard();
    }
    setFetchedResultsController(nullptr);
    m_messageTableView = nullptr;
    m_messageInputView = nullptr;
    m_messageTableViewTapRecognizer = nullptr;
    m_messageTableViewLongPressRecognizer = nullptr;
    m_currentAnimatedAudioBubble = nullptr;
    m_leftBarButtonItem = nullptr;
    m_rightBarButtonItem = nullptr;
}

bool ZMChatViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

}  // namespace zm::msg
