/*
 * Draws a seller and their shop from two independent requests, and lets the user chat with the
 * seller or keep the shop as a favourite. viewDidLoad starts loadData, which sends each request or
 * redraws from the stored m_userInfo and m_shopInfo; their answers may come in either order and
 * meet in refreshRatings and in the counter behind the loading overlay. Once the shop is there,
 * its favourite state is checked, and m_favorStatus then decides whether a tap adds or removes.
 * The favourite models answer through selectors registered by name in describeClass. The stored
 * answers outlive the view, so an unloaded view can be rebuilt without asking again.
 */
#include "shopping/search/shop/ZMShopInfoController.h"

#include "core/QuilloChatHandOff.h"
#include "core/RYX.h"
#include "core/ZMErrorResponse.h"
#include "models/ZMShop.h"
#include "models/ZMUser.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shopping/account/favourites/ZMFavoriteActionModels.h"
#include "shopping/search/ShoppingShell.h"
#include "shopping/search/screens/QXStatusUpdater.h"
#include "shopping/search/screens/ZMRateStarView.h"
#include "shopping/search/screens/ZMServiceIconView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"

#include <cstdio>
#include <utility>

namespace zm {
namespace {

constexpr const char* kShopInfoLog = "ShopInfo";
// The order is shared with m_rates and with the values array in refreshRatings: item, service,
// delivery. Changing one of them alone would put scores beside the wrong title.
constexpr const char* kRateTitles[] = {"宝贝与描述相符:", "卖家的服务态度:", "卖家发货的速度:"};

// The text is dark grey by default; labels that show figures get their orange colour from the
// caller afterwards.
ui::Ref<ui::Label> infoLabel(gfx::Rect frame, double size, const std::string& text = {}, bool bold = false) {
    auto label = ui::Label::create(frame);
    label->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::white(0.2));
    label->setText(text);
    return label;
}

// The first ten characters of a time ("2009-03-01 10:00:00" gives the day).
std::string dayOf(const std::string& time) { return fnd::substringToIndex(time, 10).value_or(time); }

// One decimal, rounded: 4.76 reads "4.8" and 0 reads "0.0". snprintf cuts the text to the buffer,
// so an odd value cannot write past it.
std::string scoreText(double score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", score);
    return text;
}

}  // namespace

// The screen has to be made through makeRef, since self() and weakSelf() rely on shared ownership.
ui::Ref<ZMShopInfoController> ZMShopInfoController::initWithUserNick(const std::string& nick) {
    return ui::makeRef<ZMShopInfoController>(nick);
}

// Requests and models are reference counted and may live longer than the screen, so the requests
// are cancelled and the models lose their delegate before it goes.
ZMShopInfoController::~ZMShopInfoController() {
    for (const auto& request : {m_userRequest, m_shopRequest}) {
        if (request)
            request->cancel();
    }
    // The three models have different types; the list holds them as their common base, and those
    // not created yet are null and skipped.
    for (const rt::Ref<ZMSDKActionModel>& model :
         std::initializer_list<rt::Ref<ZMSDKActionModel>>{m_shopCheck, m_addModel, m_deleteModel}) {
        if (model)
            model->setActionDelegate(nullptr);
    }
}

// The models get these names as plain strings in refreshShopInfoDisplay and favButtonClicked. The
// compiler does not compare the two places, so a renamed selector has to be changed in both.
void ZMShopInfoController::describeClass(rt::ClassDescription<ZMShopInfoController>& d) {
    d.method("itemCollectionSucceed:", &ZMShopInfoController::itemCollectionSucceed)
        .method("itemCollectionFailed:", &ZMShopInfoController::itemCollectionFailed)
        .method("finishAddFavorite:", &ZMShopInfoController::finishAddFavorite)
        .method("finishRemoveFavorite:", &ZMShopInfoController::finishRemoveFavorite)
        .method("failedAddFavorite:", &ZMShopInfoController::failedAddFavorite)
        .method("failedRemoveFavorite:", &ZMShopInfoController::failedRemoveFavorite);
}

// Used by the blocks that the screen's own buttons, requests and login continuation hold. A strong
// reference there would form a cycle and keep the screen alive.
ui::Weak<ZMShopInfoController> ZMShopInfoController::weakSelf() {
    return std::static_pointer_cast<ZMShopInfoController>(self());
}

// Set these before the view loads: viewDidLoad sends the shop request, its answer comes at most
// once, and a handler set after it is not called for it.
void ZMShopInfoController::setLoadDataHandlers(std::function<void(const rt::Ref<ZMShop>&)> success,
                                               std::function<void()> failure) {
    m_shopArrived = std::move(success);
    m_shopFailed = std::move(failure);
}

// --- view ---

void ZMShopInfoController::loadView() {
    auto root = ui::View::create({0, 0, 320, 367});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_shopLogoImage = HTTPImageView::create({10, 12, 80, 80});
    m_shopLogoImage->setContentMode(gfx::ContentMode::ScaleAspectFit);
    m_shopLogoImage->setImage(placeHolderForSize({80, 80}));
    m_shopOwnerLabel = infoLabel({100, 12, 210, 22}, 17, "", true);
    m_userCreditLeadingLabel = infoLabel({100, 38, 64, 16}, 13, "卖家信用:");
    m_userCreditImage = ui::ImageView::create({166, 41, 100, 10});
    m_userCreditImage->setContentMode(gfx::ContentMode::Left);
    m_goodRateRatioLeadingLabel = infoLabel({100, 58, 64, 16}, 13, "好评率:");
    m_goodRateRadioLabel = infoLabel({166, 58, 120, 16}, 13);
    m_goodRateRadioLabel->setTextColor(gfx::Color::rgb255(255, 80, 0));
    m_shopServiceView = ZMServiceIconView::create({100, 78, 210, 16});
    m_shopServiceView->setBackgroundColor(gfx::Color::clear());
    m_shopLocationLabel = infoLabel({10, 104, 300, 18}, 13);
    m_shopLastVisitLabel = infoLabel({10, 124, 300, 18}, 13);
    m_shopCreateLabel = infoLabel({10, 144, 300, 18}, 13);

    m_shopRateWrapView = ui::View::create({10, 172, 300, 86});
    m_shopRateWrapView->setBackgroundColor(gfx::Color::white(1));
    m_shopRateWrapView->layer().cornerRadius = 6;
    // The ratings stay invisible until a shop arrives; refreshShopInfoDisplay fades them in.
    m_shopRateWrapView->setAlpha(0);
    for (int row = 0; row < 3; ++row) {
        // The rows start at 6, 32 and 58, so the last label ends at 78, inside the 86 high box.
        const double y = 6 + row * 26;
        m_shopRateWrapView->addSubview(infoLabel({10, y, 110, 20}, 13, kRateTitles[row]));
        m_rates[row].stars = ZMRateStarView::create({120, y + 2, ZMRateStarView::kBandWidth, ZMRateStarView::kBandHeight});
        m_rates[row].label = infoLabel({215, y, 80, 20}, 13);
        m_rates[row].label->setTextColor(gfx::Color::rgb255(255, 80, 0));
        m_shopRateWrapView->addSubview(m_rates[row].stars);
        m_shopRateWrapView->addSubview(m_rates[row].label);
    }

    m_contactSellerButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_contactSellerButton->setFrame({10, 272, 145, 36});
    m_contactSellerButton->setTitle("和我联系");
    m_contactSellerButton->setImage(imageWithName("icon-qx-offline"));
    m_contactSellerButton->addAction([weak = weakSelf()](ui::Control&) {
        if (auto screen = weak.lock())
            screen->contactSellerButtonClicked();
    }, ui::ControlEventTouchUpInside);
    m_favShopButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_favShopButton->setFrame({165, 272, 145, 36});
    m_favShopButton->setTitle("收藏店铺");
    // Stays disabled until refreshShopInfoDisplay has a shop, because both favourite actions need
    // its id.
    m_favShopButton->setEnabled(false);
    m_favShopButton->addAction([weak = weakSelf()](ui::Control&) {
        if (auto screen = weak.lock())
            screen->favButtonClicked();
    }, ui::ControlEventTouchUpInside);

    for (const ui::Ref<ui::View>& part : std::initializer_list<ui::Ref<ui::View>>{
             m_shopLogoImage, m_shopOwnerLabel, m_userCreditLeadingLabel, m_userCreditImage,
             m_goodRateRatioLeadingLabel, m_goodRateRadioLabel, m_shopServiceView, m_shopLocationLabel,
             m_shopLastVisitLabel, m_shopCreateLabel, m_shopRateWrapView, m_contactSellerButton, m_favShopButton})
        root->addSubview(part);
    setView(root);
}

void ZMShopInfoController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white(0.976));
    m_shopOwnerLabel->setText(m_userNick);
    setButtonZMStyle(*m_contactSellerButton, 2);
    setButtonZMStyle(*m_favShopButton, 2);
    // The style sets its own frame; the buttons keep their places side by side.
    m_contactSellerButton->setFrame({10, 272, 145, 36});
    m_favShopButton->setFrame({165, 272, 145, 36});
    // Comes last because stored answers are drawn into the labels at once, without waiting for a
    // request.
    loadData();
}

// Lets go of the views only. The answers, the asked flags and the answer count stay, so the next
// loadData fills the new views from them. An answer that arrives in between is stored, and the
// refresh methods return early while no view is loaded.
void ZMShopInfoController::viewDidUnload() {
    m_hudLoadingView.reset();
    m_shopLogoImage.reset();
    m_userCreditLeadingLabel.reset();
    m_goodRateRatioLeadingLabel.reset();
    m_shopOwnerLabel.reset();
    m_userCreditImage.reset();
    m_goodRateRadioLabel.reset();
    m_shopLocationLabel.reset();
    m_shopCreateLabel.reset();
    m_shopLastVisitLabel.reset();
    m_shopServiceView.reset();
    m_favShopButton.reset();
    m_shopRateWrapView.reset();
    for (RateRow& row : m_rates)
        row = {};
    m_contactSellerButton.reset();
    ui::ViewController::viewDidUnload();
}

// The shop id identifies the page once it is known; before that, or for a seller without a shop,
// the nick takes its place.
fnd::Value ZMShopInfoController::dataForUserTrack() const {
    if (m_shopInfo && m_shopInfo->sid())
        return fnd::Value(fnd::Dictionary{{"_pageName_", fnd::Value("Page_Shop")}, {"shop_id", fnd::Value(shopIdText())}});
    return fnd::Value(fnd::Dictionary{{"_pageName_", fnd::Value("Page_Shop")}, {"seller_nick", fnd::Value(m_userNick)}});
}

// Empty when there is no shop or the shop carries no id, so callers that need a real id check
// sid() first.
std::string ZMShopInfoController::shopIdText() const {
    return m_shopInfo && m_shopInfo->sid() ? std::to_string(*m_shopInfo->sid()) : std::string();
}

// --- loading ---

void ZMShopInfoController::showLoadView() {
    // After both answers a rebuilt view gets no overlay, since no further answer would come to
    // take it away.
    if (m_requestSuccessCount >= 2 || !isViewLoaded())
        return;
    if (!m_hudLoadingView)
        m_hudLoadingView = HUDActivityView::create(view()->bounds());
    view()->addSubview(m_hudLoadingView);
}

void ZMShopInfoController::loadData() {
    showLoadView();
    // Each is asked once: a reloaded view draws again from what arrived.
    if (m_userInfo) {
        refreshUserInfoDisplay();
    } else if (!std::exchange(m_userAsked, true)) {
        m_userRequest = RYXRequest::requestWithMethod("zumaro.user.get");
        m_userRequest->addParamForKey(fnd::Value(kUserFields), "fields");
        m_userRequest->addParamForKey(fnd::Value(m_userNick), "nick");
        m_userRequest->setNeedsUserSession(false);
        m_userRequest->setSuccessBlock([weak = weakSelf()](RYXRequest& answered) {
            if (auto screen = weak.lock())
                screen->userRequestFinished(answered);
        });
        // A failed member request ends the wait like a failed shop request: both outcomes are counted.
        m_userRequest->setFailBlock([weak = weakSelf()](RYXRequest&) {
            if (auto screen = weak.lock())
                screen->countAnswer();
        });
        m_userRequest->sendRequest();
    }
    // A failed shop request counts as a result too, so a rebuilt view shows the "no shop" text
    // again instead of an empty label.
    if (m_shopInfo || m_shopMissing) {
        refreshShopInfoDisplay();
    } else if (!std::exchange(m_shopAsked, true)) {
        m_shopRequest = RYXRequest::requestWithMethod("zumaro.shop.get");
        m_shopRequest->addParamForKey(fnd::Value(kShopFields), "fields");
        m_shopRequest->addParamForKey(fnd::Value(m_userNick), "nick");
        m_shopRequest->setNeedsUserSession(false);
        m_shopRequest->setSuccessBlock([weak = weakSelf()](RYXRequest& answered) {
            if (auto screen = weak.lock())
                screen->shopRequestFinished(answered);
        });
        m_shopRequest->setFailBlock([weak = weakSelf()](RYXRequest&) {
            if (auto screen = weak.lock())
                screen->shopRequestFailed();
        });
        m_shopRequest->sendRequest();
    }
    refreshDisplay();
    // Unlike the two requests, the presence is asked on each load: a rebuilt view has a new button
    // that starts with the offline icon.
    if (m_contactSellerButton)
        QXStatusUpdater::requestQXStatus(m_userNick, m_contactSellerButton);
}

void ZMShopInfoController::userRequestFinished(RYXRequest& request) {
    auto protector = self();
    // The member is stored before refreshRatings runs, because its number of ratings decides
    // whether a zero score reads as a score or as "not rated yet".
    m_userInfo = ZMModel::modelWithJSON<ZMUser>(request.responseJSON()["user"]);
    refreshUserInfoDisplay();
    refreshRatings();
    countAnswer();
}

void ZMShopInfoController::shopRequestFinished(RYXRequest& request) {
    auto protector = self();
    m_shopInfo = ZMModel::modelWithJSON<ZMShop>(request.responseJSON()["shop"]);
    // The handler hears of the shop before this screen draws it. The protector above keeps the
    // screen alive to the end of the method even if the handler lets go of it.
    if (m_shopArrived)
        m_shopArrived(m_shopInfo);
    refreshShopInfoDisplay();
    countAnswer();
}

void ZMShopInfoController::shopRequestFailed() {
    auto protector = self();
    // Set before the refresh and never cleared. m_shopInfo stays null, so the refresh shows
    // kNoShopText and leaves the favourite button disabled.
    m_shopMissing = true;
    if (m_shopFailed)
        m_shopFailed();
    refreshShopInfoDisplay();
    countAnswer();
}

// Each request ends here once, after its result was drawn, so the overlay leaves only when the
// labels are filled.
void ZMShopInfoController::countAnswer() {
    ++m_requestSuccessCount;
    refreshDisplay();
}

void ZMShopInfoController::refreshDisplay() {
    // With one answer counted the overlay stays; the second brings the count to 2 and removes it.
    // The overlay is also null after the view was unloaded.
    if (m_requestSuccessCount < 2 || !m_hudLoadingView)
        return;
    m_hudLoadingView->removeFromSuperview();
    m_hudLoadingView.reset();
}

void ZMShopInfoController::refreshUserInfoDisplay() {
    if (!isViewLoaded() || !m_userInfo)
        return;
    m_shopOwnerLabel->setText(m_userNick);
    // Type "B" sellers show the mall icon instead of the personal credit grade and the share of
    // good ratings, so those four views are hidden for them.
    const bool mall = m_userInfo->type() == "B";
    for (const ui::Ref<ui::View>& part : std::initializer_list<ui::Ref<ui::View>>{
             m_userCreditLeadingLabel, m_userCreditImage, m_goodRateRatioLeadingLabel, m_goodRateRadioLabel})
        part->setHidden(mall);
    if (!mall) {
        const auto& credit = m_userInfo->seller_credit();
        // Without a credit record the image is cleared, so no earlier grade stays visible.
        m_userCreditImage->setImage(credit ? imageWithName(credit->gradeImage(false)) : nullptr);
        // The credit's share is a fraction of the ratings; the label shows it in per cent.
        char share[32] = "0.00%";
        // A share of 0.9876 reads "98.76%". With no credit record or no ratings the preset "0.00%"
        // stays.
        if (credit && credit->total_num() != 0)
            std::snprintf(share, sizeof share, "%.2f%%", static_cast<double>(credit->goodScoreRadio()) * 100.0);
        m_goodRateRadioLabel->setText(share);
    }
    const auto& location = m_userInfo->location();
    // Without a location only the caption is shown; otherwise state and city follow it with
    // nothing in between.
    m_shopLocationLabel->setText("所在地区: " + (location ? location->state() + location->city() : std::string()));
    m_shopLastVisitLabel->setText("上次登录: " + dayOf(m_userInfo->last_visit()));
    m_shopServiceView->setShowOstrinoAuthenticationIcon(m_userInfo->promoted_type() == "authentication");
    m_shopServiceView->setShowMallIcon(mall);
    m_shopServiceView->setPromotedService(m_userInfo->consumer_protection().empty() ? 0 : 1);
}

void ZMShopInfoController::refreshShopInfoDisplay() {
    if (!isViewLoaded())
        return;
    // Reached after a failed request. Logo, ratings and favourite button keep the state loadView
    // gave them.
    if (!m_shopInfo) {
        m_shopCreateLabel->setText(kNoShopText);
        return;
    }
    m_shopCreateLabel->setText("开店时间: " + dayOf(m_shopInfo->created()));
    // The suffix is appended to the whole path to ask for a picture of the logo view's size:
    // "a.jpg" becomes "a.jpg_80x80.jpg".
    m_shopLogoImage->setUrl(m_shopInfo->pic_path() + "_80x80.jpg");
    m_shopLogoImage->setBackgroundColor(gfx::Color::clear());
    m_shopLogoImage->layer().cornerRadius = 6;
    m_shopLogoImage->setClipsToBounds(true);
    refreshRatings();
    m_favShopButton->setEnabled(true);
    // The animation block holds its own reference to the box, so it depends neither on the screen
    // nor on the member, which viewDidUnload resets.
    const auto wrap = m_shopRateWrapView;
    wrap->setAlpha(0);
    ui::Animation::animateWithDuration(0.3, [wrap] { wrap->setAlpha(1); });
    // The model is created once and reused when the view is rebuilt. The check itself runs on each
    // draw, because a new button starts with the "add" title and itemCollectionSucceed has to
    // correct it.
    if (!m_shopCheck) {
        m_shopCheck = ZMShopCollectionCheckModel::create();
        m_shopCheck->setActionDelegate(self());
        m_shopCheck->setActionFinishedSelector("itemCollectionSucceed:");
        m_shopCheck->setActionFailedSelector("itemCollectionFailed:");
    }
    m_shopCheck->checkoutShopIsCollected(shopIdText());
}

// Called for the member's answer as well as the shop's; without a shop there is nothing to draw
// and it returns.
void ZMShopInfoController::refreshRatings() {
    if (!isViewLoaded() || !m_shopInfo)
        return;
    const auto& scores = m_shopInfo->shop_score();
    const std::optional<double> values[] = {scores->item_score(), scores->service_score(), scores->delivery_score()};
    // Until the member arrives its ratings are unknown; its arrival draws the labels again, so the answers'
    // order does not matter.
    const bool rated = m_userInfo && m_userInfo->seller_credit() && m_userInfo->seller_credit()->total_num() != 0;
    for (int row = 0; row < 3; ++row) {
        const double score = values[row].value_or(0);
        m_rates[row].stars->setRate(static_cast<float>(score));
        // A missing score counts as 0. A score of 4.8 is shown even before the member arrives; a 0
        // reads "0.0" if the seller has ratings and "暂无评价" if not.
        m_rates[row].label->setText(rated || score != 0 ? scoreText(score) : "暂无评价");
    }
}

// --- favourites ---

void ZMShopInfoController::setFavouriteTitle(bool kept) {
    // A favourite answer can arrive after viewDidUnload has released the button.
    if (m_favShopButton)
        m_favShopButton->setTitle(kept ? "取消收藏" : "收藏店铺");
}

void ZMShopInfoController::showFavouriteOverlay(const std::string& text) {
    ShoppingShell::current().showActionOverlay(self(), "auction_action_star", text, kOverlaySeconds);
}

void ZMShopInfoController::itemCollectionSucceed(const rt::Ref<KGWRequest>&) {
    // Sets the state that the next tap acts on. A failed check changes nothing: its handler is
    // empty, so title and state stay as they were.
    m_favorStatus = m_shopCheck && m_shopCheck->isCollected();
    setFavouriteTitle(m_favorStatus);
}

void ZMShopInfoController::favButtonClicked() {
    if (!RYX::isLoggedIn()) {
        // After the login the tap is made again; a cancelled login does nothing.
        m_pendingLogin = LoginContinuation::create([weak = weakSelf()] {
            if (auto screen = weak.lock())
                screen->favButtonClicked();
        });
        if (!SystemTabBarDelegate::sharedDelegate()->presentLoginScreen(fnd::Value::dictionary({}), m_pendingLogin)) {
            fnd::logText(fnd::LogLevel::Info, kShopInfoLog, "no login screen; the shop is not kept");
            m_pendingLogin.reset();
        }
        return;
    }
    if (!m_shopInfo || !m_shopInfo->sid())
        return;
    // The state picks the action: true removes, false adds. Each model is created at its first use
    // and then reused.
    if (m_favorStatus) {
        if (!m_deleteModel) {
            m_deleteModel = ZMFavoriteDeleteItemModel::create();
            m_deleteModel->setActionDelegate(self());
            m_deleteModel->setActionFailedSelector("failedRemoveFavorite:");
            m_deleteModel->setActionFinishedSelector("finishRemoveFavorite:");
        }
        // The two calls write the id differently: for shop 123 the removal sends "1230", while
        // adding sends "123".
        m_deleteModel->deleteFavoriteItem(shopIdText() + "0", "0");
        return;
    }
    if (!m_addModel) {
        m_addModel = ZMFavoriteAddItemModel::create();
        m_addModel->setActionDelegate(self());
        m_addModel->setActionFailedSelector("failedAddFavorite:");
        m_addModel->setActionFinishedSelector("finishAddFavorite:");
    }
    m_addModel->addFavoriteItem(shopIdText(), "0");
}

void ZMShopInfoController::finishAddFavorite(const rt::Ref<KGWRequest>&) {
    showFavouriteOverlay("收藏成功");
    setFavouriteTitle(true);
    m_favorStatus = !m_favorStatus;
    // Only a successful add reports this event. Without a source for the seller's id, the id is
    // sent empty.
    ShoppingShell::current().uploadLBSInfomationForEvent(kShopFavouriteEvent, m_sellerUserId ? m_sellerUserId() : "");
}

void ZMShopInfoController::finishRemoveFavorite(const rt::Ref<KGWRequest>&) {
    showFavouriteOverlay("已取消收藏");
    setFavouriteTitle(false);
    m_favorStatus = !m_favorStatus;
}

void ZMShopInfoController::failedAddFavorite(const rt::Ref<KGWRequest>& request) {
    // Both the request and its error may be null; the overlay then appears with an empty text.
    const auto& error = request ? request->responseError() : nullptr;
    showFavouriteOverlay(error ? error->userMessage() : std::string());
    // The shop already is a favourite: the button offers the removal.
    const bool kept = error && error->code() == kAlreadyKeptCode;
    if (kept)
        setFavouriteTitle(true);
    // With kAlreadyKeptCode the state becomes true and the next tap removes the shop; after
    // another error it is false and the next tap tries to add again.
    m_favorStatus = kept;
}

// State and title stay as they were, so the next tap tries the removal again.
void ZMShopInfoController::failedRemoveFavorite(const rt::Ref<KGWRequest>&) { showFavouriteOverlay("取消收藏失败"); }

// --- chat ---

void ZMShopInfoController::contactSellerButtonClicked() {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(self()), "Page_Shop_Button-ShopQuillo");
    // The helper of an earlier chat is released first, so none is left over when no chat is
    // installed.
    m_chatHelper.reset();
    const auto& handOff = quilloChatHandOff();
    if (!handOff) {
        fnd::logText(fnd::LogLevel::Info, kShopInfoLog, "no chat is installed; the chat stays closed");
        return;
    }
    // The chat opens over the shop page, on its stack.
    auto page = m_shopController.lock();
    // The result is held until the next tap or the end of the screen. If the shop page is gone or
    // was never set, the chat opens from this screen instead.
    m_chatHelper = handOff->startChat(m_userNick, nullptr, page ? page : self(), {});
}

}  // namespace zm
