// The cart tab's changes: edit mode and its bar over the tab bar, deleting one line (swipe), the selected
// lines or every invalid line, moving lines to the favourites with a flying picture, and the lines the item
// editor hands back to delete or move after the next load.

#include "shopping/checkout/cart/ZMCartViewController.h"

#include "shopping/checkout/cart/CartLook.h"
#include "shopping/checkout/cart/ZMCartBagHelper.h"
#include "shopping/checkout/cart/ZMCartBagList.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include "core/KGWRequest.h"
#include "core/ZMUserTrack.h"

#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>

namespace zm {

namespace {

constexpr double kEditBarAnimation = 0.3;
constexpr const char* kFlyKey = "moveToFavourites";

// The picture of a moved line flies between these window points.
constexpr gfx::Point kFlyStart{80, 240};
constexpr gfx::Point kFlyEnd{210, 458};

// An edit bar button's picture centred and 3 points above the middle: insets move it by half their
// difference from its place at the left of the picture-and-title row.
void centrePicture(ui::Button& button) {
    const auto& picture = button.imageForState(ui::ControlStateNormal);
    const double pictureWidth = picture ? picture->size().width : 0;
    const double row = pictureWidth + gfx::widthOfText(button.titleForState(ui::ControlStateNormal), button.titleLabel()->font());
    const double width = button.frame().width();
    const double shift = (width - pictureWidth) / 2 - (width - row) / 2;
    button.setImageEdgeInsets({-3, 2 * shift, 3, 0});
}

}  // namespace

const rt::Ref<ZMCartBagDeleteModel>& ZMCartViewController::cartBagDeleteModel() {
    if (!m_cartBagDeleteModel) {
        m_cartBagDeleteModel = ZMCartBagDeleteModel::create();
        m_cartBagDeleteModel->setActionDelegate(self());
        m_cartBagDeleteModel->setActionStartSelector("deleteCartBagItemStart:");
        m_cartBagDeleteModel->setActionFinishedSelector("deleteCartBagItemFinished:");
        m_cartBagDeleteModel->setActionFailedSelector("deleteCartBagItemFailed:");
    }
    return m_cartBagDeleteModel;
}

const rt::Ref<ZMCartBagBatchDeleteModel>& ZMCartViewController::batchDeleteModel() {
    if (!m_batchDeleteModel) {
        m_batchDeleteModel = ZMCartBagBatchDeleteModel::create();
        m_batchDeleteModel->setActionDelegate(self());
        m_batchDeleteModel->setActionStartSelector("deleteCartBagItemStart:");
        m_batchDeleteModel->setActionFinishedSelector("batchDeleteFinished:");
        m_batchDeleteModel->setActionFailedSelector("batchDeleteFailed:");
    }
    return m_batchDeleteModel;
}

const rt::Ref<ZMCartBagMoveToFavModel>& ZMCartViewController::moveToFavModel() {
    if (!m_moveToFavModel) {
        m_moveToFavModel = ZMCartBagMoveToFavModel::create();
        m_moveToFavModel->setActionDelegate(self());
        m_moveToFavModel->setActionStartSelector("moveCartBagItemStart:");
        m_moveToFavModel->setActionFinishedSelector("moveCartBagItemFinished:");
        m_moveToFavModel->setActionFailedSelector("moveCartBagItemFailed:");
    }
    return m_moveToFavModel;
}

// --- edit mode ---

void ZMCartViewController::editCartList() {
    const bool on = !m_showEditBar;
    setBarItemEnabled(*m_rightNavItem, !on && list() && list()->selectedItemsCount() > 0);
    showEditTabBar(on, true);
}

ui::Ref<ui::Button> ZMCartViewController::editTabbarButtonWithTitle(const std::string& title, const std::string& image,
                                                                     int tag) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 7, 100, 30});
    const auto picture = cartlook::picture(image);
    button->setImage(picture);
    button->setTitle(title);
    button->setTitleEdgeInsets({25, -10, -2, 10});
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(10));
    centrePicture(*button);
    button->setTitleColor(gfx::Color::whiteColor());
    button->setTag(tag);
    rt::Weak<ZMCartViewController> weak = std::static_pointer_cast<ZMCartViewController>(shared_from_this());
    button->addAction([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->tabBarButtonSeleceed(sender);
    }, ui::ControlEventTouchUpInside);
    return button;
}

ui::Ref<ui::View> ZMCartViewController::buildEditTabBar() {
    auto* tabs = tabBarController();
    const gfx::Rect frame = tabs ? tabs->tabBar()->frame() : gfx::Rect{0, 411, 320, 49};
    auto bar = ui::View::create(frame);
    auto background = ui::ImageView::createWithImage(cartlook::picture("cartController_editTabBarBack"));
    background->setFrame(bar->bounds());
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    bar->addSubview(background);
    const struct {
        const char* title;
        const char* image;
        int tag;
        double x;
    } buttons[] = {{"全选", "cart_edit_tabbar_allSelect", kSelectAllTag, 0},
                   {"删除", "cart_edit_tabbar_delete", kDeleteTag, 105},
                   {"移到收藏夹", "cart_edit_tabbar_move", kMoveTag, 210}};
    for (const auto& entry : buttons) {
        auto button = editTabbarButtonWithTitle(entry.title, entry.image, entry.tag);
        button->setFrame({entry.x, 7, 100, 30});
        bar->addSubview(button);
    }
    return bar;
}

void ZMCartViewController::showEditTabBar(bool on, bool animated) {
    m_showEditBar = on;
    setBarItemTitle(*m_editItem, on ? "完成" : "编辑");
    navigationItem()->setRightBarButtonItem(on ? nullptr : m_rightNavItem);

    auto* tabs = tabBarController();
    if (!m_editTabBar)
        m_editTabBar = buildEditTabBar();
    if (tabs && m_editTabBar->superview() != tabs->view())
        tabs->view()->addSubview(m_editTabBar);
    const gfx::Rect tabBar = tabs ? tabs->tabBar()->frame() : m_editTabBar->frame();
    const double over = tabBar.y();
    const double below = tabBar.y() + tabBar.height();
    m_editTabBar->setFrame({tabBar.x(), on ? below : over, tabBar.width(), tabBar.height()});
    m_editTabBar->setHidden(false);
    auto slide = [bar = m_editTabBar, on, over, below] {
        const gfx::Rect frame = bar->frame();
        bar->setFrame({frame.x(), on ? over : below, frame.width(), frame.height()});
    };
    if (animated)
        ui::Animation::animateWithDuration(kEditBarAnimation, slide);
    else
        slide();

    if (ZMCartBagList* cart = list()) {
        if (on)
            cart->deselectAllItem();
        else
            cart->resetSelection();
    }
    refreshDisplay();
}

void ZMCartViewController::refreshEditTabbar() {
    if (!m_editTabBar)
        return;
    const ZMCartBagList* cart = list();
    const std::uint32_t selected = cart ? cart->selectedItemsCount() : 0;
    const std::uint32_t valid = validLineCount();
    for (const int tag : {int(kDeleteTag), int(kMoveTag)}) {
        if (auto* button = dynamic_cast<ui::Button*>(m_editTabBar->viewWithTag(tag).get())) {
            button->setEnabled(selected > 0);
            button->setAlpha(selected > 0 ? 1 : 0.5);
        }
    }
    // The first button is the select-all or the deselect-all button, whatever its tag now.
    ui::Button* first = nullptr;
    for (const auto& subview : m_editTabBar->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(subview.get()); button && !first)
            first = button;
    if (!first)
        return;
    const bool all = selected >= valid;
    first->setTag(all ? kDeselectAllTag : kSelectAllTag);
    first->setImage(cartlook::picture(all ? "cart_edit_tabbar_deSelect" : "cart_edit_tabbar_allSelect"));
    first->setTitle(all ? "全不选" : "全选");
    centrePicture(*first);
    first->setEnabled(valid > 0);
    first->setAlpha(valid > 0 ? 1 : 0.5);
}

void ZMCartViewController::tabBarButtonSeleceed(ui::Control& sender) {
    ZMCartBagList* cart = list();
    switch (sender.tag()) {
    case kSelectAllTag:
        if (cart)
            cart->selectAllItem();
        break;
    case kDeselectAllTag:
        if (cart)
            cart->deselectAllItem();
        break;
    case kDeleteTag:
        showAlert("确认删除宝贝？", "确认", kDeleteSelectedAlertTag, "取消");
        break;
    case kMoveTag:
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), "Page_ShoppingCart_Button-MoveToFavorite");
        if (cart)
            moveItemsToFavList(cart->selectedItems().value_or(Lines{}));
        break;
    default:
        break;
    }
    refreshDisplay();
}

void ZMCartViewController::refreshFooter() {
    if (!m_showEditBar || invalidLineCount() == 0) {
        m_tableView->setTableFooterView(nullptr);
        return;
    }
    if (!m_footView) {
        m_footView = ui::View::create({0, 0, 320, 60});
        m_footView->setBackgroundColor(cartlook::rowBackground());
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({101, 10, 118, 40});
        button->setBackgroundImage(cartlook::picture("cart_list_clear_invalid_btnBg"));
        auto caption = cartlook::label(button->bounds(), gfx::Font::boldSystemFont(14), cartlook::greyText(),
                                       ui::TextAlignment::Center);
        caption->setText("清空失效宝贝");
        caption->setUserInteractionEnabled(false);
        button->addSubview(caption);
        rt::Weak<ZMCartViewController> weak = std::static_pointer_cast<ZMCartViewController>(shared_from_this());
        button->addAction([weak](ui::Control&) {
            if (auto self = weak.lock())
                self->clearAllInvalidItems();
        }, ui::ControlEventTouchUpInside);
        m_footView->addSubview(button);
    }
    m_tableView->setTableFooterView(m_footView);
}

void ZMCartViewController::clearAllInvalidItems() {
    showAlert("确认删除失效宝贝？", "确认", kDeleteInvalidAlertTag, "取消");
}

void ZMCartViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) {
    const bool confirmed = index != alert.cancelButtonIndex();
    switch (alert.tag()) {
    case kDeleteSelectedAlertTag:
        if (confirmed)
            deleteSeletedCartItems();
        break;
    case kDeleteInvalidAlertTag:
        if (confirmed && list() && list()->invalidGroup()) {
            deleteItems(list()->invalidGroup()->ItemList());
            m_tableView->setTableFooterView(nullptr);
        }
        break;
    default:
        m_tableView->reloadData();
        break;
    }
}

// --- deleting ---

void ZMCartViewController::deleteCartItem(const rt::Ref<ZMCartBagListItem>& line,
                                          const rt::Ref<ZMCartBagValidGroupItem>& group) {
    if (!line || !group)
        return;
    cartBagDeleteModel()->deleteCartItemWithCartId(line->cartId(), *group);
}

void ZMCartViewController::deleteSeletedCartItems() {
    if (const ZMCartBagList* cart = list())
        deleteItems(cart->selectedItems().value_or(Lines{}));
}

void ZMCartViewController::deleteItems(const Lines& lines) {
    if (lines.empty() || !list())
        return;
    batchDeleteModel()->deleteItems(lines, *list());
}

void ZMCartViewController::deleteCartBagItemStart(const rt::Ref<KGWRequest>&) { showLoadingView(true, "正在删除..."); }

void ZMCartViewController::deleteCartBagItemFinished(const rt::Ref<KGWRequest>& request) {
    showLoadingView(true, "删除宝贝成功", true);
    if (ZMCartBagList* cart = list()) {
        if (request)
            if (const fnd::Value* cartId = request->data().find("cartId"))
                cart->deleteCartBagItemWithCartId(cartId->stringValue());
        cart->updateCartBagListWithUpdateInfo(m_cartBagDeleteModel->updateInfo());
    }
    refreshDisplay();
}

void ZMCartViewController::deleteCartBagItemFailed(const rt::Ref<KGWRequest>&) {
    showLoadingView(true, "删除宝贝失败", true);
}

void ZMCartViewController::applyUpdateInfos(const ZMCartBagBatchModel& model) {
    ZMCartBagList* cart = list();
    if (!cart || !model.updateInfoArray())
        return;
    for (const auto& info : *model.updateInfoArray())
        cart->updateCartBagListWithUpdateInfo(info);
}

void ZMCartViewController::batchDeleteFinished(const rt::Ref<KGWRequest>&) {
    showLoadingView(true, "删除宝贝成功", true);
    applyUpdateInfos(*m_batchDeleteModel);
    if (ZMCartBagList* cart = list(); cart && m_batchDeleteModel->deletingCartIds())
        for (const std::string& cartId : *m_batchDeleteModel->deletingCartIds())
            cart->deleteCartBagItemWithCartId(cartId);
    refreshDisplay();
}

void ZMCartViewController::batchDeleteFailed(const rt::Ref<KGWRequest>&) { showLoadingView(true, "删除宝贝失败", true); }

// --- moving to the favourites ---

void ZMCartViewController::moveItemsToFavList(const Lines& lines) {
    if (lines.empty() || !list())
        return;
    moveToFavModel()->moveItemsToFavoriteList(lines, *list());
}

void ZMCartViewController::moveCartBagItemStart(const rt::Ref<KGWRequest>&) { showLoadingView(true, "正在移动...", true); }

void ZMCartViewController::moveCartBagItemFinished(const rt::Ref<KGWRequest>&) {
    if (const auto& selected = ZMCartBagHelper::seletedItems(); selected && !selected->empty())
        addToCartAnimationForItem(selected->front());
    showLoadingView(false);
    applyUpdateInfos(*m_moveToFavModel);
    int failures = 0;
    if (ZMCartBagList* cart = list()) {
        for (const auto& outcome : m_moveToFavModel->moveToFavRetInfo()) {
            if (outcome->success())
                cart->deleteCartBagItemWithCartId(outcome->cartId());
            else
                ++failures;
        }
    }
    if (failures > 0)
        showAlert(fnd::stringWithFormat("您有%d个宝贝移到收藏夹失败", failures), "确定");
    refreshDisplay();
}

void ZMCartViewController::moveCartBagItemFailed(const rt::Ref<KGWRequest>&) { showLoadingView(true, "移动失败！", true); }

void ZMCartViewController::addToCartAnimationForItem(const rt::Ref<ZMCartBagListItem>& line) {
    auto* window = view()->window();
    if (!line || !window)
        return;
    if (!m_moveToFavImg) {
        m_moveToFavImg = HTTPImageView::create({kFlyEnd.x, kFlyEnd.y, 30, 30});
        m_moveToFavImg->setBackgroundColor(gfx::Color::clear());
        m_moveToFavImg->layer().cornerRadius = 8;
    }
    window->addSubview(m_moveToFavImg);
    const auto& display = line->itemDisplayPart();
    m_moveToFavImg->setUrl(
        AppExecEnvHelper::fullPathForPicUrl(display ? std::optional(display->pic()) : std::nullopt, 80, 80)
            .value_or(std::string()));
    auto fly = ui::KeyframeAnimation::create("position");
    fly->values = {kFlyStart, kFlyEnd};
    fly->duration = 0.5;
    fly->curve = ui::AnimationCurve::EaseIn;
    ui::Weak<ui::View> picture = m_moveToFavImg;
    fly->completion = [picture](bool) {
        if (auto shown = picture.lock())
            shown->removeFromSuperview();
    };
    m_moveToFavImg->layer().addAnimation(fly, kFlyKey);
}

// --- lines handed back by the item editor ---

void ZMCartViewController::handlePendingLines() {
    ZMCartBagList* cart = list();
    if (auto pending = std::exchange(m_tobeDeletedItem, nullptr); pending && cart) {
        const std::string cartId = pending->cartId();
        rt::Ref<ZMCartBagValidGroupItem> holder;
        for (const auto& group : cart->validGroupList())
            if (!holder && group->hasItemWithCartId(cartId))
                holder = group;
        if (!holder && cart->invalidGroup()) {
            const auto& lines = cart->invalidGroup()->ItemList();
            if (std::find(lines.begin(), lines.end(), pending) != lines.end())
                holder = cart->invalidGroup();
        }
        deleteCartItem(pending, holder);
    }
    if (auto pending = std::exchange(m_tobeMovedItem, nullptr); pending && cart)
        if (auto line = cart->itemWithCartId(pending->cartId()))
            moveItemsToFavList({line});
}

}  // namespace zm
