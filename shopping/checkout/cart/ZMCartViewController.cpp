/*
 * Runs the cart screen: it loads the cart model, shows its groups as table sections and keeps
 * total, buttons, title and tab badge in step with the selection. A load ends in one of two model
 * callbacks: success leads to refreshDisplay, failure to an error view with a retry. Taps on a
 * check change the selection in the model first and then call refreshDisplay, which redraws from
 * the model. Table callbacks turn an index path into a row through rowAt, whose order must match
 * the row counts. refreshDisplay does nothing while the screen is off, and each appearance loads
 * again.
 */
#include "shopping/checkout/cart/ZMCartViewController.h"

#include "shopping/checkout/cart/CartLook.h"
#include "shopping/checkout/cart/ZMCartActivityViewController.h"
#include "shopping/checkout/cart/ZMCartBagHelper.h"
#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartDetailViewController.h"
#include "shopping/checkout/cart/ZMCartSelectTableViewCell.h"
#include "shopping/checkout/cart/ZMCartTableViewCell.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/Badges.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/SmallViews.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"

#include "core/KGWRequest.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMPrefsHelper.h"
#include "core/ZMSession.h"
#include "core/ZMUserTrack.h"
#include "models/ZMCreateTradeInfo.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

#include <cmath>

namespace zm {

namespace {

constexpr fnd::Logger kLog{"cart.tab"};
// Each kind of row has its own reuse identifier because its cells are built with different
// classes, fonts and subviews. Sharing one would hand a row a cell prepared for another kind.
constexpr const char* kActivityCell = "cartBagActivety";
constexpr const char* kLineCell = "CartItemCellIdentifier";
constexpr const char* kInvalidCell = "invalidCellIdentifier";
constexpr const char* kSummaryCell = "CartItemSummaryCell";
constexpr const char* kEmptyCell = "EmptyCellIdentifier";
constexpr const char* kNetworkSubtitle = "请检查您的手机是否已联网, 点击重新加载";
constexpr const char* kSessionSubtitle = "对不起，您的登录信息可能已经过期，请重新登录";
constexpr double kOverlayAutoHide = 0.3;

bool atLeastVersion5() { return fnd::Device::current().compareSystemVersion("5.0") >= 0; }

// The custom view of a bar button made by the shared factory.
ui::Button* customButton(const ui::BarButtonItem& item) { return dynamic_cast<ui::Button*>(item.customView().get()); }

// The group's promotion texts joined as the activity row and the promotion page show them.
std::string joinedDescription(const ZMCartBagValidGroupItem& group) {
    // Both the row's arrow and the decision to open the promotion page measure this same text, so
    // they agree on whether it is too wide. A group without info gives an empty string.
    return group.groupInfo() ? fnd::componentsJoinedByString(group.groupInfo()->groupDesc(), ",") : std::string();
}

}  // namespace

// Keeps item and button on the same title. The item's title is the record of what the button
// shows, and the width sum depends on it, so change titles through this function and not on the
// button alone.
void setBarItemTitle(ui::BarButtonItem& item, const std::string& title) {
    auto* button = customButton(item);
    if (button && item.title() != title) {
        // The button keeps its padding around the new title.
        const gfx::Font& font = button->titleLabel()->font();
        const gfx::Rect f = button->frame();
        // Takes off the old text's width and adds the new one's. A button 60 wide whose title
        // grows from 24 to 36 points becomes 60 - 24 + 36 = 72; rounding up avoids cutting the
        // text by a fraction.
        const double width = f.width() - gfx::widthOfText(item.title(), font) + gfx::widthOfText(title, font);
        button->setFrame({f.x(), f.y(), std::ceil(width), f.height()});
        button->setTitle(title);
    }
    item.setTitle(title);
}

// With a custom view the button is what takes the tap, so it must be switched along with the item.
void setBarItemEnabled(ui::BarButtonItem& item, bool enabled) {
    item.setEnabled(enabled);
    if (auto* button = customButton(item))
        button->setEnabled(enabled);
}

rt::Ref<ZMCartViewController> ZMCartViewController::create() {
    // setUp cannot move into the constructor: it calls shared_from_this, which works only once a
    // shared pointer owns the object.
    auto screen = ui::makeRef<ZMCartViewController>();
    screen->setUp();
    return screen;
}

void ZMCartViewController::setUp() {
    // The tab's pictures go on the screen's own item; the tab bar gives them to the stack's item.
    auto& item = *tabBarItem();
    const auto selected = cartlook::picture("zezevo_tabbar_cart_selected");
    const auto unselected = cartlook::picture("zezevo_tabbar_cart_unselected");
    // From version 5 on, the item takes a picture for each state; before that it gets just the
    // unselected one.
    if (atLeastVersion5()) {
        item.setImage(selected);
        item.setFinishedSelectedImageWithFinishedUnselectedImage(selected, unselected);
    } else {
        item.setImage(unselected);
    }
    m_isViewAppearing = false;
    // The default is written only when no value is stored, so a choice the user has made survives
    // later starts.
    if (fnd::UserDefaults::standardUserDefaults().objectForKey(ZMPrefsHelper::kSyncCartFromPCKey).isNull())
        ZMPrefsHelper::setEnableSyncCartFromPC(true);
    m_cartModel = ZMCartBagListModel::create();
    m_cartModel->addDelegate(selfAs<ui::ModelDelegate>(this));
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The notification centre holds these closures. A strong reference in them would keep the
    // screen alive, and the destructor that removes the observers would never run.
    rt::Weak<ZMCartViewController> weak = std::static_pointer_cast<ZMCartViewController>(shared_from_this());
    m_loginObserver = center.addObserverForName(kUserLoggedInNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock())
            self->userLogIn();
    });
    m_logoutObserver = center.addObserverForName(kUserLoggedOutNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock())
            self->userLogOut();
    });
}

// Undoes the registrations of setUp and detaches from the action models, so that none of them
// calls back into a destroyed screen.
ZMCartViewController::~ZMCartViewController() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(m_loginObserver);
    center.removeObserver(m_logoutObserver);
    if (m_cartModel)
        m_cartModel->removeDelegate(this);
    // Any of the three may be null, hence the test in the loop.
    for (ZMActionModelProtocol* model : std::initializer_list<ZMActionModelProtocol*>{
             m_cartBagDeleteModel.get(), m_batchDeleteModel.get(), m_moveToFavModel.get()})
        if (model)
            model->setActionDelegate(nullptr);
}

// Binds the names that are sent as strings to the methods here; a changed string on one side
// breaks the link without a compile error. The check's action uses the cell's constant, so that
// pair cannot drift apart.
void ZMCartViewController::describeClass(rt::ClassDescription<ZMCartViewController>& d) {
    d.method(ZMCartSelectTableViewCell::kSelectAction, &ZMCartViewController::selectBtnClicked)
        .method("deleteItemAfterAppear:", &ZMCartViewController::deleteItemAfterAppear)
        .method("moveItemAfterAppear:", &ZMCartViewController::moveItemAfterAppear)
        .method("deleteCartBagItemStart:", &ZMCartViewController::deleteCartBagItemStart)
        .method("deleteCartBagItemFinished:", &ZMCartViewController::deleteCartBagItemFinished)
        .method("deleteCartBagItemFailed:", &ZMCartViewController::deleteCartBagItemFailed)
        .method("batchDeleteFinished:", &ZMCartViewController::batchDeleteFinished)
        .method("batchDeleteFailed:", &ZMCartViewController::batchDeleteFailed)
        .method("moveCartBagItemStart:", &ZMCartViewController::moveCartBagItemStart)
        .method("moveCartBagItemFinished:", &ZMCartViewController::moveCartBagItemFinished)
        .method("moveCartBagItemFailed:", &ZMCartViewController::moveCartBagItemFailed);
}

// --- the view ---

void ZMCartViewController::loadView() {
    ui::ViewController::loadView();
    const auto& root = view();
    root->setBackgroundColor(gfx::Color::white(232 / 255.0));
    buildNavigationItems();
    buildTotalBar();
    // The table starts 2 points above the bar's lower edge: with the fallback height of 66 that is
    // 64. The bar must therefore be built before the table.
    const double top = m_totalPriceView->frame().maxY() - 2;
    m_tableView = ui::TableView::create({0, top, root->bounds().width(), root->bounds().height() - top});
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(std::nullopt);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // Over the total bar, so that the empty view, which lies just above the table, covers the screen.
    root->addSubview(m_tableView);
}

void ZMCartViewController::buildNavigationItems() {
    rt::Weak<ZMCartViewController> weak = std::static_pointer_cast<ZMCartViewController>(shared_from_this());
    // Wraps a member function as a button action. The screen owns the buttons and they own the
    // action, so a strong reference would form a cycle.
    auto call = [weak](void (ZMCartViewController::*method)()) -> ZMBarButtonItem::Action {
        return [weak, method] {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };
    // The skinned title buttons as the items' views, so that titles, enabling and hiding show at once.
    auto barButton = [](const std::string& title, ZMBarButtonItem::Action action) {
        auto item = ui::BarButtonItem::createWithCustomView(ZMBarButtonItem::buttonWithTitleTargetAction(title, std::move(action)));
        // The factory titles the button, this titles the item. setBarItemTitle needs both equal
        // from the start, since it measures the old text by the item's title.
        item->setTitle(title);
        item->setStyle(ui::BarButtonItemStyle::Bordered);
        return item;
    };
    m_editItem = barButton("编辑", call(&ZMCartViewController::editCartList));
    m_selectItem = barButton("全不选", call(&ZMCartViewController::navItemSelectBtnClicked));
    m_leftNavBarItem = ZMMutableBarButtonItems::create({atLeastVersion5() ? 0.0 : 4.0, 0, 120, 44});
    m_leftNavBarItem->setBarStyle(static_cast<ui::BarStyle>(2));
    m_leftNavBarItem->setItems({m_editItem, m_selectItem});
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(m_leftNavBarItem));
    // Editing and checkout stay off until a load has shown that there is something to edit or buy.
    setBarItemEnabled(*m_editItem, false);

    m_rightNavItem = barButton("结算", call(&ZMCartViewController::startBuy));
    setBarItemEnabled(*m_rightNavItem, false);
    navigationItem()->setRightBarButtonItem(m_rightNavItem);
    navigationItem()->setTitle("购物车");
    // No list has to be there yet: the counts are then 0, which hides the select button and gives
    // the plain title.
    refreshNavItem();
}

void ZMCartViewController::buildTotalBar() {
    const auto background = cartlook::picture("cartList_totalView_bg");
    // The bar takes its height from the background picture; without the picture a fixed height
    // keeps the labels, which reach down to 64, inside.
    const double height = background ? background->size().height : 66;
    m_totalPriceView = ui::View::create({0, 0, 320, height});
    m_totalPriceView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    if (background) {
        auto picture = ui::ImageView::createWithImage(background);
        picture->setFrame(m_totalPriceView->bounds());
        m_totalPriceView->addSubview(picture);
    }
    const gfx::Color caption = gfx::Color::rgb255(156, 148, 132);
    auto units = cartlook::label({10, 7, 150, 24}, gfx::Font::boldSystemFont(14), caption);
    units->setText("商品件数:");
    auto price = cartlook::label({10, 30, 150, 34}, gfx::Font::boldSystemFont(14), caption);
    price->setText("总价(含优惠/不含运费):");
    m_totalNumLabel = cartlook::label({170, 7, 140, 24}, gfx::Font::boldSystemFont(18), cartlook::darkText(),
                                      ui::TextAlignment::Right);
    // Same form as refreshTotalPrice writes, so the bar reads as an empty cart until the first
    // load is in.
    m_totalNumLabel->setText("0 件");
    m_totalPriceLabel = cartlook::label({170, 30, 140, 34}, gfx::Font::boldSystemFont(18),
                                        cartlook::summaryOrange(), ui::TextAlignment::Right);
    m_totalPriceLabel->setText("¥ 0.00");
    for (const auto& label : {units, price, m_totalNumLabel, m_totalPriceLabel})
        m_totalPriceView->addSubview(label);
    view()->addSubview(m_totalPriceView);
}

void ZMCartViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    // Must be set before the load starts: loadTotalCartItems shows its overlay only with this
    // flag, and refreshDisplay returns early without it.
    m_isViewAppearing = true;
    loadTotalCartItems();
    m_leftNavBarItem->setHidden(false);
}

void ZMCartViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // An open edit bar does not outlast the visit; it is closed without animation and taken out of
    // its parent.
    if (m_showEditBar) {
        showEditTabBar(false, false);
        if (m_editTabBar)
            m_editTabBar->removeFromSuperview();
    }
    m_isViewAppearing = false;
    m_leftNavBarItem->setHidden(true);
}

void ZMCartViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Done after the screen is gone, so that the jump to the top is not seen; the next visit
    // starts at the first row.
    m_tableView->setContentOffset({0, 0});
}

// --- the list ---

ZMCartBagList* ZMCartViewController::list() const { return m_cartModel ? m_cartModel->cartBagList().get() : nullptr; }

// This and the count methods below treat a list that is not loaded as zero, so callers can compare
// counts without a null test.
std::size_t ZMCartViewController::validGroupCount() const { return list() ? list()->validGroupList().size() : 0; }

std::uint32_t ZMCartViewController::validLineCount() const { return list() ? list()->totalValidItemsCount() : 0; }

std::uint32_t ZMCartViewController::invalidLineCount() const { return list() ? list()->totalInvalidItemsCount() : 0; }

// Invalid lines count too: a cart with nothing but invalid lines is not empty and can still be
// edited.
bool ZMCartViewController::isCartEmpty() const { return validLineCount() + invalidLineCount() == 0; }

// The model loads in either case. The visible part, with the edit title reset, the buttons off and
// the overlay up, applies only while the screen is showing.
void ZMCartViewController::loadTotalCartItems() {
    if (m_isViewAppearing) {
        setBarItemTitle(*m_editItem, "编辑");
        setBarItemEnabled(*m_editItem, false);
        setBarItemEnabled(*m_rightNavItem, false);
        showLoadingView(true);
    }
    m_cartModel->loadCartBagList();
}

// An off-screen login needs no load here, because viewWillAppear loads anyway. Lines waiting to be
// deleted or moved are dropped, so they are not carried over into the new login.
void ZMCartViewController::userLogIn() {
    if (m_isViewAppearing)
        loadTotalCartItems();
    m_tobeDeletedItem.reset();
    m_tobeMovedItem.reset();
}

void ZMCartViewController::userLogOut() {
    m_tobeDeletedItem.reset();
    m_tobeMovedItem.reset();
}

// The error view has to be hidden before refreshDisplay, since refreshNavItem reads its hidden
// state to decide on the select button. Pending lines come last, when the new list is in place.
void ZMCartViewController::modelDidFinishLoad(ui::Model& model) {
    if (&model != m_cartModel.get())
        return;
    showLoadingView(false);
    if (m_errorView)
        m_errorView->setHidden(true);
    refreshDisplay();
    handlePendingLines();
}

// The overlay goes away even when the screen is off, but the error view is built and shown only on
// a visible screen.
void ZMCartViewController::modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) {
    if (&model != m_cartModel.get())
        return;
    showLoadingView(false);
    if (!m_isViewAppearing)
        return;
    // Built on the first failure and reused after that; a later success merely hides it. Its
    // action starts a new load and holds the screen weakly.
    if (!m_errorView) {
        rt::Weak<ZMCartViewController> weak = std::static_pointer_cast<ZMCartViewController>(shared_from_this());
        m_errorView = ZMErrorView::create(cartlook::picture("loadingFailed"), "数据加载失败", kNetworkSubtitle,
                                          [weak](ui::Control&) {
                                              if (auto self = weak.lock())
                                                  self->loadTotalCartItems();
                                          });
        m_errorView->setBackgroundColor(gfx::Color::whiteColor());
        m_errorView->setFrame(view()->bounds());
        m_errorView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    // An error object of another type, or none, gives a null pointer here and so the network text.
    // Only the rejected-login code selects the text that asks for a new login.
    const auto* response = dynamic_cast<const ZMErrorResponse*>(error.object.get());
    m_errorView->setSubTitle(response && response->code() == "ERRCODE_AUTH_REJECT" ? kSessionSubtitle : kNetworkSubtitle);
    m_errorView->setHidden(false);
    view()->addSubview(m_errorView);
    if (m_showEditBar)
        showEditTabBar(false, false);
    // Comes after the error view is shown, because its visibility is one of the conditions that
    // hide the select button.
    refreshNavItem();
}

// The single way from model to screen: every selection change and successful load ends here. The
// counts are read afresh each time, so there is no separate state to update after a change.
void ZMCartViewController::refreshDisplay() {
    if (!m_isViewAppearing)
        return;
    refreshTotalPrice();
    refreshEditTabbar();
    refreshNavItem();
    refreshBadgeValue();
    m_tableView->reloadData();
    // For an empty cart the placeholder covers the table and the edit button goes back to its
    // first title, disabled, since there is nothing left to edit.
    const bool empty = isCartEmpty();
    showNoCartItemsView(empty);
    if (empty)
        setBarItemTitle(*m_editItem, "编辑");
    setBarItemEnabled(*m_editItem, !empty);
    setBarItemEnabled(*m_rightNavItem, list() && list()->selectedItemsCount() > 0);
    refreshFooter();
}

// Totals cover the selected lines only. The checkout button depends on the number of lines, while
// the label shows units: two lines of 3 and 1 pieces read as 4.
void ZMCartViewController::refreshTotalPrice() {
    const ZMCartBagList* cart = list();
    const std::uint32_t selected = cart ? cart->selectedItemsCount() : 0;
    setBarItemEnabled(*m_rightNavItem, selected > 0);
    m_totalPriceLabel->setText(fnd::stringWithFormat("¥ %.2f", cart ? cart->totalPriceofSelectedItems() : 0.0));
    m_totalNumLabel->setText(fnd::stringWithFormat("%d 件", cart ? cart->selectedItemsQuantity() : 0u));
}

void ZMCartViewController::refreshNavItem() {
    // The bar items are made in loadView; before that there is nothing to refresh.
    if (!m_selectItem)
        return;
    const ZMCartBagList* cart = list();
    const std::uint32_t valid = validLineCount();
    // The title names what the next tap will do, and navItemSelectBtnClicked acts on it. With 5
    // valid lines and 3 selected it offers to select all; with 5 selected, to clear.
    setBarItemTitle(*m_selectItem, cart && valid == cart->selectedItemsCount() ? "全不选" : "全选");
    const bool errorShown = m_errorView && !m_errorView->isHidden();
    // The button needs at least one valid line, no open edit bar and no visible error view.
    const bool show = !m_showEditBar && validGroupCount() > 0 && !errorShown && valid != 0;
    if (auto* button = customButton(*m_selectItem))
        button->setHidden(!show);
    // The edit title appears when valid groups exist but the select button is hidden, as with the
    // edit bar open. With no valid group the plain title is used.
    navigationItem()->setTitle(show || validGroupCount() == 0 ? "购物车" : "编辑购物车");
}

void ZMCartViewController::refreshBadgeValue() {
    auto tab = SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kCartTabTag);
    // The returned controller is used only if its own item carries the cart tag, so the badge
    // cannot land on another tab.
    if (!tab || tab->tabBarItem()->tag() != kCartTabTag)
        return;
    const std::uint32_t valid = validLineCount();
    // Counts valid lines, not units; at zero the badge gets no value instead of a "0".
    tab->tabBarItem()->setBadgeValue(valid == 0 ? std::nullopt : std::optional(std::to_string(valid)));
}

// Showing is repeatable: an existing view is reused. Hiding discards the view, so the next empty
// cart builds a new one.
void ZMCartViewController::showNoCartItemsView(bool show) {
    if (!show) {
        if (m_noDataView)
            m_noDataView->removeFromSuperview();
        m_noDataView.reset();
        return;
    }
    if (!m_noDataView) {
        rt::Weak<ZMCartViewController> weak = std::static_pointer_cast<ZMCartViewController>(shared_from_this());
        auto toFavourites = [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->gotoFavouriteList();
        };
        m_noDataView = ZMErrorView::create(cartlook::picture("cart_list_empty"), "没有宝贝",
                                           "您的购物车还是空的，先去收藏夹看看吧", toFavourites);
        m_noDataView->setFrame(view()->bounds());
        m_noDataView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_noDataView->setBackgroundColor(gfx::Color::whiteColor());
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // The replacement takes over the old button's frame, so the frame must be read before
        // setActionButton swaps the two.
        if (const auto& old = m_noDataView->actionButton())
            button->setFrame(old->frame());
        button->setBackgroundImage(cartlook::picture("cart_detail_btnbg"));
        button->setTitle("收藏夹");
        button->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
        button->setTitleColor(cartlook::greyText());
        button->addAction(toFavourites, ui::ControlEventTouchUpInside);
        m_noDataView->setActionButton(button);
    }
    // An edit bar makes no sense over an empty cart, so it is closed once the placeholder is in
    // place.
    view()->insertSubviewAboveSubview(m_noDataView, m_tableView);
    if (m_showEditBar)
        showEditTabBar(false, false);
}

// One overlay is made and then reused. Hiding just detaches it, and hiding when none was ever made
// does nothing.
void ZMCartViewController::showLoadingView(bool show, const std::string& text, bool hideAutomatic) {
    if (!show) {
        if (m_loadingView)
            m_loadingView->removeFromSuperview();
        return;
    }
    if (!m_loadingView) {
        m_loadingView = HUDActivityView::create(view()->bounds());
        m_loadingView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    if (const auto& label = m_loadingView->textLabel())
        label->setText(text);
    // If the overlay is already in the view, other views may have been added over it since, so it
    // is raised instead.
    if (m_loadingView->superview() != view())
        view()->addSubview(m_loadingView);
    else
        view()->bringSubviewToFront(m_loadingView);
    if (hideAutomatic) {
        // Weak, so that the waiting timer does not keep the overlay alive after the screen has let
        // go of it.
        ui::Weak<ui::View> overlay = m_loadingView;
        fnd::MainLoop::main().postAfter(kOverlayAutoHide, [overlay] {
            if (auto shown = overlay.lock())
                shown->removeFromSuperview();
        });
    }
}

// --- choosing and opening ---

void ZMCartViewController::selectBtnClicked(const fnd::Value& sender) {
    // The sender arrives untyped through the responder chain. If it is not such a button, or
    // carries no cart line, the tap is ignored.
    auto* button = dynamic_cast<UIButtonConnectWithObject*>(sender.objectValue().get());
    auto line = button ? std::dynamic_pointer_cast<ZMCartBagListItem>(button->connectedObj()) : nullptr;
    if (!line)
        return;
    // Toggles the line in the model and not the button; the reload in refreshDisplay sets the
    // check, the group's header and the total from it.
    if (line->isSelected())
        line->setDeseleted();
    else
        line->setSelectd();
    refreshDisplay();
}

void ZMCartViewController::tableViewHeaderViewAction(ui::Control& sender) {
    // The tag is the section plus one, so an untagged control with tag 0 gives -1 and is refused.
    // The upper bound protects against a header whose section is no longer in the list.
    const int index = sender.tag() - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= validGroupCount())
        return;
    const auto& group = list()->validGroupList()[static_cast<std::size_t>(index)];
    auto* check = dynamic_cast<ui::Button*>(&sender);
    // A partly selected group counts as not selected: with 1 of 3 lines chosen, a tap selects the
    // other two, and the next tap clears the three.
    if (!group->isAllSelected()) {
        group->selectAllItems();
        if (check)
            check->setSelected(true);
    } else {
        group->deselectAllItems();
        if (check)
            check->setSelected(false);
    }
    refreshDisplay();
}

void ZMCartViewController::navItemSelectBtnClicked() {
    if (const ZMCartBagList* cart = list()) {
        // Follows the title the user saw and not a new count, so the title must be changed through
        // refreshNavItem only.
        if (m_selectItem->title() == "全选")
            cart->selectAllItem();
        else
            cart->deselectAllItem();
    }
    refreshDisplay();
}

// Passes the ids of the selected lines to the order screen. The button is enabled only with a
// selection, which is why an empty id list is not tested here.
void ZMCartViewController::startBuy() {
    const ZMCartBagList* cart = list();
    std::vector<std::string> ids;
    if (const auto& selected = ZMCartBagHelper::seletedItems())
        for (const auto& line : *selected)
            ids.push_back(line->cartId());
    // The limit is on lines, not units, and is inclusive: with a limit of 20, 20 ids go through
    // and 21 bring up the alert. Without a list it is 0, so any id is refused.
    const auto limit = static_cast<std::uint32_t>(cart ? cart->orderLimit() : 0);
    if (ids.size() > limit) {
        showAlert(fnd::stringWithFormat("最多只能为%d个宝贝下单", limit), "确认");
        return;
    }
    auto info = ZMCreateTradeInfo::initWithCartIds(fnd::componentsJoinedByString(ids, ","));
    // The screen is made by class name, so it can be absent; then the tap is logged and nothing is
    // pushed.
    auto order = makeNamedController("ZMBuildOrderViewController", "initWithTradeInfo:", {fnd::Value::object(info)});
    auto* navigation = navigationController();
    if (!order || !navigation) {
        kLog.warning("no order confirmation screen is registered; settling opens nothing");
        return;
    }
    navigation->pushViewController(order, true);
}

// Goes to the account tab first and then asks its root screen for the favourites. Each step checks
// what it got, and a failed check leaves the user wherever the steps so far have led.
void ZMCartViewController::gotoFavouriteList() {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), "Page_ShoppingCart-Button-ToFavorite");
    auto tabs = SystemTabBarDelegate::sharedDelegate();
    tabs->switchToTabWithTag(kTabAccount);
    auto account = tabs->controllerForTabWithTag(kTabAccount);
    auto* navigation = dynamic_cast<ui::NavigationController*>(account.get());
    if (!navigation || account->tabBarItem()->tag() != kTabAccount)
        return;
    // The stack may be deep from an earlier visit; popping without animation makes the root the
    // visible screen before it pushes anything.
    navigation->popToRootViewControllerAnimated(false);
    if (navigation->viewControllers().empty())
        return;
    const auto& root = navigation->viewControllers().front();
    // The call below goes by name, so both the class and the selector are checked before it is
    // made.
    if (!root->isKindOfClass(rt::classNamed("ZMMyZumaroViewController")) ||
        !root->respondsToSelector("showMyFavoriteController")) {
        kLog.warning("the account tab shows no favourites; the empty cart's button stops at the tab");
        return;
    }
    if (atLeastVersion5()) {
        if (auto* bar = dynamic_cast<ZMNavigationBar*>(navigation->navigationBar().get())) {
            bar->restoreToZumaroDefault();
            auto back = ui::BarButtonItem::createWithTitle("返回", ui::BarButtonItemStyle::Bordered);
            back->setBackButtonBackgroundImage(bar->theBackButtonBackgroundImage(), ui::ControlStateNormal);
            back->setBackButtonBackgroundImage(bar->theBackButtonBackgroundHighlightedImage(),
                                               ui::ControlStateHighlighted);
            // Set on the root, because a navigation bar takes the back button from the screen
            // below the one on top.
            root->navigationItem()->setBackBarButtonItem(back);
        }
    }
    (void)root->performSelector("showMyFavoriteController");
}

void ZMCartViewController::showActivityViewController(const rt::Ref<ZMCartBagValidGroupItem>& group) {
    // A promotion text that fits its row needs no page of its own. This is the same test that
    // gives the row its arrow, so a row without an arrow opens nothing.
    if (!group || !cartlook::isWidePromotionText(joinedDescription(*group)))
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(ZMCartActivityViewController::initWithCartGroupItem(group), true);
}

void ZMCartViewController::showAlert(const std::string& message, const std::string& button, int tag,
                                     std::optional<std::string> cancel) {
    std::vector<std::string> others;
    // With a cancel text, that becomes the cancel button and the given button the other choice;
    // without one, the given button is the alert's only button and takes the cancel place.
    if (cancel)
        others.push_back(button);
    auto alert = ui::AlertView::create("提示", message, selfAs<ui::AlertViewDelegate>(this), cancel ? cancel : button,
                                       others);
    alert->setTag(tag);
    alert->show();
}

// --- table ---

ZMCartViewController::Row ZMCartViewController::rowAt(const ui::IndexPath& path) const {
    const ZMCartBagList* cart = list();
    if (!cart)
        return {};
    const auto& groups = cart->validGroupList();
    // Order inside a valid group: promotion row if there is one, lines, summary. With a promotion
    // and 2 lines, row 0 is the promotion, 1 and 2 are lines, 3 is the summary, and row 4 gives a
    // default Row.
    if (path.section < groups.size()) {
        const auto& group = groups[path.section];
        std::size_t row = path.row;
        if (group->hasActivity()) {
            if (row == 0)
                return {RowKind::Activity, group, nullptr};
            // Shifts the index past the promotion row so that the tests below work the same for
            // groups with and without one.
            --row;
        }
        if (row < group->ItemList().size())
            return {RowKind::Line, group, group->ItemList()[row]};
        if (row == group->ItemList().size())
            return {RowKind::Summary, group, nullptr};
        return {};
    }
    // Invalid lines take the one section after the valid groups: with 3 groups that is section 3.
    // It has neither promotion nor summary row.
    if (path.section == groups.size() && cart->invalidGroup() && path.row < cart->invalidGroup()->ItemList().size())
        return {RowKind::InvalidLine, cart->invalidGroup(), cart->invalidGroup()->ItemList()[path.row]};
    return {};
}

std::optional<std::size_t> ZMCartViewController::numberOfSectionsInTableView(ui::TableView&) {
    const std::size_t sections = validGroupCount() + (list() && list()->invalidGroup() ? 1 : 0);
    // At least one section, even without a list, so that the empty cart has a place for its single
    // blank row.
    return std::max<std::size_t>(1, sections);
}

std::size_t ZMCartViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    const ZMCartBagList* cart = list();
    std::size_t rows = 0;
    if (cart && section < cart->validGroupList().size()) {
        const auto& group = cart->validGroupList()[section];
        // Must agree with rowAt: the extra 1 is the summary row, so a promotion with 2 lines makes
        // 1 + 2 + 1 = 4 rows.
        rows = (group->hasActivity() ? 1 : 0) + group->ItemList().size() + 1;
    } else if (cart && section == cart->validGroupList().size() && cart->invalidGroup()) {
        rows = cart->invalidGroup()->ItemList().size();
    }
    return rows == 0 && isCartEmpty() ? 1 : rows;
}

std::optional<double> ZMCartViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const Row row = rowAt(path);
    switch (row.kind) {
    case RowKind::Activity:
        return 30.0;
    case RowKind::Summary:
        return 35.0;
    case RowKind::InvalidLine:
        return 70.0;
    case RowKind::Line: {
        const auto& addition = row.line->additionalDisplayPart();
        // The add-on box spans 70 to 120 in the cell, and 130 leaves 10 points below it. Invalid
        // lines stay at 70 because their cell never shows the box.
        return addition && addition->hasAfterSale() ? 130.0 : 70.0;
    }
    case RowKind::Empty:
        break;
    }
    return std::nullopt;
}

std::optional<double> ZMCartViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) {
    return kHeaderHeight;
}

// Made anew on each call, so title and check state come straight from the group. Without a list
// the header is returned with an empty title.
ui::Ref<ui::View> ZMCartViewController::tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) {
    auto header = ui::View::create({0, 0, 320, kHeaderHeight});
    header->setBackgroundColor(gfx::Color::white(249 / 255.0, 0.9));
    auto title = cartlook::label({10, 0, 272, kHeaderHeight}, gfx::Font::boldSystemFont(14), cartlook::darkText());
    header->addSubview(title);
    const ZMCartBagList* cart = list();
    if (!cart)
        return header;
    if (section < cart->validGroupList().size()) {
        const auto& group = cart->validGroupList()[section];
        const std::string groupTitle = group->groupInfo() ? group->groupInfo()->groupTitle() : std::string();
        // Type 1 gets the promotion prefix and every other type the seller prefix; a group without
        // a title gets no prefix either.
        const bool promotion = group->groupInfo() && group->groupInfo()->groupType() == 1;
        if (!groupTitle.empty())
            title->setText((promotion ? "活动:" : "卖家:") + groupTitle);
        auto check = UIButtonConnectWithObject::create(header->bounds());
        // One more than the section, so that section 0 differs from an untagged control;
        // tableViewHeaderViewAction subtracts it again.
        check->setTag(static_cast<int>(section) + 1);
        // The check covers the whole header: a tap on the group's title is a tap on it.
        check->setAccessibilityLabel(title->text());
        const auto unselected = cartlook::picture("cart_item_unselected");
        check->setImage(unselected);
        check->setImage(cartlook::picture("cart_item_selected"), ui::ControlStateSelected);
        const gfx::Size size = unselected ? unselected->size() : gfx::Size{20, 20};
        const double vertical = (kHeaderHeight - size.height) / 2;
        // Pushes the picture to x 280 in the 320-wide button: a picture 20 wide gets a right inset
        // of 320 - 280 - 20 = 20. Equal vertical insets centre it.
        check->setImageEdgeInsets({vertical, 280, vertical, 320 - 280 - size.width});
        check->setSelected(group->isAllSelected());
        rt::Weak<ZMCartViewController> weak = std::static_pointer_cast<ZMCartViewController>(shared_from_this());
        check->addAction([weak](ui::Control& sender) {
            if (auto self = weak.lock())
                self->tableViewHeaderViewAction(sender);
        }, ui::ControlEventTouchUpInside);
        header->addSubview(check);
    } else if (cart->invalidGroup() && !cart->invalidGroup()->ItemList().empty()) {
        title->setText(fnd::stringWithFormat("失效宝贝:%d件", cart->totalInvalidItemsCount()));
    }
    return header;
}

// For each kind the pattern is the same: take a cell from the pool or build it, with one-time
// styling and the bottom line inside the creation branch, then set what depends on the row. Adding
// the line outside that branch would stack another one at each reuse.
ui::Ref<ui::TableViewCell> ZMCartViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
    const Row row = rowAt(path);
    switch (row.kind) {
    case RowKind::Activity: {
        auto cell = table.dequeueReusableCellWithIdentifier(kActivityCell);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kActivityCell);
            cell->textLabel()->setFont(cartlook::promotionFont());
            cell->textLabel()->setTextColor(cartlook::promotionOrange());
            cell->addSubview(cartlook::bottomLine(*cell, cartlook::line238()));
        }
        const std::string text = joinedDescription(*row.group);
        cell->textLabel()->setText(text);
        cell->setAccessoryType(cartlook::isWidePromotionText(text) ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                                                   : ui::TableViewCellAccessoryType::None);
        return cell;
    }
    case RowKind::Line: {
        auto cell = std::dynamic_pointer_cast<ZMCartSelectTableViewCell>(table.dequeueReusableCellWithIdentifier(kLineCell));
        if (!cell) {
            cell = ZMCartSelectTableViewCell::create(ui::TableViewCellStyle::Default, kLineCell);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
            cell->addSubview(cartlook::bottomLine(*cell, cartlook::line238()));
        }
        // setcartItem comes last because it redraws the inner cell with the flags set before it. A
        // reused cell would otherwise show the seller setting of its previous line.
        cell->setCartItemValid(true);
        cell->selectButton()->setSelected(row.line->isSelected());
        // A group of type 0 already names the seller in its header, so its lines do not repeat it.
        cell->setShowSeller(row.group->groupInfo() && row.group->groupInfo()->groupType() != 0);
        cell->setcartItem(row.line);
        return cell;
    }
    case RowKind::InvalidLine: {
        auto cell = std::dynamic_pointer_cast<ZMCartTableViewCell>(table.dequeueReusableCellWithIdentifier(kInvalidCell));
        if (!cell) {
            cell = ZMCartTableViewCell::create(ui::TableViewCellStyle::Default, kInvalidCell);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
            // A half-transparent sheet over the finished cell greys the line out. It is added
            // once, above the views made by the cell's build, and stretches with the content.
            auto veil = ui::View::create(cell->contentView()->bounds());
            veil->setBackgroundColor(gfx::Color::white(249 / 255.0, 0.5));
            veil->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
            cell->contentView()->addSubview(veil);
            cell->addSubview(cartlook::bottomLine(*cell, cartlook::line238()));
        }
        // Set before the item for the same reason as above: the refresh then shows the invalid
        // reason and leaves out price, seller and add-ons.
        cell->setIsCartItemValid(false);
        cell->setCartItem(row.line);
        return cell;
    }
    case RowKind::Summary: {
        auto cell = table.dequeueReusableCellWithIdentifier(kSummaryCell);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kSummaryCell);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->textLabel()->setTextAlignment(ui::TextAlignment::Right);
            cell->textLabel()->setFont(gfx::Font::boldSystemFont(12));
            cell->textLabel()->setTextColor(cartlook::summaryOrange());
            cell->addSubview(cartlook::bottomLine(*cell, cartlook::line221()));
        }
        // Covers the whole group, selected or not as the group reports it, unlike the bar at the
        // top, which adds up the selection.
        cell->textLabel()->setText(
            fnd::stringWithFormat("共%d件, ¥%.2f", row.group->totalQuantity(), row.group->totalPrice()));
        return cell;
    }
    case RowKind::Empty:
        break;
    }
    // Reached for a path that rowAt cannot place, such as the one row of an empty cart. The table
    // still needs a cell, so it gets a blank one with a bottom line.
    auto cell = table.dequeueReusableCellWithIdentifier(kEmptyCell);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kEmptyCell);
        cell->addSubview(cartlook::bottomLine(*cell, cartlook::line238()));
    }
    return cell;
}

void ZMCartViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                                     const ui::IndexPath&) {
    cell.setBackgroundColor(cartlook::rowBackground());
}

void ZMCartViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Cleared at once, so that no row is still highlighted when the user comes back from a pushed
    // screen.
    table.deselectRowAtIndexPath(path, false);
    const Row row = rowAt(path);
    auto* navigation = navigationController();
    switch (row.kind) {
    case RowKind::Activity:
        showActivityViewController(row.group);
        break;
    case RowKind::Line:
        if (navigation)
            navigation->pushViewController(ZMCartDetailViewController::initWithCartItem(row.line), true);
        break;
    // An invalid line opens the page of the item itself instead of the cart line's detail. That
    // screen is made by name and may be missing, in which case the tap is only logged.
    case RowKind::InvalidLine: {
        const std::string itemId = row.line->itemHiddenPart() ? row.line->itemHiddenPart()->itemId() : std::string();
        auto item = makeNamedController("ItemDetailViewController", "initWithNumIid:",
                                        {fnd::Value(fnd::prefixInteger(itemId))});
        if (item && navigation)
            navigation->pushViewController(item, true);
        else
            kLog.warning("no item page is registered; an invalid line opens nothing");
        break;
    }
    case RowKind::Summary:
    case RowKind::Empty:
        break;
    }
}

std::optional<ui::TableViewCellEditingStyle> ZMCartViewController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    const RowKind kind = rowAt(path).kind;
    const bool line = kind == RowKind::Line || kind == RowKind::InvalidLine;
    // Swipe deletion is for lines, valid or not; promotion, summary and blank rows refuse it.
    // While the edit bar is open it is off for lines as well.
    return line && !m_showEditBar ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

void ZMCartViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                                       const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete)
        return;
    // The path is resolved against the current list, and the line goes on together with its group,
    // which for an invalid line is the invalid group.
    const Row row = rowAt(path);
    if (row.kind == RowKind::Line || row.kind == RowKind::InvalidLine)
        deleteCartItem(row.line, row.group);
}

}  // namespace zm
