#pragma once
// The item page: opened with an item number (lists, cells, the router's item addresses) or by the route
// "itemDetail://...?itemId=<n>", it loads the item detail model and shows one column of seven rows:
// pictures, summary, SKU properties, the description and buy buttons, attributes, the review link and the
// seller. The bar carries share, favourite and cart buttons, disabled until the load. A failed load says
// why in an alert whose dismissal leaves the page (or runs the opener's back action). Every loaded item
// goes into the browse history.
//
// The actions (ItemDetailActions.cpp): the cart (through the add-to-cart page when there is a choice to
// make, a picture flying to the cart, the badge refreshed by notification), buying (the buy page, after
// joining the group buy of a group-buying item), the favourite, sharing, the chat with the seller, the
// shop, the description, the reviews and the attribute list; after a first share with a bound social
// account, that account is paired with the shopper's. Steps that need a login run after it
// (SystemTabBarDelegate::runWhenSessionAuthorized); a cancelled login runs nothing.

#include "shopping/item/ZMKgwItemDetailModel_v3.h"
#include "shopping/item/screens/ZMKgwItemBuyController.h"

#include "core/PluginCategory.h"
#include "core/ZMUserTrack.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HTTPImageView;
class HUDActivityView;
class ItemDetailPicCell;
class KGWRequest;
class LoginContinuation;
class RYXRequest;
class ZMFavoriteAddItemModel;
class ZMFavoriteDeleteItemModel;
class ZMItemCollectionCheckModel;
class ZMKgwItemSummaryCell;
class ZMMrfItem;
class ZMMrfJoinResult;
class ZMMrfUtility;

class ItemDetailViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::AlertViewDelegate,
                                 public ZMKgwItemDetailDelegate,
                                 public ZMKgwSkuSelectControllerDelegate,
                                 public PluginCategory,
                                 public ZMUserTrackData {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ItemDetailViewController";
    static constexpr const char* kRouteScheme = "itemDetail";
    static constexpr const char* kTitle = "宝贝详情";
    static constexpr const char* kDataError = "数据错误!";
    static constexpr const char* kLoadFailed = "加载失败,请稍后重试!";
    static constexpr int kLoadFailedAlertTag = 100;
    static constexpr int kOrderMadeAlertTag = 111;
    static constexpr const char* kAddBagApi = "kgw.trade.addBag";
    static constexpr const char* kCartBagNumNotification = "ZMNOTIFICATION_NEEDQUERY_CARTBAG_NUM";
    static constexpr const char* kShopClass = "NewShopController";
    static constexpr const char* kShareClass = "PXWShareItemController";
    // The picture flying to the cart, in window points: from the bar's cart button to the tab bar.
    static constexpr gfx::Point kFlyStart{280, 20};
    static constexpr gfx::Point kFlyEnd{160, 458};
    static constexpr double kAddToCartAnimationDelay = 0.3;
    static constexpr double kFavouriteOverlaySeconds = 0.3;
    static constexpr int kRowCount = 7;
    enum Row { PictureRow, SummaryRow, SkuPropertyRow, ActionRow, SpuRow, ReviewRow, SellerRow };

    // The opener's back action: called with the screen from the bar's "返回", with none after a failed load.
    using BackAction = std::function<void(ItemDetailViewController* screen)>;
    // The load observer: the loaded (or failed) model's item.
    using LoadObserver = std::function<void(const rt::Ref<ZMKgwItem>& item)>;

    // A screen without a model (it reports "数据错误!" when shown).
    static ui::Ref<ItemDetailViewController> init();
    static ui::Ref<ItemDetailViewController> create() { return init(); }
    static ui::Ref<ItemDetailViewController> initWithNumIid(std::int64_t numIid, int fromType = 0);
    static void describeClass(rt::ClassDescription<ItemDetailViewController>& d);
    ~ItemDetailViewController() override;

    const rt::Ref<ZMKgwItemDetailModel_v3>& itemDetailModel() const { return m_itemDetailModel; }
    void setItemDetailModel(rt::Ref<ZMKgwItemDetailModel_v3> model);
    bool favorStatus() const { return m_favorStatus; }
    void setFavorStatus(bool favourite) { m_favorStatus = favourite; }
    const std::string& cartSkuString() const { return m_cartSkuString; }
    void setCartSkuString(std::string sku) { m_cartSkuString = std::move(sku); }
    void setLeftBarButtonAction(BackAction action) { m_leftBarButtonAction = std::move(action); }
    void setLoadDataObserver(LoadObserver succeeded, LoadObserver failed);

    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ui::Button>& favButton() const { return m_favButton; }
    const ui::Ref<ui::Button>& cartButton() const { return m_cartButton; }
    const ui::Ref<ui::Button>& shareButton() const { return m_shareButton; }
    const ui::Ref<ui::Button>& sellerQuilloButton() const { return m_sellerQuilloButton; }
    const ui::Ref<HUDActivityView>& hudLoadingView() const { return m_hudLoadingView; }
    // The kept cell of a row; none before the load.
    ui::Ref<ui::TableViewCell> cellForRow(int row) const;
    const ui::Ref<ui::Button>& buyButton() const { return m_buyButton; }

    // The buy button's title and whether it is enabled, for a loaded model.
    struct BuyButtonState {
        std::string title;
        bool enabled = false;
    };
    static BuyButtonState buyButtonState(const ZMKgwItemDetailModel_v3& model);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void setupNavigationBarButtons();
    void refreshFavButtonStatus();
    void setUpCells();
    void releaseCells();
    void showLoadFailedAlertWithMsg(const std::string& text);
    void performLeftBarButtonAction();
    // Tracking values: "title" always, the seller's nick and id and the item id when known.
    fnd::Value dataForUserTrack() const override;

    // The model's messages.
    void itemDetailLoadStarted(ZMKgwItemDetailModel_v3& model) override;
    void itemDetailLoadSucceed(ZMKgwItemDetailModel_v3& model) override;
    void itemDetailLoadFailedRequest(ZMKgwItemDetailModel_v3& model, KGWItemDetailRequest& request) override;

    // The route.
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kRouteScheme); }
    std::string sampleURL() const override { return "itemDetail://XXX?itemId=123456"; }

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t) override { return 0.01; }
    ui::Ref<ui::View> tableViewViewForFooterInSection(ui::TableView&, std::size_t) override;

    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // --- actions (ItemDetailActions.cpp) ---
    void addToCartBtnClicked();
    void addToCart();
    void skuPickerDidSelectWithSku(ui::ViewController& picker, const fnd::Value& choice) override;
    // With the add-to-cart page's choice, or none.
    void addItemToCartWithSkuDictionary(const fnd::Value& choice);
    void addItemToCartAnimAndRequest(const fnd::Value& choice);
    void addToCartAnimation();
    void addCartRequestSuccess(KGWRequest& request);
    void addCartRequestFailed(KGWRequest& request);
    // The alert title of a failed cart add, by the error's msg.
    static std::string addCartFailureText(const std::string& msg);
    void startBuy();
    void showBuyController();
    void updateMrfInfo();
    void joinGroupSuccess(const rt::Ref<RYXRequest>& request);
    void joinGroupFailed(const fnd::Value& error);
    void doJoinSuccess(const rt::Ref<ZMMrfJoinResult>& result);
    // The unpaid group-buy order of the last join answer goes to payment.
    void payGroupBuyOrder();
    void collectionAction();
    void itemCollectionSucceed(const rt::Ref<KGWRequest>& request);
    void itemCollectionFailed(const rt::Ref<KGWRequest>& request);
    void processFavorStatus();
    void finishAddFavorite(const rt::Ref<KGWRequest>& request);
    void finishRemoveFavorite(const rt::Ref<KGWRequest>& request);
    void failedAddFavorite(const rt::Ref<KGWRequest>& request);
    void failedRemoveFavorite(const rt::Ref<KGWRequest>& request);
    void shareAuction();
    // "SharedNotification": the social account of a first share is paired with the shopper's; a failed
    // report says "绑定帐号失败".
    void bindingAccount(const fnd::Value& userInfo);
    void bindAccountFailed();
    void chatWithPeople();
    void getInTheShop();
    void showAuctionDesc();
    const rt::Ref<ZMMrfJoinResult>& joinResult() const { return m_joinResult; }
    const ui::Ref<HTTPImageView>& addToCartSmallImage() const { return m_addToCartSmallImage; }

protected:
    ItemDetailViewController() = default;

private:
    // The selector form of initWithNumIid (a decimal-number value).
    void initWithNumIidValue(const fnd::Value& numIid);
    // The group-buying channel's item page ("initWithNumIid:fromType:").
    void initWithNumIidFromTypeValue(const fnd::Value& numIid, const fnd::Value& fromType);
    // The group's promotion a joined group buy hands to the page ("setExternalPromotion:").
    void setExternalPromotionValue(const fnd::Value& promotion);
    void makeModel(const std::string& itemId);
    void hideLoadingView();
    void createItemPictureCell();
    void createSummaryCell();
    void createSkuPropertyListCell();
    void createActionCell();
    void createSpuCell();
    void createReviewCell();
    void createSellerInfoCell();
    ui::Weak<ui::NavigationController> weakNavigation();
    ui::Weak<ItemDetailViewController> weakSelf();
    void onTap(ui::Button& button, void (ItemDetailViewController::*step)());
    void showFavouriteOverlay(const std::string& text);
    // Runs the step once the shopper is logged in and authorised in this run.
    void whenAuthorized(void (ItemDetailViewController::*step)());

    rt::Ref<ZMKgwItemDetailModel_v3> m_itemDetailModel;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ItemDetailPicCell> m_itemPictureCell;
    ui::Ref<ZMKgwItemSummaryCell> m_summaryCell;
    ui::Ref<ui::TableViewCell> m_skuPropertyListCell;
    ui::Ref<ui::TableViewCell> m_actionCell;
    ui::Ref<ui::TableViewCell> m_spuListCell;
    ui::Ref<ui::TableViewCell> m_reviewCell;
    ui::Ref<ui::TableViewCell> m_sellerInfoCell;
    ui::Ref<ui::Button> m_sellerQuilloButton;
    ui::Ref<ui::Button> m_buyButton;
    ui::Ref<ui::Button> m_favButton;
    ui::Ref<ui::Button> m_cartButton;
    ui::Ref<ui::Button> m_shareButton;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    BackAction m_leftBarButtonAction;
    LoadObserver m_loadSucceeded;
    LoadObserver m_loadFailed;
    bool m_favorStatus = false;
    std::string m_cartSkuString;
    rt::Ref<LoginContinuation> m_pendingLogin;
    ui::Ref<HTTPImageView> m_addToCartSmallImage;
    rt::Ref<ZMItemCollectionCheckModel> m_check;
    rt::Ref<ZMFavoriteAddItemModel> m_addModel;
    rt::Ref<ZMFavoriteDeleteItemModel> m_deleteModel;
    bool m_notFirstRequest = false;
    rt::Ref<ZMMrfUtility> m_mrfUtility;
    rt::Ref<ZMMrfItem> m_mrfItem;
    rt::Ref<ZMMrfJoinResult> m_joinResult;
    rt::Ref<rt::Object> m_chatHelper;
};

}  // namespace zm
