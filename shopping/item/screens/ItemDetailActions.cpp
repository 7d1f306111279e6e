// The operations behind the item page's buttons and rows (see ItemDetailViewController.h).

#include "shopping/item/screens/ItemDetailViewController.h"

#include "shopping/account/favourites/ZMFavoriteActionModels.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"
#include "shopping/item/screens/ItemDetailDescViewController.h"
#include "shopping/item/screens/ItemRateListController.h"
#include "shopping/item/screens/SpuListController.h"
#include "shopping/search/ShoppingShell.h"

#include "core/KGWRequest.h"
#include "core/QuilloChatHandOff.h"
#include "core/RYX.h"
#include "core/ShareAccountBinding.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMUserTrack.h"
#include "models/MrfJoinTexts.h"
#include "models/ZMItemMrfPromotion.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMMrfItem.h"
#include "models/ZMMrfJoinResult.h"
#include "models/ZMMrfUtility.h"
#include "models/ZMUser.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/navigation/ZMNavigationController.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include <map>

namespace zm {

namespace {

constexpr const char* kItemActionsLog = "ItemActions";
constexpr const char* kFlyToCartKey = "addToCart";
// Location events of the item page.
constexpr int kFavouriteEvent = 1;
constexpr int kCartEvent = 2;

void track(ItemDetailViewController& screen, const std::string& control) {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(screen), control);
}

// A choice that is no dictionary, a missing key and an empty text all count as having no string.
bool hasString(const fnd::Value& choice, const char* key) {
    const fnd::Value* value = choice.isDictionary() ? choice.find(key) : nullptr;
    return value && !value->stringValue().empty();
}

}  // namespace

// Callbacks take this weak pointer so that a waiting request, timer or button does not keep the
// screen alive; each locks it and does nothing once the screen is gone.
ui::Weak<ItemDetailViewController> ItemDetailViewController::weakSelf() {
    return std::static_pointer_cast<ItemDetailViewController>(self());
}

// Ties a button to a member function without parameters; the step runs on touch up inside, and
// only while the screen still exists.
void ItemDetailViewController::onTap(ui::Button& button, void (ItemDetailViewController::*step)()) {
    button.addAction(
        [weak = weakSelf(), step](ui::Control&) {
            if (auto screen = weak.lock())
                ((*screen).*step)();
        },
        ui::ControlEventTouchUpInside);
}

// Runs the step once the session is authorized. The returned handle is kept in m_pendingLogin, so
// a later call replaces the handle of an earlier one. Steps that need a login pass themselves here
// and so start again from their first line, checks included.
void ItemDetailViewController::whenAuthorized(void (ItemDetailViewController::*step)()) {
    m_pendingLogin = SystemTabBarDelegate::sharedDelegate()->runWhenSessionAuthorized(self(), [weak = weakSelf(), step] {
        if (auto screen = weak.lock())
            ((*screen).*step)();
    });
}

// --- cart ---

void ItemDetailViewController::addToCartBtnClicked() {
    // The tap is counted before the login, so it is counted even if the user never logs in.
    track(*this, "Page_Detail_Button-AddToShoppingCart");
    whenAuthorized(&ItemDetailViewController::addToCart);
}

void ItemDetailViewController::addToCart() {
    if (!m_itemDetailModel)
        return;
    // Disabled so that a second tap cannot send the request again; addCartRequestSuccess and
    // addCartRequestFailed both enable it again.
    if (m_cartButton)
        m_cartButton->setEnabled(false);
    const auto& model = *m_itemDetailModel;
    // The picker page is skipped only if there is nothing at all to choose. A missing mall info
    // counts as no areas and no services. For example, an item without skus and areas but with a
    // service still opens the picker.
    const bool noSkus = !model.skuInfo() || model.skuInfo()->skus().empty();
    const bool noAreas = !model.mallInfo() || model.mallInfo()->soldAreas().empty();
    const bool noServices = !model.mallInfo() || !model.mallInfo()->isHasService();
    if (noSkus && noAreas && noServices) {
        addItemToCartWithSkuDictionary({});
        return;
    }
    auto page = ZMKgwAddCartSkuSelectController::initWithKgwItemDetail(m_itemDetailModel);
    page->setDelegate(selfAs<ZMKgwSkuSelectControllerDelegate>(this));
    // The same page is both the picker and the listener for area changes, so the model has to
    // learn of it before the page is shown.
    m_itemDetailModel->setChangeAreadelegate(std::static_pointer_cast<ZMKgwItemAreaChangeDelegate>(page));
    if (auto* navigation = navigationController())
        navigation->pushViewController(page, true);
}

void ItemDetailViewController::skuPickerDidSelectWithSku(ui::ViewController&, const fnd::Value& choice) {
    // Holds the screen until the method ends, because the pop changes the navigation stack while
    // this object is still in use.
    auto protector = self();
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    addItemToCartWithSkuDictionary(choice);
}

// Both ways into the cart, with and without the picker, meet here, so the check whether the item
// may be added stands in one place, before any animation or request.
void ItemDetailViewController::addItemToCartWithSkuDictionary(const fnd::Value& choice) {
    if (m_itemDetailModel && m_itemDetailModel->canAddToCart()) {
        addItemToCartAnimAndRequest(choice);
        return;
    }
    ui::AlertView::create("加入购物车", "该物品暂不支持加入购物车！", {}, "确定")->show();
}

void ItemDetailViewController::addItemToCartAnimAndRequest(const fnd::Value& choice) {
    // These defaults serve a choice that is no dictionary, meaning nothing was picked: one piece,
    // and no service, sku or area.
    std::string quantity = "1";
    std::string service, skuId, area;
    if (choice.isDictionary()) {
        quantity = choice["buyCount"].stringValue();
        service = choice["serverId"].stringValue();
        // The cast gives null if the entry is missing or of another type, and the sku id then
        // stays empty.
        if (auto sku = std::dynamic_pointer_cast<ZMKgwItemSku_v3>(choice["sku"].objectValue()))
            skuId = sku->skuId();
        area = hasString(choice, "areaId") ? choice["areaId"].stringValue() : std::string();
        // The picture flies once the add-to-cart page has left.
        fnd::MainLoop::main().postAfter(kAddToCartAnimationDelay, [weak = weakSelf()] {
            if (auto screen = weak.lock())
                screen->addToCartAnimation();
        });
    } else {
        // Without a picker no page has to leave first, so the picture flies at once.
        addToCartAnimation();
    }
    auto request = KGWRequest::requestWithMethod(kAddBagApi);
    request->addParamForKey(m_itemDetailModel->itemId(), "itemNumId");
    request->addParamForKey(quantity, "quantity");
    // Area, sku and service are sent only if they have a value; an empty one is left out of the
    // request instead of being sent blank.
    if (!area.empty())
        request->addParamForKey(area, "divisionId");
    if (!skuId.empty())
        request->addParamForKey(skuId, "skuId");
    if (!service.empty())
        request->addParamForKey(service, "serviceId");
    // The cast to KGWRequest holds because the block is set on the KGWRequest made above and is
    // handed that request back.
    request->setSuccessBlock([weak = weakSelf()](RYXRequest& answered) {
        if (auto screen = weak.lock())
            screen->addCartRequestSuccess(static_cast<KGWRequest&>(answered));
    });
    request->setFailBlock([weak = weakSelf()](RYXRequest& answered) {
        if (auto screen = weak.lock())
            screen->addCartRequestFailed(static_cast<KGWRequest&>(answered));
    });
    request->sendRequest();
}

void ItemDetailViewController::addToCartAnimation() {
    // The picture flies over the window, not inside the page's view. A page that is in no window,
    // for instance because it was left during the delay, shows no animation, while the request
    // goes out all the same.
    auto* window = view()->window();
    if (!window)
        return;
    // Created on the first use and kept; later flights put the same view back on the window with a
    // new address.
    if (!m_addToCartSmallImage) {
        m_addToCartSmallImage = HTTPImageView::create({140, 438, 30, 30});
        m_addToCartSmallImage->setBackgroundColor(gfx::Color::clear());
        m_addToCartSmallImage->layer().cornerRadius = 8;
    }
    window->addSubview(m_addToCartSmallImage);
    const auto& item = m_itemDetailModel ? m_itemDetailModel->item() : nullptr;
    // An item without pictures gives an empty path, and a path that yields no full address ends as
    // an empty address; the flight runs in both cases.
    const std::string first = item && !item->picsPath().empty() ? item->picsPath().front() : std::string();
    m_addToCartSmallImage->setUrl(AppExecEnvHelper::fullPathForPicUrl(first, 80, 80).value_or(std::string()));
    // The position moves from kFlyStart to kFlyEnd in half a second, slow at first, and the
    // completion takes the picture off the window. It holds the picture weakly, so the animation
    // does not own the view.
    auto fly = ui::KeyframeAnimation::create("position");
    fly->values = {kFlyStart, kFlyEnd};
    fly->duration = 0.5;
    fly->curve = ui::AnimationCurve::EaseIn;
    fly->completion = [picture = ui::Weak<ui::View>(m_addToCartSmallImage)](bool) {
        if (auto shown = picture.lock())
            shown->removeFromSuperview();
    };
    m_addToCartSmallImage->layer().addAnimation(fly, kFlyToCartKey);
    m_addToCartSmallImage->setTransform(gfx::AffineTransform::identity());
}

void ItemDetailViewController::addCartRequestSuccess(KGWRequest& request) {
    if (m_cartButton)
        m_cartButton->setEnabled(true);
    // The item id comes from the answer, not from the model; an answer without one reports an
    // empty id.
    const fnd::Value* itemId = request.data().find("itemNumId");
    ShoppingShell::current().uploadLBSInfomationForEvent(kCartEvent, itemId ? itemId->stringValue() : std::string());
    // Posted only after a successful add, so that observers of the cart count can update.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kCartBagNumNotification);
}

// Turns the gateway's message into a text for the user by exact match. "CART_ITEM_QUANTITY_LACK"
// gives the out-of-stock text, while an empty or unlisted message gives the general "try again
// later" text. The table is built once, on the first call.
std::string ItemDetailViewController::addCartFailureText(const std::string& msg) {
    static const std::map<std::string, std::string, std::less<>> kTexts = {
        {"CART_BUYER_IS_FROZEN", "您的账号已被冻结"},
        {"CART_BUYER_IS_DELETE", "买家账号已被冻结"},
        {"MSP_CAN_NOT_BUY", "无线商铺店主不能使用购物车"},
        {"CART_ITEM_IS_VIRTUAL", "该宝贝是虚拟宝贝，不支持添加到购物车。"},
        {"CART_ITEM_IS_MS", "该宝贝是秒杀宝贝，不支持添加到购物车。"},
        {"MEMBER_CART_ITEM_OVER_MAX_NUM", "对不起，目前购物车最多只能添加50种商品。"},
        {"CART_ITEM_QUANTITY_LACK", "对不起，该宝贝库存不足。"},
    };
    const auto found = kTexts.find(msg);
    return found == kTexts.end() ? "添加宝贝到购物车失败，请稍后再试" : found->second;
}

void ItemDetailViewController::addCartRequestFailed(KGWRequest& request) {
    if (m_cartButton)
        m_cartButton->setEnabled(true);
    // The error may be absent; the empty message then leads to the general text.
    const auto& error = request.responseError();
    ui::AlertView::create(addCartFailureText(error ? error->msg() : std::string()), "", {}, "确定")->show();
}

// --- buy now and the group buy ---

void ItemDetailViewController::startBuy() {
    track(*this, "Page_Detail_Button-Buy");
    if (!m_itemDetailModel)
        return;
    // The group buy has to be joined first only if the item has group-buy data and no external
    // promotion is set yet. A successful join sets that promotion in doJoinSuccess, so the next
    // tap goes straight to the buy page.
    if (!m_itemDetailModel->mrfItemInfo() || m_itemDetailModel->externalPromotion())
        showBuyController();
    else
        updateMrfInfo();
}

void ItemDetailViewController::showBuyController() {
    auto page = ZMKgwItemBuyController::initWithKgwItemDetail(m_itemDetailModel);
    // The buy page now receives the area changes, in the way the cart picker does when it is
    // opened.
    m_itemDetailModel->setChangeAreadelegate(std::static_pointer_cast<ZMKgwItemAreaChangeDelegate>(page));
    if (auto* navigation = navigationController())
        navigation->pushViewController(page, true);
}

void ItemDetailViewController::updateMrfInfo() {
    // After the login the method is run again from the top and then gets past this check. It
    // relies on startBuy having found both the model and its group-buy data.
    if (!RYX::isLoggedIn()) {
        whenAuthorized(&ItemDetailViewController::updateMrfInfo);
        return;
    }
    if (!m_mrfUtility) {
        m_mrfUtility = ZMMrfUtility::create();
        m_mrfUtility->setDelegate(self());
        // The answers come back by selector name, so these texts have to match the names under
        // which joinGroupSuccess and joinGroupFailed are registered.
        m_mrfUtility->joinGroupSuccessSelector = "joinGroupSuccess:";
        m_mrfUtility->joinGroupFailedSelector = "joinGroupFailed:";
    }
    // Built once per screen and used again for later attempts, so id and prices stay as they were
    // on the first one. The original price is 0 if the model has no item.
    if (!m_mrfItem) {
        m_mrfItem = ZMModel::model<ZMMrfItem>();
        m_mrfItem->setItem_id(fnd::Value(m_itemDetailModel->itemId()).intValue());
        m_mrfItem->setActivity_price(fnd::intValue(m_itemDetailModel->mrfItemInfo()->activityPrice()));
        m_mrfItem->setOriginal_price(m_itemDetailModel->item() ? fnd::intValue(m_itemDetailModel->item()->price()) : 0);
    }
    (void)m_mrfUtility->joinGroupForItem(*m_mrfItem);
}

void ItemDetailViewController::joinGroupSuccess(const rt::Ref<RYXRequest>& request) {
    if (!request)
        return;
    // Keeps the screen alive while the answer is handled, since it may open a page or an alert.
    auto protector = self();
    // Kept as a member because payGroupBuyOrder later reads the trade number from it.
    m_joinResult = ZMModel::modelWithJSON<ZMMrfJoinResult>(request->responseJSON()["result"]);
    if (!m_joinResult)
        return;
    // Only this code leads on to the buy page. Any other code is looked up for an alert, and a
    // code without one ends silently.
    if (m_joinResult->result_code() == "SUCCESS_APPLY") {
        doJoinSuccess(m_joinResult);
        return;
    }
    const auto alert = mrfJoinAlertForResult(*m_joinResult);
    if (!alert)
        return;
    auto shown = ui::AlertView::create(alert->title, alert->message, selfAs<ui::AlertViewDelegate>(this), alert->button);
    // The tag goes on before the alert is shown, so the delegate can tell which result the user is
    // answering.
    shown->setTag(alert->tag);
    shown->show();
}

void ItemDetailViewController::joinGroupFailed(const fnd::Value&) {
    const MrfJoinAlert alert = mrfJoinFailedAlert();
    ui::AlertView::create(alert.title, alert.message, selfAs<ui::AlertViewDelegate>(this), alert.button)->show();
}

// Order matters: the group-buy item is attached to the promotion and the promotion to the model
// before the buy page opens, because that page is made from the model. An answer without a
// promotion changes nothing and opens nothing.
void ItemDetailViewController::doJoinSuccess(const rt::Ref<ZMMrfJoinResult>& result) {
    auto promotion = result->itemPromotionObject();
    if (!promotion)
        return;
    if (promotion->mrf_prom())
        promotion->mrf_prom()->setMrfItem(m_mrfItem);
    m_itemDetailModel->setExternalPromotion(promotion);
    showBuyController();
}

// Pays an order that the last join answer named. Without a join result or a trade number in it
// nothing happens, and a failed hand-over to payment is only logged.
void ItemDetailViewController::payGroupBuyOrder() {
    const auto tradeNo = m_joinResult ? mrfJoinTradeNo(*m_joinResult) : std::nullopt;
    if (!tradeNo)
        return;
    if (!ZMSorvanUtility::gotoOstrinoForOrderId(*tradeNo, self(), RYX::tradePayURL(*tradeNo)))
        fnd::logText(fnd::LogLevel::Info, kItemActionsLog, "the unpaid order could not be handed to payment");
}

// --- favourite ---

void ItemDetailViewController::collectionAction() {
    // The tap does not add or remove anything directly. It first asks whether the item is already
    // a favourite, and itemCollectionSucceed then decides what to do with the answer.
    if (!RYX::isLoggedIn()) {
        whenAuthorized(&ItemDetailViewController::collectionAction);
        return;
    }
    if (!m_itemDetailModel)
        return;
    // One check model serves the whole life of the screen; itemCollectionSucceed and
    // itemCollectionFailed read their state from it.
    if (!m_check) {
        m_check = ZMItemCollectionCheckModel::create();
        m_check->setActionDelegate(self());
        m_check->setActionFinishedSelector("itemCollectionSucceed:");
        m_check->setActionFailedSelector("itemCollectionFailed:");
    }
    m_check->checkoutItemIsCollected(m_itemDetailModel->itemId());
}

void ItemDetailViewController::showFavouriteOverlay(const std::string& text) {
    ShoppingShell::current().showActionOverlay(self(), "auction_action_star", text, kFavouriteOverlaySeconds);
}

void ItemDetailViewController::itemCollectionSucceed(const rt::Ref<KGWRequest>&) {
    const bool collected = m_check && m_check->isCollected();
    // The exchange returns the old flag and sets it, and it stands first so that the flag is set
    // even if the item is not collected. On the first answer, an item that is collected while the
    // button shows it as not collected is only reported and marked, not removed. If the button
    // already showed it as collected, the tap means removal.
    if (!std::exchange(m_notFirstRequest, true) && collected) {
        if (m_favorStatus) {
            processFavorStatus();
            return;
        }
        showFavouriteOverlay("该商品已收藏");
        m_favorStatus = true;
        refreshFavButtonStatus();
        return;
    }
    // In the other cases the answer is taken as the present state and then reversed. For example,
    // collected = false shows an empty mark, tracks an add and sends the add request;
    // finishAddFavorite then turns the state to true.
    m_favorStatus = collected;
    refreshFavButtonStatus();
    // Tracks the action about to be sent, so it has to come after m_favorStatus is updated and
    // before processFavorStatus.
    track(*this, m_favorStatus ? "Page_Detail_Button-RemoveFromFavorite" : "Page_Detail_Button-AddToFavorite");
    processFavorStatus();
}

void ItemDetailViewController::itemCollectionFailed(const rt::Ref<KGWRequest>&) {
    // A failed check only brings the button in line with what the check model holds; no add or
    // remove request follows.
    m_favorStatus = m_check && m_check->isCollected();
    refreshFavButtonStatus();
}

// m_favorStatus is the state before the change: true sends a removal, false an add. The state
// itself changes only when the answer arrives. The model must be set, which collectionAction has
// checked.
void ItemDetailViewController::processFavorStatus() {
    const std::string itemId = m_itemDetailModel->itemId();
    if (m_favorStatus) {
        if (!m_deleteModel) {
            m_deleteModel = ZMFavoriteDeleteItemModel::create();
            m_deleteModel->setActionDelegate(self());
            m_deleteModel->setActionFailedSelector("failedRemoveFavorite:");
            m_deleteModel->setActionFinishedSelector("finishRemoveFavorite:");
        }
        // Removal takes the item id with "1" appended, whereas adding takes the bare id: item
        // "123" is removed as "1231" and added as "123".
        m_deleteModel->deleteFavoriteItem(itemId + "1", "1");
        return;
    }
    if (!m_addModel) {
        m_addModel = ZMFavoriteAddItemModel::create();
        m_addModel->setActionDelegate(self());
        m_addModel->setActionFailedSelector("failedAddFavorite:");
        m_addModel->setActionFinishedSelector("finishAddFavorite:");
    }
    m_addModel->addFavoriteItem(itemId, "1");
}

void ItemDetailViewController::finishAddFavorite(const rt::Ref<KGWRequest>&) {
    showFavouriteOverlay("收藏成功");
    // The add was sent while the state was false, so the flip makes it true; finishRemoveFavorite
    // flips it the other way.
    m_favorStatus = !m_favorStatus;
    refreshFavButtonStatus();
    ShoppingShell::current().uploadLBSInfomationForEvent(kFavouriteEvent, m_itemDetailModel->itemId());
}

void ItemDetailViewController::finishRemoveFavorite(const rt::Ref<KGWRequest>&) {
    showFavouriteOverlay("已取消收藏");
    m_favorStatus = !m_favorStatus;
    refreshFavButtonStatus();
}

void ItemDetailViewController::failedAddFavorite(const rt::Ref<KGWRequest>& request) {
    // The gateway's answer is read into its error ("<code>::<msg>"); the mark sits in either part.
    const auto& error = request ? request->responseError() : nullptr;
    const std::string answer = error ? error->code() + "::" + error->msg() : std::string();
    // Splitting gives two parts exactly when the mark occurs once: "FAIL::ALREADY_COLLECT" becomes
    // "FAIL::" and an empty part. Without the mark there is one part and the state stays as it
    // was. An item already collected is marked as a favourite, though the failure text is shown in
    // both cases.
    if (fnd::componentsSeparatedByString(answer, "ALREADY_COLLECT").size() == 2) {
        m_favorStatus = true;
        refreshFavButtonStatus();
    }
    showFavouriteOverlay("收藏失败");
}

// The state is left alone, so the button goes on showing the item as a favourite.
void ItemDetailViewController::failedRemoveFavorite(const rt::Ref<KGWRequest>&) { showFavouriteOverlay("取消收藏失败"); }

// --- share, chat, shop ---

void ItemDetailViewController::shareAuction() {
    track(*this, "Page_Detail_Button-Share");
    if (!RYX::isLoggedIn()) {
        whenAuthorized(&ItemDetailViewController::shareAuction);
        return;
    }
    if (!m_itemDetailModel || !m_itemDetailModel->item())
        return;
    fnd::Value pictures = fnd::Value::array();
    // The size suffix is added to the full path, its extension included: "a.jpg" becomes
    // "a.jpg_310x310.jpg".
    for (const std::string& picture : m_itemDetailModel->item()->picsPath())
        pictures.append(picture + "_310x310.jpg");
    // The composer is made by class name and may not be registered; the tap then ends with a log
    // line.
    auto composer = makeNamedController(kShareClass, "initWithImageList:", {pictures});
    if (!composer) {
        fnd::logText(fnd::LogLevel::Info, kItemActionsLog, "no share composer is registered; nothing is shown");
        return;
    }
    // The text is handed over by selector because only the class name of the composer is known
    // here; it has to be set before the page is presented.
    composer->performSelector("setSharedContext:", "我喜欢【" + m_itemDetailModel->item()->title() + "】这个宝贝！【" +
                                                       m_itemDetailModel->itemLinkForWeb() + "】(分享自 @祖玛罗Apple客户端)");
    presentModalViewController(ZMNavigationController::createWithRootViewController(composer), true);
}

// Only a failure comes back to this screen, through the weak pointer, and shows an alert.
void ItemDetailViewController::bindingAccount(const fnd::Value& userInfo) {
    (void)bindSharedAccount(
        self(),
        [weak = weakSelf()] {
            if (auto me = weak.lock())
                me->bindAccountFailed();
        },
        userInfo);
}

void ItemDetailViewController::bindAccountFailed() { ui::AlertView::create("提示", "绑定帐号失败", {}, "确定")->show(); }

void ItemDetailViewController::chatWithPeople() {
    track(*this, "Page_Detail_Button-GroQuillo");
    // The helper of an earlier chat is let go first, so none is kept if the new chat cannot start.
    m_chatHelper.reset();
    const auto& handOff = quilloChatHandOff();
    // The conditional yields a new value, and binding it to a const reference keeps it alive to
    // the end of the method.
    const auto& seller = m_itemDetailModel ? m_itemDetailModel->seller() : nullptr;
    if (!handOff || !seller) {
        fnd::logText(fnd::LogLevel::Info, kItemActionsLog, "no chat is installed; the chat stays closed");
        return;
    }
    m_chatHelper = handOff->startChat(seller->nick(), m_itemDetailModel->zmWapItem(), self(), {});
}

void ItemDetailViewController::getInTheShop() {
    auto* navigation = navigationController();
    if (!navigation || !m_itemDetailModel || !m_itemDetailModel->seller())
        return;
    const auto& stack = navigation->viewControllers();
    const auto here = std::find(stack.begin(), stack.end(), self());
    // If the page just below is a shop page, going back replaces opening another one. With the
    // stack search, shop, item the step before the item is the shop, so the item is popped. The
    // test against begin() has to come before here - 1, which would otherwise step in front of the
    // first page. This way back is not tracked.
    if (here != stack.end() && here != stack.begin() && (*(here - 1))->className() == kShopClass) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    track(*this, "Page_Detail_Button-Shop");
    auto shop = makeNamedController(kShopClass, "initWithSellerNick:", {m_itemDetailModel->seller()->nick()});
    if (!shop) {
        fnd::logText(fnd::LogLevel::Info, kItemActionsLog, "no shop page is registered; nothing is opened");
        return;
    }
    // The page is known only by its class name, so it is asked whether it takes a keyword before
    // one is sent.
    if (shop->respondsToSelector("setSearchKeyword:"))
        shop->performSelector("setSearchKeyword:", "");
    navigation->pushViewController(shop, true);
}

// --- description, attributes, reviews ---

void ItemDetailViewController::showAuctionDesc() {
    track(*this, "Page_Detail_Button-PCDetail");
    if (!m_itemDetailModel)
        return;
    auto description = ItemDetailDescViewController::init();
    description->setAuction(m_itemDetailModel->zmWapItem());
    description->setItemTitle(m_itemDetailModel->item() ? m_itemDetailModel->item()->title() : std::string());
    description->setAuction_num_iid(m_itemDetailModel->itemId());
    // Called once the item, title and id are all set, and before the page is pushed.
    description->refreshDisplay();
    if (auto* navigation = navigationController())
        navigation->pushViewController(description, true);
}

void ItemDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section != 0 || !m_itemDetailModel)
        return;
    auto* navigation = navigationController();
    const std::string title = m_itemDetailModel->item() ? m_itemDetailModel->item()->title() : std::string();
    // The attributes row opens its list only while its cell shows the disclosure arrow; without
    // the arrow a tap on it does nothing. Rows of other sections are ignored.
    if (path.row == SpuRow && m_spuListCell &&
        m_spuListCell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator) {
        auto list = SpuListController::initWithStyle(ui::TableViewStyle::Plain);
        // Missing names or values become empty lists, so the page still opens.
        list->setSpuNames(m_itemDetailModel->spuNames().value_or(std::vector<std::string>{}));
        list->setSpuValues(m_itemDetailModel->spuValues().value_or(std::vector<std::string>{}));
        list->setTitle(title);
        if (navigation)
            navigation->pushViewController(list, true);
    } else if (path.row == ReviewRow) {
        track(*this, "Page_Detail_Button-Comments");
        const auto& seller = m_itemDetailModel->seller();
        // The reviews are asked for by numeric ids: the item id is converted from text, and the
        // seller's id is 0 if the seller or its id is missing.
        auto reviews = ItemRateListController::initWithItemIdUser(fnd::Value(m_itemDetailModel->itemId()).intValue(),
                                                                  seller && seller->user_id() ? *seller->user_id() : 0);
        reviews->setTitle(title + "的评价记录");
        if (navigation)
            navigation->pushViewController(reviews, true);
    }
}

}  // namespace zm
