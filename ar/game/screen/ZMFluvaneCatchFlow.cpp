// The game screen's catch and reward flow: the caught butterfly struggles in the net while the reward
// display bounces, then its reward is asked for (lucky draw or shop coupon), the quota reduced and its
// activity read; the butterfly goes to the museum and its detail screen opens. A failed reward flies away
// and a new hunt starts. A reward once won is never lost: after a won draw or grant a failed quota reduction
// is tried once more and then passed over, and an unknown activity stores the butterfly under a placeholder.

#include "ar/game/screen/FVButterflyDetailViewController.h"
#include "ar/game/screen/ZMFluvaneViewController.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVReplyNotifications.h"
#include "ar/game/data/FVReplyRecords.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/views/FVWidgets.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/NavigationController.h"

#include <limits>

namespace zm::ar {
namespace {

constexpr fnd::Logger kCatchLog{"ar.game.catch"};
// Seconds the butterfly struggles in the net before its reward is asked for.
constexpr double kRewardDelay = 3.0;
constexpr double kRepeatDelay = 0.8;
// Counts requests sent, the first one included, so 2 means one retry.
constexpr int kQuotaAttempts = 2;
constexpr double kFlyAwayTime = 1.0;
constexpr double kNetParkingTime = 0.25;


// The layer moved to `to` over `seconds`, shown along the way (the open transaction waits for it).
void moveLayer(ui::Layer& layer, gfx::Point to, double seconds, ui::AnimationCurve curve) {
    auto move = ui::BasicAnimation::create("position");
    // Read before position is overwritten below; taken afterwards, start and end would be the same
    // point.
    move->fromValue = layer.position;
    move->toValue = to;
    move->duration = seconds;
    move->curve = curve;
    layer.position = to;
    layer.addAnimation(move, "position");
}

// Builds a horizontal squeeze that repeats without end, so whoever adds it must also remove it by
// its key. keyTimes are fractions of duration and pair with values by index.
ui::Ref<ui::KeyframeAnimation> scaleX(double duration, std::vector<double> keyTimes, std::vector<double> values) {
    auto animation = ui::KeyframeAnimation::create("transform.scale.x");
    animation->duration = duration;
    animation->repeatCount = std::numeric_limits<double>::infinity();
    animation->keyTimes = std::move(keyTimes);
    for (double value : values)
        animation->values.emplace_back(value);
    return animation;
}

}  // namespace

// Ends the hunt's play and starts the reward flow: it stops recognition and rendering, finds the
// butterfly, shows it struggling and leaves the rest to a timer that calls lotteryLuckyDrawDelay.
void ZMFluvaneViewController::fluvaneWithButterflyId(unsigned butterflyId) {
    const gfx::Rect g = m_glView->bounds();
    m_hudView->hud_promptLabel()->setHidden(true);
    m_hudView->hud_aimingBoxView()->setHidden(true);
    m_hudView->hud_netsLayer()->position = {g.width() / 2, g.height() / 2};
    // A switcher still on means the pattern was not recognised yet. Turning both flags off sends
    // the camera handler into its closing branch, where it drops the engine and has the output
    // detached.
    if (m_arPack && m_arPack->switcher()) {
        if (m_arPack->arDetecting() && m_mediaLayer) {
            m_mediaLayer->removeFromSuperlayer();
            m_mediaLayer = nullptr;
        }
        m_arPack->setSwitcher(false);
        m_arPack->setArDetecting(false);
    }
    // Done before the lookup, so an unknown id also leaves the GL view hidden; the flush in
    // repeatToCatch then skips it.
    m_glView->stopRendering();
    m_glView->setHidden(true);

    std::shared_ptr<FVButterflyEntity> caught;
    for (const auto& butterfly : m_3DButterflies) {
        if (butterfly->butterflyId() == butterflyId) {
            caught = butterfly;
            break;
        }
    }
    // The special butterfly is held by the pack, not by the list, so it needs its own comparison.
    if (!caught && m_arPack && m_arPack->arButterfly() && m_arPack->arButterfly()->butterflyId() == butterflyId)
        caught = m_arPack->arButterfly();
    if (!caught) {
        kCatchLog.warning("caught butterfly %u is not of this hunt; a new hunt starts", butterflyId);
        repeatToCatch();
        return;
    }
    // Marks a catch in progress: the reply handlers below give up when it is null, and a flush
    // clears it.
    m_catchedButterflyRef = caught;
    caught->setCatchedDate(fnd::Date::now());
    auto& preview = *m_hudView->hud_butterflyPreviewLayer();
    // Emptied first, so the previous catch's picture is not shown while the new one is decoded or
    // when it has none.
    preview.contents = nullptr;
    if (auto picture = m_srcPool.find(caught->mediumUrl()); picture != m_srcPool.end()) {
        const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
        fvDecodePicture(picture->second, [weak, caught](gfx::ImageRef image) {
            auto screen = weak.lock();
            // Decoding may end after a flush or another catch; the picture is then dropped,
            // because the held butterfly is no longer the one it was decoded for.
            if (screen && screen->m_catchedButterflyRef == caught) {
                screen->m_hudView->hud_butterflyPreviewLayer()->contents = image;
                screen->m_hudView->setNeedsDisplay();
            }
        });
    }
    preview.position = {g.width() / 2, g.height() / 2};
    preview.hidden = false;
    m_hudView->hud_btnActivity()->setEnabled(false);
    m_hudView->hud_btnMuseum()->setEnabled(false);
    // Over 1.6 s the squeeze reaches 0.7 at 0.32 s, 1.0 at 0.48 s, 0.7 at 0.64 s and 1.0 at 0.72
    // s; no further key follows before the cycle starts again.
    if (m_fluvaneHelper->iOSVersionFloat() >= 5.0)
        preview.addAnimation(scaleX(1.6, {0, 0.2, 0.3, 0.4, 0.45}, {1.0, 0.7, 1.0, 0.7, 1.0}), "previewStruggling");
    m_hudView->raiseLotteryDisplay();
    m_hudView->hud_lotteryDisplayView()->launchBounces();
    m_hudView->setNeedsDisplay();
    kCatchLog.info("caught butterfly %u", butterflyId);

    // The same timer member drives the media animation, so a running one is stopped before it is
    // replaced.
    if (m_generalTimer)
        m_generalTimer->invalidate();
    const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
    m_generalTimer = fnd::MainLoop::main().scheduleTimer(kRewardDelay, false, [weak](fnd::Timer&) {
        if (auto screen = weak.lock())
            screen->lotteryLuckyDrawDelay();
    });
}

// Chooses the request by lottery type: cash, gift and item coupon go through the lucky draw, a
// shop coupon is granted directly, and other types fly away without a request.
void ZMFluvaneViewController::lotteryLuckyDrawDelay() {
    if (m_generalTimer)
        m_generalTimer->invalidate();
    m_generalTimer = nullptr;
    // Back stays disabled from here until prepareFluvaneEnvironment enables it for the next hunt.
    m_hudView->hud_btnBack()->setEnabled(false);
    if (!m_catchedButterflyRef)
        return;
    const auto& caught = *m_catchedButterflyRef;
    auto& dal = *m_fluvaneHelper->dalHelper();
    switch (caught.fvLotteryType()) {
    case kFVLotteryCash:
    case kFVLotteryGift:
    case kFVLotteryItemCoupon:
        // Registered before the request is made, so a reply posted during the call would be heard
        // too.
        observe(kFVApiLuckDraw, &ZMFluvaneViewController::luckyDrawReady);
        dal.requestLuckyDrawByPromotionId(caught.luckyDrawId());
        break;
    case kFVLotteryShopCoupon:
        observe(kFVApiApplyShopBonus, &ZMFluvaneViewController::couponApplyReady);
        dal.requestCouponByCouponIdAndSellerId(caught.couponId(), caught.sellerId());
        break;
    default:
        kCatchLog.info("lottery type %u has no reward", caught.fvLotteryType());
        flyAwayWithAnimation(true);
        break;
    }
}

void ZMFluvaneViewController::luckyDrawReady(const fnd::Notification& notification) {
    stopObserving(kFVApiLuckDraw);
    if (!m_catchedButterflyRef)
        return;
    if (!fvReplySucceeded(notification)) {
        kCatchLog.info("lucky draw failed");
        flyAwayWithAnimation(true);
        return;
    }
    // A reply can succeed and still bring no prize: the type returned here decides, not the one
    // that chose the request.
    const std::int64_t type = applyLuckyDrawReply(*m_catchedButterflyRef, fvReplyOf(notification));
    if (type != kFVLotteryCash && type != kFVLotteryGift && type != kFVLotteryItemCoupon) {
        kCatchLog.info("lucky draw of type %lld won nothing", static_cast<long long>(type));
        flyAwayWithAnimation(true);
        return;
    }
    // Each won reward starts with its full number of quota attempts.
    m_quotaAttempts = 0;
    requestQuotaReduction();
}

// Counterpart of luckyDrawReady for shop coupons; a successful reply is enough here, with no type
// to check.
void ZMFluvaneViewController::couponApplyReady(const fnd::Notification& notification) {
    stopObserving(kFVApiApplyShopBonus);
    if (!m_catchedButterflyRef)
        return;
    if (!fvReplySucceeded(notification)) {
        kCatchLog.info("coupon grant failed");
        flyAwayWithAnimation(true);
        return;
    }
    applyCouponReply(*m_catchedButterflyRef, fvReplyOf(notification));
    m_quotaAttempts = 0;
    requestQuotaReduction();
}

// Needs a caught butterfly; its callers check for one first. The count rises before sending, so
// the reply handler compares it with the number of requests already made.
void ZMFluvaneViewController::requestQuotaReduction() {
    ++m_quotaAttempts;
    observe(kFVApiReduceQuantity, &ZMFluvaneViewController::reduceQuotaSuccess);
    m_fluvaneHelper->dalHelper()->reduceQuotaWithButterflyId(m_catchedButterflyRef->butterflyId());
}

void ZMFluvaneViewController::reduceQuotaSuccess(const fnd::Notification& notification) {
    stopObserving(kFVApiReduceQuantity);
    if (!m_catchedButterflyRef)
        return;
    // The first failure finds the count at 1, below 2, and sends again; the second finds 2 and
    // falls through to the activity request, just as a success does.
    if (!fvReplySucceeded(notification)) {
        // The reward is won already: one more try, then it is passed over rather than lost.
        if (m_quotaAttempts < kQuotaAttempts) {
            kCatchLog.warning("quota reduction failed; trying again");
            requestQuotaReduction();
            return;
        }
        kCatchLog.warning("quota reduction failed again; the reward is kept");
    }
    observe(kFVApiActivityInfoById, &ZMFluvaneViewController::queryActivityPreviewReady);
    m_fluvaneHelper->dalHelper()->requestActivityInfoByActivityId(m_catchedButterflyRef->butterflyActivityId());
}

// Last reply of the chain: whether the activity was read or not, a preview exists afterwards and
// storeAndShowDetail runs.
void ZMFluvaneViewController::queryActivityPreviewReady(const fnd::Notification& notification) {
    stopObserving(kFVApiActivityInfoById);
    if (!m_catchedButterflyRef)
        return;
    if (fvReplySucceeded(notification)) {
        m_catchedActivityRef = activityPreviewFromReply(fvReplyOf(notification), m_catchedButterflyRef.get());
    } else {
        // The activity is unknown for now: a placeholder with its id and one slot, completed by a later store.
        kCatchLog.warning("activity %u not read; the butterfly is kept under a placeholder",
                          m_catchedButterflyRef->butterflyActivityId());
        m_catchedActivityRef = FVActivityPreview::create();
        m_catchedActivityRef->setActivityId(m_catchedButterflyRef->butterflyActivityId());
        m_catchedActivityRef->setButterflyCount(1);
        // Goes with the count of 1 above: the butterfly takes the placeholder's only slot.
        m_catchedButterflyRef->setPoolOffset(1);
    }
    storeAndShowDetail();
}

void ZMFluvaneViewController::storeAndShowDetail() {
    auto& dal = *m_fluvaneHelper->dalHelper();
    // The activity is stored only after the butterfly was. A failure of either is logged and the
    // detail opens all the same, so the player still sees the reward.
    if (const std::uint16_t stored = dal.persistentButterflyByButterflyEntity(m_catchedButterflyRef.get());
        stored != kFVStored) {
        kCatchLog.error("butterfly not stored (%u)", stored);
    } else if (const std::uint16_t kept = dal.persistentActivityByActivityPreview(m_catchedActivityRef.get());
               kept != kFVStored) {
        kCatchLog.error("activity not stored (%u)", kept);
    }
    m_frameCounter = 0;
    // The detail receives its own shared pointers. It needs them: pushing it makes this screen
    // disappear, and the flush there clears both members.
    auto detail = FVButterflyDetailViewController::initWithButterflyEntityActivityPreviewAndZMFluvaneHelper(
        m_catchedButterflyRef, m_catchedActivityRef, m_fluvaneHelper);
    detail->setHidesBottomBarWhenPushed(true);
    if (auto* navigation = navigationController()) {
        // viewWillAppear hid the bar for the game; the detail needs it back.
        navigation->setNavigationBarHidden(false, false);
        navigation->pushViewController(detail, true);
    }
}

// Ends a catch without reward in nested transactions, each opened when the one before completes:
// the butterfly leaves in 1.0 s, the net parks in 0.25 s, the progress bar is reset at once, and
// 0.8 s later repeatToCatch runs, about 2.05 s in all.
void ZMFluvaneViewController::flyAwayWithAnimation(bool) {
    m_hudView->hud_lotteryDisplayView()->stopBouncesWithFailed(true);
    auto preview = m_hudView->hud_butterflyPreviewLayer();
    // The struggle repeats endlessly on the same scale the wing beat uses, so it has to go first.
    preview->removeAnimation("previewStruggling");
    // From full width to 0.8 in 0.3 s and back again, so one beat takes 0.6 s.
    auto wings = scaleX(0.3, {}, {1.0, 0.8});
    wings->autoreverses = true;
    wings->curve = ui::AnimationCurve::EaseInOut;
    preview->addAnimation(wings, "butterflyWingsAnimation");
    // A flush raises m_generation; a step still holding the old number then does nothing, and the
    // steps nested in it are never set up.
    const std::uint64_t generation = m_generation;
    const std::weak_ptr<ZMFluvaneViewController> weak = std::static_pointer_cast<ZMFluvaneViewController>(self());
    // Each step runs only while the hunt that flew away is still the screen's.
    const auto then = [weak, generation](auto step) {
        // Wraps a step in the check above. Everything is captured by value, because the steps run
        // long after this function has returned.
        return [weak, generation, step] {
            auto screen = weak.lock();
            if (screen && screen->m_generation == generation)
                step(*screen);
        };
    };
    ui::LayerTransaction::begin();
    ui::LayerTransaction::setAnimationDuration(1.0);
    // Set while the transaction is open and before moveLayer adds the flight whose end it reports.
    ui::LayerTransaction::setCompletionBlock(then([then](ZMFluvaneViewController& screen) {
        screen.m_hudView->hud_butterflyPreviewLayer()->removeAnimation("butterflyWingsAnimation");
        ui::LayerTransaction::begin();
        ui::LayerTransaction::setCompletionBlock(then([then](ZMFluvaneViewController& again) {
            ui::LayerTransaction::begin();
            ui::LayerTransaction::setAnimationDuration(0);
            ui::LayerTransaction::setCompletionBlock(then([](ZMFluvaneViewController& last) {
                last.setProgressBarWidth(kFVProgressBarEmpty);
                last.m_hudView->setProgressHidden(true);
                const std::weak_ptr<ZMFluvaneViewController> me =
                    std::static_pointer_cast<ZMFluvaneViewController>(last.self());
                // Kept in m_repeatTimer so that a flush, for example when the player leaves, can
                // cancel the restart.
                last.m_repeatTimer = fnd::MainLoop::main().postAfter(kRepeatDelay, [me] {
                    if (auto screen = me.lock())
                        screen->repeatToCatch();
                });
            }));
            ui::LayerTransaction::commit();
            (void)again;
        }));
        const gfx::Rect b = screen.view()->bounds();
        moveLayer(*screen.m_hudView->hud_netsLayer(), {b.width() / 2, b.height() + 105}, kNetParkingTime,
                  ui::AnimationCurve::EaseInOut);
        ui::LayerTransaction::commit();
        screen.m_hudView->setNeedsDisplay();
    }));
    // A centre at minus half the height puts the picture just above the top edge: one 100 high
    // ends at y -50.
    moveLayer(*preview, {view()->bounds().width() / 2, -preview->bounds.height() / 2}, kFlyAwayTime,
              ui::AnimationCurve::EaseIn);
    ui::LayerTransaction::commit();
    m_hudView->setNeedsDisplay();
}

// Starts over after a failed catch. The flush must come before the preparation, since it would
// otherwise remove the observers and pictures of the new hunt.
void ZMFluvaneViewController::repeatToCatch() {
    if (m_repeatTimer)
        m_repeatTimer->invalidate();
    m_repeatTimer = nullptr;
    m_hudView->parkLotteryDisplay();
    flushFluvaneEnvironmentAndWillPop(false);
    prepareFluvaneEnvironment();
}

}  // namespace zm::ar
