/*
 * Runs the account tab: a grouped table under a user header, with a floating notices strip and bar
 * buttons for messaging, medals and refresh. viewDidLoad builds the parts and subscribes to
 * notifications; answers from the trade manager, messaging and the medal store arrive that way and
 * change the parts in place. Table section 0 belongs to m_tradeManager, the other rows are fixed.
 * The flags m_needsLoadUserInfo, m_reloading, m_isQuilloLogining and m_wentToQuillo carry state
 * from one callback to the next. Logout clears the session, goes to the home tab and then presents
 * the login window.
 */
#include "shopping/account/mine/ZMMyZumaroViewController.h"

#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/mine/ZMNoticeDisplayView.h"
#include "shopping/account/more/AccountScreens.h"
#include "shopping/account/more/ZMMyZumaroSettingViewController.h"
#include "shopping/checkout/orders/TradeManageFrontController.h"

#include "core/KGWLoginRequest.h"
#include "core/MessagingAccountHandOff.h"
#include "core/ZMPrefsHelper.h"
#include "core/PlugInManager.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "core/SystemHelper.h"
#include "core/ZMSession.h"
#include "core/ZMUserTrack.h"
#include "models/ZMUser.h"
#include "models/ZMUserCredit.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/net/CookieStore.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/Badges.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SmallViews.h"
#include "shell/common/PictureViews.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"

namespace zm {

namespace {

constexpr const char* kTrackPage = "Page_MyZumaro";
constexpr double kOverviewRowHeight = 54;
constexpr double kRowHeight = 44;

// One fixed row of the table. A null picture means a row without one. Rows with the same reuseId
// share recycled cells, so whoever fills a cell must set both text and picture.
struct PlainRow {
    const char* title;
    const char* picture;
    const char* reuseId;
};
constexpr PlainRow kRouteRows[] = {{"彩票订单", "lottery_icon_myZumaro", "pluginedModuleCell"},
                                   {"机票订单", "tripicon", "pluginedModuleCell"}};
constexpr PlainRow kFavouritesRow{"收藏夹", nullptr, "favoriteCell"};
constexpr PlainRow kAddressesRow{"收货地址管理", nullptr, "addressCell"};

ui::Ref<ui::Label> headerLabel(gfx::Rect frame, const gfx::Font& font, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(gfx::Color::black());
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(text);
    return label;
}

const fnd::Logger kMineLog("account.mine");

// The messaging account of the program; none where the program runs without messaging.
MessagingAccountHandOff* messaging() { return messagingAccountHandOff().get(); }

}  // namespace

ui::Ref<ZMMyZumaroViewController> ZMMyZumaroViewController::create() { return ui::makeRef<ZMMyZumaroViewController>(); }

ZMMyZumaroViewController::ZMMyZumaroViewController() {
    // The tab's pictures go on the page's own item; the tab bar gives them to the stack's item.
    auto& item = *tabBarItem();
    const auto unselected = bundlePicture("NewMyzumaroTab_unselected.png");
    item.setImage(unselected);
    // The call for finished pictures is made on system 5.0 and later only; older systems keep the
    // plain image set above.
    if (fnd::Device::current().compareSystemVersion("5.0") >= 0)
        item.setFinishedSelectedImageWithFinishedUnselectedImage(bundlePicture("NewMyzumaroTab_selected.png"), unselected);
}

ZMMyZumaroViewController::~ZMMyZumaroViewController() { stopObserving(); }

// The nick is escaped as GB18030 bytes, not UTF-8: "张三" becomes %D5%C5%C8%FD. If the conversion
// fails, the nick's own bytes are escaped instead, so there is always an address to ask for.
std::string ZMMyZumaroViewController::avatarURLForNick(const std::string& nick) {
    const auto encoded = fnd::encodeText(nick, fnd::TextEncoding::GB18030);
    return accountSetting("avatarService") + kAvatarPath + fnd::percentEscapeQuery(encoded.ok() ? *encoded : nick);
}

// Can be called at any time and repeatedly: without a token it does nothing. viewDidLoad,
// viewDidUnload and the destructor all rely on that.
void ZMMyZumaroViewController::stopObserving() {
    if (m_observer)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    m_observer.reset();
}

// The order matters: the table comes first because the user header, the trade manager and the
// pull-to-refresh view are all attached to it. After viewDidUnload this runs again and builds new
// parts, while m_userInfo may still be there from the previous round.
void ZMMyZumaroViewController::viewDidLoad() {
    if (!m_tableView) {
        m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
        m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        view()->addSubview(m_tableView);
    }
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    setupUserInfoView();
    m_needsLoadUserInfo = false;
    loadUserInfo();
    // viewDidUnload keeps m_userInfo. In that case loadUserInfo has returned without a request,
    // and the new header is filled from the kept user.
    if (m_userInfo)
        refreshUserInfo();
    setupNavigationBarButton();
    m_reloading = false;

    // Drops the registrations of an earlier load; otherwise each notification would reach the page
    // twice.
    stopObserving();
    // Only the identity of this object counts, not its value. All registrations below share it, so
    // one removeObserver call ends them together.
    m_observer = std::make_shared<int>(0);
    ui::Weak<ZMMyZumaroViewController> weak = std::static_pointer_cast<ZMMyZumaroViewController>(self());
    auto& center = fnd::NotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, void (ZMMyZumaroViewController::*handler)()) {
        // The handler holds the page weakly: a registration must not keep the page alive, and a
        // notification for a page that is gone is ignored.
        center.addObserver(m_observer, name, nullptr, [weak, handler](const fnd::Notification&) {
            if (auto page = weak.lock())
                ((*page).*handler)();
        });
    };
    observe(kUserLoggedOutNotification, &ZMMyZumaroViewController::userLogOut);
    observe("NOTIFICATION_QUILLO_NEED_REFRESH_UNREAD_MESSAGES", &ZMMyZumaroViewController::refreshQXMessageCount);
    observe("NOTIFICATION_QUILLO_DID_START_LOGIN", &ZMMyZumaroViewController::didQuilloStartLogin);
    observe("NOTIFICATION_QUILLO_DID_LOGIN_SUCCESSFULLY", &ZMMyZumaroViewController::didQuilloSuccessLogin);
    observe("NOTIFICATION_QUILLO_DID_LOGIN_FAILED", &ZMMyZumaroViewController::didQuilloFailLogin);
    observe("NOTIFICATION_QUILLO_DID_GIVEUP_LOGIN", &ZMMyZumaroViewController::didQuilloGiveUpLogin);
    // Both outcomes are observed before loadData is called further down, so the answer to the
    // first load can't slip by unseen.
    observe(TradeManageFrontController::kFinishedNotification, &ZMMyZumaroViewController::didTradeGetSuccess);
    observe(TradeManageFrontController::kFailedNotification, &ZMMyZumaroViewController::didTradeGetFailed);

    setupNoticeDisplay();
    m_tradeManager = TradeManageFrontController::create();
    m_tradeManager->setTableView(m_tableView);
    // The trade manager pushes screens itself and needs the stack for that; it is given before
    // setup and loadData run.
    if (auto* navigation = navigationController())
        m_tradeManager->setNavController(std::static_pointer_cast<ui::NavigationController>(navigation->shared_from_this()));
    m_tradeManager->setup();
    m_tradeManager->loadData();

    auto titleView = ui::View::create({0, 0, 320, 40});
    auto title = ui::Label::create({10, 10, 320, 20});
    title->setText(kTitle);
    title->setFont(gfx::Font::boldSystemFont(20));
    title->setTextColor(gfx::Color::white(1));
    title->setBackgroundColor(gfx::Color::clear());
    title->setShadowColor(gfx::Color::black().withAlpha(0.3));
    titleView->addSubview(title);
    navigationItem()->setTitleView(titleView);
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setBackgroundView(nullptr);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));

    // Placed one full table height above the content, so it is seen only when the table is pulled
    // down. With a table 400 high it covers y from -400 to 0.
    m_pullRefreshView = ui::PullRefreshHeaderView::create({0, -m_tableView->bounds().height(), m_tableView->bounds().width(),
                                                           m_tableView->bounds().height()});
    m_pullRefreshView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_pullRefreshView->setDelegate(selfAs<ui::PullRefreshHeaderDelegate>(this));
    m_tableView->addSubview(m_pullRefreshView);

    observe(kBadgeSuccessNotification, &ZMMyZumaroViewController::didMyBadgeSuccessGet);
    observe(kBadgeFailedNotification, &ZMMyZumaroViewController::didMyBadgeFailGet);
    observe(kUserLoggedInNotification, &ZMMyZumaroViewController::zumaroUserLoggedIn);
    // The medal switch comes with the home configuration, which may arrive after the page was built.
    observe(ZMPrefsHelper::kUserBadgeEnabledChangedNotification, &ZMMyZumaroViewController::setupNavigationBarButton);
}

// Gives up the views and the helpers behind them, after the notifications have been cut off so
// that no handler meets a half-cleared page. m_userInfo stays for the next load. Because members
// can be null from here on, the callbacks test them before use.
void ZMMyZumaroViewController::viewDidUnload() {
    stopObserving();
    if (m_noticeView)
        m_noticeView->stopDisplay();
    m_noticeView.reset();
    m_tradeManager.reset();
    m_userStatInfoView.reset();
    m_refreshButton.reset();
    m_quilloButton.reset();
    m_badgeButton.reset();
    m_myBadgeController.reset();
    m_pullRefreshView.reset();
    m_settings.reset();
    m_tableView.reset();
}

// Builds the header with the name and avatar already known from the session; the credit lines show
// their unknown texts until refreshUserInfo has a user.
void ZMMyZumaroViewController::setupUserInfoView() {
    m_userStatInfoView = ui::View::create({0, 0, 320, 80});
    m_userAvatarView = HTTPImageView::create({10, 10, 60, 60});
    m_userAvatarView->layer().cornerRadius = 6;
    m_userAvatarView->setClipsToBounds(true);
    m_userAvatarView->setContentMode(gfx::ContentMode::ScaleToFill);
    m_usernameLabel = headerLabel({80, 12, 220, 20}, gfx::Font::boldSystemFont(18), "");
    m_buyerCreditLabel = headerLabel({80, 32, 100, 20}, gfx::Font::systemFont(14), kBuyerCreditUnknown);
    m_sellerCreditLabel = headerLabel({80, 50, 100, 20}, gfx::Font::systemFont(14), kSellerCreditUnknown);
    // The two grade pictures are created here but not added to the header: their position depends
    // on the width of the score texts, so refreshUserInfo places and adds them.
    m_buyerCreditImage = ui::ImageView::create();
    m_buyerCreditImage->setContentMode(gfx::ContentMode::TopLeft);
    m_sellerCreditImage = ui::ImageView::create();
    m_sellerCreditImage->setContentMode(gfx::ContentMode::TopLeft);
    auto settings = ui::Button::create({254, 22, 70, 34});
    settings->setImage(bundlePicture("myzumaro_setting.png"));
    // A gear picture: what it stands for is said in words to a screen reader.
    settings->setAccessibilityLabel("设置");
    // The page owns the header and, through it, the button; a strong reference in the action would
    // close a cycle and keep the page alive.
    ui::Weak<ZMMyZumaroViewController> weak = std::static_pointer_cast<ZMMyZumaroViewController>(self());
    settings->addAction(
        [weak](ui::Control&) {
            if (auto page = weak.lock())
                page->showSettingViewController();
        },
        ui::ControlEventTouchUpInside);
    // The element type is spelled out because the parts have different reference types, from which
    // the loop could not deduce a common one.
    for (const ui::Ref<ui::View>& part : std::initializer_list<ui::Ref<ui::View>>{
             m_userAvatarView, m_usernameLabel, m_buyerCreditLabel, m_sellerCreditLabel, settings})
        m_userStatInfoView->addSubview(part);
    m_usernameLabel->setText(RYX::userNick());
    m_userAvatarView->setUrl(avatarURLForNick(RYX::userNick()));
    m_tableView->setTableHeaderView(m_userStatInfoView);
}

// Puts the header back to its state before any answer. Without it the scores and grade pictures of
// the previous user would stand beside the new name until the request returns, or for good if it
// fails.
void ZMMyZumaroViewController::resetUserInfoView() {
    m_usernameLabel->setText(RYX::userNick());
    m_userAvatarView->setUrl(avatarURLForNick(RYX::userNick()));
    m_buyerCreditImage->removeFromSuperview();
    m_sellerCreditImage->removeFromSuperview();
    m_buyerCreditLabel->setText(kBuyerCreditUnknown);
    m_sellerCreditLabel->setText(kSellerCreditUnknown);
}

// Builds the bar buttons from scratch. It runs at load and again whenever the medal switch
// changes, so it must derive each button's look from the present state and not from earlier
// notifications.
void ZMMyZumaroViewController::setupNavigationBarButton() {
    ui::Weak<ZMMyZumaroViewController> weak = std::static_pointer_cast<ZMMyZumaroViewController>(self());
    m_quilloButton = ZMBadgeButton::buttonWithTitle(kQuilloTitle, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->quilloButtonClicked();
    });
    // Messaging may have logged in before this button existed, and then no success notification
    // will come for it; the logged-in look and the unread count are set directly.
    if (messaging() && messaging()->isLoggedIn()) {
        m_quilloButton->setTitle("");
        m_quilloButton->setImage(imageWithName("myzumaro_quillo_icon"));
        refreshQXMessageCount();
    }
    std::vector<rt::Ref<ui::BarButtonItem>> items{ui::BarButtonItem::createWithCustomView(m_quilloButton)};
    // Cleared before the switch is read, so that with medals turned off neither the old button nor
    // its store lingers and late medal answers are ignored.
    m_badgeButton.reset();
    m_myBadgeController.reset();
    if (ZMPrefsHelper::userBadgeEnabled()) {
        m_badgeButton = ZMBarButtonItem::buttonWithImageTargetAction(
            bundlePicture("myzumaro_badge_icon.png"),
            ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMMyZumaroViewController>(self()),
                                        &ZMMyZumaroViewController::viewMyBadgeAction));
        m_badgeButton->setTitleColor(gfx::Color::white(1));
        m_badgeButton->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
        // Its title is only the count: read out, it names the screen it opens.
        m_badgeButton->setAccessibilityLabel("我的勋章");
        items.push_back(ui::BarButtonItem::createWithCustomView(m_badgeButton));
        // The store is created by its class name, so this page does not depend on the module at
        // build time. A program without that class gets null here and a button without a count.
        m_myBadgeController = rt::createInstance(kBadgeStoreClass);
        if (m_myBadgeController)
            (void)m_myBadgeController->performSelector("requestMyBadges");
        else
            kMineLog.warning("no medal store in this program: the medal button counts nothing");
    }
    // Starts with no width; sizeToFit gives it one only after the items are set, and the container
    // below copies that size.
    auto toolbar = ZMMutableBarButtonItems::create({0, 0, 0, 44});
    toolbar->setTranslucent(true);
    toolbar->setItems(items, false);
    toolbar->sizeToFit();
    auto container = ui::View::create({0, 0, toolbar->frame().width(), toolbar->frame().height()});
    // Moves the toolbar 10 points left inside a container of its own width, which brings the first
    // button closer to the screen's edge. A toolbar 90 wide then spans -10 to 80.
    toolbar->setFrame({-10, 0, toolbar->frame().width(), toolbar->frame().height()});
    container->addSubview(toolbar);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(container));

    m_refreshButton = ZMBarButtonItem::buttonWithImageTargetAction(
        bundlePicture("bar_button_refresh.png"),
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMMyZumaroViewController>(self()),
                                    &ZMMyZumaroViewController::refreshButtonClicked));
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_refreshButton));
}

void ZMMyZumaroViewController::setupNoticeDisplay() {
    m_noticeView = ZMNoticeDisplayView::create(kNoticeFrame);
    m_noticeView->setClipsToBounds(true);
    m_noticeView->layer().cornerRadius = 6;
    if (auto* navigation = navigationController())
        m_noticeView->setTargetNavigationController(
            std::static_pointer_cast<ui::NavigationController>(navigation->shared_from_this()));
    m_noticeView->setNoticesDataURL(SystemHelper::appConfigURLForModule(kNoticesModule).value_or(""));
    // Added to the page's view and not to the table, so the strip stays put while the rows scroll.
    // viewWillAppear makes room for it below the last row.
    view()->addSubview(m_noticeView);
    m_noticeView->startDisplay();
}

// Asks for the user once: with m_userInfo present it returns at once, so a caller that wants fresh
// data must reset that first, as logout does. The answer comes later through zmRequestSuccess or
// zmRequestFailed, provided the page still exists.
void ZMMyZumaroViewController::loadUserInfo() {
    if (m_userInfo)
        return;
    auto request = RYXRequest::requestWithMethod("zumaro.user.get");
    // The value is the first argument and the key the second.
    request->addParamForKey(kUserFields, "fields");
    request->addParamForKey(RYX::userNick(), "nick");
    ui::Weak<ZMMyZumaroViewController> weak = std::static_pointer_cast<ZMMyZumaroViewController>(self());
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto page = weak.lock())
            page->zmRequestSuccess(answered);
    });
    request->setFailBlock([weak](RYXRequest&) {
        if (auto page = weak.lock())
            page->zmRequestFailed();
    });
    request->sendRequest();
}

void ZMMyZumaroViewController::zmRequestSuccess(RYXRequest& request) {
    m_userInfo = ZMModel::modelWithJSON<ZMUser>(request.responseJSON()["user"]);
    refreshUserInfo();
    m_needsLoadUserInfo = false;
}

// A failure is only noted, not retried here. The next viewWillAppear or a press of the refresh
// button sees the flag and sends the request again.
void ZMMyZumaroViewController::zmRequestFailed() { m_needsLoadUserInfo = true; }

// Fills the header from m_userInfo. The credit lines need both credits; if the user or either
// credit is absent they are left as they are, and only name and avatar are set again from the
// session.
void ZMMyZumaroViewController::refreshUserInfo() {
    if (m_userInfo && m_userInfo->buyer_credit() && m_userInfo->seller_credit()) {
        const ZMUserCredit& buyer = *m_userInfo->buyer_credit();
        const ZMUserCredit& seller = *m_userInfo->seller_credit();
        m_buyerCreditLabel->setText("买家信用: " + std::to_string(buyer.score()));
        m_sellerCreditLabel->setText("卖家信用: " + std::to_string(seller.score()));
        // Both pictures share one x, 8 points right of the wider text, as the labels start at 80.
        // Text widths of 70 and 84 give 84 + 88 = 172.
        const double x = std::max(m_buyerCreditLabel->sizeThatFits({1000, 20}).width,
                                  m_sellerCreditLabel->sizeThatFits({1000, 20}).width) + 88;
        // Ten high at y 37, the picture is centred on the buyer label, which runs from 32 to 52; y
        // 55 does the same for the seller label from 50 to 70.
        m_buyerCreditImage->setFrame({x, 37, 100, 10});
        m_sellerCreditImage->setFrame({x, 55, 100, 10});
        m_buyerCreditImage->setImage(imageWithName(buyer.gradeImage(true)));
        m_sellerCreditImage->setImage(imageWithName(seller.gradeImage(false)));
        m_userStatInfoView->addSubview(m_buyerCreditImage);
        m_userStatInfoView->addSubview(m_sellerCreditImage);
    }
    m_usernameLabel->setText(RYX::userNick());
    m_userAvatarView->setUrl(avatarURLForNick(RYX::userNick()));
}

// Undoes what viewWillDisappear set up for the messaging screen: bar skin, bar buttons and back
// button. Clearing m_wentToQuillo also lets the messaging button open that screen again.
void ZMMyZumaroViewController::viewWillAppear(bool animated) {
    m_wentToQuillo = false;
    auto* navigation = navigationController();
    // The cast would also accept a subclass of the bar; the name check narrows it to exactly this
    // class, so that a bar with its own look is left alone.
    if (auto bar = navigation ? std::dynamic_pointer_cast<ZMNavigationBar>(navigation->navigationBar()) : nullptr;
        bar && bar->className() == "ZMNavigationBar")
        bar->restoreToZumaroDefault();
    if (m_tradeManager)
        m_tradeManager->viewWillAppear(animated);
    // These are set only if the page was left for messaging. They are released after being put
    // back, so a later appearance does not restore outdated buttons.
    if (m_leftBarButtonItem || m_rightBarButtonItem) {
        navigationItem()->setLeftBarButtonItem(m_leftBarButtonItem);
        navigationItem()->setRightBarButtonItem(m_rightBarButtonItem);
        m_leftBarButtonItem.reset();
        m_rightBarButtonItem.reset();
    }
    navigationItem()->setBackBarButtonItem(nullptr);
    ui::ViewController::viewWillAppear(animated);
    // The notices strip floats over the table's bottom: the last row can scroll up clear of it.
    if (m_tableView) {
        gfx::EdgeInsets inset = m_tableView->contentInset();
        // The inset is the height by which table and strip overlap: a table ending at 400 with the
        // strip's top at 360 gets 40. A table that ends above the strip gets 0 and not a negative
        // inset.
        inset.bottom = std::max(0.0, m_tableView->frame().maxY() - kNoticeFrame.y());
        m_tableView->setContentInset(inset);
    }
    if (m_needsLoadUserInfo && m_usernameLabel) {
        resetUserInfoView();
        // Cleared before the request goes out, because a failure sets it again; clearing it
        // afterwards could wipe out that mark.
        m_needsLoadUserInfo = false;
        loadUserInfo();
    }
}

void ZMMyZumaroViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    auto* navigation = navigationController();
    auto bar = navigation ? std::dynamic_pointer_cast<ZMNavigationBar>(navigation->navigationBar()) : nullptr;
    // Only a departure to the messaging screen changes the bar. For other screens, or with another
    // kind of bar, the page keeps its buttons.
    if (!m_wentToQuillo || !bar || bar->className() != "ZMNavigationBar")
        return;
    // The messaging screen wears its own skin; its back button names this page.
    bar->restoreToQuillixDefault();
    if (fnd::Device::current().compareSystemVersion("5.0") >= 0) {
        auto back = ui::BarButtonItem::createWithTitle(kTitle, ui::BarButtonItemStyle::Bordered);
        back->setBackgroundImage(bar->theBackButtonBackgroundImage(), ui::ControlStateNormal);
        back->setBackgroundImage(bar->theBackButtonBackgroundHighlightedImage(), ui::ControlStateHighlighted);
        navigationItem()->setBackBarButtonItem(back);
    }
    // The buttons must be saved before they are taken off the item; viewWillAppear puts them back
    // from these two members.
    m_leftBarButtonItem = navigationItem()->leftBarButtonItem();
    m_rightBarButtonItem = navigationItem()->rightBarButtonItem();
    navigationItem()->setLeftBarButtonItem(nullptr);
    navigationItem()->setRightBarButtonItem(nullptr);
}

void ZMMyZumaroViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (m_pullRefreshView)
        m_pullRefreshView->scrollViewDidScroll(scrollView);
}

void ZMMyZumaroViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (m_pullRefreshView)
        m_pullRefreshView->scrollViewDidEndDragging(scrollView);
}

std::size_t ZMMyZumaroViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) {
    // Section 0 has as many rows as the trade manager says, and none once it is gone. The 2 for
    // section 1 is the length of kRouteRows and has to change along with it.
    switch (section) {
    case 0:
        return m_tradeManager ? m_tradeManager->tableViewNumberOfRowsInSection(table, 0) : 0;
    case 1:
        return 2;
    default:
        return 1;
    }
}

std::optional<double> ZMMyZumaroViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                 const ui::IndexPath& path) {
    return path.section == 0 ? kOverviewRowHeight : kRowHeight;
}

ui::Ref<ui::TableViewCell> ZMMyZumaroViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    if (path.section == 0 && m_tradeManager)
        return m_tradeManager->tableViewCellForRowAtIndexPath(table, path);
    // The row index is capped at 1, the last entry of kRouteRows, so a larger one can't read past
    // the array.
    const PlainRow& row = path.section == 1 ? kRouteRows[std::min<std::size_t>(path.row, 1)]
                          : path.section == 2 ? kFavouritesRow
                                              : kAddressesRow;
    auto cell = table.dequeueReusableCellWithIdentifier(row.reuseId);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, row.reuseId);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->textLabel()->setBackgroundColor(gfx::Color::clear());
        cell->textLabel()->setFont(gfx::Font::systemFont(18));
        cell->setBackgroundColor(gfx::Color::white(1));
    }
    // Set on recycled cells too: the two route rows share an identifier, so a cell may come back
    // with the other row's text and picture. A null picture clears the old one.
    cell->textLabel()->setText(row.title);
    cell->imageView()->setImage(row.picture ? imageWithName(row.picture) : nullptr);
    return cell;
}

void ZMMyZumaroViewController::openRoute(const char* scheme) {
    auto screen = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(std::string(scheme) + "://xxx?"), nullptr);
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void ZMMyZumaroViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // The trade manager handles a tap in its section from start to finish, including the
    // deselection, which this page does only for its own rows.
    if (path.section == 0) {
        if (m_tradeManager)
            m_tradeManager->tableViewDidSelectRowAtIndexPath(table, path);
        return;
    }
    table.deselectRowAtIndexPath(path, true);
    if (path.section == 1) {
        openRoute(path.row == 0 ? "lotteryOrder" : "tripOrder");
        (void)ZMUserTrack::trackPageControlClicked(
            kTrackPage, path.row == 0 ? "Page_MyZumaro_Button-lotteryOrder" : "Page_MyZumaro_Button-tripOrder");
    } else if (path.section == 2) {
        showMyFavoriteController();
        (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-Favorite");
    } else {
        showDeliveryController();
        (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-AddressManagement");
    }
}

void ZMMyZumaroViewController::showDeliveryController() {
    if (auto screen = makeNamedController("ZMDeliveryViewController"); screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void ZMMyZumaroViewController::showMyFavoriteController() {
    auto screen = makeNamedController("ZMFavoriteListController");
    if (!screen || !navigationController())
        return;
    // The screen is known by name only, so it is asked whether it has this method before the call.
    // The starting list is set before the push, ahead of the screen being shown.
    if (screen->respondsToSelector("setInitDisplayList:"))
        (void)screen->performSelector("setInitDisplayList:", fnd::Value(1));
    navigationController()->pushViewController(screen, true);
}

void ZMMyZumaroViewController::showAccountMgmtController(const fnd::Value&) {
    if (auto* navigation = navigationController())
        (void)pushShareController(*navigation);
}

void ZMMyZumaroViewController::showMoreSettingController() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-OtherSetting");
    // Created by name through an initialiser that takes one argument, here true.
    auto screen = makeNamedController("ZMSettingsController", "initDataWithUser:", {fnd::Value(true)});
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void ZMMyZumaroViewController::showSettingViewController() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-OtherSetting");
    // The panel is made at the first opening and reused until viewDidUnload drops it.
    if (!m_settings) {
        m_settings = ZMMyZumaroSettingViewController::create();
        m_settings->setMyZumaroViewController(self());
    }
    // Picks the largest view at hand to lie under the panel: the tab bar controller's view if
    // there is one, else the window, else the page's own view. With the first two the panel also
    // covers the bars around the page.
    ui::View* cover = view()->window() ? static_cast<ui::View*>(view()->window()) : view().get();
    if (auto* tabs = tabBarController())
        cover = tabs->view().get();
    // Sized on each opening, since the reused panel may have been laid out for other bounds.
    m_settings->view()->setFrame(cover->bounds());
    // The panel is one of this screen's overlays: it goes with the screen.
    if (showOverlay(m_settings->view(), *cover))
        m_settings->showSettingTableView(true);
}

void ZMMyZumaroViewController::refreshButtonClicked() {
    // A second press is ignored until endRefresh clears the flag, so there is one spinner on the
    // button at a time.
    if (m_reloading)
        return;
    m_reloading = true;
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
    // endRefresh finds the spinner again by this tag; no member points to it.
    spinner->setTag(kSpinnerTag);
    const gfx::Size size = m_refreshButton->bounds().size;
    // Centres the 20-point spinner: in a button of 44 by 44 it starts at (44 - 20) / 2 = 12 in
    // both directions.
    spinner->setFrame({(size.width - 20) / 2, (size.height - 20) / 2, 20, 20});
    spinner->startAnimating();
    m_refreshButton->setImage(nullptr);
    m_refreshButton->addSubview(spinner);
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-Refresh");
    if (m_tradeManager)
        m_tradeManager->refreshButtonClicked();
    // The user is asked for again only if the last attempt failed or a logout made the data stale;
    // otherwise a refresh concerns the trade rows.
    if (m_needsLoadUserInfo)
        loadUserInfo();
    // Refreshing never logs messaging out (that would forget its stored login); it logs in again when messaging
    // was logged in in this run and is not now.
    if (!m_isQuilloLogining && messaging() && messaging()->isLoggedInOnce() && !messaging()->isLoggedIn())
        messaging()->login();
}

// Reached after success and failure alike, so a failed load doesn't leave the button spinning. The
// trade manager's load at page start also ends here, but with m_reloading false there is nothing
// to undo.
void ZMMyZumaroViewController::endRefresh() {
    if (!m_reloading)
        return;
    if (auto spinner = m_refreshButton->viewWithTag(kSpinnerTag))
        spinner->removeFromSuperview();
    m_refreshButton->setImage(bundlePicture("bar_button_refresh.png"));
    m_reloading = false;
    if (m_pullRefreshView && m_tableView)
        m_pullRefreshView->scrollViewDataSourceDidFinishedLoading(*m_tableView);
}

void ZMMyZumaroViewController::didTradeGetSuccess() { endRefresh(); }
void ZMMyZumaroViewController::didTradeGetFailed() { endRefresh(); }

// --- messaging ---

void ZMMyZumaroViewController::showQuilloController() {
    // The flag stays set until the page appears again, so a quick second tap can't push the
    // messaging screen twice.
    if (m_wentToQuillo || !navigationController())
        return;
    auto screen = makeNamedController(kMessagingScreenClass);
    if (!screen) {
        kMineLog.warning("no messaging screen in this program");
        return;
    }
    // Set before the push because viewWillDisappear reads it to decide whether the bar changes its
    // skin. It is set only once a screen exists, or the button would stay blocked.
    m_wentToQuillo = true;
    navigationController()->pushViewController(screen, true);
}

void ZMMyZumaroViewController::quilloButtonClicked() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-GroQuillo");
    // Three outcomes: logged in to messaging opens the screen; logged out starts a login, but only
    // with a shop login and none already running; without messaging the tap does nothing. After a
    // login the user taps again, as the success handler only updates the button.
    auto* account = messaging();
    if (!account)
        return;
    if (account->isLoggedIn())
        showQuilloController();
    else if (!m_isQuilloLogining && RYX::isLoggedIn())
        account->login();
}

void ZMMyZumaroViewController::refreshQXMessageCount() {
    // A program without messaging counts as having no unread messages.
    m_qxMessageCount = messaging() ? static_cast<int>(messaging()->unreadMessageCount()) : 0;
    if (m_quilloButton)
        m_quilloButton->setBadgeLabel(std::to_string(m_qxMessageCount));
}

// Only resets the messaging side of the page. The user data is reset in logoutInBackground, which
// posts the notification that leads here.
void ZMMyZumaroViewController::userLogOut() {
    m_qxMessageCount = 0;
    didQuilloLogoutOnMainThread();
}

void ZMMyZumaroViewController::didQuilloStartLogin() {
    // A repeated start must not add a second spinner, since leaveQuilloConnecting removes just
    // one. Without a button the flag stays false too, so the flag being set implies that there is
    // a button.
    if (m_isQuilloLogining || !m_quilloButton)
        return;
    m_isQuilloLogining = true;
    m_quilloButton->setTitle("");
    m_quilloButton->setImage(nullptr);
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
    spinner->setTag(kSpinnerTag);
    const gfx::Size size = m_quilloButton->bounds().size;
    spinner->setFrame({(size.width - 20) / 2, (size.height - 20) / 2, 20, 20});
    spinner->startAnimating();
    m_quilloButton->addSubview(spinner);
}

// The common end of a login attempt, whatever its result. It copes with a missing button or
// spinner, so it can also be called when no login was running.
void ZMMyZumaroViewController::leaveQuilloConnecting() {
    m_isQuilloLogining = false;
    if (auto spinner = m_quilloButton ? m_quilloButton->viewWithTag(kSpinnerTag) : nullptr)
        spinner->removeFromSuperview();
}

void ZMMyZumaroViewController::didQuilloSuccessLogin() {
    // A success counts only after a start that this page has seen. That start also guarantees the
    // button, which is why it is used below without a test.
    if (!m_isQuilloLogining)
        return;
    leaveQuilloConnecting();
    m_quilloButton->setTitle("");
    m_quilloButton->setImage(imageWithName("myzumaro_quillo_icon"));
    refreshQXMessageCount();
}

void ZMMyZumaroViewController::didQuilloFailLogin() {
    // Ignored without a running login; otherwise the button returns to the same look as after a
    // logout.
    if (!m_isQuilloLogining)
        return;
    didQuilloLogoutOnMainThread();
}

// Shows messaging as logged out: title instead of picture, a zero count and no badge on the tab.
// It only changes the display and does not log the account out.
void ZMMyZumaroViewController::didQuilloLogoutOnMainThread() {
    leaveQuilloConnecting();
    if (m_quilloButton) {
        m_quilloButton->setTitle(kQuilloTitle);
        m_quilloButton->setImage(nullptr);
        m_quilloButton->setBadgeLabel("0");
    }
    if (auto* navigation = navigationController())
        navigation->tabBarItem()->setBadgeValue(std::nullopt);
}

// Closes the messaging screens when its login is abandoned: first a chat among the presented
// screens, then the messaging screen in the selected tab's stack. Last it resets the button,
// whether or not a screen was found.
void ZMMyZumaroViewController::didQuilloGiveUpLogin() {
    auto* tabs = tabBarController();
    auto selected = tabs ? tabs->selectedViewController() : nullptr;
    // The selected screen and the chain of screens presented over it, bottom first.
    std::vector<ui::Ref<ui::ViewController>> chain;
    for (auto screen = selected; screen; screen = screen->presentedViewController())
        chain.push_back(screen);
    // The class is looked up by name and is null in a program without that screen; isChat then
    // answers false for whatever it is given. It matches the exact class, not subclasses.
    const rt::Class* chatClass = rt::ClassRegistry::classNamed(kChatScreenClass);
    const auto isChat = [chatClass](const ui::Ref<ui::ViewController>& screen) {
        return chatClass && screen && screen->isMemberOfClass(chatClass);
    };
    std::optional<std::size_t> found;
    // Starts at 1 because entry 0 is the selected screen itself, which is not presented and can't
    // be dismissed. The search stops at the lowest entry that is a chat or a navigation stack
    // containing one.
    for (std::size_t i = 1; i < chain.size() && !found; ++i) {
        if (isChat(chain[i])) {
            chain[i]->dismissViewControllerAnimated(true);
            found = i;
        } else if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(chain[i])) {
            const auto& screens = stack->viewControllers();
            if (std::any_of(screens.begin(), screens.end(), isChat))
                found = i;
        }
    }
    // Dismisses from the top down to the found screen, animating only the last step. With four
    // entries and found = 2, entry 3 goes without animation, entry 2 with it, and the loop stops
    // at 1. As found is at least 1, the unsigned index never drops below 0.
    if (found)
        for (std::size_t i = chain.size() - 1; i + 1 > *found; --i)
            chain[i]->dismissViewControllerAnimated(i == *found);
    if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(selected)) {
        const rt::Class* messagingClass = rt::ClassRegistry::classNamed(kMessagingScreenClass);
        const auto& screens = stack->viewControllers();
        // Here subclasses of the messaging screen count as well. One anywhere in the stack is
        // enough to go back to the root.
        if (messagingClass && std::any_of(screens.begin(), screens.end(), [messagingClass](const auto& screen) {
                return screen->isKindOfClass(messagingClass);
            }))
            (void)stack->popToRootViewControllerAnimated(true);
    }
    didQuilloLogoutOnMainThread();
}

// --- medals ---

void ZMMyZumaroViewController::viewMyBadgeAction() {
    auto list = makeNamedController("ZMBadgeListController");
    if (!list || !navigationController())
        return;
    // Hands over the store already filled for the button, so that the list works on the same
    // medals. It must happen before the push, and only if the list accepts a store.
    if (m_myBadgeController && list->respondsToSelector("setBadgeController:"))
        (void)list->performSelector("setBadgeController:", fnd::Value(m_myBadgeController));
    navigationController()->pushViewController(list, true);
}

void ZMMyZumaroViewController::zumaroUserLoggedIn() {
    // Medals belong to a user, so a login asks for them anew. With the medal switch off, or
    // without a store class, there is nothing to ask.
    if (m_myBadgeController)
        (void)m_myBadgeController->performSelector("requestMyBadges");
}

void ZMMyZumaroViewController::didMyBadgeSuccessGet() {
    // An answer may arrive after the medal button was removed or the view unloaded; it is then
    // dropped.
    if (!m_myBadgeController || !m_badgeButton)
        return;
    // The store also holds empty slots (uid 0).
    int count = 0;
    const fnd::Value badges = m_myBadgeController->valueForKey("badges");
    for (const fnd::Value& badge : badges.arrayValue()) {
        auto entry = badge.objectValue();
        // An entry may be an object, read by key, or a plain value, read by subscript.
        const fnd::Value uid = entry ? entry->valueForKey("uid") : badge["uid"];
        // Adds 1 for a uid above zero and 0 otherwise: uids 7, 0 and 12 give a count of 2.
        count += uid.intValue() > 0;
    }
    m_badgeButton->setTitle(std::to_string(count));
}

// --- logout ---

void ZMMyZumaroViewController::logoutAction(const fnd::Value&) {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-LogInOut");
    // One cancel button, no destructive one, and a single other button that confirms. Nothing is
    // logged out until the delegate method below sees that button.
    auto sheet = ui::ActionSheet::create(kLogoutSheetTitle, selfAs<ui::ActionSheetDelegate>(this), "取消", std::nullopt,
                                         {"确定"});
    sheet->setTag(kLogoutSheetTag);
    sheet->showInView(view());
}

void ZMMyZumaroViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // The tag tells this sheet from others with the same delegate. The button is compared by the
    // sheet's own index, so cancelling falls through without effect.
    if (sheet.tag() == kLogoutSheetTag && index == sheet.firstOtherButtonIndex())
        logoutInBackground();
}

// Despite its name it runs its steps in place on the calling thread. Only the messaging logout and
// the login window are put off, through the main loop.
void ZMMyZumaroViewController::logoutInBackground() {
    // Observers are told first, while the session and the user data are still in place.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kUserLoggedOutNotification);
    // Both lines are needed: with m_userInfo still set loadUserInfo would return early, and
    // without the flag viewWillAppear would not ask for the next user.
    m_userInfo.reset();
    m_needsLoadUserInfo = true;
    ZMSession::sharedSession()->clearSession();
    SystemHelper::registerPushNotification();
    // The account is looked up when the delay has passed, not now, and the page is not captured,
    // so this works even if the page is gone by then.
    fnd::MainLoop::main().postAfter(kMessagingLogoutDelay, [] {
        if (auto* account = messaging())
            account->logout();
    });
    if (auto cookies = net::CookieStore::shared())
        cookies->removeAllCookies();
    // Forgets the code and the password verifier but keeps the user name for the next login.
    ZMLoginDataStore::forgetOnLogout();
    (void)fnd::UserDefaults::standardUserDefaults().synchronize();  // a failed write is retried at the next change and at exit
    if (auto tabs = SystemTabBarDelegate::sharedDelegate())
        tabs->switchToTabWithTag(kHomeTabTag);
    ui::Weak<ZMMyZumaroViewController> weak = std::static_pointer_cast<ZMMyZumaroViewController>(self());
    // Posted so that the login window is presented on a later turn of the main loop, after this
    // method and the tab switch are done. If the page has gone in the meantime, no window is
    // shown.
    fnd::MainLoop::main().post([weak] {
        if (auto page = weak.lock())
            page->afterLogout();
    });
    KGWLoginRequest::Logout();
}

void ZMMyZumaroViewController::afterLogout() {
    if (auto login = LoginWindowController::createLoginWindowController())
        presentViewController(login, true);
}

void ZMMyZumaroViewController::describeClass(rt::ClassDescription<ZMMyZumaroViewController>& d) {
    // These strings are the names under which other code can call the methods at run time.
    // Renaming a method here must leave its string alone, as the compiler does not check callers
    // that use the name.
    d.method("logoutAction:", &ZMMyZumaroViewController::logoutAction)
        .method("showDeliveryController", &ZMMyZumaroViewController::showDeliveryController)
        .method("showMyFavoriteController", &ZMMyZumaroViewController::showMyFavoriteController)
        .method("showMoreSettingController", &ZMMyZumaroViewController::showMoreSettingController)
        .method("showAccountMgmtController:", &ZMMyZumaroViewController::showAccountMgmtController)
        .method("showSettingViewController", &ZMMyZumaroViewController::showSettingViewController)
        .method("quilloButtonClicked:", &ZMMyZumaroViewController::quilloButtonClicked)
        .method("viewMyBadgeAction:", &ZMMyZumaroViewController::viewMyBadgeAction)
        .method("refreshButtonClicked:", &ZMMyZumaroViewController::refreshButtonClicked);
}

}  // namespace zm
