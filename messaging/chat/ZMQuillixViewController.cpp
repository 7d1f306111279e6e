/*
 * Lists the stored conversations, lets the user search them by nick and covers the list with a
 * state view when there is none to show. Login steps, offline messages and changes in the store
 * lead to refreshRecentContacts(), which asks listState() what holds now and swaps the cover or
 * reloads the table. The recent table and the search table share this object as data source and
 * delegate, and controllerFor() finds the results that belong to a table. These results are made
 * on demand from the messenger's context and dropped after a login, so code that uses them must be
 * ready for null.
 */
#include "messaging/chat/ZMQuillixViewController.h"

#include "messaging/chat/ChatScreens.h"
#include "messaging/chat/MessengerAccess.h"
#include "messaging/chat/ZMQuillixContactCell.h"
#include "messaging/chat/ZMQuilloHelper.h"
#include "messaging/chat/ZMQuilloUser.h"

#include "shell/common/ImageCategories.h"

#include "core/RYX.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

namespace zm::msg {
namespace {

constexpr fnd::Logger kRecentContactsLog("msg.recent");
constexpr const char* kWithMessages = "(messages.@count > 0)";
// [cd] ignores case and accents, so "jose" finds "José"; one matching member is enough. As in the
// recent list, conversations without messages are left out.
constexpr const char* kWithMessagesAndNick = "(messages.@count > 0) and (any members.zm_nick CONTAINS[cd] %@)";

}  // namespace

ui::Ref<ZMQuillixViewController> ZMQuillixViewController::create() {
    auto screen = ui::makeRef<ZMQuillixViewController>();
    // Done after construction, since a weak reference to the screen needs the owning one to exist.
    // Call it once per screen: a second call would run each handler twice per notification.
    screen->observeLogin();
    return screen;
}

ZMQuillixViewController::~ZMQuillixViewController() {
    // The centre would otherwise hold the closures after the screen is gone. They would do
    // nothing, as their weak reference is empty, but would add up with each new screen.
    for (auto handle : m_observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    for (const auto& controller : {m_recentContactResultsController, m_searchContactResultsController})
        if (controller)
            controller->setDelegate({});
}

void ZMQuillixViewController::observeLogin() {
    auto weak = ui::Weak<ZMQuillixViewController>(std::static_pointer_cast<ZMQuillixViewController>(self()));
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {MessengerAccess::kMessengerOfflineMessagesWillLoad, MessengerAccess::kMessengerOfflineMessagesDidLoad})
        m_observers.push_back(center.addObserverForName(name, nullptr, [weak](const fnd::Notification&) {
            if (auto screen = weak.lock())
                screen->offlineMessagesChanged();
        }));
    const std::pair<const char*, void (ZMQuillixViewController::*)()> observed[] = {
        {kQuilloDidStartLoginNotification, &ZMQuillixViewController::didStartLogin},
        {kQuilloDidLoginFailedNotification, &ZMQuillixViewController::didLoginFailed},
        {kQuilloDidLoginSuccessfullyNotification, &ZMQuillixViewController::didLoginSuccess},
        {kQuilloDidGiveupLoginNotification, &ZMQuillixViewController::didGiveUpLogin}};
    for (const auto& entry : observed) {
        const auto method = entry.second;  // a copy: a lambda may not capture a structured binding everywhere yet
        m_observers.push_back(fnd::NotificationCenter::defaultCenter().addObserverForName(
            entry.first, nullptr, [weak, method](const fnd::Notification&) {
                if (auto screen = weak.lock())
                    ((*screen).*method)();
            }));
    }
}

// The title changes at once, but the list is refreshed only with a loaded view, since refreshing
// uses view(). Nothing is lost by waiting: loadView() ends with a refresh. The other handlers that
// refresh keep to the same rule.
void ZMQuillixViewController::didStartLogin() {
    setTitle("正在登录...");
    if (isViewLoaded())
        refreshRecentContacts();
}

void ZMQuillixViewController::didLoginFailed() {
    setTitle(kLoginFailedText);
    if (isViewLoaded())
        refreshRecentContacts();
}

void ZMQuillixViewController::didLoginSuccess() {
    setTitle(ZMQuilloUser::currentUser()->nickName().value_or(""));
    // The logged-in account's store may be another one than the lists were read from.
    dropControllers();
    // Must follow the drop: listState() then makes the results from the current context. The other
    // way round, the old account's rows would be shown from results about to be dropped.
    if (isViewLoaded())
        refreshRecentContacts();
}

void ZMQuillixViewController::offlineMessagesChanged() {
    if (isViewLoaded())
        refreshRecentContacts();
}

void ZMQuillixViewController::dropControllers() {
    // Goes over the addresses of the members, so that they themselves become null. The delegate is
    // cleared first in case something else still holds the results and they change later.
    for (auto* controller : {&m_recentContactResultsController, &m_searchContactResultsController}) {
        if (*controller)
            (*controller)->setDelegate({});
        *controller = nullptr;
    }
}

void ZMQuillixViewController::didGiveUpLogin() {
    if (m_actionViewController && m_actionViewController->isViewLoaded())
        m_actionViewController->view()->removeFromSuperview();
}

// --- the lists ---

rt::Ref<db::FetchedResultsController> ZMQuillixViewController::makeController(const std::string& predicate,
                                                                              std::vector<fnd::Value> arguments,
                                                                              const std::string& cacheName) {
    // Gives results that aren't fetched yet; performFetch() is up to the caller. Without a
    // messenger or its context it gives null, and as the getters make results whenever their
    // member is null, they try again on the next call.
    auto messenger = MessengerAccess::shared();
    auto context = messenger ? messenger->managedObjectContext() : nullptr;
    if (!context)
        return nullptr;
    db::FetchRequest request;
    request.entityName = "QXSession";
    request.predicate = db::Predicate::withFormat(predicate, std::move(arguments));
    request.sortDescriptors = {{"latestTime", false}};
    // Only the recent list passes a cache name. Its predicate stays the same, while the search has
    // another one for each keyword, and a cache belongs to one predicate.
    auto controller = db::FetchedResultsController::create(std::move(request), context, {}, cacheName);
    controller->setDelegate(selfAs<db::FetchedResultsControllerDelegate>(this));
    return controller;
}

// Makes and reads the results on first use. After a failed read they are kept, so the read isn't
// repeated by each table call; a new one comes after dropControllers() or viewDidUnload(). The
// reference is to the member itself and turns null with the drop.
const rt::Ref<db::FetchedResultsController>& ZMQuillixViewController::recentContactResultsController() {
    if (!m_recentContactResultsController) {
        m_recentContactResultsController = makeController(kWithMessages, {}, kRecentCacheName);
        if (m_recentContactResultsController) {
            if (auto status = m_recentContactResultsController->performFetch(); !status.ok())
                kRecentContactsLog.warning("the conversations were not read: %s", status.error().describe());
        }
    }
    return m_recentContactResultsController;
}

// Not fetched here: this one only answers the search table until the first keyword, when
// searchContactWithKeyword() puts a fetched one in its place.
const rt::Ref<db::FetchedResultsController>& ZMQuillixViewController::searchContactResultsController() {
    if (!m_searchContactResultsController)
        m_searchContactResultsController = makeController(kWithMessages, {}, {});
    return m_searchContactResultsController;
}

void ZMQuillixViewController::searchContactWithKeyword(const std::string& keyword) {
    // The text is an argument of the predicate, never part of its format.
    if (m_searchContactResultsController)
        m_searchContactResultsController->setDelegate({});
    // A new one for each keyword, as the predicate goes in when the request is made. The fetch
    // ends before this method returns, so the table can be reloaded right after.
    m_searchContactResultsController = makeController(kWithMessagesAndNick, {fnd::Value(keyword)}, {});
    if (m_searchContactResultsController) {
        if (auto status = m_searchContactResultsController->performFetch(); !status.ok())
            kRecentContactsLog.warning("the search was not read: %s", status.error().describe());
    }
}

const rt::Ref<db::FetchedResultsController>& ZMQuillixViewController::controllerFor(const ui::TableView& table) {
    // Told apart by address. Until the search controller exists, a table counts as the recent one.
    if (m_theSearchDisplayController && m_theSearchDisplayController->searchResultsTableView().get() == &table)
        return searchContactResultsController();
    return recentContactResultsController();
}

const ui::Ref<ui::Label>& ZMQuillixViewController::noRecentContactLabel() {
    if (!m_noRecentContactLabel) {
        m_noRecentContactLabel = ui::Label::create(view()->bounds());
        m_noRecentContactLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_noRecentContactLabel->setBackgroundColor(gfx::Color::white(249 / 255.0));
        m_noRecentContactLabel->setFont(gfx::Font::systemFont(20));
        m_noRecentContactLabel->setTextColor(gfx::Color::white(0.4));
        m_noRecentContactLabel->setNumberOfLines(0);
        m_noRecentContactLabel->setTextAlignment(ui::TextAlignment::Center);
        m_noRecentContactLabel->setText(kNoRecentContactText);
    }
    return m_noRecentContactLabel;
}

// The first state that applies wins, so the order is the priority. Stored conversations come
// first: with three of them and a failed login, the list is shown and only the title tells of the
// failure.
ZMQuillixViewController::ListState ZMQuillixViewController::listState() {
    const auto& recent = recentContactResultsController();
    if (recent && !recent->fetchedObjects().empty())
        return ListState::Conversations;
    auto messenger = MessengerAccess::shared();
    if (messenger && messenger->storageIsFull())
        return ListState::StorageFull;
    const auto user = ZMQuilloUser::currentUser();
    // Asked before the login failure, so that a new try shows the spinner even while an earlier
    // failure is on record.
    if (user->isLogining() || (messenger && messenger->isLoadingOfflineMessages()))
        return ListState::Loading;
    if (user->lastLoginFailure())
        return ListState::LoginFailed;
    if (messenger && messenger->offlineMessagesFailed())
        return ListState::OfflineFailed;
    return ListState::Empty;
}

// Null stands for no cover, so the table is seen. The screen's view has to be loaded, as its
// bounds give the size.
ui::Ref<ui::View> ZMQuillixViewController::makeStateView(ListState state) {
    auto weak = ui::Weak<ZMQuillixViewController>(std::static_pointer_cast<ZMQuillixViewController>(self()));
    auto reloadAction = [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->reload();
    };
    ui::Ref<ui::View> shown;
    switch (state) {
        case ListState::Conversations:
            return nullptr;
        case ListState::Empty:
            return noRecentContactLabel();
        case ListState::Loading: {
            auto label = ui::Label::create(view()->bounds());
            label->setBackgroundColor(gfx::Color::white(249 / 255.0));
            label->setFont(gfx::Font::systemFont(16));
            label->setTextColor(gfx::Color::white(0.4));
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setText(kLoadingText);
            auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
            // 30 above the middle, clear of the text: on a label of 320 by 416 that is 160, 178.
            // The four flexible margins keep its relative place as the label changes size.
            spinner->setCenter({label->bounds().midX(), label->bounds().midY() - 30});
            spinner->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                         ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
            spinner->startAnimating();
            label->addSubview(spinner);
            shown = label;
            break;
        }
        case ListState::LoginFailed:
        case ListState::OfflineFailed:
            shown = ZMErrorView::create(imageWithName("loadingFailed"),
                                        state == ListState::LoginFailed ? kLoginFailedText : kOfflineFailedText,
                                        kFailureDetailText, reloadAction);
            break;
        case ListState::StorageFull:
            shown = ZMErrorView::create(imageWithName("loadingFailed"), kStorageFullText, kStorageFullDetailText,
                                        reloadAction);
            break;
    }
    shown->setFrame(view()->bounds());
    shown->setBackgroundColor(gfx::Color::white(249 / 255.0));
    return shown;
}

void ZMQuillixViewController::refreshRecentContacts() {
    const ListState state = listState();
    // The cover is rebuilt when the state changes or when one is needed and none is there. A
    // second Empty in a row keeps the label, and a second Loading doesn't restart the spinner.
    if (state != m_shownState || (state != ListState::Conversations && !m_stateView)) {
        if (m_stateView)
            m_stateView->removeFromSuperview();
        m_stateView = makeStateView(state);
        m_shownState = state;
    }
    if (m_stateView) {
        m_stateView->setFrame(view()->bounds());
        m_stateView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // Adding it again moves a view that is already there to the front, over the table.
        view()->addSubview(m_stateView);
    } else if (m_recentContactTableView) {
        // The table is reloaded only while it is uncovered. Rows that came in under a cover are
        // read when the state turns to Conversations.
        m_recentContactTableView->reloadData();
    }
}

// Runs from the button of the failure views. With full storage it starts no login but drops the
// results, so that they are read again and the state is worked out afresh. In the other cases a
// login is started and the notification handlers refresh the list as it goes on, so nothing is
// refreshed here.
void ZMQuillixViewController::reload() {
    if (m_shownState == ListState::StorageFull) {
        dropControllers();
        refreshRecentContacts();
        return;
    }
    const auto user = ZMQuilloUser::currentUser();
    if (user->isLogined())
        user->handleNeedReloginError();  // the offline messages come with the tip of the next login
    else
        user->autoLogin();
}

void ZMQuillixViewController::controllerDidChangeContent(db::FetchedResultsController& controller) {
    // Changes in the search results are passed over; that table is reloaded as the search text
    // changes.
    if (&controller == m_recentContactResultsController.get() && isViewLoaded())
        refreshRecentContacts();
}

// --- the tables ---

std::optional<std::size_t> ZMQuillixViewController::numberOfSectionsInTableView(ui::TableView& table) {
    const auto& controller = controllerFor(table);
    return controller ? controller->sections().size() : 0;
}

std::size_t ZMQuillixViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) {
    const auto& controller = controllerFor(table);
    // The results may have been replaced since the table asked for its sections, so the section is
    // checked before use.
    if (!controller || section >= controller->sections().size())
        return 0;
    return controller->sections()[section].numberOfObjects();
}

ui::Ref<ui::TableViewCell> ZMQuillixViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZMQuillixContactCell>(
        table.dequeueReusableCellWithIdentifier(ZMQuillixContactCell::kReuseIdentifier));
    if (!cell)
        cell = ZMQuillixContactCell::create();
    const auto& controller = controllerFor(table);
    const bool searching = m_theSearchDisplayController && m_theSearchDisplayController->searchResultsTableView().get() == &table;
    // The short form goes with each fill, so a reused cell takes on the form of its table. A null
    // session leaves an empty row with the default avatar.
    cell->setQuilloSession(controller ? controller->objectAtIndexPath({path.section, path.row}) : nullptr, searching);
    return cell;
}

std::optional<double> ZMQuillixViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::optional<bool> ZMQuillixViewController::tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) {
    return &table == m_recentContactTableView.get();
}

void ZMQuillixViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                            ui::TableViewCellEditingStyle style,
                                                                            const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete || &table != m_recentContactTableView.get())
        return;
    const auto& recent = recentContactResultsController();
    // The path fits the results as they are now, so the session is looked up before the delete
    // changes them. No row is taken out of the table here; the reload after the change does that.
    auto session = recent ? recent->objectAtIndexPath({path.section, path.row}) : nullptr;
    auto messenger = MessengerAccess::shared();
    auto context = messenger ? messenger->managedObjectContext() : nullptr;
    if (!session || !context)
        return;
    // The recent list's change refreshes the table; a failed save leaves the row until the next change.
    if (auto deleted = context->deleteObject(session); !deleted.ok()) {
        kRecentContactsLog.warning("the conversation was not deleted: %s", deleted.error().describe());
        return;
    }
    if (auto saved = context->save(); !saved.ok())
        kRecentContactsLog.warning("the deletion was not saved: %s", saved.error().describe());
}

void ZMQuillixViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const auto& controller = controllerFor(table);
    auto session = controller ? controller->objectAtIndexPath({path.section, path.row}) : nullptr;
    // Each step gives null if the one before did, so the one test of navigation covers a missing
    // session, chat or controller.
    auto chat = session ? ChatScreens::makeChat(session, nullptr, false) : nullptr;
    auto helper = ZMQuilloHelper::defaultHelper();
    auto navigation = chat ? helper->createNavigationControllerWithRootViewController(chat) : nullptr;
    if (navigation) {
        helper->customNavigationBarWhenComeInToQuillo(navigation->navigationBar().get());
        if (chat->view())
            presentModalViewController(navigation, true);
    } else {
        kRecentContactsLog.warning("no chat screen in this program");
    }
    // Done on both ways out, or the row would stay highlighted after the chat closes.
    table.deselectRowAtIndexPath(path, true);
}

std::optional<bool> ZMQuillixViewController::searchDisplayControllerShouldReloadTableForSearchString(
    ui::SearchDisplayController&, const std::string& text) {
    // An emptied field starts no search and leaves the last results in place. Otherwise the fetch
    // is done before true lets the table reload.
    if (!text.empty())
        searchContactWithKeyword(text);
    return true;
}

// --- buttons and the overlay ---

void ZMQuillixViewController::onClickHelpButton() {
    ZMQuilloHelper::defaultHelper()->loadTablePage(navigationController());
}

// This screen owns the overlay, which refers back to it only weakly. It is kept between uses until
// viewDidUnload().
const ui::Ref<ZMQuillixIAmSorryViewController>& ZMQuillixViewController::actionViewController() {
    if (!m_actionViewController) {
        m_actionViewController = ZMQuillixIAmSorryViewController::create();
        m_actionViewController->setDelegate(selfAs<ZMQuillixActionDelegate>(this));
    }
    return m_actionViewController;
}

void ZMQuillixViewController::onClickQuillixActionButton() {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), "Page_GroQuilloAd");
    const std::string appUrl = fnd::Settings::shared().stringValue(kQuillixAppUrlSetting);
    // The never-show choice counts only while the app can be opened. If the app has been removed,
    // the overlay comes back to offer the download.
    if (ZMQuillixIAmSorryViewController::isQuillixAppInstalled() &&
        fnd::UserDefaults::standardUserDefaults().boolForKey(kQuillixActionNeverHintKey)) {
        (void)ui::Application::sharedApplication().openURL(appUrl);
        return;
    }
    ui::TabBarController* tabs = tabBarController();
    if (!tabs)
        return;
    const auto& overlay = actionViewController();
    const ui::Ref<ui::View>& host = tabs->view();
    // The overlay isn't presented by a controller, so its appearance calls are made by hand. The
    // frame comes first, since viewWillAppear() centres the card in the bounds it finds.
    overlay->view()->setFrame(host->bounds());
    overlay->viewWillAppear(false);
    // One of this screen's overlays: it goes with the screen.
    (void)showOverlay(overlay->view(), *host);
    overlay->viewDidAppear(false);
}

void ZMQuillixViewController::dismissQuillixActionViewController() {
    if (m_actionViewController && m_actionViewController->isViewLoaded())
        m_actionViewController->view()->removeFromSuperview();
}

// --- life cycle ---

void ZMQuillixViewController::loadView() {
    const gfx::Rect application = ui::Screen::applicationFrame();
    auto root = ui::View::create({0, 0, application.width(), application.height()});
    root->setBackgroundColor(gfx::Color::whiteColor());
    setView(root);
    const auto nick = ZMQuilloUser::currentUser()->nickName();
    // An absent and an empty nick are treated alike: both fall back to RYX::userNick().
    setTitle(nick && !nick->empty() ? *nick : RYX::userNick());

    auto weak = ui::Weak<ZMQuillixViewController>(std::static_pointer_cast<ZMQuillixViewController>(self()));
    auto help = ui::BarButtonItem::createWithTitle("帮助", ui::BarButtonItemStyle::Bordered);
    help->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->onClickHelpButton();
    });
    navigationItem()->setRightBarButtonItem(help);

    m_recentContactSearchBar = ui::SearchBar::create({0, 0, root->bounds().width(), 44});
    m_recentContactSearchBar->setDelegate(selfAs<ui::SearchBarDelegate>(this));
    m_recentContactSearchBar->setPlaceholder(kSearchPlaceholder);

    m_recentContactTableView = ui::TableView::create(root->bounds());
    m_recentContactTableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_recentContactTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_recentContactTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_recentContactTableView->setTableHeaderView(m_recentContactSearchBar);
    root->addSubview(m_recentContactTableView);

    m_theSearchDisplayController = ui::SearchDisplayController::create(m_recentContactSearchBar, self());
    m_theSearchDisplayController->setSearchResultsDataSource(selfAs<ui::TableViewDataSource>(this));
    m_theSearchDisplayController->setSearchResultsDelegate(selfAs<ui::TableViewDelegate>(this));
    m_theSearchDisplayController->setDelegate(selfAs<ui::SearchDisplayDelegate>(this));
    m_theSearchDisplayController->setActive(false);
    // Comes last, as a state view must lie over the table added above. It also makes and reads the
    // recent results if that hasn't been done.
    refreshRecentContacts();
}

void ZMQuillixViewController::viewDidUnload() {
    if (m_theSearchDisplayController) {
        m_theSearchDisplayController->setSearchResultsDataSource({});
        m_theSearchDisplayController->setSearchResultsDelegate({});
        m_theSearchDisplayController->setDelegate({});
    }
    for (const auto& controller : {m_recentContactResultsController, m_searchContactResultsController})
        if (controller)
            controller->setDelegate({});
    m_recentContactSearchBar = nullptr;
    m_recentContactTableView = nullptr;
    m_theSearchDisplayController = nullptr;
    m_noRecentContactLabel = nullptr;
    m_stateView = nullptr;
    // Back to no cover, in step with the dropped state view; the next loadView() works out the
    // state anew.
    m_shownState = ListState::Conversations;
    m_actionViewController = nullptr;
    m_recentContactResultsController = nullptr;
    m_searchContactResultsController = nullptr;
}

}  // namespace zm::msg
