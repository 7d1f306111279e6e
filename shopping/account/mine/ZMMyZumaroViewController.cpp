#include "shopping/account/mine/ZMMyZumaroViewController.h"

#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/mine/ZMNoticeDisplayView.h"
#include "shopping/account/more/AccountScreens.h"
#include "shopping/account/more/ZMMyZumaroSettingViewController.h"
#include "shopping/checkout/orders/TradeManageFrontController.h"

#include "core/KGWLoginRequest.h"
#include "core/PlugInManager.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "core/SystemHelper.h"
#include "core/ZMSession.h"
#include "core/ZMUserTrack.h"
#include "models/ZMUser.h"
#include "models/ZMUserCredit.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/net/CookieStore.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"

namespace zm {

namespace {

constexpr const char* kTrackPage = "Page_MyZumaro";
constexpr double kOverviewRowHeight = 54;
constexpr double kRowHeight = 44;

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

}  // namespace

ui::Ref<ZMMyZumaroViewController> ZMMyZumaroViewController::create() { return ui::makeRef<ZMMyZumaroViewController>(); }

ZMMyZumaroViewController::~ZMMyZumaroViewController() { stopObserving(); }

std::string ZMMyZumaroViewController::avatarURLForNick(const std::string& nick) {
    const auto encoded = fnd::encodeText(nick, fnd::TextEncoding::GB18030);
    return accountSetting("avatarService") + kAvatarPath + fnd::percentEscapeQuery(encoded.ok() ? *encoded : nick);
}

void ZMMyZumaroViewController::stopObserving() {
    if (m_observer)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    m_observer.reset();
}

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
    if (m_userInfo)
        refreshUserInfo();
    setupNavigationBarButton();
    m_reloading = false;

    stopObserving();
    m_observer = std::make_shared<int>(0);
    ui::Weak<ZMMyZumaroViewController> weak = std::static_pointer_cast<ZMMyZumaroViewController>(self());
    auto& center = fnd::NotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, void (ZMMyZumaroViewController::*handler)()) {
        center.addObserver(m_observer, name, nullptr, [weak, handler](const fnd::Notification&) {
            if (auto page = weak.lock())
                ((*page).*handler)();
        });
    };
    observe(TradeManageFrontController::kFinishedNotification, &ZMMyZumaroViewController::didTradeGetSuccess);
    observe(TradeManageFrontController::kFailedNotification, &ZMMyZumaroViewController::didTradeGetFailed);

    setupNoticeDisplay();
    m_tradeManager = TradeManageFrontController::create();
    m_tradeManager->setTableView(m_tableView);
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
}

void ZMMyZumaroViewController::viewDidUnload() {
    stopObserving();
    if (m_noticeView)
        m_noticeView->stopDisplay();
    m_noticeView.reset();
    m_tradeManager.reset();
    m_userStatInfoView.reset();
    m_refreshButton.reset();
    m_settings.reset();
    m_tableView.reset();
}

void ZMMyZumaroViewController::setupUserInfoView() {
    m_userStatInfoView = ui::View::create({0, 0, 320, 80});
    m_userAvatarView = HTTPImageView::create({10, 10, 60, 60});
    m_userAvatarView->layer().cornerRadius = 6;
    m_userAvatarView->setClipsToBounds(true);
    m_userAvatarView->setContentMode(gfx::ContentMode::ScaleToFill);
    m_usernameLabel = headerLabel({80, 12, 220, 20}, gfx::Font::boldSystemFont(18), "");
    m_buyerCreditLabel = headerLabel({80, 32, 100, 20}, gfx::Font::systemFont(14), kBuyerCreditUnknown);
    m_sellerCreditLabel = headerLabel({80, 50, 100, 20}, gfx::Font::systemFont(14), kSellerCreditUnknown);
    m_buyerCreditImage = ui::ImageView::create();
    m_buyerCreditImage->setContentMode(gfx::ContentMode::TopLeft);
    m_sellerCreditImage = ui::ImageView::create();
    m_sellerCreditImage->setContentMode(gfx::ContentMode::TopLeft);
    auto settings = ui::Button::create({254, 22, 70, 34});
    settings->setImage(bundlePicture("myzumaro_setting.png"));
    ui::Weak<ZMMyZumaroViewController> weak = std::static_pointer_cast<ZMMyZumaroViewController>(self());
    settings->addAction(
        [weak](ui::Control&) {
            if (auto page = weak.lock())
                page->showSettingViewController();
        },
        ui::ControlEventTouchUpInside);
    for (const ui::Ref<ui::View>& part : std::initializer_list<ui::Ref<ui::View>>{
             m_userAvatarView, m_usernameLabel, m_buyerCreditLabel, m_sellerCreditLabel, settings})
        m_userStatInfoView->addSubview(part);
    m_usernameLabel->setText(RYX::userNick());
    m_userAvatarView->setUrl(avatarURLForNick(RYX::userNick()));
    m_tableView->setTableHeaderView(m_userStatInfoView);
}

void ZMMyZumaroViewController::resetUserInfoView() {
    m_usernameLabel->setText(RYX::userNick());
    m_userAvatarView->setUrl(avatarURLForNick(RYX::userNick()));
    m_buyerCreditImage->removeFromSuperview();
    m_sellerCreditImage->removeFromSuperview();
    m_buyerCreditLabel->setText(kBuyerCreditUnknown);
    m_sellerCreditLabel->setText(kSellerCreditUnknown);
}

void ZMMyZumaroViewController::setupNavigationBarButton() {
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
    view()->addSubview(m_noticeView);
    m_noticeView->startDisplay();
}

void ZMMyZumaroViewController::loadUserInfo() {
    if (m_userInfo)
        return;
    auto request = RYXRequest::requestWithMethod("zumaro.user.get");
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

void ZMMyZumaroViewController::zmRequestFailed() { m_needsLoadUserInfo = true; }

void ZMMyZumaroViewController::refreshUserInfo() {
    if (m_userInfo && m_userInfo->buyer_credit() && m_userInfo->seller_credit()) {
        const ZMUserCredit& buyer = *m_userInfo->buyer_credit();
        const ZMUserCredit& seller = *m_userInfo->seller_credit();
        m_buyerCreditLabel->setText("买家信用: " + std::to_string(buyer.score()));
        m_sellerCreditLabel->setText("卖家信用: " + std::to_string(seller.score()));
        const double x = std::max(m_buyerCreditLabel->sizeThatFits({1000, 20}).width,
                                  m_sellerCreditLabel->sizeThatFits({1000, 20}).width) + 88;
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

void ZMMyZumaroViewController::viewWillAppear(bool animated) {
    if (m_tradeManager)
        m_tradeManager->viewWillAppear(animated);
    navigationItem()->setBackBarButtonItem(nullptr);
    if (m_needsLoadUserInfo && m_usernameLabel) {
        resetUserInfoView();
        m_needsLoadUserInfo = false;
        loadUserInfo();
    }
}

std::size_t ZMMyZumaroViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) {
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
    auto screen = makeNamedController("ZMSettingsController", "initDataWithUser:", {fnd::Value(true)});
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void ZMMyZumaroViewController::showSettingViewController() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-OtherSetting");
    if (!m_settings) {
        m_settings = ZMMyZumaroSettingViewController::create();
        m_settings->setMyZumaroViewController(self());
    }
    ui::Ref<ui::View> cover = view()->window() ? std::static_pointer_cast<ui::View>(view()->window()->shared_from_this()) : view();
    if (auto* tabs = tabBarController())
        cover = tabs->view();
    m_settings->view()->setFrame(cover->bounds());
    cover->addSubview(m_settings->view());
    m_settings->showSettingTableView(true);
}

void ZMMyZumaroViewController::refreshButtonClicked() {
    if (m_reloading)
        return;
    m_reloading = true;
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
    spinner->setTag(kSpinnerTag);
    const gfx::Size size = m_refreshButton->bounds().size;
    spinner->setFrame({(size.width - 20) / 2, (size.height - 20) / 2, 20, 20});
    spinner->startAnimating();
    m_refreshButton->setImage(nullptr);
    m_refreshButton->addSubview(spinner);
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-Refresh");
    if (m_tradeManager)
        m_tradeManager->refreshButtonClicked();
    if (m_needsLoadUserInfo)
        loadUserInfo();
}

void ZMMyZumaroViewController::endRefresh() {
    if (!m_reloading)
        return;
    if (auto spinner = m_refreshButton->viewWithTag(kSpinnerTag))
        spinner->removeFromSuperview();
    m_refreshButton->setImage(bundlePicture("bar_button_refresh.png"));
    m_reloading = false;
}

void ZMMyZumaroViewController::didTradeGetSuccess() { endRefresh(); }
void ZMMyZumaroViewController::didTradeGetFailed() { endRefresh(); }

void ZMMyZumaroViewController::logoutAction(const fnd::Value&) {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_MyZumaro_Button-LogInOut");
    auto sheet = ui::ActionSheet::create(kLogoutSheetTitle, selfAs<ui::ActionSheetDelegate>(this), "取消", std::nullopt,
                                         {"确定"});
    sheet->setTag(kLogoutSheetTag);
    sheet->showInView(view());
}

void ZMMyZumaroViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (sheet.tag() == kLogoutSheetTag && index == sheet.firstOtherButtonIndex())
        logoutInBackground();
}

void ZMMyZumaroViewController::logoutInBackground() {
    fnd::NotificationCenter::defaultCenter().postNotificationName(kUserLoggedOutNotification);
    m_userInfo.reset();
    m_needsLoadUserInfo = true;
    ZMSession::sharedSession()->clearSession();
    SystemHelper::registerPushNotification();
    // The messaging logout of the messenger itself is not wired here (no messaging account in this module).
    if (auto cookies = net::CookieStore::shared())
        cookies->removeAllCookies();
    ZMLoginDataStore::forgetOnLogout();
    (void)fnd::UserDefaults::standardUserDefaults().synchronize();  // a failed write is retried at the next change and at exit
    if (auto tabs = SystemTabBarDelegate::sharedDelegate())
        tabs->switchToTabWithTag(kHomeTabTag);
    ui::Weak<ZMMyZumaroViewController> weak = std::static_pointer_cast<ZMMyZumaroViewController>(self());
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
    d.method("logoutAction:", &ZMMyZumaroViewController::logoutAction)
        .method("showDeliveryController", &ZMMyZumaroViewController::showDeliveryController)
        .method("showMyFavoriteController", &ZMMyZumaroViewController::showMyFavoriteController)
        .method("showMoreSettingController", &ZMMyZumaroViewController::showMoreSettingController)
        .method("showAccountMgmtController:", &ZMMyZumaroViewController::showAccountMgmtController)
        .method("showSettingViewController", &ZMMyZumaroViewController::showSettingViewController);
}

}  // namespace zm
