#pragma once
// The messaging home: the conversations that hold messages, newest first, with the other party's avatar and
// nick, the latest message, its time and the unread count; a search over the other parties' nicks (case and
// accents ignored, the text a bound parameter of the store's predicate), swipe to delete, and a help button.
// Tapping a conversation presents its chat screen. The title follows the messaging login. Without
// conversations the list says why: loading while the login or the offline messages are on their way, the
// failure of either with a reload, a full disk that keeps the store closed, or that there are none. The offer
// of the separate messaging app (the apology overlay) is reached only through onClickQuillixActionButton.
// Main thread only.

#include "messaging/chat/ZMQuillixIAmSorryViewController.h"

#include "shell/common/ErrorAndScrollViews.h"

#include "platform/db/FetchedResultsController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace zm::msg {

class ZMQuillixViewController : public ui::ViewController,
                                public ui::SearchBarDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::SearchDisplayDelegate,
                                public db::FetchedResultsControllerDelegate,
                                public ZMQuillixActionDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMQuillixViewController";
    static constexpr const char* kRecentCacheName = "QXSessionList";
    static constexpr const char* kNoRecentContactText = "无最近联系人\n您可以在商品页与卖家沟通";
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kLoginFailedText = "登录失败!";
    static constexpr const char* kOfflineFailedText = "消息加载失败";
    static constexpr const char* kFailureDetailText = "请检查您的设备是否已联网, 点击重新加载";
    static constexpr const char* kStorageFullText = "手机存储空间不足";
    static constexpr const char* kStorageFullDetailText = "消息无法保存, 请清理空间后点击重新加载";

    // What the list area shows.
    enum class ListState { Conversations, Empty, Loading, LoginFailed, OfflineFailed, StorageFull };
    static constexpr const char* kSearchPlaceholder = "搜索最近联系人";
    static constexpr double kRowHeight = 60;

    static ui::Ref<ZMQuillixViewController> create();
    ~ZMQuillixViewController() override;

    const ui::Ref<ui::SearchBar>& recentContactSearchBar() const { return m_recentContactSearchBar; }
    const ui::Ref<ui::TableView>& recentContactTableView() const { return m_recentContactTableView; }
    const ui::Ref<ui::SearchDisplayController>& theSearchDisplayController() const { return m_theSearchDisplayController; }
    const ui::Ref<ui::Label>& noRecentContactLabel();
    const ui::Ref<ZMQuillixIAmSorryViewController>& actionViewController();
    // Made and fetched on first use; none without a store.
    const rt::Ref<db::FetchedResultsController>& recentContactResultsController();
    const rt::Ref<db::FetchedResultsController>& searchContactResultsController();

    void refreshRecentContacts();
    ListState listState();
    // The view over the list for a state other than the conversations: the empty label, the loading view or a
    // failure view with its reload; none while the list shows.
    const ui::Ref<ui::View>& stateView() const { return m_stateView; }
    // The reload of a failure: the login again, or the store opened again.
    void reload();
    void searchContactWithKeyword(const std::string& keyword);
    void onClickHelpButton();
    void onClickQuillixActionButton();
    void dismissQuillixActionViewController() override;

    void loadView() override;
    void viewDidUnload() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle,
                                                      const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                                               const std::string& text) override;
    void controllerDidChangeContent(db::FetchedResultsController&) override;

protected:
    ZMQuillixViewController() = default;
    // From the making on, for the screen's life.
    void observeLogin();

private:
    void didStartLogin();
    void didLoginFailed();
    void didLoginSuccess();
    void didGiveUpLogin();
    void offlineMessagesChanged();
    // The lists are made again on next use (another user's store, or one that may open now).
    void dropControllers();
    ui::Ref<ui::View> makeStateView(ListState state);
    // The place of the views that say why the list is empty.
    gfx::Rect stateArea();
    // The controller behind a table: the search results' for the search table, else the recent one.
    const rt::Ref<db::FetchedResultsController>& controllerFor(const ui::TableView& table);
    rt::Ref<db::FetchedResultsController> makeController(const std::string& predicate, std::vector<fnd::Value> arguments,
                                                         const std::string& cacheName);

    ui::Ref<ui::SearchBar> m_recentContactSearchBar;
    ui::Ref<ui::TableView> m_recentContactTableView;
    ui::Ref<ui::SearchDisplayController> m_theSearchDisplayController;
    ui::Ref<ui::Label> m_noRecentContactLabel;
    ui::Ref<ui::View> m_stateView;
    ListState m_shownState = ListState::Conversations;
    ui::Ref<ZMQuillixIAmSorryViewController> m_actionViewController;
    rt::Ref<db::FetchedResultsController> m_recentContactResultsController;
    rt::Ref<db::FetchedResultsController> m_searchContactResultsController;
    std::vector<fnd::ObserverHandle> m_observers;
};

}  // namespace zm::msg
