/*
 * Drives the item page: a table whose rows are cells built in advance from one detail model.
 * viewDidLoad starts the model's load, and the model reports back through delegate calls that show
 * the overlay, build the cells, enable the bar buttons and reload the table. The table methods
 * then just hand out the stored cells and read each row's height from the cell's bounds, so a cell
 * must have its bounds set before the reload. The model survives the unloading of the view, while
 * cells and buttons are dropped and built again.
 */
#include "shopping/item/screens/ItemDetailViewController.h"

#include "shopping/item/screens/ItemDetailPicCell.h"
#include "shopping/item/screens/ZMKgwItemSummaryCell.h"
#include "shopping/item/screens/ZMNameValuePairView.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "shopping/search/screens/QXStatusUpdater.h"

#include "core/ShareAccountBinding.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMUserTrack.h"
#include "models/KGWItemDetailRequest.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMUser.h"
#include "models/ZMUserCredit.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SmallViews.h"
#include "shell/navigation/ZMBarButtonItem.h"

namespace zm {

namespace {

// Reuse identifier of the blank cell that stands in for a row whose own cell is missing.
constexpr const char* kZeroCell = "ZeroCell";
constexpr double kNameValueFrameHeight = 27;

ui::Ref<ui::TableViewCell> plainCell() {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

ui::Ref<ui::Label> clearLabel(gfx::Rect frame, const gfx::Font& font, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(text);
    return label;
}

std::vector<std::string> withColons(const std::vector<std::string>& names, std::size_t count) {
    std::vector<std::string> named;
    // The smaller of both sizes bounds the loop, so a count beyond the list is harmless. With the
    // names "A", "B", "C" and a count of 2 the result is "A:", "B:".
    for (std::size_t i = 0; i < std::min(count, names.size()); ++i)
        named.push_back(names[i] + ":");
    return named;
}

// The name and value list of rows 2 and 4, its cell as high as its content plus 18.
void addNameValueList(ui::TableViewCell& cell, std::vector<std::string> names, std::vector<std::string> values,
                      bool highlightWhite) {
    auto list = ZMNameValuePairView::create({10, 8, 300, kNameValueFrameHeight});
    list->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    list->setTextColor(gfx::Color::white(88 / 255.0));
    if (highlightWhite)
        list->setHighlightedTextColor(gfx::Color::white(1));
    list->setTextAlignment(gfx::TextAlignment::Right);
    list->setValueVerticalAlignmentCenter(false);
    list->setNames(names);
    list->setValues(values);
    // The height can be measured only after names and values are set. A content height of 60 gives
    // a cell of 78 and a list of 60 that starts at 8, which leaves 10 points below it.
    const double height = list->contentSize().height + 18;
    cell.setBounds({0, 0, cell.bounds().width(), height});
    // The list keeps its place in the cell as the cell takes its height.
    list->setFrame({10, 8, 300, height - 18});
    cell.contentView()->addSubview(list);
}

}  // namespace

// The screen starts without a model. One has to be supplied before the view loads, or viewDidLoad
// shows the data error.
ui::Ref<ItemDetailViewController> ItemDetailViewController::init() { return ui::makeRef<ItemDetailViewController>(); }

ui::Ref<ItemDetailViewController> ItemDetailViewController::initWithNumIid(std::int64_t numIid, int fromType) {
    auto screen = init();
    screen->makeModel(std::to_string(numIid));
    // The source type lives in the model, so the model has to be made first. Making another model
    // later would lose it.
    screen->m_itemDetailModel->setFromType(fromType);
    return screen;
}

void ItemDetailViewController::describeClass(rt::ClassDescription<ItemDetailViewController>& d) {
    // Makes properties and methods reachable by name. The names are plain strings, so renaming a
    // C++ method does not change them. The two init entries lead to the Value variants, which set
    // up an existing screen, whereas the static initWithNumIid creates a new one.
    d.add("itemDetailModel", &ItemDetailViewController::itemDetailModel, &ItemDetailViewController::setItemDetailModel)
        .add("favorStatus", &ItemDetailViewController::favorStatus, &ItemDetailViewController::setFavorStatus)
        .add("cartSkuString", &ItemDetailViewController::cartSkuString, &ItemDetailViewController::setCartSkuString)
        .method("initWithNumIid:", &ItemDetailViewController::initWithNumIidValue)
        .method("initWithNumIid:fromType:", &ItemDetailViewController::initWithNumIidFromTypeValue)
        .method("setExternalPromotion:", &ItemDetailViewController::setExternalPromotionValue)
        .method("itemCollectionSucceed:", &ItemDetailViewController::itemCollectionSucceed)
        .method("itemCollectionFailed:", &ItemDetailViewController::itemCollectionFailed)
        .method("finishAddFavorite:", &ItemDetailViewController::finishAddFavorite)
        .method("finishRemoveFavorite:", &ItemDetailViewController::finishRemoveFavorite)
        .method("failedAddFavorite:", &ItemDetailViewController::failedAddFavorite)
        .method("failedRemoveFavorite:", &ItemDetailViewController::failedRemoveFavorite)
        .method("joinGroupSuccess:", &ItemDetailViewController::joinGroupSuccess)
        .method("joinGroupFailed:", &ItemDetailViewController::joinGroupFailed);
}

ItemDetailViewController::~ItemDetailViewController() {
    // The model may be held elsewhere and outlive the screen, so it must not keep a delegate that
    // is going away.
    if (m_itemDetailModel)
        m_itemDetailModel->setDelegate(nullptr);
}

void ItemDetailViewController::initWithNumIidValue(const fnd::Value& numIid) {
    // A null number becomes an empty id rather than "0", and viewDidLoad reports an empty id as a
    // data error.
    makeModel(numIid.isNull() ? std::string() : std::to_string(numIid.intValue()));
}

void ItemDetailViewController::initWithNumIidFromTypeValue(const fnd::Value& numIid, const fnd::Value& fromType) {
    initWithNumIidValue(numIid);
    // The model can be used without a check because the call above has just made it.
    m_itemDetailModel->setFromType(static_cast<int>(fromType.intValue()));
}

void ItemDetailViewController::setExternalPromotionValue(const fnd::Value& promotion) {
    // Without a model the promotion is dropped, so this has to follow one of the init calls. A
    // value that holds some other type of object casts to null and is passed on as no promotion.
    if (m_itemDetailModel)
        m_itemDetailModel->setExternalPromotion(std::dynamic_pointer_cast<ZMItemPromotion>(promotion.objectValue()));
}

void ItemDetailViewController::makeModel(const std::string& itemId) {
    setItemDetailModel(ZMKgwItemDetailModel_v3::initWithItemId(itemId));
}

void ItemDetailViewController::setItemDetailModel(rt::Ref<ZMKgwItemDetailModel_v3> model) {
    // The old model is detached first, so an answer still on its way to it no longer reaches this
    // screen. Setting a model does not start its load; viewDidLoad does that.
    if (m_itemDetailModel)
        m_itemDetailModel->setDelegate(nullptr);
    m_itemDetailModel = std::move(model);
    if (m_itemDetailModel)
        m_itemDetailModel->setDelegate(selfAs<ZMKgwItemDetailDelegate>(this));
}

void ItemDetailViewController::setLoadDataObserver(LoadObserver succeeded, LoadObserver failed) {
    // Each call replaces both observers. An empty one is skipped when the load ends.
    m_loadSucceeded = std::move(succeeded);
    m_loadFailed = std::move(failed);
}

void ItemDetailViewController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) {
    std::string itemId;
    if (auto items = url.queryItems())
        for (const fnd::QueryItem& item : *items)
            if (item.name == "itemId")
                itemId = item.value;
    if (!itemId.empty())
        makeModel(itemId);
}

ui::Weak<ui::NavigationController> ItemDetailViewController::weakNavigation() {
    // The cells get a weak reference so that they do not keep the navigation stack alive. It is
    // taken while the cells are built: if the screen is not in a stack at that moment, they
    // receive an empty one.
    auto* navigation = navigationController();
    if (!navigation)
        return {};
    return std::static_pointer_cast<ui::NavigationController>(navigation->shared_from_this());
}

ui::Ref<ui::TableViewCell> ItemDetailViewController::cellForRow(int row) const {
    // A row can be null here, either because the number is unknown or because its cell has not
    // been built or was released. The table methods turn that into a blank cell of height 0.
    switch (row) {
    case PictureRow: return m_itemPictureCell;
    case SummaryRow: return m_summaryCell;
    case SkuPropertyRow: return m_skuPropertyListCell;
    case ActionRow: return m_actionCell;
    case SpuRow: return m_spuListCell;
    case ReviewRow: return m_reviewCell;
    case SellerRow: return m_sellerInfoCell;
    default: return nullptr;
    }
}

// --- view life ---

void ItemDetailViewController::viewDidLoad() {
    setTitle(kTitle);
    // The empty label takes the title's place in the bar, while the title itself stays set on the
    // screen.
    navigationItem()->setTitleView(ui::Label::create());
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    view()->addSubview(m_tableView);
    view()->setBackgroundColor(gfx::Color::white(249 / 255.0));
    setupNavigationBarButtons();
    // Once per screen, also when its view is set up again.
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(static_cast<const void*>(self().get()), kSharedNotification);
    center.addObserver(self(), kSharedNotification, nullptr, [weak = weakSelf()](const fnd::Notification& shared) {
        if (auto me = weak.lock())
            me->bindingAccount(shared.payload);
    });
    // Nothing can be loaded without an id. Dismissing this alert also leaves the screen.
    if (!m_itemDetailModel || m_itemDetailModel->itemId().empty()) {
        showLoadFailedAlertWithMsg(kDataError);
        return;
    }
    // A new model is loaded, and a loaded one refills a view that was unloaded and set up again.
    // In other states nothing is started here. If a load is under way, itemDetailLoadSucceed fills
    // the table when it ends.
    if (m_itemDetailModel->loadStatus() == ZMKgwItemDetailModel_v3::Created) {
        m_itemDetailModel->startLoadData();
    } else if (m_itemDetailModel->loadStatus() == ZMKgwItemDetailModel_v3::Loaded) {
        refreshFavButtonStatus();
        setUpCells();
        m_tableView->reloadData();
    }
}

void ItemDetailViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The bar button is created disabled, and the model's answer may have changed while another
    // screen was in front, so it is asked on each appearance.
    if (m_cartButton)
        m_cartButton->setEnabled(m_itemDetailModel && m_itemDetailModel->canAddToCart());
    // A row stays selected while the screen it opened is shown. The selection is cleared on the
    // way back.
    if (m_tableView)
        if (auto selected = m_tableView->indexPathForSelectedRow())
            m_tableView->deselectRowAtIndexPath(*selected, animated);
}

void ItemDetailViewController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    // The model is kept on purpose: viewDidLoad finds it loaded and builds the cells again. The
    // members are reset because later callbacks test them for null to see whether there is a view
    // to update.
    hideLoadingView();
    m_favButton.reset();
    m_cartButton.reset();
    m_shareButton.reset();
    m_sellerQuilloButton.reset();
    releaseCells();
    m_tableView.reset();
}

void ItemDetailViewController::setupNavigationBarButtons() {
    // The back item hangs on this screen's own navigation item, so a strong reference in its
    // action would keep the screen alive in a cycle.
    const ui::Weak<ItemDetailViewController> weak = std::static_pointer_cast<ItemDetailViewController>(self());
    // The custom back button is made only if the action is already present, so it has to be set
    // before the view loads.
    if (m_leftBarButtonAction) {
        auto back = ui::BarButtonItem::createWithTitle("返回", ui::BarButtonItemStyle::Bordered);
        back->setAction([weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock())
                screen->performLeftBarButtonAction();
        });
        navigationItem()->setLeftBarButtonItem(back);
    }
    navigationItem()->setBackBarButtonItem(ui::BarButtonItem::createWithTitle("返回", ui::BarButtonItemStyle::Bordered));
    auto toolbar = ZMMutableBarButtonItems::create({0, 0, 144, 44});
    toolbar->setBarStyle(ui::BarStyle::BlackTranslucent);
    m_shareButton = ZMBarButtonItem::buttonWithImageTargetAction(imageWithName("share_btn_item_icon.png"), {});
    m_favButton = ZMBarButtonItem::buttonWithImageTargetAction(imageWithName("fav_btn_item_icon.png"), {});
    m_cartButton = ZMBarButtonItem::buttonWithImageTargetAction(imageWithName("cart_btn_item_icon.png"), {});
    std::vector<ui::Ref<ui::BarButtonItem>> items;
    for (const auto& button : {m_shareButton, m_favButton, m_cartButton}) {
        // Before the model is loaded there is nothing to share, collect or put in the cart. The
        // load callbacks and viewWillAppear enable the buttons later.
        button->setEnabled(false);
        items.push_back(ui::BarButtonItem::createWithCustomView(button));
    }
    toolbar->setItems(std::move(items));
    onTap(*m_shareButton, &ItemDetailViewController::shareAuction);
    onTap(*m_favButton, &ItemDetailViewController::collectionAction);
    onTap(*m_cartButton, &ItemDetailViewController::addToCartBtnClicked);
    // The toolkit's bar keeps 10-point gaps around items: widened when the three buttons need more than 144.
    toolbar->setFrame({0, 0, std::max(144.0, toolbar->sizeThatFits({}).width), 44});
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(toolbar));
}

void ItemDetailViewController::performLeftBarButtonAction() {
    // The action and the pop may both release the screen, so it is held until the method ends.
    auto protector = self();
    if (m_leftBarButtonAction)
        m_leftBarButtonAction(this);
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

void ItemDetailViewController::refreshFavButtonStatus() {
    if (!m_favButton)
        return;
    // The favourite state means something only for a loaded item. Until then the button is
    // disabled and keeps the picture it has.
    const bool loaded = m_itemDetailModel && m_itemDetailModel->loadStatus() == ZMKgwItemDetailModel_v3::Loaded;
    m_favButton->setEnabled(loaded);
    if (loaded)
        m_favButton->setImage(imageWithName(m_favorStatus ? "faved_btn_item_icon.png" : "fav_btn_item_icon.png"));
}

fnd::Value ItemDetailViewController::dataForUserTrack() const {
    fnd::Value data = fnd::Value::dictionary();
    data.set("title", "");
    // The conditional yields a temporary reference-counted pointer, and binding it to a const
    // reference keeps it alive to the end of the method. Seller and item keys that are unknown are
    // left out instead of being sent empty.
    const auto& seller = m_itemDetailModel ? m_itemDetailModel->seller() : nullptr;
    if (seller && !seller->nick().empty())
        data.set("seller_nick", seller->nick());
    if (seller && seller->user_id())
        data.set("seller_id", std::to_string(*seller->user_id()));
    if (m_itemDetailModel && !m_itemDetailModel->itemId().empty())
        data.set("item_id", m_itemDetailModel->itemId());
    return data;
}

// --- loading ---

void ItemDetailViewController::itemDetailLoadStarted(ZMKgwItemDetailModel_v3&) {
    // A second start without an end in between keeps the overlay that is already there.
    if (!m_hudLoadingView) {
        m_hudLoadingView = HUDActivityView::create(view()->bounds());
        view()->addSubview(m_hudLoadingView);
    }
}

void ItemDetailViewController::hideLoadingView() {
    if (!m_hudLoadingView)
        return;
    // The member is cleared while the overlay is still fading, so a load that starts meanwhile
    // gets an overlay of its own.
    m_hudLoadingView->animateToHide();
    m_hudLoadingView.reset();
}

void ItemDetailViewController::itemDetailLoadSucceed(ZMKgwItemDetailModel_v3& model) {
    // The observer called below may drop the last reference to the screen, so one is held here.
    auto protector = self();
    (void)ZMUserTrack::trackPageContentChange(ZMTrackPage(*this), "item_detail");
    // The observer hears of the item before any cell exists, so it must not expect the rows to be
    // in place.
    if (m_loadSucceeded)
        m_loadSucceeded(model.item());
    AuctionLocalListHelper::browseHistoryHelper()->add(model.zmWapItem());
    refreshFavButtonStatus();
    // The cells have to be built before reloadData, which asks for their heights and contents at
    // once. They are built even without a table. The null checks below cover a load that ends
    // after the view was unloaded.
    setUpCells();
    if (m_cartButton)
        m_cartButton->setEnabled(model.canAddToCart());
    if (m_shareButton)
        m_shareButton->setEnabled(true);
    if (m_tableView)
        m_tableView->reloadData();
    hideLoadingView();
}

void ItemDetailViewController::itemDetailLoadFailedRequest(ZMKgwItemDetailModel_v3& model, KGWItemDetailRequest& request) {
    auto protector = self();
    // The overlay goes before the observer and the alert, so it does not stay behind if the
    // observer closes the screen.
    hideLoadingView();
    if (m_loadFailed)
        m_loadFailed(model.item());
    const auto& error = request.responseError();
    // The server's wording is used only if its error carries a message. An absent error or an
    // empty message falls back to the fixed text.
    showLoadFailedAlertWithMsg(error && !error->msg().empty() ? error->userMessage() : std::string(kLoadFailed));
}

void ItemDetailViewController::showLoadFailedAlertWithMsg(const std::string& text) {
    // Dismissing this alert leaves the page, because its tag selects that branch in
    // alertViewDidDismissWithButtonIndex. It suits errors after which the page has nothing to
    // show, not passing ones.
    auto alert = ui::AlertView::create(text, "", selfAs<ui::AlertViewDelegate>(this), "确定");
    alert->setTag(kLoadFailedAlertTag);
    alert->show();
}

void ItemDetailViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int) {
    // Alerts are told apart by their tag, and the button index is ignored. The order alert goes on
    // to the payment, the load alert closes the page, and other tags do nothing.
    if (alert.tag() == kOrderMadeAlertTag)
        payGroupBuyOrder();
    if (alert.tag() != kLoadFailedAlertTag)
        return;
    auto protector = self();
    // With a custom action, closing the page is left to it and nothing is popped here. It gets
    // null in place of the screen, so an action has to cope with both. performLeftBarButtonAction
    // differs: it passes the screen and then pops as well.
    if (m_leftBarButtonAction) {
        m_leftBarButtonAction(nullptr);
        return;
    }
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- rows ---

void ItemDetailViewController::releaseCells() {
    // Until setUpCells runs again, cellForRow returns null for these rows and the table shows
    // blank cells of height 0.
    m_itemPictureCell.reset();
    m_summaryCell.reset();
    m_skuPropertyListCell.reset();
    m_actionCell.reset();
    m_spuListCell.reset();
    m_reviewCell.reset();
    m_sellerInfoCell.reset();
}

void ItemDetailViewController::setUpCells() {
    // All cells are made anew on each call, so the table has to be reloaded afterwards or it would
    // go on showing the old ones. The create methods use the model without a check; both callers
    // in this file run with a loaded one.
    createItemPictureCell();
    createSummaryCell();
    createSkuPropertyListCell();
    createActionCell();
    createSpuCell();
    createReviewCell();
    createSellerInfoCell();
}

void ItemDetailViewController::createItemPictureCell() {
    m_itemPictureCell = ItemDetailPicCell::init();
    m_itemPictureCell->setNavController(weakNavigation());
    // This call also sets the cell's bounds and with them the height of the row.
    m_itemPictureCell->setAuction(m_itemDetailModel->zmWapItem());
    m_itemPictureCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ItemDetailViewController::createSummaryCell() {
    m_summaryCell = ZMKgwItemSummaryCell::init();
    m_summaryCell->setNavController(weakNavigation());
    m_summaryCell->setItemDetailModel(m_itemDetailModel);
    m_summaryCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ItemDetailViewController::createSkuPropertyListCell() {
    m_skuPropertyListCell = plainCell();
    if (!m_itemDetailModel->isSkuItem()) {
        // Empty bounds give the row a height of 0. It disappears from view but keeps its place, so
        // the numbers of the rows below do not shift.
        m_skuPropertyListCell->setBounds({});
        return;
    }
    const auto names = m_itemDetailModel->skuNames().value_or(std::vector<std::string>{});
    addNameValueList(*m_skuPropertyListCell, withColons(names, names.size()),
                     m_itemDetailModel->skuValues().value_or(std::vector<std::string>{}), false);
}

ItemDetailViewController::BuyButtonState ItemDetailViewController::buyButtonState(const ZMKgwItemDetailModel_v3& model) {
    // The tests run from the most specific answer to the most general, and the first that fits
    // decides, so their order matters. A missing item counts as tag 0 and thus has none of the
    // bits.
    const std::int64_t tag = model.item() ? model.item()->tagValue() : 0;
    const bool flashSale = tag & 64;
    if (model.canBuy()) {
        const auto& external = model.externalPromotion();
        const bool joined = external && external->hasMirafeoPromotion();
        // The flash-sale wording needs three things: bit 64 in the tag, no waiting time, and no
        // external promotion already joined. A tag of 80 is 64 + 16, so it counts as a flash sale;
        // a tag of 16 does not and gets the ordinary wording.
        return {flashSale && !model.seckillWattingTime() && !joined ? "立即秒杀" : "立即购买", true};
    }
    if (const auto& info = model.mrfItemInfo()) {
        // The table is built once, on the first call. An item with group-buy information is
        // decided here alone: a status outside the table reads as taken down, and the item's own
        // status below is not consulted.
        static const std::map<std::string, BuyButtonState> kByStatus = {{"AVAIL_BUY", {"参团购买", true}},
                                                                        {"WAIT_FOR_START", {"即将开始", false}},
                                                                        {"OUT_OF_TIME", {"已结束", false}},
                                                                        {"NO_STOCK", {"卖光了", false}},
                                                                        {"EXIST_HOLDER", {"还有机会", false}}};
        const auto found = kByStatus.find(info->mrfItemStatus());
        return found == kByStatus.end() ? BuyButtonState{"宝贝已下架", false} : found->second;
    }
    if (!model.item() || model.item()->itemStatus() != "正常")
        return {"此宝贝已下架", false};
    // The item can go into the cart but cannot be bought directly, so the disabled button points
    // the user to the cart.
    if (model.canAddToCart())
        return {"请加入购物车", false};
    if (!flashSale) {
        const std::int64_t tradeTag = model.trade() ? model.trade()->tagValue() : 0;
        // Bit 8 is tested first. A trade tag of 40, which is 32 + 8, therefore gets the auction
        // text and not the one for bit 32.
        if (tradeTag & 8)
            return {"暂不支持手机拍卖", false};
        // Either the trade's bit 32 or the item's bit 16 is enough. Flash sales do not get this
        // far, so an item tag of 80 skips this test although it has bit 16.
        if ((tradeTag & 32) || (tag & 16))
            return {"请至充值中心购买", false};
        return {"暂不支持手机购买", false};
    }
    return {model.seckillWattingTime() ? "秒杀即将开始" : "", false};
}

void ItemDetailViewController::createActionCell() {
    m_actionCell = plainCell();
    m_actionCell->setBounds({0, 0, 320, 66});
    auto description = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Two buttons of 149 share a width of 320: the first runs from 8 to 157 and the second from
    // 163 to 312. That leaves 8 points at each edge and 6 between them. Changing one width means
    // moving the other button.
    description->setFrame({8, 12, 149, 44});
    description->setTitle("查看宝贝详情");
    description->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    description->setTitleColor(gfx::Color::black());
    description->setImage(imageWithName("item_detail_icon.png"));
    description->setBackgroundImage(
        zmResizableImageWithCapInsets(imageWithName("item_large_white_btn_bkg.png"), {0, 7, 44, 7}));
    m_actionCell->contentView()->addSubview(description);

    m_buyButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_buyButton->setFrame({163, 12, 149, 44});
    m_buyButton->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    m_buyButton->setTitleColor(gfx::Color::rgb255(241, 62, 38));
    m_buyButton->setBackgroundImage(
        zmResizableImageWithCapInsets(imageWithName("item_large_orange_btn_bkg.png"), {0, 7, 44, 7}));
    m_buyButton->setBackgroundImage(
        zmResizableImageWithCapInsets(imageWithName("item_disabled_btn_bkg.png"), {44, 7, 0, 7}),
        ui::ControlStateDisabled);
    // Title and enabled state come from one decision, so the button cannot invite to a purchase
    // while disabled.
    const BuyButtonState state = buyButtonState(*m_itemDetailModel);
    m_buyButton->setTitle(state.title);
    m_buyButton->setEnabled(state.enabled);
    m_actionCell->contentView()->addSubview(m_buyButton);
    onTap(*description, &ItemDetailViewController::showAuctionDesc);
    onTap(*m_buyButton, &ItemDetailViewController::startBuy);
}

void ItemDetailViewController::createSpuCell() {
    m_spuListCell = plainCell();
    if (m_itemDetailModel->props().empty()) {
        // As with the SKU row, empty bounds hide the row without renumbering the others.
        m_spuListCell->setBounds({});
        return;
    }
    const auto names = m_itemDetailModel->spuNames().value_or(std::vector<std::string>{});
    const auto values = m_itemDetailModel->spuValues().value_or(std::vector<std::string>{});
    // At most five properties are listed. With seven names the row shows five and gains an arrow
    // and a selection colour as a sign that there is more; with exactly five it stays plain.
    const std::size_t shown = std::min<std::size_t>(names.size(), 5);
    if (names.size() > 5) {
        m_spuListCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        m_spuListCell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    }
    // There may be fewer values than names. The smaller number keeps the end iterator inside the
    // list: seven names and three values copy three values.
    std::vector<std::string> shownValues(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(shown, values.size())));
    // Highlighted text is white here because this row, unlike the SKU row, can be selected and
    // then turns blue behind it.
    addNameValueList(*m_spuListCell, withColons(names, shown), std::move(shownValues), true);
}

void ItemDetailViewController::createReviewCell() {
    m_reviewCell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    m_reviewCell->setBounds({0, 0, 320, 46});
    m_reviewCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto title = clearLabel({10, 10, 0, 0}, gfx::Font::systemFont(17), "评价详情");
    // The title has to take its final width first, since the count is placed 6 points after its
    // right edge.
    title->sizeToFit();
    m_reviewCell->contentView()->addSubview(title);
    // An item that is missing leaves the space between the brackets empty.
    const std::string count = m_itemDetailModel->item() ? m_itemDetailModel->item()->evaluateCount() : "";
    auto number = clearLabel({title->frame().maxX() + 6, 12, 0, 0}, gfx::Font::systemFont(14), "( " + count + " )");
    number->sizeToFit();
    m_reviewCell->contentView()->addSubview(number);
}

void ItemDetailViewController::createSellerInfoCell() {
    m_sellerInfoCell = plainCell();
    m_sellerInfoCell->setBounds({0, 0, 320, 110});
    // The seller may be null. The row is still built at its full height, with an empty name and no
    // credit picture.
    const auto& seller = m_itemDetailModel->seller();
    auto& content = *m_sellerInfoCell->contentView();
    auto owner = clearLabel({10, 8, 60, 18}, gfx::Font::systemFont(14), "掌柜:");
    owner->setTextAlignment(gfx::TextAlignment::Right);
    content.addSubview(owner);
    content.addSubview(clearLabel({76, 8, 232, 18}, gfx::Font::systemFont(14), seller ? seller->nick() : ""));
    content.addSubview(clearLabel({10, 30, 60, 18}, gfx::Font::systemFont(14), "卖家信用:"));
    auto credit = ui::ImageView::create({76, 33, 100, 10});
    // Sellers of type "B" get the mall picture instead of a credit grade. The grade pictures sit
    // one point higher, at 32 instead of 33.
    if (seller && seller->type() == "B") {
        credit->setImage(imageWithName("auction_icon_mall"));
    } else {
        credit->setFrame({76, 32, 100, 10});
        if (seller && seller->seller_credit())
            credit->setImage(imageWithName(seller->seller_credit()->gradeImage(false)));
    }
    // The view takes its size from its picture, so this has to come after the picture is set.
    credit->sizeToFit();
    content.addSubview(credit);

    // The contact button is kept when the cells are rebuilt and is placed into the new cell. Its
    // tap handler is attached just once, inside this branch, so that rebuilding does not attach it
    // again.
    if (!m_sellerQuilloButton) {
        m_sellerQuilloButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        m_sellerQuilloButton->setTitle("联系卖家");
        m_sellerQuilloButton->setTitleColor(gfx::Color::black());
        m_sellerQuilloButton->titleLabel()->setFont(gfx::Font::boldSystemFont(15));
        m_sellerQuilloButton->setImage(imageWithName("icon-qx-offline.png"));
        m_sellerQuilloButton->setBackgroundImage(
            zmResizableImageWithCapInsets(imageWithName("item_small_orange_btn_bkg.png"), {0, 5, 30, 5}));
        onTap(*m_sellerQuilloButton, &ItemDetailViewController::chatWithPeople);
    }
    m_sellerQuilloButton->setFrame({10, 56, 145, 30});
    content.addSubview(m_sellerQuilloButton);
    // The button starts with the offline picture and is passed along with the request for the
    // seller's status. Without a nick there is nobody to ask about, so the picture stays.
    if (seller && !seller->nick().empty())
        QXStatusUpdater::requestQXStatus(seller->nick(), m_sellerQuilloButton);
    auto shop = ui::Button::buttonWithType(ui::ButtonType::Custom);
    shop->setFrame({165, 56, 145, 31});
    shop->setTitle("查看卖家店铺");
    shop->setTitleColor(gfx::Color::black());
    shop->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    shop->setBackgroundImage(zmResizableImageWithCapInsets(imageWithName("item_small_white_btn_bkg.png"), {0, 5, 31, 5}));
    content.addSubview(shop);
    onTap(*shop, &ItemDetailViewController::getInTheShop);
}

// --- table ---

std::size_t ItemDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    // Before the load ends the table has no rows, so it does not ask for cells that are not built
    // yet.
    const bool loaded = m_itemDetailModel && m_itemDetailModel->loadStatus() == ZMKgwItemDetailModel_v3::Loaded;
    return section == 0 && loaded ? kRowCount : 0;
}

ui::Ref<ui::TableViewCell> ItemDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    if (auto cell = path.section == 0 ? cellForRow(static_cast<int>(path.row)) : nullptr)
        return cell;
    auto zero = table.dequeueReusableCellWithIdentifier(kZeroCell);
    return zero ? zero : ui::TableViewCell::create(ui::TableViewCellStyle::Default, kZeroCell);
}

std::optional<double> ItemDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                 const ui::IndexPath& path) {
    // The height is whatever bounds the create method gave the cell, so changing a cell's content
    // calls for new bounds and a reload. A row without a cell gets 0.
    auto cell = path.section == 0 ? cellForRow(static_cast<int>(path.row)) : nullptr;
    return cell ? cell->bounds().height() : 0;
}

ui::Ref<ui::View> ItemDetailViewController::tableViewViewForFooterInSection(ui::TableView&, std::size_t) {
    auto footer = ui::View::create({0, 0, 320, 1});
    footer->setBackgroundColor(gfx::Color::clear());
    return footer;
}

}  // namespace zm
