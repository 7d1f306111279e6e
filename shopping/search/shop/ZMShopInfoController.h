#pragma once
// The shop page's information tab: the seller (nick, credit grade and share of good ratings, location,
// last visit, service badges) from "zumaro.user.get", the shop (logo, opening date, three detailed
// ratings as star bands) from "zumaro.shop.get", a button to chat with the seller (turned online by the
// presence updater) and one to keep the shop among the favourites or remove it. A loading overlay stays
// until both answers came in, failed ones included. A seller without a shop reads
// "该用户还未开店或已关闭". A logged-out favourite tap opens the login and repeats the tap after it.
// Laid out in code. Main thread only.

#include "core/KGWRequest.h"
#include "core/ZMUserTrack.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace zm {

class HTTPImageView;
class HUDActivityView;
class LoginContinuation;
class ZMFavoriteAddItemModel;
class ZMFavoriteDeleteItemModel;
class ZMRateStarView;
class ZMServiceIconView;
class ZMShop;
class ZMShopCollectionCheckModel;
class ZMUser;

class ZMShopInfoController : public ui::ViewController, public ZMUserTrackData {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMShopInfoController";
    static constexpr const char* kUserFields =
        "seller_credit,last_visit,location.state,location.city,type,promoted_type,consumer_protection";
    static constexpr const char* kShopFields = "sid,nick,pic_path,created,shop_score,title";
    static constexpr const char* kNoShopText = "该用户还未开店或已关闭";
    static constexpr const char* kAlreadyKeptCode = "SHOP_COLLECT";
    static constexpr int kShopFavouriteEvent = 4;
    static constexpr double kOverlaySeconds = 0.3;

    static ui::Ref<ZMShopInfoController> initWithUserNick(const std::string& nick);
    ~ZMShopInfoController() override;
    static void describeClass(rt::ClassDescription<ZMShopInfoController>& d);

    const std::string& userNick() const { return m_userNick; }
    // The shop page that holds the screen (not kept): the chat opens on its stack, the login over it.
    void setShopController(const ui::Ref<ui::ViewController>& page) { m_shopController = page; }
    // The seller's member id the location event names (the shop page's model knows it).
    void setSellerUserIdSource(std::function<std::string()> source) { m_sellerUserId = std::move(source); }
    // Told the shop when it arrived, and when asking for it failed.
    void setLoadDataHandlers(std::function<void(const rt::Ref<ZMShop>&)> success, std::function<void()> failure);
    const rt::Ref<ZMShop>& shopInfo() const { return m_shopInfo; }
    const rt::Ref<ZMUser>& userInfo() const { return m_userInfo; }
    bool favorStatus() const { return m_favorStatus; }
    int requestSuccessCount() const { return m_requestSuccessCount; }
    const ui::Ref<HUDActivityView>& hudLoadingView() const { return m_hudLoadingView; }

    // The outlets.
    const ui::Ref<HTTPImageView>& shopLogoImage() const { return m_shopLogoImage; }
    const ui::Ref<ui::Label>& userCreditLeadingLabel() const { return m_userCreditLeadingLabel; }
    const ui::Ref<ui::Label>& goodRateRatioLeadingLabel() const { return m_goodRateRatioLeadingLabel; }
    const ui::Ref<ui::Label>& shopOwnerLabel() const { return m_shopOwnerLabel; }
    const ui::Ref<ui::ImageView>& userCreditImage() const { return m_userCreditImage; }
    const ui::Ref<ui::Label>& goodRateRadioLabel() const { return m_goodRateRadioLabel; }
    const ui::Ref<ui::Label>& shopLocationLabel() const { return m_shopLocationLabel; }
    const ui::Ref<ui::Label>& shopCreateLabel() const { return m_shopCreateLabel; }
    const ui::Ref<ui::Label>& shopLastVisitLabel() const { return m_shopLastVisitLabel; }
    const ui::Ref<ZMServiceIconView>& shopServiceView() const { return m_shopServiceView; }
    const ui::Ref<ui::Button>& favShopButton() const { return m_favShopButton; }
    const ui::Ref<ui::View>& shopRateWrapView() const { return m_shopRateWrapView; }
    const ui::Ref<ZMRateStarView>& shopActualRate() const { return m_rates[0].stars; }
    const ui::Ref<ZMRateStarView>& shopServiceRate() const { return m_rates[1].stars; }
    const ui::Ref<ZMRateStarView>& shopExpressRate() const { return m_rates[2].stars; }
    const ui::Ref<ui::Label>& shopActualRateLabel() const { return m_rates[0].label; }
    const ui::Ref<ui::Label>& shopServiceRateLabel() const { return m_rates[1].label; }
    const ui::Ref<ui::Label>& shopExpressRateLabel() const { return m_rates[2].label; }
    const ui::Ref<ui::Button>& contactSellerButton() const { return m_contactSellerButton; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;

    void loadData();
    void refreshShopInfoDisplay();
    void refreshUserInfoDisplay();
    // Takes the loading overlay away once both answers were counted.
    void refreshDisplay();
    void showLoadView();
    fnd::Value dataForUserTrack() const override;

    // Actions.
    void contactSellerButtonClicked();
    void favButtonClicked();

    // The favourite models' answers.
    void itemCollectionSucceed(const rt::Ref<KGWRequest>& request);
    void itemCollectionFailed(const rt::Ref<KGWRequest>&) {}
    void finishAddFavorite(const rt::Ref<KGWRequest>& request);
    void finishRemoveFavorite(const rt::Ref<KGWRequest>& request);
    void failedAddFavorite(const rt::Ref<KGWRequest>& request);
    void failedRemoveFavorite(const rt::Ref<KGWRequest>& request);

protected:
    explicit ZMShopInfoController(std::string nick) : m_userNick(std::move(nick)) {}

private:
    struct RateRow {
        ui::Ref<ZMRateStarView> stars;
        ui::Ref<ui::Label> label;
    };
    void userRequestFinished(RYXRequest& request);
    void shopRequestFinished(RYXRequest& request);
    void shopRequestFailed();
    void countAnswer();
    // The star bands and score labels of the shop's three ratings.
    void refreshRatings();
    void showFavouriteOverlay(const std::string& text);
    void setFavouriteTitle(bool kept);
    std::string shopIdText() const;
    ui::Weak<ZMShopInfoController> weakSelf();

    std::string m_userNick;
    ui::Weak<ui::ViewController> m_shopController;
    std::function<std::string()> m_sellerUserId;
    std::function<void(const rt::Ref<ZMShop>&)> m_shopArrived;
    std::function<void()> m_shopFailed;
    rt::Ref<ZMShop> m_shopInfo;
    rt::Ref<ZMUser> m_userInfo;
    int m_requestSuccessCount = 0;
    bool m_userAsked = false;
    bool m_shopAsked = false;
    bool m_shopMissing = false;  // asking for the shop failed: the seller has none
    rt::Ref<rt::Object> m_chatHelper;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    rt::Ref<RYXRequest> m_userRequest;
    rt::Ref<RYXRequest> m_shopRequest;
    rt::Ref<ZMShopCollectionCheckModel> m_shopCheck;
    rt::Ref<ZMFavoriteAddItemModel> m_addModel;
    rt::Ref<ZMFavoriteDeleteItemModel> m_deleteModel;
    rt::Ref<LoginContinuation> m_pendingLogin;
    bool m_favorStatus = false;

    ui::Ref<HTTPImageView> m_shopLogoImage;
    ui::Ref<ui::Label> m_userCreditLeadingLabel;
    ui::Ref<ui::Label> m_goodRateRatioLeadingLabel;
    ui::Ref<ui::Label> m_shopOwnerLabel;
    ui::Ref<ui::ImageView> m_userCreditImage;
    ui::Ref<ui::Label> m_goodRateRadioLabel;
    ui::Ref<ui::Label> m_shopLocationLabel;
    ui::Ref<ui::Label> m_shopCreateLabel;
    ui::Ref<ui::Label> m_shopLastVisitLabel;
    ui::Ref<ZMServiceIconView> m_shopServiceView;
    ui::Ref<ui::Button> m_favShopButton;
    ui::Ref<ui::View> m_shopRateWrapView;
    RateRow m_rates[3];
    ui::Ref<ui::Button> m_contactSellerButton;
};

}  // namespace zm
