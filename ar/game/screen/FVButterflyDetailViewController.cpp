/*
 * Shows one caught butterfly with its activity and prize, and can be filled again for the next
 * one. The render method sets the texts, chooses the prize layout and asks for the picture, which
 * comes back as a notification named after its address and is decoded before it shows. Appearing
 * places the views and picks the way back; disappearing blanks the screen. m_shouldFlushScreen
 * ties these together: it is lowered before a further screen is pushed on top, so that the
 * contents outlast the trip there and back.
 */
#include "ar/game/screen/FVButterflyDetailViewController.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVRequestHelper.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/forms/FVDeliverViewController.h"
#include "ar/game/views/FVGameViews.h"

#include "core/PlugInManager.h"
#include "platform/foundation/LocaleCalendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zm::ar {
namespace {

constexpr fnd::Logger kDetailLog{"ar.game.detail"};
// Views higher than this get the roomy layout; at exactly 420 points or less the info strip is
// tucked away at the top and can be pulled down.
constexpr double kTallScreen = 420;
// The farthest the info strip follows a finger, in points. It equals the part of the 36-point
// strip that is hidden at rest, so a full pull shows the whole strip and no gap above it.
constexpr double kPanLimit = 30;
// Counted in UTF-16 units, as are the length check and the cut that use it.
constexpr std::size_t kBackTitleLength = 5;

// The format must hold one floating-point field. Rounding first sends halves away from zero, so
// 2.5 shows as 3, where the format alone would commonly round it to the even 2.
std::string amountText(const char* format, float amount) { return fnd::stringWithFormat(format, std::round(amount)); }

// The wording is fixed to Chinese whatever the device's language, while the day follows the
// default time zone, so one moment can show as different dates in two places.
std::string dateText(const fnd::Date& date) {
    return fnd::localizedDateString(date, fnd::DateStyle::Long, fnd::Locale("zh_CN"), fnd::TimeZone::defaultTimeZone());
}

// The stretched reward button face: 9-point ends that keep their shape.
gfx::ImageRef buttonFace(const char* name) {
    auto picture = fvPicture(name);
    // A picture that can't be found gives a null face, because the stretching must not be called
    // on null.
    return picture ? picture->resizableImage({0, 9, 0, 9}) : nullptr;
}

}  // namespace

ui::Ref<FVButterflyDetailViewController>
FVButterflyDetailViewController::initWithButterflyEntityActivityPreviewAndZMFluvaneHelper(
    std::shared_ptr<FVButterflyEntity> entity, std::shared_ptr<FVActivityPreview> activity,
    std::weak_ptr<ZMFluvaneHelper> helper) {
    return ui::makeRef<FVButterflyDetailViewController>(std::move(entity), std::move(activity), std::move(helper));
}

// Keeps the butterfly and the activity alive but holds the helper weakly, so each use of the
// helper has to lock it and cope with its being gone. Either of the other two may be null;
// rendering then leaves the screen blank.
FVButterflyDetailViewController::FVButterflyDetailViewController(std::shared_ptr<FVButterflyEntity> entity,
                                                                 std::shared_ptr<FVActivityPreview> activity,
                                                                 std::weak_ptr<ZMFluvaneHelper> helper)
    : m_zmFluvaneHelper(std::move(helper)), m_butterflyEntity(std::move(entity)),
      m_activityPreview(std::move(activity)) {
    setTitle(kFVDetailTitle);
}

// The observers hold the screen weakly and don't keep it alive, but their entries would stay in
// the notification centre if they weren't removed here.
FVButterflyDetailViewController::~FVButterflyDetailViewController() { stopObservingAll(); }

bool FVButterflyDetailViewController::shouldAutorotateToInterfaceOrientation(
    ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

// Creates the views with their sizes and leaves most positions to viewWillAppear, which knows the
// final height.
void FVButterflyDetailViewController::loadView() {
    auto root = ui::View::create(ui::Screen::applicationFrame());
    root->setBackgroundColor(gfx::Color::rgb255(249, 249, 249));
    root->setClipsToBounds(true);

    m_imgDock = ui::ImageView::createWithImage(fvPicture("fv_dock.png"));
    m_specimenPreviewContainer = ui::View::create({0, 0, 128, 128});
    // With clipping off and the contents centred, a picture larger than the 128-point box is drawn
    // at its own size and not cut at the edge.
    m_specimenPreviewContainer->setClipsToBounds(false);
    // Touches stay off until a real picture has been decoded, so the placeholder can't be made to
    // wave.
    m_specimenPreviewContainer->setUserInteractionEnabled(false);
    m_specimenPreviewContainer->setBackgroundColor(gfx::Color::clear());
    m_specimenPreviewContainer->layer().contentsGravity = gfx::ContentMode::Center;
    showSpecimen(fvPicture("fv_previewplaceholder.png"));

    m_lotteryTicketView =
        FVLotteryTicketView::initWithDelegate(std::static_pointer_cast<FVButterflyDetailViewController>(self()));

    m_btnLotteryDetail = ui::Button::create({0, 0, 270, 46});
    m_btnLotteryDetail->setBackgroundImage(buttonFace("fv_btnlotterydetailbg.png"), ui::ControlStateNormal);
    m_btnLotteryDetail->setBackgroundImage(buttonFace("fv_btnlotterydetailbg2.png"), ui::ControlStateHighlighted);
    m_btnLotteryDetail->setBackgroundColor(gfx::Color::clear());
    const gfx::Color red = gfx::Color::rgba(0.83, 0.17, 0);
    m_btnLotteryDetail->setTitleColor(red, ui::ControlStateNormal);
    m_btnLotteryDetail->setTitleColor(red, ui::ControlStateHighlighted);
    m_btnLotteryDetail->setTitleColor(gfx::Color::gray(), ui::ControlStateDisabled);
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateDisabled})
        m_btnLotteryDetail->setTitleShadowColor(gfx::Color::whiteColor(), state);
    m_btnLotteryDetail->titleLabel()->setShadowOffset({0, -1});
    m_btnLotteryDetail->titleLabel()->setFont(gfx::Font::systemFont(18));
    m_btnLotteryDetail->addTarget(std::static_pointer_cast<FVButterflyDetailViewController>(self()),
                                  &FVButterflyDetailViewController::btnButterflyDetailLotteryDetailTouchUpInside,
                                  ui::ControlEventTouchUpInside);

    // Has the button's size and nearly its place, because the two stand in for each other: the
    // label tells of a prize already paid, the button offers a next step.
    m_lblLotteryDetail = ui::Label::create({0, 0, 270, 46});
    m_lblLotteryDetail->setTextAlignment(gfx::TextAlignment::Center);
    m_lblLotteryDetail->setTextColor(gfx::Color::gray());
    m_lblLotteryDetail->setFont(gfx::Font::systemFont(18));
    m_lblLotteryDetail->setBackgroundColor(gfx::Color::clear());
    m_lblLotteryDetail->setShadowColor(gfx::Color::whiteColor());
    m_lblLotteryDetail->setShadowOffset({0, 1});
    m_lblLotteryDetail->setHidden(true);

    // This is a bare layer, not a view, so it is placed through its position and takes no touches.
    m_dateTagLayer = ui::Layer::create();
    m_dateTagLayer->bounds = {0, 0, 43, 42};
    m_dateTagLayer->contentsGravity = gfx::ContentMode::Center;

    m_butterflyInfoView = FVButterflyInfoView::create({0, 0, root->bounds().width(), 36});
    m_butterflyInfoView->setUserInteractionEnabled(false);

    root->addSubview(m_imgDock);
    root->addSubview(m_specimenPreviewContainer);
    root->addSubview(m_lotteryTicketView);
    root->addSubview(m_btnLotteryDetail);
    root->addSubview(m_lblLotteryDetail);
    root->addSubview(m_butterflyInfoView);
    root->layer().addSublayer(m_dateTagLayer);
    setView(root);
}

void FVButterflyDetailViewController::viewDidLoad() {
    m_shouldFlushScreen = true;
    // Renders the pair given to the constructor, or a newer one if loading was set off by a render
    // call. With either of them null the call returns early and the placeholder stays.
    re_renderWithButterflyEntityAndActivityPreview(m_butterflyEntity, m_activityPreview);
}

void FVButterflyDetailViewController::showSpecimen(const gfx::ImageRef& picture) {
    m_specimenPreviewContainer->layer().contents = picture;
    m_specimenPreviewContainer->setNeedsDisplay();
}

void FVButterflyDetailViewController::re_renderWithButterflyEntityAndActivityPreview(
    const std::shared_ptr<FVButterflyEntity>& entity, const std::shared_ptr<FVActivityPreview>& activity) {
    // An incomplete pair changes nothing, so what was shown before stays as it was.
    if (!entity || !activity) {
        kDetailLog.info("nothing to show: %s%s", entity ? "" : "no butterfly ", activity ? "" : "no activity");
        return;
    }
    // The fields are set before the view is asked for. Asking can load it, and viewDidLoad renders
    // from these fields, so in the other order a first call would render the old pair on the way.
    m_butterflyEntity = entity;
    m_activityPreview = activity;
    // Raised again so that the next time the screen disappears it is blanked for another
    // butterfly.
    m_shouldFlushScreen = true;
    (void)view();

    const std::string& name = entity->name();
    setTitle(name.empty() ? kFVDetailTitle : name);
    // A name of seven units is cut to its first five plus three dots, while one of exactly five
    // needs no button of its own. This item is the one that screens pushed on top show as their
    // way back.
    if (fnd::utf16Length(name) > kBackTitleLength) {
        auto back = ui::BarButtonItem::createWithTitle(fnd::substringToIndex(name, kBackTitleLength).value_or("") + "...",
                                                       ui::BarButtonItemStyle::Bordered);
        navigationItem()->setBackBarButtonItem(back);
    }
    // A missing date leaves its place in the sentence empty. The temporary date string lives until
    // the whole statement ends, so the pointer taken from it stays good during formatting.
    m_butterflyInfoView->lblInfo()->setText(
        fnd::stringWithFormat("抓住时间为%s 已经抓到%d只",
                              entity->catchedDate() ? dateText(*entity->catchedDate()).c_str() : "",
                              static_cast<int>(entity->catchedCount())));

    if (const auto& expiry = entity->expiredDate()) {
        m_lotteryTicketView->lblExpiredDate()->setText("有效期至 " + dateText(*expiry));
        // A prize that expires at this very moment still counts as valid. An expired one disables
        // the button, and viewDidDisappear enables it again for the next butterfly.
        const bool valid = *expiry >= fnd::Date::now();
        m_dateTagLayer->contents = fvPicture(valid ? "fv_butterflydetaildatetag.png" : "fv_butterflydetaildatetag2.png");
        if (!valid)
            m_btnLotteryDetail->setEnabled(false);
    } else {
        m_dateTagLayer->contents = fvPicture("fv_butterflydetailtag.png");
        m_lotteryTicketView->lblExpiredDate()->setText("有效期不可用");
    }

    const std::string& url = entity->mediumUrl();
    // The pool maps an address to a file path, not to an image. A hit skips the request but still
    // goes through the arrival method with a made-up notification, so decoding and its checks are
    // the same on both ways.
    if (auto cached = m_srcCachePool.find(url); cached != m_srcCachePool.end()) {
        specimenPreviewImgReady({url, nullptr, {}, fnd::Value(cached->second)});
    } else if (auto helper = m_zmFluvaneHelper.lock(); helper && !url.empty()) {
        const std::weak_ptr<FVButterflyDetailViewController> weak =
            std::static_pointer_cast<FVButterflyDetailViewController>(self());
        // One observer for each address: a second render before the arrival must not register
        // twice. Registering comes before the request, so even an answer given at once would be
        // heard.
        if (!m_observers.count(url))
            m_observers[url] = fnd::NotificationCenter::defaultCenter().addObserver(
                weak, url, nullptr, [weak](const fnd::Notification& notification) {
                    if (auto screen = weak.lock())
                        screen->specimenPreviewImgReady(notification);
                });
        helper->requestHelper()->requestImgByUrlCacheEnableAndAsyncEnable(url, true, true);
    }

    m_lotteryTicketView->lblActivityName()->setText(activity->name());
    // Comes last because it reads m_butterflyEntity and writes to views that must exist by now.
    renderLotteryTicketAccordingFormatByType(entity->fvLotteryType());
}

void FVButterflyDetailViewController::specimenPreviewImgReady(const fnd::Notification& notification) {
    // Each observer serves one arrival, so it goes before the payload is looked at, and a failed
    // download removes it too. On a pool hit there is usually none to find.
    if (auto it = m_observers.find(notification.name); it != m_observers.end()) {
        fnd::NotificationCenter::defaultCenter().removeObserver(it->second);
        m_observers.erase(it);
    }
    // A payload that is not a string carries no file path; the placeholder then stays and nothing
    // enters the pool.
    if (!notification.payload.isString())
        return;
    // Copied because the decoding callback can run after the notification is gone.
    const std::string url = notification.name;
    const std::string path = notification.payload.stringValue();
    const std::weak_ptr<FVButterflyDetailViewController> weak =
        std::static_pointer_cast<FVButterflyDetailViewController>(self());
    fvDecodePicture(path, [weak, url, path](gfx::ImageRef picture) {
        auto screen = weak.lock();
        // The screen may have been given another butterfly while this one was being decoded. If
        // A's picture comes late and B is showing, the addresses differ and A's picture is
        // dropped. A file that can't be decoded ends here too.
        if (!screen || !picture || !screen->m_butterflyEntity || screen->m_butterflyEntity->mediumUrl() != url)
            return;
        screen->showSpecimen(picture);
        // Entered after decoding has succeeded, so a broken file is not remembered and the next
        // render asks for it again.
        screen->m_srcCachePool[url] = path;
        // The recognizer is added with the first picture and then kept; adding one for each
        // picture would start several waves with one tap.
        if (!screen->m_waveRecognizer) {
            auto tap = ui::TapGestureRecognizer::create();
            tap->addTarget(screen, &FVButterflyDetailViewController::specimenPreviewTapToWave);
            screen->m_specimenPreviewContainer->addGestureRecognizer(tap);
            screen->m_waveRecognizer = tap;
        }
        // Needed for each picture and not just the first, because viewDidDisappear turns touches
        // off again.
        screen->m_specimenPreviewContainer->setUserInteractionEnabled(true);
    });
}

// Needs m_butterflyEntity to be set, since it reads amounts and names from it. Cash shows the
// label in place of the button, and the other known prizes do the reverse through the action
// helper.
void FVButterflyDetailViewController::renderLotteryTicketAccordingFormatByType(std::uint32_t type) {
    auto& ticket = *m_lotteryTicketView;
    ticket.lotteryImgLayer()->hidden = false;
    ticket.lblLotteryTitle()->setHidden(false);
    // Narrows the picture area to 80 points; blanking the screen widens it to 230.
    ticket.lotteryImgLayer()->setFrame({20, 57, 80, 90});
    const auto& entity = *m_butterflyEntity;
    const auto action = [&](const char* title) {
        m_btnLotteryDetail->setHidden(false);
        m_btnLotteryDetail->setTitle(title, ui::ControlStateNormal);
        m_btnLotteryDetail->setTitle(title, ui::ControlStateHighlighted);
        m_lblLotteryDetail->setHidden(true);
    };
    switch (type) {
    // Cash has already been paid out, so there is nothing to press. An amount of 4.6 reads as 5 in
    // both texts.
    case kFVLotteryCash:
        ticket.lotteryImgLayer()->contents = fvPicture("fv_bonusplaceholder.png");
        ticket.lblLotteryTitle()->setText(amountText("恭喜亲已经获得%0.0f元红包", entity.bonusAmount()));
        m_btnLotteryDetail->setHidden(true);
        m_lblLotteryDetail->setHidden(false);
        m_lblLotteryDetail->setText(amountText("%0.0f元红包已打入亲的欧思锐账号", entity.bonusAmount()));
        break;
    case kFVLotteryGift:
        ticket.lotteryImgLayer()->contents = fvPicture("fv_giftplaceholder.png");
        ticket.lblLotteryTitle()->setText("恭喜亲获得礼品一份");
        action("填写联系方式");
        break;
    case kFVLotteryShopCoupon:
        ticket.lotteryImgLayer()->contents = fvPicture("fv_saleplaceholder.png");
        ticket.lblLotteryTitle()->setText(entity.couponName());
        action("查看优惠券店铺");
        break;
    case kFVLotteryItemCoupon:
        ticket.lotteryImgLayer()->contents = fvPicture("fv_saleplaceholder.png");
        ticket.lblLotteryTitle()->setText("恭喜亲获得宝贝优惠券");
        action("查看优惠宝贝详情");
        break;
    // An unknown type sets no picture, title or button text, so the blank state left by the last
    // disappearance still shows.
    default:
        break;
    }
    ticket.setNeedsDisplay();
}

void FVButterflyDetailViewController::viewWillAppear(bool) {
    // A lowered flag means the screen on top has just gone. Contents, layout and buttons are still
    // right, so this raises the flag for the next departure and leaves the rest alone.
    if (!m_shouldFlushScreen) {
        m_shouldFlushScreen = true;
        return;
    }
    auto* navigation = navigationController();
    bool fromMuseum = false;
    if (navigation) {
        const auto& stack = navigation->viewControllers();
        // Looks at the screen directly beneath this one in the stack. The check against the first
        // position keeps me - 1 from stepping in front of the stack when this screen is its root.
        auto me = std::find(stack.begin(), stack.end(), self());
        fromMuseum = me != stack.end() && me != stack.begin() &&
                     (*(me - 1))->rt::Object::className() == kFVMuseumScreenClass;
    }
    if (fromMuseum) {
        // The same screen object may have appeared earlier with the capture button, so both
        // settings are put back and not taken for granted.
        navigationItem()->setHidesBackButton(false);
        navigationItem()->setLeftBarButtonItem(nullptr);
    } else {
        navigationItem()->setHidesBackButton(true);
        auto back = ui::BarButtonItem::createWithImage(fvPicture("fv_capture.png"), ui::BarButtonItemStyle::Bordered);
        // The button belongs to this screen's navigation item, so a strong pointer in its action
        // would make a cycle and keep the screen alive.
        const std::weak_ptr<FVButterflyDetailViewController> weak =
            std::static_pointer_cast<FVButterflyDetailViewController>(self());
        back->setAction([weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock())
                screen->btnButterflyDetailFluvaneTouchUpInside();
        });
        navigationItem()->setLeftBarButtonItem(back);
    }

    const double w = view()->bounds().width();
    const double h = view()->bounds().height();
    const double buttonH = m_btnLotteryDetail->bounds().height();
    // Ten points are left under the button: with a height of 460 and a 46-point button the centre
    // is 460 - 10 - 23 = 427 and the lower edge 450.
    m_btnLotteryDetail->setCenter({w / 2, h - 10 - buttonH / 2});
    m_lblLotteryDetail->setCenter({w / 2, h - 6 - m_lblLotteryDetail->bounds().height() / 2});
    // Turns a top edge into a centre: the 128-point specimen box with its top at 64 gets a centre
    // at 128.
    const auto place = [w](ui::View& v, double top) {
        v.setCenter({w / 2, top + v.bounds().height() / 2});
    };
    const gfx::Size tag = m_dateTagLayer->bounds.size;
    const double infoH = m_butterflyInfoView->bounds().height();
    if (h > kTallScreen) {
        place(*m_imgDock, 180);
        place(*m_lotteryTicketView, 214);
        place(*m_specimenPreviewContainer, 64);
        m_butterflyInfoView->setCenter({w / 2, infoH / 2});
        // With the 36-point strip and the 42-point tag the centre is 36 - 6 + 21 = 51, so the
        // tag's top is at 30 and overlaps the strip by 6 points. Sideways it sits flush with the
        // right edge.
        m_dateTagLayer->position = {w - tag.width / 2, infoH - 6 + tag.height / 2};
    } else {
        // This method runs at each appearance, so the recognizer is made just once.
        if (!m_panRecognizer) {
            auto pan = ui::PanGestureRecognizer::create();
            pan->addTarget(std::static_pointer_cast<FVButterflyDetailViewController>(self()),
                           &FVButterflyDetailViewController::butterflyDetailPanDownToSlide);
            view()->addGestureRecognizer(pan);
            m_panRecognizer = pan;
        }
        view()->setUserInteractionEnabled(true);
        // For a 36-point strip the centre is 6 - 18 = -12. It then spans -30 to 6, and the lowest
        // 6 points stay visible as something to pull.
        m_butterflyInfoView->setCenter({w / 2, 6 - infoH / 2});
        place(*m_imgDock, 122);
        place(*m_specimenPreviewContainer, 8);
        place(*m_lotteryTicketView, 156);
        // Replaces the centre set above, moving the button 4 points lower to save room.
        m_btnLotteryDetail->setCenter({w / 2, h - 6 - buttonH / 2});
        m_dateTagLayer->position = {w - tag.width / 2, tag.height / 2};
    }
    view()->setNeedsDisplay();
}

void FVButterflyDetailViewController::viewDidDisappear(bool) {
    // The screen is merely covered, and blanking it now would leave it empty on return, since
    // viewWillAppear doesn't render.
    if (!m_shouldFlushScreen)
        return;
    showSpecimen(fvPicture("fv_previewplaceholder.png"));
    m_specimenPreviewContainer->setUserInteractionEnabled(false);
    m_lotteryTicketView->lotteryImgLayer()->contents = nullptr;
    m_lotteryTicketView->lotteryImgLayer()->setFrame({20, 57, 230, 90});
    m_dateTagLayer->contents = nullptr;
    m_lotteryTicketView->lblLotteryTitle()->setText("");
    // Undoes what an expired prize did to the button. Rendering doesn't enable it, so without this
    // the next butterfly's valid prize couldn't be opened.
    m_btnLotteryDetail->setEnabled(true);
    m_btnLotteryDetail->setHidden(false);
    m_lblLotteryDetail->setHidden(true);
    stopObservingAll();
}

// The entries are cleared after the loop, as erasing inside it would upset the iteration. A second
// call finds an empty map and does nothing.
void FVButterflyDetailViewController::stopObservingAll() {
    for (const auto& [name, handle] : m_observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_observers.clear();
}

void FVButterflyDetailViewController::pushCovering(const ui::Ref<ui::ViewController>& screen) {
    auto* navigation = navigationController();
    // Leaves before the flag is touched: if nothing is pushed, a lowered flag would keep the next
    // real departure from blanking the screen.
    if (!screen || !navigation)
        return;
    // Lowered before the push, because the push is what leads to viewDidDisappear, which reads it.
    m_shouldFlushScreen = false;
    navigation->pushViewController(screen, true);
}

void FVButterflyDetailViewController::pushRoute(const std::string& address) {
    // An address that leads to no screen gives null, which pushCovering ignores, so the tap then
    // has no effect.
    pushCovering(PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(address), self()));
}

void FVButterflyDetailViewController::btnButterflyDetailLotteryDetailTouchUpInside(ui::Control&) {
    if (!m_butterflyEntity)
        return;
    const auto& entity = *m_butterflyEntity;
    switch (entity.fvLotteryType()) {
    case kFVLotteryGift: {
        auto helper = m_zmFluvaneHelper.lock();
        // A gift already claimed for this butterfly gets a notice in place of the form. If the
        // helper is gone the claim can't be looked up, and the form opens.
        if (helper && helper->dalHelper()->selectOfflineState(entity.butterflyId())) {
            ui::AlertView::create("亲已经领过奖啦, 请等待小二与您联系或者联系客服!", "", {}, "确定")->show();
            return;
        }
        auto form = FVDeliverViewController::initWithEncryptTokenPromotionIdAndButterflyId(
            entity.encryptoToken(), entity.luckyDrawId(), entity.butterflyId());
        if (!form)
            return;
        form->setFluvaneHelper(helper);
        pushCovering(form);
        break;
    }
    case kFVLotteryShopCoupon:
        pushRoute("shop://xxx?sellerId=" + entity.sellerId());
        break;
    case kFVLotteryItemCoupon:
        pushRoute("itemDetail://xxx?itemId=" + entity.itemId());
        break;
    // Cash and unknown types have no further screen to open.
    default:
        break;
    }
}

void FVButterflyDetailViewController::btnButterflyDetailFluvaneTouchUpInside() {
    stopObservingAll();
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The bar is hidden at once and the pop is animated, so the hunt's screen slides in without a
    // bar.
    navigation->setNavigationBarHidden(true, false);
    navigation->popViewControllerAnimated(true);
}

void FVButterflyDetailViewController::pushActivityDetailViewController() {
    if (!m_activityPreview)
        return;
    const std::string& page = m_activityPreview->detailUrl();
    // Only web pages go to the browser.
    const auto url = fnd::Url::urlWithString(page);
    // Text that doesn't parse gives an empty scheme, which the check below turns away like any
    // other scheme that isn't for the web.
    std::string scheme = url ? url->scheme() : "";
    // Lower case lets a scheme written in capitals pass too. The unsigned parameter matters
    // because tolower is undefined for negative values, which a plain char can hold.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") {
        kDetailLog.info("activity page is not a web address");
        return;
    }
    pushRoute("zmWebView://" + page);
}

void FVButterflyDetailViewController::butterflyDetailPanDownToSlide(ui::GestureRecognizer& recognizer) {
    // The cast relies on this method being attached to a pan recognizer, as viewWillAppear does.
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const double base = 6 - m_butterflyInfoView->bounds().height() / 2;
    const double t = pan.translation().y;
    // With the 36-point strip the base is -12. A pull of 50 is held to 30 and gives 18, where the
    // strip spans 0 to 36; an upward drag is held to 0 and leaves it at rest.
    double y = base + std::clamp(t, 0.0, kPanLimit);
    // Lifting the finger puts the strip back at once, whatever the distance pulled.
    if (pan.state() == ui::GestureRecognizerState::Ended)
        y = base;
    m_butterflyInfoView->setCenter({m_butterflyInfoView->bounds().width() / 2, y});
}

void FVButterflyDetailViewController::specimenPreviewTapToWave(ui::GestureRecognizer&) {
    auto wave = ui::KeyframeAnimation::create("transform.scale.x");
    wave->values = {1.0, 0.7, 1.0, 0.76, 1.0};
    // Over half a second the picture narrows to 0.7 of its width at 0.2 seconds, is full again at
    // 0.3, narrows to 0.76 at 0.4 and is back at 0.475, like two beats of the wings.
    wave->keyTimes = {0, 0.4, 0.6, 0.8, 0.95};
    wave->duration = 0.5;
    wave->repeatCount = 0;
    wave->autoreverses = false;
    // With a fixed key, a tap during a wave replaces it instead of adding a second one. The
    // layer's own scale isn't changed, so the picture ends at its normal width.
    m_specimenPreviewContainer->layer().addAnimation(wave, "previewWaveAnimation");
}

}  // namespace zm::ar
