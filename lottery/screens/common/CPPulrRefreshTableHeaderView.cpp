/*
 * Drives the strip as a state machine fed by the table's scroll events. During a drag the scroll
 * handler switches between normal and pulling at the threshold; the release handler asks the
 * delegate for data and enters loading. The owner must then report the end of the load, which
 * closes the gap and returns to normal. Labels, arrow and spinner get their look for each state in
 * setState, while showPaging picks the failed or ended look for a footer.
 */
#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"

#include <algorithm>
#include <numbers>

namespace zm::lottery {
namespace {

constexpr double kArrowTurnDuration = 0.18;
constexpr double kInsetDuration = 0.2;

rt::Ref<ui::Label> stripLabel(const gfx::Font& font, const gfx::Color& colour) {
    auto label = ui::Label::create();
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    return label;
}

}  // namespace

rt::Ref<CPPulrRefreshTableHeaderView> CPPulrRefreshTableHeaderView::create(gfx::Rect frame) {
    return create(frame, "lottery_arrow_up_pulrGray", colorWithRed(170, 170, 170, 1));
}

rt::Ref<CPPulrRefreshTableHeaderView> CPPulrRefreshTableHeaderView::create(gfx::Rect frame, const std::string& arrowImageName,
                                                                         const gfx::Color& textColor) {
    auto view = ui::makeRef<CPPulrRefreshTableHeaderView>(frame);
    view->build(arrowImageName, textColor);
    return view;
}

CPPulrRefreshTableHeaderView::CPPulrRefreshTableHeaderView(gfx::Rect frame) : ui::View(frame) {}

void CPPulrRefreshTableHeaderView::build(const std::string& arrowImageName, const gfx::Color& textColor) {
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    setBackgroundColor(colorWithRed(238, 238, 238, 1));
    m_lastUpdatedLabel = stripLabel(gfx::Font::systemFont(12), textColor);
    m_statusLabel = stripLabel(gfx::Font::boldSystemFont(14), textColor);
    addSubview(m_lastUpdatedLabel);
    addSubview(m_statusLabel);
    m_arrowImage = ui::ImageView::createWithImage(lotteryImage(arrowImageName));
    m_arrowImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(m_arrowImage);
    m_activityView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    if (fnd::Device::current().compareSystemVersion("5.0") >= 0)
        m_activityView->setColor(colorWithRed(170, 170, 170, 1));
    addSubview(m_activityView);
    setNeedsLayout();
    // Comes last because setState uses both labels, the arrow and the spinner, which must exist by
    // then.
    setState(kStateNormal);
}

void CPPulrRefreshTableHeaderView::layoutSubviews() {
    // Everything hangs from the bottom edge, the part nearest the content of a header. At a height
    // of 65 the status spans y 15 to 35, the update time 35 to 55, the arrow 10 to 60 and the
    // spinner 25 to 45.
    const double w = bounds().width(), h = bounds().height();
    m_lastUpdatedLabel->setFrame({0, h - 30, w, 20});
    m_statusLabel->setFrame({0, h - 50, w, 20});
    // The arrow turns about its centre: its frame is set while upright.
    const auto turn = m_arrowImage->transform();
    m_arrowImage->setTransform(gfx::AffineTransform::identity());
    m_arrowImage->setFrame({25, h - 55, 30, 50});
    // Restores the turn, so a layout in the middle of a pull doesn't flip the arrow back.
    m_arrowImage->setTransform(turn);
    m_activityView->setFrame({25, h - 40, 20, 20});
}

void CPPulrRefreshTableHeaderView::setStyle(int style) {
    m_style = style;
    // Applies the texts of the new style, and thereby drops whatever state the strip was in.
    setState(kStateNormal);
}

void CPPulrRefreshTableHeaderView::setHidden(bool hidden) {
    ui::View::setHidden(hidden);
    // Only a footer records this, so the style has to be set before the strip is hidden for the
    // release handler to take notice.
    if (m_style == kStyleFooter)
        m_showBelow = !hidden;
}

void CPPulrRefreshTableHeaderView::turnArrow(bool down) {
    ui::Animation::animateWithDuration(kArrowTurnDuration, [this, down] {
        m_arrowImage->setTransform(down ? gfx::AffineTransform::rotation(std::numbers::pi) : gfx::AffineTransform::identity());
    });
}

void CPPulrRefreshTableHeaderView::setState(int state) {
    switch (state) {
        case kStatePulling:
            m_statusLabel->setText("松开手指更新");
            turnArrow(true);
            break;
        case kStateNormal:
            if (m_state == kStatePulling)
                turnArrow(false);
            m_statusLabel->setText(m_style == kStyleFooter ? "向上拉动获取更多" : "向下拉动更新");
            m_activityView->stopAnimating();
            m_arrowImage->setHidden(false);
            m_arrowImage->setTransform(gfx::AffineTransform::identity());
            // Stored before the refresh below, which calls the delegate: a delegate that reads
            // state() from there already sees normal.
            m_state = state;
            refreshLastUpdatedDate();
            break;
        case kStateLoading:
            m_statusLabel->setText("正在更新...");
            m_activityView->startAnimating();
            // Arrow and spinner share the same spot at the left, so one gives way to the other.
            m_arrowImage->setHidden(true);
            break;
        case kStateFailed:
            if (m_state == kStatePulling)
                turnArrow(false);
            m_statusLabel->setText(m_failedText);
            // The status stands alone here; going back to normal fills this line again through
            // refreshLastUpdatedDate.
            m_lastUpdatedLabel->setText({});
            m_activityView->stopAnimating();
            m_arrowImage->setHidden(false);
            m_arrowImage->setTransform(gfx::AffineTransform::identity());
            break;
        case kStateEnded:
            m_statusLabel->setText(m_endText);
            m_lastUpdatedLabel->setText({});
            m_activityView->stopAnimating();
            m_arrowImage->setHidden(true);
            m_arrowImage->setTransform(gfx::AffineTransform::identity());
            break;
        default:
            break;
    }
    m_state = state;
}

void CPPulrRefreshTableHeaderView::setEndText(const std::string& text) {
    m_endText = text;
    setState(kStateEnded);
}

void CPPulrRefreshTableHeaderView::showPaging(const ui::PageLoader& pager, const std::string& endText) {
    switch (pager.state()) {
        case ui::PageLoader::State::Failed:
            // Set before setState, which shows it. While it is not empty it also tells the scroll
            // handler that an abandoned pull goes back to the failed look.
            m_failedText = ui::PageLoader::kPullUpFailedText;
            setState(kStateFailed);
            break;
        case ui::PageLoader::State::Ended:
            m_failedText.clear();
            setEndText(endText);
            break;
        default:
            m_failedText.clear();
            // Only a failed or ended look is undone. A pull or a load in progress keeps its own
            // state.
            if (m_state == kStateFailed || m_state == kStateEnded)
                setState(kStateNormal);
            break;
    }
}

void CPPulrRefreshTableHeaderView::refreshLastUpdatedDate() {
    m_lastUpdatedLabel->setText({});
    auto delegate = refreshDelegate();
    const auto lastUpdated = delegate ? delegate->pulrRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
    // A footer shows a fixed line and leaves before the stored time is touched, so only headers
    // write or remove it.
    if (m_style == kStyleFooter) {
        m_lastUpdatedLabel->setText("获取更多页面");
        return;
    }
    if (lastUpdated)
        m_lastUpdatedLabel->setText("上次更新时间: " + *lastUpdated);
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // The whole line is stored, prefix included, under one key that all headers share, so the last
    // one refreshed decides its value. Without a time the key is removed, so no older one lingers.
    if (m_lastUpdatedLabel->text().empty())
        defaults.removeObjectForKey(kLastRefreshKey);
    else
        defaults.setObjectForKey(m_lastUpdatedLabel->text(), kLastRefreshKey);
    (void)defaults.synchronize();
}

// Without a delegate nothing counts as loading, so the strip still reacts to pulls.
bool CPPulrRefreshTableHeaderView::isLoading() {
    auto delegate = refreshDelegate();
    return delegate && delegate->pulrRefreshTableHeaderDataSourceIsLoading(*this);
}

void CPPulrRefreshTableHeaderView::pulrRefreshScrollViewDidScroll(ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    if (m_state == kStateLoading) {
        // The gap follows the offset, held between 0 and 60: an offset of -80 gives 60, -30 gives
        // 30, and 20 gives 0.
        scrollView.setContentInset({std::min(kLoadingInset, std::max(-y, 0.0)), 0, 0, 0});
        return;
    }
    // From here on only a finger on the table counts; content that coasts past the threshold
    // changes nothing.
    if (!scrollView.isDragging())
        return;
    if (!isLoading()) {
        const double d = scrollView.contentSize().height - y;
        const double t = scrollView.bounds().height() - kPullDistance;
        if (m_style == kStyleHeader) {
            // At exactly -65 neither this test nor the next one holds, so the state stays as it
            // is.
            if (m_state == kStatePulling && y > -kPullDistance && y < 0) {
                setState(kStateNormal);
            } else if (m_state == kStateNormal && y < -kPullDistance) {
                (void)CPCtrlClicked(kPullDownClick);
                // Leaving normal is what limits the click to one per crossing; later scroll events
                // of the same pull no longer match.
                setState(kStatePulling);
            }
        } else if (m_style == kStyleFooter) {
            if (m_state == kStatePulling && d > t) {
                setState(m_failedText.empty() ? kStateNormal : kStateFailed);
            } else if ((m_state == kStateNormal || m_state == kStateFailed) && d <= t) {
                (void)CPCtrlClicked(kPullUpClick);
                setState(kStatePulling);
            }
        }
    }
    if (scrollView.contentInset().top != 0)
        scrollView.setContentInset({});
}

void CPPulrRefreshTableHeaderView::pulrRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
    // Keeps a second request from starting while the owner is still loading.
    if (isLoading())
        return;
    // Holds the delegate for the length of its own callback.
    auto keep = refreshDelegate();
    const double y = scrollView.contentOffset().y;
    rt::Ref<ui::ScrollView> scroll = std::static_pointer_cast<ui::ScrollView>(scrollView.shared_from_this());
    // The release is judged by the offset alone, not by whether the strip is in the pulling state.
    if (m_style == kStyleHeader && y <= -kPullDistance) {
        if (keep)
            keep->pulrRefreshTableHeaderDidTriggerRefresh(*this);
        // Set after the delegate has returned, so the owner has to report the end of the load
        // later and not from inside the callback, or this would put the strip back into loading.
        setState(kStateLoading);
        ui::Animation::animateWithDuration(kInsetDuration, [scroll] { scroll->setContentInset({kLoadingInset, 0, 0, 0}); });
        return;
    }
    const double d = scrollView.contentSize().height - y;
    const double t = scrollView.bounds().height() - kPullDistance;
    if (m_style == kStyleFooter && d <= t && m_showBelow && m_state != kStateEnded) {
        if (keep)
            keep->pulrRefreshTableFooterDidTriggerRefresh(*this);
        setState(kStateLoading);
        ui::Animation::animateWithDuration(kInsetDuration, [scroll] {
            gfx::Size size = scroll->contentSize();
            // Makes room for the strip below the last row: content of 1000 becomes 1060.
            size.height += kLoadingInset;
            scroll->setContentSize(size);
        });
    }
}

void CPPulrRefreshTableHeaderView::pulrRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
    rt::Ref<ui::ScrollView> scroll = std::static_pointer_cast<ui::ScrollView>(scrollView.shared_from_this());
    ui::Animation::animateWithDuration(kInsetDuration, [scroll] { scroll->setContentInset({}); });
    if (m_style == kStyleFooter) {
        const gfx::Point offset = scrollView.contentOffset();
        // Asks for a view-sized area 60 points higher, which scrolls the footer's gap away: from
        // an offset of 560 to 500.
        scrollView.scrollRectToVisible({offset.x, offset.y - kLoadingInset, scrollView.bounds().width(),
                                        scrollView.bounds().height()},
                                       true);
    }
    // Overrides any other look, so an owner that uses showPaging has to call it after this for a
    // failed or ended look to stay.
    setState(kStateNormal);
}

}  // namespace zm::lottery
