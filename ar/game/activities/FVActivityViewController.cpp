/*
 * Shows the promotion activities as a table that grows page by page. A page travels from the pager
 * through requestPage to a notification, which pre_renderTableView takes: it appends the
 * activities, queues their icons, then creates or extends the table and places the footer or the
 * closing shadow. m_startIdx ties this together, being at once the row count, the index the next
 * request starts from and, times the row height, the place of the footer. m_replyObserver is set
 * while a reply is awaited, and viewDidAppear relies on that to avoid a second first request. Icon
 * paths arrive separately by notification and are kept by address in m_urlIndex, where the rows
 * look them up.
 */
#include "ar/game/activities/FVActivityViewController.h"

#include "ar/game/activities/FVActivityDetailViewController.h"
#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVReplyNotifications.h"
#include "ar/game/data/FVReplyRecords.h"
#include "ar/game/data/FVRequestHelper.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/views/FVGameViews.h"

#include "core/PlugInManager.h"
#include "platform/foundation/Log.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace zm::ar {
namespace {

constexpr fnd::Logger kActivityListLog{"ar.game.activities"};
constexpr double kPullAnimation = 0.3;
// The two selectors named in this route must match the names registered in describeClass, or the
// login screen could not report back to this one.
constexpr const char* kActivityLoginRoute =
    "login://xxx?loginSuccessSelector=loginSuccess:&loginCancelSelector=loginFailed:";

const gfx::Color kListShadowGrey = gfx::Color::rgb255(220, 220, 220);

// A vertical fade of one grey. The caller puts the stronger alpha at the edge touching the rows: 0
// to 0.6 above the first row, 0.6 to 0 under the last.
ui::Ref<ui::GradientLayer> listShadow(gfx::Rect frame, double topAlpha, double bottomAlpha) {
    auto layer = ui::GradientLayer::create();
    layer->setFrame(frame);
    layer->colors = {kListShadowGrey.withAlpha(topAlpha), kListShadowGrey.withAlpha(bottomAlpha)};
    layer->startPoint = {0.5, 0};
    layer->endPoint = {0.5, 1};
    return layer;
}

// Turns a number from a reply into an unsigned count without wrapping: -3 gives 0, and 5000000000
// gives 4294967295.
std::uint32_t countOf(const fnd::Value& value) {
    const std::int64_t n = value.intValue();
    return n > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(n, UINT32_MAX)) : 0;
}

}  // namespace

ui::Ref<FVActivityViewController> FVActivityViewController::create() { return ui::makeRef<FVActivityViewController>(); }

// The page number the pager passes is ignored, because requestPage works out its start from
// m_startIdx.
FVActivityViewController::FVActivityViewController() : m_pager([this](int) { requestPage(); }) {}

// Both kinds of observer are taken back here, since a screen can go while a page or icons are
// still on their way.
FVActivityViewController::~FVActivityViewController() {
    if (m_replyObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(*m_replyObserver);
    stopObservingIcons();
}

// Makes the two login callbacks reachable by name. The strings, colon included, are the ones
// kActivityLoginRoute carries.
void FVActivityViewController::describeClass(rt::ClassDescription<FVActivityViewController>& d) {
    d.method("loginSuccess:", &FVActivityViewController::loginSuccess)
        .method("loginFailed:", &FVActivityViewController::loginFailed);
}

bool FVActivityViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

// Builds the placeholder and the bezel but no table, which comes with the first activities. The
// placeholder starts hidden and takes 0.9 of the width and 0.6 of the height, so 288 by 240 in a
// root of 320 by 400.
void FVActivityViewController::loadView() {
    auto root = ui::View::create(ui::Screen::applicationFrame());
    root->setBackgroundColor(gfx::Color::rgb255(249, 249, 249));
    const gfx::Rect b = root->bounds();
    m_exceptionView = FVExceptionView::initWithExceptionTypeAndFrame(kFVExceptionNoActivity,
                                                                     {0, 0, 0.9 * b.width(), 0.6 * b.height()});
    m_exceptionView->setHidden(true);
    root->addSubview(m_exceptionView);
    m_bezel = FVBezelView::initWithTitle(std::string(kFVLoadingTitle));
    setView(root);
}

void FVActivityViewController::viewDidLoad() {
    setTitle(kFVActivityListTitle);
    // The button's action holds the screen weakly, because the screen owns its navigation item and
    // with it the button; a strong reference would close a cycle.
    const std::weak_ptr<FVActivityViewController> weak = std::static_pointer_cast<FVActivityViewController>(self());
    auto back = ui::BarButtonItem::createWithImage(fvPicture("fv_capture.png"), ui::BarButtonItemStyle::Bordered);
    back->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->btnActivityFluvaneTouchUpInside();
    });
    navigationItem()->setLeftBarButtonItem(back);
    navigationItem()->setHidesBackButton(true);
}

void FVActivityViewController::viewWillAppear(bool) {
    const gfx::Rect b = view()->bounds();
    const gfx::Point middle{b.width() / 2, b.height() / 2};
    // The placeholder is dropped for good once activities have arrived, so it can be null here,
    // while the bezel lives as long as the screen.
    if (m_exceptionView)
        m_exceptionView->setCenter(middle);
    m_bezel->setCenter(middle);
}

void FVActivityViewController::viewDidAppear(bool) {
    // Back from a detail, or with the first page still on its way: the list stays as it is.
    if (m_tableView || m_replyObserver)
        return;
    // A helper handed in through setFluvaneHelper is kept; otherwise the screen makes its own.
    // requestPage uses it without a check, so this has to come before the pager is asked.
    if (!m_fluvaneHelper)
        m_fluvaneHelper = ZMFluvaneHelper::create();
    if (m_fluvaneHelper->networkStatus() == 0) {
        // The screen is the alert's delegate here, so confirming it leads back to the game's root:
        // with no list there is nothing to stay for.
        auto alert = ui::AlertView::create(fvNetworkAlertText(), "", std::static_pointer_cast<FVActivityViewController>(self()),
                                           std::string("确定"));
        alert->setTag(kFVActivityAlertNoNetwork);
        alert->show();
        return;
    }
    m_bezel->showsInView(view());
    // No list yet: from the first page (again, after a failed one).
    m_pager.restart();
    (void)m_pager.askNow();
}

void FVActivityViewController::viewWillDisappear(bool) {
    // Icon downloads still queued are dropped when the screen is covered or left, and the waits
    // for them end below.
    if (m_fluvaneHelper && m_fluvaneHelper->requestHelper()->getCurrentQueueCount() > 0)
        m_fluvaneHelper->requestHelper()->flushCurrentRequestQueue();
    // A page on its way is still taken when it comes, so the footer does not stay loading.
    stopObservingIcons();
}

void FVActivityViewController::didReceiveMemoryWarning() { kActivityListLog.info("memory warning"); }

void FVActivityViewController::requestPage() {
    // At most one reply observer exists, so one reply is not handled twice. It is registered
    // before the request goes out, and it holds the screen weakly so that waiting does not keep
    // the screen alive.
    if (!m_replyObserver) {
        const std::weak_ptr<FVActivityViewController> weak = std::static_pointer_cast<FVActivityViewController>(self());
        m_replyObserver = fnd::NotificationCenter::defaultCenter().addObserver(
            weak, kFVApiActivityInfo, nullptr, [weak](const fnd::Notification& notification) {
                if (auto screen = weak.lock())
                    screen->pre_renderTableView(notification);
            });
    }
    // Asks from the first row not yet held: 0 for the first page, and 20 after two pages of ten. A
    // failed page leaves m_startIdx alone, so the next attempt asks for the same rows.
    m_fluvaneHelper->dalHelper()->requestActivityListWithStartIdxCount(m_startIdx, kPageSize);
}

// The address itself is the notification's name. Activities sharing one icon share one observer,
// as a second one under the same key would overwrite the first handle and leave it impossible to
// remove.
void FVActivityViewController::observeIcon(const std::string& url) {
    if (m_iconObservers.count(url))
        return;
    const std::weak_ptr<FVActivityViewController> weak = std::static_pointer_cast<FVActivityViewController>(self());
    m_iconObservers[url] = fnd::NotificationCenter::defaultCenter().addObserver(
        weak, url, nullptr, [weak](const fnd::Notification& notification) {
            if (auto screen = weak.lock())
                screen->activityIconImgReady(notification);
        });
}

void FVActivityViewController::stopObservingIcons() {
    for (const auto& [url, handle] : m_iconObservers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_iconObservers.clear();
}

// Does nothing once activities have been listed, because the placeholder no longer exists then.
void FVActivityViewController::showPlaceholder() {
    if (!m_exceptionView)
        return;
    m_exceptionView->re_renderWithExceptionType(kFVExceptionNoActivity);
    m_exceptionView->setHidden(false);
}

// Needs the table to exist. Shrinking happens only if a pull really added the margin, so calling
// this after the first page or after a fresh measuring of the rows takes nothing away. With a
// margin of 70, a content height of 990 goes back to 920.
void FVActivityViewController::settleAfterPull(bool shrink) {
    if (m_pullFreshView)
        m_pullFreshView->setStatus(kFVPullIdle);
    if (shrink && m_pullAdded && m_pullFreshView) {
        const double margin = m_pullFreshView->getReleaseMargin();
        auto table = m_tableView;
        ui::Animation::animateWithDuration(kPullAnimation, [table, margin] {
            const gfx::Size size = table->contentSize();
            table->setContentSize({size.width, std::max(0.0, size.height - margin)});
        });
    }
    m_pullAdded = false;
    m_tableView->setScrollEnabled(true);
}

void FVActivityViewController::pre_renderTableView(const fnd::Notification& notification) {
    // A reply ends the wait before anything else. With m_replyObserver empty, the next request can
    // register again, and a first page that failed is asked for anew when the screen next appears.
    if (m_replyObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(*m_replyObserver);
    m_replyObserver.reset();
    stopObservingIcons();

    if (!fvReplySucceeded(notification)) {
        m_pager.pageFailed();
        if (m_tableView) {
            // Settling sets the footer to idle, so the failed status has to be set after it or its
            // words would be replaced at once.
            settleAfterPull(true);
            if (m_pullFreshView)
                m_pullFreshView->setStatus(kFVPullFailed);
        } else
            m_bezel->dismiss();
        // An expired session gets its own alert, and the placeholder then waits for the outcome of
        // the login. Any other failure shows the placeholder if there is no list; an existing list
        // stays, with the failure told by its footer.
        if (fvReplyWantsLogin(notification)) {
            auto alert = ui::AlertView::create(kFVSessionAlertText, "",
                                               std::static_pointer_cast<FVActivityViewController>(self()),
                                               std::string("取消"), {"登录"});
            alert->setTag(kFVActivityAlertLogin);
            alert->show();
        } else if (!m_tableView) {
            showPlaceholder();
        }
        return;
    }

    const fnd::Value reply = fvReplyOf(notification);
    m_sourceTotal = countOf(reply["total"]);
    m_count = countOf(reply["count"]);
    // Keeps the old row count to know which rows are new. With 10 held and 7 parsed, m_startIdx
    // becomes 17 and rows 10 to 16 are inserted; a total of 17 then ends the paging, as 17 < 17 is
    // false.
    const std::uint32_t before = m_startIdx;
    std::size_t parsed = 0;
    // With either number at 0 the reply is not parsed and parsed stays 0, which the pager takes as
    // the end of the list.
    if (m_sourceTotal > 0 && m_count > 0) {
        parsed = parseActivityPackWithDictionary(reply);
        if (parsed > 0 && m_exceptionView) {
            m_exceptionView->removeFromSuperview();
            m_exceptionView = nullptr;
        }
    }
    m_startIdx += static_cast<std::uint32_t>(parsed);
    // A page without activities ends the paging, whatever total it claims (before the first, the placeholder).
    m_pager.pageLoaded(parsed, m_startIdx < m_sourceTotal);
    if (parsed == 0 && !m_tableView)
        showPlaceholder();
    if (parsed > 0) {
        // The icons were queued while parsing; this starts them together, after their observers
        // are in place.
        auto& downloads = *m_fluvaneHelper->requestHelper();
        if (downloads.getCurrentQueueCount() > 0)
            downloads.launchCurrentRequestQueue();
        if (m_tableView) {
            std::vector<ui::IndexPath> rows;
            for (std::uint32_t row = before; row < m_startIdx; ++row)
                rows.push_back({0, row});
            // The table asks for its row count during the update and gets m_startIdx, so both that
            // and m_dataSource must already have grown by the inserted rows.
            m_tableView->beginUpdates();
            m_tableView->insertRowsAtIndexPaths(rows, ui::TableViewRowAnimation::None);
            if (const fnd::Status updated = m_tableView->endUpdates(); !updated.ok())
                kActivityListLog.warning("rows not inserted: %@", updated.error().describe());
            // The table measured its rows again: the pulled margin is gone with it.
            m_pullAdded = false;
        } else {
            createTableView();
        }
    }
    if (m_tableView) {
        const double width = m_tableView->bounds().width();
        // Ready means more activities can be asked for, so the footer is kept or made and moved
        // under the new last row: 10 rows of 92 put it at 920. Otherwise it is removed and the
        // closing shadow takes its place.
        if (m_pager.state() == ui::PageLoader::State::Ready) {
            if (m_pullFreshView) {
                m_pullFreshView->setStatus(kFVPullIdle);
                const gfx::Rect f = m_pullFreshView->frame();
                m_pullFreshView->setFrame({f.x(), m_startIdx * kRowHeight, f.width(), f.height()});
            } else {
                m_pullFreshView = FVPullFreshView::initWithFrame(
                    {0, m_startIdx * kRowHeight, width, m_tableView->bounds().height()});
                m_tableView->addSubview(m_pullFreshView);
            }
            settleAfterPull(true);
        } else {
            settleAfterPull(true);
            if (m_pullFreshView) {
                m_pullFreshView->removeFromSuperview();
                m_pullFreshView = nullptr;
            }
            if (!m_bottomShadow) {
                // Under the last row held (the rows, should a reply have promised more than it gave).
                m_bottomShadow = listShadow({0, m_startIdx * kRowHeight, width, kShadowHeight}, 0.6, 0);
                m_tableView->layer().addSublayer(m_bottomShadow);
            }
        }
    }
    m_bezel->dismiss();
}

// Appends in reply order, so a row's index is also its index in m_dataSource. An activity without
// an icon address still counts as a row but starts no download.
std::size_t FVActivityViewController::parseActivityPackWithDictionary(const fnd::Value& reply) {
    const auto activities = activitiesFromReply(reply);
    for (const auto& activity : activities) {
        m_dataSource.push_back(activity);
        if (activity->iconUrl().empty())
            continue;
        // Observing comes before requesting, so that an icon delivered quickly is not missed.
        observeIcon(activity->iconUrl());
        m_fluvaneHelper->requestHelper()->requestImgViaQueueByUrl(activity->iconUrl());
    }
    return activities.size();
}

// One delivery ends the wait for that address. A payload that is not a string leaves no entry in
// m_urlIndex, so rows with this icon go on being treated as having no known path.
void FVActivityViewController::activityIconImgReady(const fnd::Notification& notification) {
    if (auto it = m_iconObservers.find(notification.name); it != m_iconObservers.end()) {
        fnd::NotificationCenter::defaultCenter().removeObserver(it->second);
        m_iconObservers.erase(it);
    }
    if (notification.payload.isString())
        m_urlIndex[notification.name] = notification.payload.stringValue();
}

// Called after the first activities are stored, since reloadData at the end asks for the rows
// straight away. Data source and delegate must be set before that.
void FVActivityViewController::createTableView() {
    const gfx::Rect b = view()->bounds();
    m_tableView = ui::TableView::create(b, ui::TableViewStyle::Plain);
    m_tableView->setCenter({b.width() / 2, b.height() / 2});
    m_tableView->setBackgroundColor(gfx::Color::clear());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBounces(true);
    m_tableView->setShowsVerticalScrollIndicator(true);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    // Unclipped, so the shadows above the first row and under the last show while the list bounces.
    m_tableView->setClipsToBounds(false);
    const auto me = std::static_pointer_cast<FVActivityViewController>(self());
    m_tableView->setDataSource(me);
    m_tableView->setDelegate(me);
    // A negative y puts this shadow directly above row 0, and as part of the table's layer it
    // scrolls with the rows.
    m_tableView->layer().addSublayer(listShadow({0, -kShadowHeight, b.width(), kShadowHeight}, 0, 0.6));
    view()->addSubview(m_tableView);
    m_tableView->reloadData();
}

// Hands out a reused or new cell without content; the activity is filled in just before the cell
// is displayed.
ui::Ref<ui::TableViewCell> FVActivityViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath&) {
    if (auto cell = table.dequeueReusableCellWithIdentifier(kFVActivityCellId))
        return cell;
    return FVActivityCell::initWithFrame({0, 0, ui::Screen::bounds().width(), kRowHeight});
}

void FVActivityViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                                         const ui::IndexPath& path) {
    auto* row = dynamic_cast<FVActivityCell*>(&cell);
    // The table's row count comes from m_startIdx and not from the vector's size, so the index is
    // checked before it is used.
    if (!row || path.row >= m_dataSource.size())
        return;
    const auto& activity = m_dataSource[path.row];
    row->setActivityEntity(activity);
    const auto known = m_urlIndex.find(activity->iconUrl());
    // With no path known yet, the row listens for its icon itself and is given no path, so a
    // reused cell is not left with the one from its former row.
    if (known == m_urlIndex.end()) {
        if (!activity->iconUrl().empty())
            row->observeThumbnail(activity->iconUrl());
        row->setActivityThumbnailPath(std::nullopt);
        return;
    }
    row->setActivityThumbnailPath(known->second);
}

void FVActivityViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    auto* navigation = navigationController();
    if (path.row >= m_dataSource.size() || !navigation)
        return;
    auto detail = FVActivityDetailViewController::initWithActivityEntityAndFluvaneHelper(m_dataSource[path.row],
                                                                                        m_fluvaneHelper);
    if (!detail)
        return;
    setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}

// Follows the finger and only changes the footer; loading starts on letting go. With a content
// height of 920, a margin of 70 and a table 400 high, an offset of 600 puts the bottom at 1000,
// past 990, and shows release. At 560 it is 960, and the footer returns to idle or, after a failed
// page, to failed.
void FVActivityViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!m_pullFreshView || !scrollView.isDragging())
        return;
    const double bottom = scrollView.contentOffset().y + scrollView.frame().height();
    const double content = scrollView.contentSize().height;
    if (content > bottom)
        return;
    const std::int32_t resting = m_pager.state() == ui::PageLoader::State::Failed ? kFVPullFailed : kFVPullIdle;
    m_pullFreshView->setStatus(bottom > content + m_pullFreshView->getReleaseMargin() ? kFVPullRelease : resting);
}

void FVActivityViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView&, bool) {
    // The release status set while dragging is the sole trigger, so letting go before the margin
    // is passed loads nothing.
    if (!m_pullFreshView || m_pullFreshView->getStatus() != kFVPullRelease)
        return;
    if (m_fluvaneHelper->networkStatus() == 0) {
        m_pullFreshView->setStatus(kFVPullIdle);
        // This alert has no delegate, so confirming it merely closes it and the player keeps the
        // list already loaded.
        auto alert = ui::AlertView::create(fvNetworkAlertText(), "", {}, std::string("确定"));
        alert->setTag(kFVActivityAlertNoNetwork);
        alert->show();
        return;
    }
    // The content grows by the margin so that the footer stays in view while loading. m_pullAdded
    // records this for settleAfterPull to undo.
    const double margin = m_pullFreshView->getReleaseMargin();
    auto table = m_tableView;
    ui::Animation::animateWithDuration(kPullAnimation, [table, margin] {
        const gfx::Size size = table->contentSize();
        table->setContentSize({size.width, size.height + margin});
    });
    m_pullAdded = true;
    m_pullFreshView->setStatus(kFVPullLoading);
    (void)m_pager.pulledUp();
    // Scrolling stays off until the reply is settled, so no new drag can change the loading footer
    // or ask for another page.
    m_tableView->setScrollEnabled(false);
}

void FVActivityViewController::btnActivityFluvaneTouchUpInside() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    setHidesBottomBarWhenPushed(true);
    // The bar is hidden without animation before the pop, so it is already gone when the
    // transition starts.
    navigation->setNavigationBarHidden(true, false);
    navigation->popViewControllerAnimated(true);
}

void FVActivityViewController::popToGameRoot() {
    setHidesBottomBarWhenPushed(false);
    if (auto* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void FVActivityViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    switch (alert.tag()) {
    case kFVActivityAlertNoNetwork:
        popToGameRoot();
        break;
    case kFVActivityAlertLogin:
        // Index 1 is the login button, after the cancel button at 0. Declining to log in leaves
        // for the game's root.
        if (index == 1)
            openLoginRoute();
        else
            popToGameRoot();
        break;
    default:
        break;
    }
}

// Passes this screen along with the route as the object whose named callbacks report the result.
void FVActivityViewController::openLoginRoute() {
    auto login = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(kActivityLoginRoute), self());
    if (login)
        presentViewController(login, true);
    else
        kActivityListLog.warning("no login screen registered");
}

// The refused page did not move m_startIdx, so the same rows are requested again. The bezel is
// shown only when there is no list to look at meanwhile.
void FVActivityViewController::loginSuccess(const fnd::Value&) {
    if (!m_tableView)
        m_bezel->showsInView(view());
    requestPage();
}

// An existing list stays usable after a failed login; without one, the placeholder fills the
// screen that was left empty by the refused page.
void FVActivityViewController::loginFailed(const fnd::Value&) {
    if (!m_tableView)
        showPlaceholder();
}

}  // namespace zm::ar
