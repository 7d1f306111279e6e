/*
 * Runs the strip that refreshes a scroll view when it is pulled down. The scroll callbacks move it
 * from normal to pulling and, on release, to loading, and scrollViewDataSourceDidFinishedLoading
 * brings it back to normal and stamps the time. A stamp is turned into text only when the strip is
 * drawn, its label is asked for or the text is to be kept. All strips share one pending stamp and
 * one defaults key, and the text is written after a delay, or earlier when it is shown, another
 * strip is built or the application leaves the foreground.
 */
#include "platform/ui/PullRefreshHeaderView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace ui {
namespace {

constexpr double kArrowTurnDuration = 0.18;
constexpr double kOpenDuration = 0.2;
constexpr double kCloseDuration = 0.3;
const gfx::Color kTextColour = gfx::Color::rgb255(87, 108, 137);

// The picture it is given, else a downward arrow in the text colour.
class PullArrowView : public ImageView {
public:
    friend struct ui::Access;
    std::string className() const override { return "PullArrowView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override {
        if (image()) {
            ImageView::drawRect(ctx, rect);
            return;
        }
        const gfx::Rect b = bounds();
        // For the 22 by 44 frame that build gives it, the shaft reaches 3.08 to each side of 11,
        // the head 8.8, and the head starts at 26.4 with its tip at 42. The shape points down;
        // pointing up is done by the view's transform.
        const double midX = b.midX(), shaft = b.width() * 0.14, head = b.width() * 0.4;
        const double headTop = b.maxY() - b.height() * 0.4;
        ctx.setFillColor(kTextColour);
        ctx.beginPath();
        ctx.moveTo({midX - shaft, b.minY() + 2});
        ctx.lineTo({midX + shaft, b.minY() + 2});
        ctx.lineTo({midX + shaft, headTop});
        ctx.lineTo({midX + head, headTop});
        ctx.lineTo({midX, b.maxY() - 2});
        ctx.lineTo({midX - head, headTop});
        ctx.lineTo({midX - shaft, headTop});
        ctx.closePath();
        ctx.fillPath();
    }

protected:
    explicit PullArrowView(gfx::Rect frame) : ImageView(frame) {}
};

// Each new stamp starts this wait again, so a burst of refreshes writes the defaults once.
constexpr double kKeepDelay = 1.0;

// The newest stamp of any strip whose text is not kept yet (the strips share one key): kept when its delayed
// call comes, or earlier on demand. A loop reset drops the call, and the stamp with it.
struct PendingStamp {
    // Weak, so a call that has run or been dropped by the loop stops counting as pending without
    // anyone clearing it here.
    std::weak_ptr<fnd::Timer> call;
    fnd::Date stamp;

    bool isPending() const {
        const auto timer = call.lock();
        return timer && timer->isValid();
    }
    // Cancels the call but leaves the stamp in place; keepPendingStamp reads it afterwards.
    void settle() {
        if (const auto timer = call.lock())
            timer->invalidate();
        call.reset();
    }
};

PendingStamp& pendingStamp() {
    static PendingStamp pending;
    return pending;
}

// Synchronizes at once, because this also runs when the application is about to go to the
// background or terminate.
void keepStampText(const std::string& text) {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(text, PullRefreshHeaderView::kLastRefreshKey);
    (void)defaults.synchronize();
}

Ref<Label> stripLabel(gfx::Rect frame, const gfx::Font& font) {
    auto label = Label::create(frame);
    label->setFont(font);
    label->setTextColor(kTextColour);
    label->setShadowColor(gfx::Color::white(0.9));
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setAutoresizingMask(AutoresizingFlexibleWidth);
    return label;
}

}  // namespace

Ref<PullRefreshHeaderView> PullRefreshHeaderView::create(gfx::Rect frame) {
    auto view = makeRef<PullRefreshHeaderView>(frame);
    // Building is a separate step because it needs weak_from_this, which yields nothing until a
    // shared pointer owns the strip.
    view->build();
    return view;
}

PullRefreshHeaderView::PullRefreshHeaderView(gfx::Rect frame) : View(frame) {}

// Everything is placed from the bottom edge, the part a pull uncovers first. In a strip 460 high
// the arrow starts at 408, the status at 412 and the stamp at 430.
void PullRefreshHeaderView::build() {
    const double w = bounds().width(), h = bounds().height();
    setAutoresizingMask(AutoresizingFlexibleWidth);
    setBackgroundColor(gfx::Color::rgb255(226, 231, 237));
    m_lastUpdatedLabel = stripLabel({0, h - 30, w, 20}, gfx::Font::systemFont(12));
    m_statusLabel = stripLabel({0, h - 48, w, 20}, gfx::Font::boldSystemFont(13));
    addSubview(m_lastUpdatedLabel);
    addSubview(m_statusLabel);
    m_arrowView = makeRef<PullArrowView>(gfx::Rect{25, h - 52, 22, 44});
    m_arrowView->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(m_arrowView);
    m_activityView = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame({25, h - 38, 20, 20});
    addSubview(m_activityView);
    // What the last strip stamped, until this one stamps.
    keepPendingStamp();
    // Read after keepPendingStamp, or a stamp still waiting would be missed and an older text
    // shown.
    if (auto kept = fnd::UserDefaults::standardUserDefaults().stringForKey(kLastRefreshKey))
        m_lastUpdatedLabel->setText(*kept);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Every strip listens, but the pending stamp is shared: the first one told writes it and the
    // others find nothing pending.
    for (const char* leaving : {kApplicationDidEnterBackgroundNotification, kApplicationWillTerminateNotification})
        (void)center.addObserver(weak_from_this(), leaving, nullptr,
                                 [](const fnd::Notification&) { keepPendingStamp(); });
    setState(kStateNormal);
}

void PullRefreshHeaderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // Pulled into view (or drawn on its own) the strip shows its stamp; its label is drawn after this.
    const auto parent = superview();
    // The strip's frame and the parent's bounds are in the same coordinates. A strip at -60..0
    // misses bounds that start at 100 and meets bounds that start at -20, so a strip out of sight
    // does not format its date.
    if (m_unshownStamp && (!parent || frame().intersects(parent->bounds())))
        showStamp();
    View::drawRect(ctx, rect);
}

// Brings the text up to date first, so a caller never reads a label older than the last stamp.
const Ref<Label>& PullRefreshHeaderView::lastUpdatedLabel() {
    if (m_unshownStamp)
        showStamp();
    return m_lastUpdatedLabel;
}

// The caller must have checked that m_unshownStamp holds a value, as it is dereferenced unchecked.
// The exchange empties it, so each stamp is formatted for the label once.
void PullRefreshHeaderView::showStamp() {
    const fnd::Date stamp = *std::exchange(m_unshownStamp, std::nullopt);
    m_lastUpdatedLabel->setText(lastUpdatedText(stamp));
    PendingStamp& pending = pendingStamp();
    // The text is ready now, so it is kept at once and the delayed call cancelled. If another
    // strip has stamped a different time since, that stamp stays pending and is not overwritten by
    // this one.
    if (pending.isPending() && pending.stamp == stamp) {
        pending.settle();
        keepStampText(m_lastUpdatedLabel->text());
    }
}

void PullRefreshHeaderView::keepPendingStamp() {
    PendingStamp& pending = pendingStamp();
    if (!pending.isPending())
        return;
    pending.settle();
    keepStampText(lastUpdatedText(pending.stamp));
}

// The hour is on the twelve-hour clock, so 15:07 reads 03:07 and the day-period field tells it
// from the morning. Only this text is stored, so a kept stamp stays in the time zone it was
// written in.
std::string PullRefreshHeaderView::lastUpdatedText(fnd::Date date) {
    const fnd::DateFormatter formatter("yyyy-MM-dd a hh:mm", fnd::Locale("zh_CN"), fnd::TimeZone::defaultTimeZone());
    return "最后更新: " + formatter.stringFromDate(date);
}

void PullRefreshHeaderView::pointArrow(bool up) {
    // The animation block holds the arrow itself rather than the strip.
    const auto arrow = m_arrowView;
    Animation::animateWithDuration(kArrowTurnDuration, [arrow, up] {
        arrow->setTransform(up ? gfx::AffineTransform::rotation(std::numbers::pi) : gfx::AffineTransform::identity());
    });
}

// Sets texts, arrow and spinner for the new state. m_state is written last because the normal case
// looks at the state being left; an unknown number changes nothing.
void PullRefreshHeaderView::setState(int state) {
    switch (state) {
        case kStatePulling:
            m_statusLabel->setText(kPullingText);
            pointArrow(true);
            break;
        case kStateNormal:
            // A pull taken back turns the arrow down with an animation. After loading the arrow
            // was hidden while still pointing up, so it is reset at once before it reappears.
            if (m_state == kStatePulling)
                pointArrow(false);
            else
                m_arrowView->setTransform(gfx::AffineTransform::identity());
            m_statusLabel->setText(kNormalText);
            m_activityView->stopAnimating();
            m_arrowView->setHidden(false);
            break;
        case kStateLoading:
            m_statusLabel->setText(kLoadingText);
            m_activityView->startAnimating();
            m_arrowView->setHidden(true);
            break;
        default:
            return;
    }
    m_state = state;
}

// Takes the delegate's date, or the present time if there is no delegate or it gives none. The new
// stamp replaces any strip's pending one, which is dropped unwritten since only the newest
// matters.
void PullRefreshHeaderView::refreshLastUpdatedDate() {
    auto owner = delegate();
    const auto date = owner ? owner->pullRefreshHeaderDataSourceLastUpdated(*this) : std::nullopt;
    m_unshownStamp = date.value_or(fnd::Date::now());
    setNeedsDisplay();
    PendingStamp& pending = pendingStamp();
    pending.settle();
    pending.stamp = *m_unshownStamp;
    // A newer stamp or an earlier keep cancels the call, so a call that comes keeps the newest stamp. Writing it
    // down changes nothing on screen: housekeeping.
    pending.call = fnd::MainLoop::main().postHousekeepingAfter(kKeepDelay, [stamp = pending.stamp] {
        // Cleared first, so the stamp no longer counts as pending once its text is being written.
        pendingStamp().call.reset();
        keepStampText(lastUpdatedText(stamp));
    });
}

// No delegate, or one that gives no answer, counts as not loading.
bool PullRefreshHeaderView::isLoading() {
    auto owner = delegate();
    return owner && owner->pullRefreshHeaderDataSourceIsLoading(*this).value_or(false);
}

void PullRefreshHeaderView::scrollViewDidScroll(ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    if (m_state == kStateLoading) {
        // While loading the strip stays open; a finger scrolling the content up closes it as far as it goes.
        if (!scrollView.isDragging())
            return;
        gfx::EdgeInsets inset = scrollView.contentInset();
        // The inset follows the offset between 0 and kLoadingInset: at an offset of 15 it is 0,
        // and a pull beyond kLoadingInset leaves it at that limit.
        inset.top = std::min(kLoadingInset, std::max(-y, 0.0));
        scrollView.setContentInset(inset);
        return;
    }
    if (!scrollView.isDragging() || isLoading())
        return;
    // At exactly -kPullDistance neither test holds, so the state stays as it was instead of
    // flickering at the limit.
    if (m_state == kStatePulling && y > -kPullDistance && y < 0)
        setState(kStateNormal);
    else if (m_state == kStateNormal && y < -kPullDistance)
        setState(kStatePulling);
}

void PullRefreshHeaderView::scrollViewDidEndDragging(ScrollView& scrollView) {
    // Letting go at exactly -kPullDistance still triggers a refresh; anything short of it does
    // not, nor does a release while a load is running.
    if (m_state == kStateLoading || isLoading() || scrollView.contentOffset().y > -kPullDistance)
        return;
    // The delegate may release the strip's owner while it reloads.
    const auto protector = std::static_pointer_cast<PullRefreshHeaderView>(shared_from_this());
    if (auto owner = delegate())
        owner->pullRefreshHeaderDidTriggerRefresh(*this);
    setState(kStateLoading);
    const auto scroll = std::static_pointer_cast<ScrollView>(scrollView.shared_from_this());
    Animation::animateWithDuration(kOpenDuration, [scroll] {
        // Only the top inset is changed, so the owner's other insets survive both opening and
        // closing.
        gfx::EdgeInsets inset = scroll->contentInset();
        inset.top = kLoadingInset;
        scroll->setContentInset(inset);
    });
}

void PullRefreshHeaderView::scrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) {
    const auto scroll = std::static_pointer_cast<ScrollView>(scrollView.shared_from_this());
    Animation::animateWithDuration(kCloseDuration, [scroll] {
        gfx::EdgeInsets inset = scroll->contentInset();
        inset.top = 0;
        scroll->setContentInset(inset);
    });
    // The state is reset before the new stamp is taken, and the stamp's text waits until the strip
    // is next drawn or its label is read.
    setState(kStateNormal);
    refreshLastUpdatedDate();
}

}  // namespace ui
