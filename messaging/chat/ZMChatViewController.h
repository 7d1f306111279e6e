#pragma once
// The conversation screen: the stored messages of one conversation as message rows, newest last, paged in
// eight at a time from the store as the user reaches the top; the input bar below them sends text (with
// emoticon codes), voice recordings and the link of the item the chat is about. Voice messages play,
// pictures open, a long press offers copy and delete. The screen reads the store through a fetched-results
// controller and follows its changes; sending and the unread bookkeeping are the messaging client's.
// Keeps the class name "ZMChatViewController", which the account page looks for. Portrait only.

#include "messaging/chat/ZMMessageInputView.h"
#include "messaging/chat/ZMMessageViewCell.h"

#include "platform/db/FetchedResultsController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace zm {
class ZMWapItem;
class HUDActivityView;
}

namespace ui {
class BarButtonItem;
}

namespace zm::msg {

class ZMChatViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public db::FetchedResultsControllerDelegate,
                             public ZMMessageInputViewDelegate,
                             public ZMMessageViewCellDelegate,
                             public ui::GestureRecognizerDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMChatViewController";
    static constexpr const char* kOperationsAccount = "手机祖玛罗客户端运营";
    static constexpr const char* kNoMoreHistoryTip = "无更多历史消息记录";
    static constexpr int kPageSize = 8;
    static constexpr double kLoadMoreDelay = 0.2;
    // Which row carries the item card.
    static constexpr std::int64_t kItemNotDecided = -2;
    static constexpr std::int64_t kItemOnHeader = -1;

    // initWithQXSession: and initWithQXSession:zmItem:.
    static ui::Ref<ZMChatViewController> create(rt::Ref<db::ManagedObject> session, rt::Ref<ZMWapItem> item = nullptr);
    ~ZMChatViewController() override;

    bool shouldShowSellerShop() const { return m_shouldShowSellerShop; }
    void setShouldShowSellerShop(bool show) { m_shouldShowSellerShop = show; }
    const rt::Ref<db::ManagedObject>& session() const { return m_session; }
    // Built on first read; none leaves the next read to build it anew.
    const rt::Ref<db::FetchedResultsController>& fetchedResultsController();
    void setFetchedResultsController(rt::Ref<db::FetchedResultsController> controller);
    std::int64_t itemAttachedMessageId() const { return m_itemAttachedMessageId; }
    int recordOffset() const { return m_recordOffset; }
    int recordsOnPage() const { return m_recordsOnPage; }
    const ui::Ref<ZMMessageInputView>& messageInputView() const { return m_messageInputView; }
    const ui::Ref<ui::TableView>& messageTableView() const { return m_messageTableView; }
    const ui::Ref<ZMMessageAudioBubble>& currentAnimatedAudioBubble() const { return m_currentAnimatedAudioBubble; }
    const ui::Ref<HUDActivityView>& hudLoadingView() const { return m_hudLoadingView; }

    // The seller's shopping nick: any member's, none without members.
    std::optional<std::string> sellerNickName() const;
    void backAction();
    void gotoShop();
    void loadMore();
    void handleBubbleLongPress(ui::GestureRecognizer& recognizer);
    void handleMessageViewTap(ui::GestureRecognizer& recognizer);

    // Row parts: the message's own height by its type.
    static double messageHeight(const db::ManagedObject& message);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    void controllerWillChangeContent(db::FetchedResultsController&) override;
    void controllerDidChangeObject(db::FetchedResultsController&, const rt::Ref<db::ManagedObject>&,
                                   std::optional<db::IndexPath>, db::ChangeType, std::optional<db::IndexPath>) override;
    void controllerDidChangeContent(db::FetchedResultsController&) override;

    void messageInputViewWillChangeToFrame(ZMMessageInputView&, const gfx::Rect& frame) override;
    void messageInputViewTextToSend(ZMMessageInputView&, const std::string& text) override;
    void messageInputViewRecorderToSend(ZMMessageInputView&, ZMAudioRecorder& recorder) override;
    void messageViewCellDeleteQXMessage(ZMMessageViewCell&, const rt::Ref<db::ManagedObject>& message) override;
    void messageViewCellAudioBubbleDidStartAniamtion(ZMMessageViewCell&, const ui::Ref<ZMMessageAudioBubble>&) override;
    void messageViewCellAudioBubbleDidStoptAniamtion(ZMMessageViewCell&, const ui::Ref<ZMMessageAudioBubble>&) override;
    void messageViewCellImageDidTapped(ZMMessageViewCell&, const std::string& imageURL) override;
    bool itemViewItemLinkToSend(ZMMessageCurrentItemView&, const std::string& link) override;
    std::optional<bool> gestureRecognizerShouldReceiveTouchAtPoint(ui::GestureRecognizer&, gfx::Point) override;

    // Sending a recording: its length in whole seconds, at least one.
    static std::int32_t recordingDuration(double seconds);

protected:
    ZMChatViewController(rt::Ref<db::ManagedObject> session, rt::Ref<ZMWapItem> item);

private:
    void observeLogin();
    std::size_t messageCount() const;
    void setRecordOffset();
    rt::Ref<db::ManagedObject> messageAt(std::size_t row);
    void showItemCardAsHeader();
    bool shouldShowTime(std::size_t row);
    void scrollToBottom();
    void reloadTable(bool thenScrollToBottom);
    // The message's bubble height, measured once per stored message.
    double cachedMessageHeight(const db::ManagedObject& message);
    // Within a change of the list: rows whose neighbour above changed are measured again.
    void reloadRowsBelowChanges();
    void stopVoice();
    void didStartLogin();
    void didLoginFailed();
    void didLoginSuccess();

    rt::Ref<db::ManagedObject> m_session;
    rt::Ref<ZMWapItem> m_currentItem;
    std::int64_t m_itemAttachedMessageId = kItemNotDecided;
    bool m_shouldShowSellerShop = false;
    rt::Ref<db::FetchedResultsController> m_fetchedResultsController;
    ui::Ref<ZMMessageInputView> m_messageInputView;
    ui::Ref<ui::TableView> m_messageTableView;
    ui::Ref<ui::TapGestureRecognizer> m_messageTableViewTapRecognizer;
    ui::Ref<ui::LongPressGestureRecognizer> m_messageTableViewLongPressRecognizer;
    ui::Ref<ZMMessageAudioBubble> m_currentAnimatedAudioBubble;
    int m_recordOffset = 0;
    int m_recordsOnPage = kPageSize;
    bool m_readyToLoadMore = false;
    bool m_dataInsert = false;
    std::unordered_map<std::int64_t, double> m_messageHeights;  // by the message's row key
    std::set<std::size_t> m_deletedRows;   // of the change under way, as before it
    std::set<std::size_t> m_insertedRows;  // of the change under way, as after it
    ui::Ref<ui::BarButtonItem> m_leftBarButtonItem;
    ui::Ref<ui::BarButtonItem> m_rightBarButtonItem;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    std::vector<fnd::ObserverHandle> m_loginObservers;
    std::weak_ptr<AudioRecordManager> m_recordManager;
};

}  // namespace zm::msg
