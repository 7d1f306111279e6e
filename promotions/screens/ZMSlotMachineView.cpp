/*
 * Runs a prize draw as a slot machine hidden above a scroll view. Pulling the view down far enough
 * starts the reels, sends the draw request and arms a timer; whichever of answer and timer comes
 * first decides the symbols. The reels then stop from left to right, and the last one reports back
 * so that the result alert is shown. Dismissing the alert either restores the handle for another
 * pull or slides the machine away. m_isRolling bars a second draw meanwhile, and m_drawNumber ties
 * each answer to its own draw.
 */
#include "promotions/screens/ZMSlotMachineView.h"

#include "promotions/screens/RechargeOptions.h"
#include "promotions/screens/ZMBadgeController.h"
#include "shell/common/ImageCategories.h"
#include "shell/screens/AlertHelpers.h"

#include "core/KGWRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace zm {
namespace {

constexpr int kSymbolCount = 12;
constexpr double kFillHeight = 1000;
constexpr double kRollerTop = 80;
constexpr double kReelTop = 62;
constexpr double kReelXs[] = {62, 137, 212};
constexpr double kReelStartDelays[] = {0, 0.1, 0.2};
// Growing from left to right, so the last reel, whose stop brings up the alert, gets its symbol
// after the others.
constexpr double kReelStopDelays[] = {0, 0.2, 0.4};
constexpr double kPullAnimationSeconds = 0.2;
constexpr double kRestoreAnimationSeconds = 0.3;
constexpr double kHideDistance = 90;
constexpr double kHideRemovalSeconds = 0.4;

SlotMachineRandom& randomSource() {
    static SlotMachineRandom source;
    return source;
}

// The bound must be at least 1: with 0 the remainder is undefined and bound - 1 wraps round. The
// remainder also keeps a supplied source within range, so 15 for a bound of 12 becomes 3.
std::size_t randomBelow(std::size_t bound) {
    if (randomSource())
        return randomSource()(bound) % bound;
    static std::mt19937 generator(static_cast<std::uint32_t>(static_cast<std::uint64_t>(fnd::now() * 1000)));
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(generator);
}

// Compares text, not numbers: "12" is a symbol, while "0", "13", "01" and an empty string are not.
bool isSymbol(const std::string& text) {
    for (int s = 1; s <= kSymbolCount; ++s)
        if (text == std::to_string(s))
            return true;
    return false;
}

}  // namespace

// Handing over an empty function brings back the built-in generator, since randomBelow tests the
// source at each call.
void setSlotMachineRandom(SlotMachineRandom random) { randomSource() = std::move(random); }

// --- reel ---

ui::Ref<ZMSlotMachineRollView> ZMSlotMachineRollView::create(gfx::Rect frame) {
    auto reel = ui::makeRef<ZMSlotMachineRollView>(frame);
    reel->build();
    return reel;
}

void ZMSlotMachineRollView::build() {
    setClipsToBounds(true);
    for (int s = 1; s <= kSymbolCount; ++s)
        m_badges.push_back(std::to_string(s));
    // A Fisher-Yates shuffle: place i is swapped with a random place from i to the end, so each
    // reel has its own order of the same twelve symbols.
    for (std::size_t i = 0; i + 1 < m_badges.size(); ++i)
        std::swap(m_badges[i], m_badges[i + randomBelow(m_badges.size() - i)]);
    // The first symbol is repeated at the end, making thirteen pictures. The strip can then jump
    // from its top to its bottom between passes without a visible change.
    m_badges.push_back(m_badges.front());
    const double width = bounds().width();
    m_container = ui::View::create({0, 0, width, kSymbolSize * double(m_badges.size())});
    for (std::size_t i = 0; i < m_badges.size(); ++i) {
        auto symbol = ui::ImageView::create({0, kSymbolSize * double(i), kSymbolSize, kSymbolSize});
        symbol->setImage(imageWithName("sm_badge_" + m_badges[i]));
        m_container->addSubview(symbol);
    }
    addSubview(m_container);
}

std::string ZMSlotMachineRollView::shownSymbol() const {
    // The strip moves up by one picture height per symbol, so an origin of -3 heights means index
    // 3. Rounding absorbs small fractions, and a position outside the strip gives an empty string.
    const auto index = static_cast<std::size_t>(std::lround(-m_container->frame().origin.y / kSymbolSize));
    return index < m_badges.size() ? m_badges[index] : std::string();
}

void ZMSlotMachineRollView::startRolling() {
    m_rolling = true;
    runLoop();
}

// One pass of the strip, from the repeated last picture back towards the first; the completion
// block starts the next pass until one has been the last.
void ZMSlotMachineRollView::runLoop() {
    gfx::Rect frame = m_container->frame();
    frame.origin.y = -kSymbolSize * double(m_badges.size() - 1);
    m_container->setFrame(frame);
    const auto stop = m_stopAt ? std::find(m_badges.begin(), m_badges.end(), *m_stopAt) : m_badges.end();
    // Stopping needs both a used-up count and a known symbol. With a count of 2 the passes see 2,
    // 1 and 0, so the third is the earliest that can be last; without a symbol of this strip the
    // reel keeps rolling.
    const bool last = m_rollCount <= 0 && stop != m_badges.end();
    --m_rollCount;
    // The search finds the first place of a symbol, so the repeated one stops at index 0 after a
    // full pass and not at index 12, where the strip already stands.
    frame.origin.y = last ? -kSymbolSize * double(stop - m_badges.begin()) : 0;
    const auto container = m_container;
    // Weak, so that the endless chain of passes does not keep a removed reel alive; the chain ends
    // when the reel is gone.
    ui::Weak<ZMSlotMachineRollView> weak = std::static_pointer_cast<ZMSlotMachineRollView>(shared_from_this());
    ui::Animation::animateWithDuration(
        last ? kFinalLoopSeconds : kPlainLoopSeconds, 0,
        last ? ui::AnimationOptionCurveEaseOut : ui::AnimationOptionCurveLinear,
        [container, frame] { container->setFrame(frame); },
        [weak, last](bool) {
            auto reel = weak.lock();
            if (!reel)
                return;
            if (!last) {
                reel->runLoop();
                return;
            }
            // Cleared before the delegate is told, so the delegate already sees a reel at rest.
            reel->m_rolling = false;
            if (auto delegate = reel->m_delegate.lock())
                delegate->slotMachineRollViewDidStop(*reel);
        });
}

// --- machine ---

ui::Ref<ZMSlotMachineView> ZMSlotMachineView::create(gfx::Rect frame) {
    auto machine = ui::makeRef<ZMSlotMachineView>(frame);
    // Separate from the constructor because build calls shared_from_this, which works only once a
    // shared pointer owns the object.
    machine->build();
    return machine;
}

// Ends what could still call back: the timer, the request and the delayed blocks posted with this
// object as their owner.
ZMSlotMachineView::~ZMSlotMachineView() {
    if (m_timeoutTimer)
        m_timeoutTimer->invalidate();
    if (m_drawRequest)
        m_drawRequest->cancel();
    fnd::MainLoop::main().cancelDelayed(this);
}

void ZMSlotMachineView::build() {
    // The content is exactly as large as the view, so without the bounce there would be nothing to
    // pull.
    setAlwaysBounceVertical(true);
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    // The fill, the roller picture and the reels lie at negative heights, above the view's own
    // area, and clipping would cut them off there.
    setClipsToBounds(false);
    const double width = bounds().width();
    setContentSize(bounds().size);
    auto fill = ui::View::create({0, -kFillHeight, width, kFillHeight});
    fill->setBackgroundColor(gfx::Color::white(234 / 255.0));
    addSubview(fill);
    auto rollerBackground = ui::ImageView::create({});
    rollerBackground->setImage(imageWithName("slotmachine_roller_bg"));
    rollerBackground->sizeToFit();
    const gfx::Size rollerSize = rollerBackground->bounds().size;
    rollerBackground->setFrame({std::floor((width - rollerSize.width) / 2), -kRollerTop, rollerSize.width, rollerSize.height});
    addSubview(rollerBackground);
    auto self = std::static_pointer_cast<ZMSlotMachineView>(shared_from_this());
    for (double x : kReelXs) {
        auto reel = ZMSlotMachineRollView::create({x, -kReelTop, ZMSlotMachineRollView::kSymbolSize,
                                                   ZMSlotMachineRollView::kSymbolSize});
        addSubview(reel);
        m_rollViews.push_back(reel);
    }
    // Only the last reel has a delegate, so a draw reports its end once and not three times.
    m_rollViews.back()->setDelegate(std::static_pointer_cast<ZMSlotMachineRollViewDelegate>(self));
    m_pullHandleImageView = ui::ImageView::create({0, 0, contentSize().width, contentSize().height});
    m_pullHandleImageView->setImage(imageWithName("slotmachine_pull"));
    addSubview(m_pullHandleImageView);
    setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
}

void ZMSlotMachineView::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView&, bool) {
    // Pulling down makes the offset negative, hence the comparison with the negated distance. A
    // pull during a running draw is ignored.
    if (contentOffset().y <= -kPullDistance && !m_isRolling)
        startDraw();
}

void ZMSlotMachineView::startDraw() {
    m_isRolling = true;
    m_isGotResult = false;
    // The machine holds itself from here until showPrizeResult, so a draw under way survives the
    // removal of the view from its page.
    m_keepAlive = std::static_pointer_cast<ZMSlotMachineView>(shared_from_this());
    setScrollEnabled(false);
    // Counted when the draw starts and not when it is answered, so a draw that times out is
    // counted here too. The count is in place before isAvailable is asked after the alert.
    if (m_pageConfig)
        m_pageConfig->setUsedCount(m_pageConfig->usedCount() + 1);
    m_prize = fnd::Value();
    // Each draw gets a new number, and the blocks below compare it, so a late answer or timer of
    // an earlier draw changes nothing.
    const std::uint64_t draw = ++m_drawNumber;
    ui::Weak<ZMSlotMachineView> weak = m_keepAlive;
    for (std::size_t i = 0; i < m_rollViews.size(); ++i) {
        // The symbol of the previous draw must go before the reel starts, or the reel would stop
        // on it as soon as its count ran out.
        m_rollViews[i]->setStopAt(std::nullopt);
        m_rollViews[i]->setRollCount(2);
        const auto reel = m_rollViews[i];
        fnd::MainLoop::main().postAfter(kReelStartDelays[i], [reel] { reel->startRolling(); }, this, "startReel");
    }
    m_drawRequest = KGWRequest::requestWithMethod(kDrawApi);
    m_drawRequest->addParamForKey(fnd::Value(m_eventId), "aid");
    // The draw's own timer is its only limit: an answer after the usual exchange time-out but within the
    // draw's still stops the reels on what was won.
    m_drawRequest->setTimeout(0);
    // Serves success and failure alike: a failed exchange whose answer carries no prize ends as a
    // draw that won nothing. The reference is weak because the machine owns the request that
    // stores this block.
    auto finished = [weak, draw](RYXRequest& request) {
        if (auto machine = weak.lock(); machine && machine->m_drawNumber == draw) {
            machine->m_drawRequest.reset();
            machine->doDrawRequestFinished(request.responseJSON());
        }
    };
    m_drawRequest->setSuccessBlock(finished);
    m_drawRequest->setFailBlock(finished);
    m_drawRequest->sendRequest();
    m_timeoutTimer = fnd::MainLoop::main().postAfter(kTimeoutSeconds, [weak, draw] {
        if (auto machine = weak.lock(); machine && machine->m_drawNumber == draw)
            machine->doDrawRequestFinished(std::nullopt);
    }, this, "drawTimeout");
    // The handle goes behind the reels and slides up by its own height, while the larger top inset
    // keeps the reels in view after the finger lifts.
    sendSubviewToBack(m_pullHandleImageView);
    const auto handle = m_pullHandleImageView;
    ui::Animation::animateWithDuration(kPullAnimationSeconds, [this, handle] {
        gfx::EdgeInsets insets = contentInset();
        insets.top = kRollingInset;
        setContentInset(insets);
        gfx::Rect frame = handle->frame();
        frame.origin.y -= frame.size.height;
        handle->setFrame(frame);
    });
}

void ZMSlotMachineView::doDrawRequestFinished(const std::optional<fnd::Value>& answer) {
    // The answer and the timer both end here; the first one through sets m_isGotResult, and the
    // other returns at once.
    if (m_isGotResult || !m_isRolling)
        return;
    m_isGotResult = true;
    if (m_timeoutTimer)
        m_timeoutTimer->invalidate();
    m_timeoutTimer.reset();
    // At the time-out the unanswered draw is given up.
    if (m_drawRequest)
        m_drawRequest->cancel();
    m_drawRequest.reset();
    const fnd::Value prize = answer ? (*answer)["prize"] : fnd::Value();
    // A prize without an id, or with the id "0", counts as nothing won.
    const bool won = prize.isDictionary() && !prize["id"].stringValue().empty() && prize["id"].stringValue() != "0";
    m_prize = won ? prize : fnd::Value();
    if (won) {
        std::string symbol = prize["attrs"]["medalType"].stringValue();
        // A red packet, and a medal type the reels do not carry, stop on the first reel's second picture.
        if (prize["type"].stringValue() != "10" || !isSymbol(symbol))
            symbol = m_rollViews.front()->badges()[1];
        giveStopSymbols({symbol, symbol, symbol});
        fnd::NotificationCenter::defaultCenter().postNotificationName(kBadgeDoDrawSuccessNotification);
        return;
    }
    std::vector<std::string> symbols;
    for (const auto& reel : m_rollViews) {
        // Any symbol of the strip but the previous reel's, so even a degenerate source cannot line up three.
        std::vector<std::string> candidates;
        // Neighbouring reels always differ: 5, 7, 5 can come up, but 5, 5, 7 cannot. Dropping one
        // symbol leaves at least eleven entries, so the list is never empty.
        for (const std::string& symbol : reel->badges())
            if (symbols.empty() || symbol != symbols.back())
                candidates.push_back(symbol);
        symbols.push_back(candidates[randomBelow(candidates.size())]);
    }
    giveStopSymbols(symbols);
}

// Needs one symbol per reel, in reel order. Each reel picks its symbol up at the start of its next
// pass, not in the middle of one.
void ZMSlotMachineView::giveStopSymbols(const std::vector<std::string>& symbols) {
    for (std::size_t i = 0; i < m_rollViews.size(); ++i) {
        const auto reel = m_rollViews[i];
        const std::string symbol = symbols[i];
        fnd::MainLoop::main().postAfter(kReelStopDelays[i], [reel, symbol] { reel->setStopAt(symbol); }, this,
                                        "stopReel");
    }
}

void ZMSlotMachineView::slotMachineRollViewDidStop(ZMSlotMachineRollView&) { showPrizeResult(); }

std::string ZMSlotMachineView::prizeText(const fnd::Value& prize) {
    // A null prize matches neither type and so gets the text for nothing won.
    const std::string type = prize["type"].stringValue();
    if (type == "10")
        return "恭喜获得“" + prize["name"].stringValue() + "”勋章";
    if (type == "1")
        return "恭喜你中了“" + prize["attrs"]["coupon-value"].stringValue() + "”元欧思锐现金红包";
    return kNothingWonText;
}

void ZMSlotMachineView::showPrizeResult() {
    const auto alert = showAlertWithTitle(prizeText(m_prize), std::static_pointer_cast<ui::AlertViewDelegate>(
                                                     std::static_pointer_cast<ZMSlotMachineView>(shared_from_this())),
                                          "", std::nullopt, std::string(kAlertOkText), 0);
    // From here the alert holds the machine for its answer, so that the alert dropped unanswered (the
    // program's end) takes the machine with it.
    alert->holdDelegateUntilDismissed();
    // Released only after the alert has taken hold; the other way round, the machine could be
    // destroyed inside this very call.
    m_keepAlive.reset();
}

void ZMSlotMachineView::alertViewDidDismissWithButtonIndex(ui::AlertView&, int) {
    // Without a page configuration there is no further draw to offer, so the machine goes away
    // after one.
    if (m_pageConfig && m_pageConfig->isAvailable())
        hideRollingViewAndShowHandle();
    else
        hideMachine();
}

// Undoes the movement made by startDraw: the inset returns to 0 and the handle comes down by the
// same height it went up.
void ZMSlotMachineView::hideRollingViewAndShowHandle() {
    const auto handle = m_pullHandleImageView;
    ui::Weak<ZMSlotMachineView> weak = std::static_pointer_cast<ZMSlotMachineView>(shared_from_this());
    ui::Animation::animateWithDuration(
        kRestoreAnimationSeconds,
        [this, handle] {
            gfx::EdgeInsets insets = contentInset();
            insets.top = 0;
            setContentInset(insets);
            gfx::Rect frame = handle->frame();
            frame.origin.y += frame.size.height;
            handle->setFrame(frame);
        },
        [weak](bool) {
            auto machine = weak.lock();
            if (!machine)
                return;
            for (const auto& reel : machine->m_rollViews)
                reel->setRollCount(2);
            machine->bringSubviewToFront(machine->m_pullHandleImageView);
            // The flags are cleared and scrolling returns only once the handle is back in place,
            // so no pull can start a draw during the animation.
            machine->m_isRolling = false;
            machine->m_isGotResult = false;
            machine->setScrollEnabled(true);
        });
}

// Leaves m_isRolling set and scrolling off, so no new draw starts while the view slides away.
void ZMSlotMachineView::hideMachine() {
    ui::Weak<ZMSlotMachineView> weak = std::static_pointer_cast<ZMSlotMachineView>(shared_from_this());
    ui::Animation::animateWithDuration(kHideRemovalSeconds, [this] {
        gfx::Rect frame = this->frame();
        frame.origin.y -= kHideDistance;
        setFrame(frame);
    });
    // Waits as long as the slide lasts, so the view is taken out at its end; the weak reference
    // covers a machine already gone by then.
    fnd::MainLoop::main().postAfter(kHideRemovalSeconds, [weak] {
        if (auto machine = weak.lock())
            machine->removeFromSuperview();
    }, this, "removeMachine");
}

}  // namespace zm
