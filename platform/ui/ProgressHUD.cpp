/*
 * Covers a view with a transparent overlay and paints a dark rounded box in it, sized to an
 * indicator, a text and a details text. contentSize measures what the box holds, boxRect adds the
 * margins and centres it, and both layoutSubviews and drawRect start from that rectangle, so the
 * subviews and the painted box agree. show and hide share a transition counter, by which a
 * finished hide notices that a later call has overtaken it; done completes a hide that still
 * counts.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr double kPadding = 4;
constexpr double kProgressHUDCornerRadius = 10;
constexpr double kOpacity = 0.8;
constexpr double kRingSide = 37;

Ref<Label> hudLabel(double size) {
    auto label = Label::create();
    label->setFont(gfx::Font::boldSystemFont(size));
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    label->setOpaque(false);
    return label;
}

}  // namespace

// A new overlay is transparent and hidden until show is called, so adding it to a view changes
// nothing on screen yet.
ProgressHUD::ProgressHUD(gfx::Rect frame) : View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setAlpha(0);
    setHidden(true);
}

// hideAfterDelay posts its call with this overlay as the owner, and that call is dropped here by
// the same key.
ProgressHUD::~ProgressHUD() { fnd::MainLoop::main().cancelDelayed(this); }

Ref<ProgressHUD> ProgressHUD::createForView(View& view) {
    auto hud = makeRef<ProgressHUD>(view.bounds());
    hud->m_spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge);
    hud->m_spinner->startAnimating();
    hud->m_label = hudLabel(16);
    hud->m_detailsLabel = hudLabel(12);
    // Zero lifts the limit on lines, to match the word-wrapped height that contentSize measures
    // for this text.
    hud->m_detailsLabel->setNumberOfLines(0);
    hud->addSubview(hud->m_spinner);
    hud->addSubview(hud->m_label);
    hud->addSubview(hud->m_detailsLabel);
    return hud;
}

Ref<ProgressHUD> ProgressHUD::showHUDAddedTo(const Ref<View>& view, bool animated) {
    auto hud = createForView(*view);
    hud->setRemoveFromSuperViewOnHide(true);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

bool ProgressHUD::hideHUDForView(View& view, bool animated) {
    const auto& subviews = view.subviews();
    // Walks from the last subview back, so the topmost overlay is found first. The function
    // returns right after hide, because an unanimated hide takes the overlay out of the very list
    // being walked.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it)) {
            hud->setRemoveFromSuperViewOnHide(true);
            hud->hide(animated);
            return true;
        }
    }
    return false;
}

// The mode changes both where the subviews go and how large the painted box is, so layout and
// drawing are both asked for. The setters for the texts, margin and offset do the same.
void ProgressHUD::setMode(ProgressHUDMode mode) {
    m_mode = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setLabelText(std::string text) {
    m_labelText = std::move(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
    m_detailsText = std::move(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setMargin(double margin) {
    m_margin = std::max(0.0, margin);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setYOffset(double offset) {
    m_yOffset = offset;
    setNeedsLayout();
    setNeedsDisplay();
}

// The ring has a fixed size, so new progress needs a redraw but no layout.
void ProgressHUD::setProgress(double progress) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

// The view is added whatever the mode is; layoutSubviews hides it unless the mode is CustomView.
// Passing null just removes the old one.
void ProgressHUD::setCustomView(Ref<View> view) {
    if (m_customView)
        m_customView->removeFromSuperview();
    m_customView = std::move(view);
    if (m_customView)
        addSubview(m_customView);
    setNeedsLayout();
}

void ProgressHUD::show(bool animated) {
    // Outdates the completion of a hide still running. If show made the count 1 and hide made it
    // 2, showing again makes it 3, and the old completion, holding 2, does not call done.
    ++m_transition;
    m_showing = true;
    setHidden(false);
    if (!animated || m_animationType == ProgressHUDAnimation::Fade) {
        // An interrupted zooming hide may have left the overlay scaled down, and a fade would not
        // restore its size.
        setTransform(gfx::AffineTransform());
        if (animated) {
            Animation::animateWithDuration(kProgressHUDAnimationDuration, [this] { setAlpha(1); });
        } else {
            setAlpha(1);
        }
        return;
    }
    // The zoom starts from fully transparent at one and a half times the size and settles at the
    // normal size.
    setAlpha(0);
    setTransform(gfx::AffineTransform::scale(1.5, 1.5));
    Animation::animateWithDuration(kProgressHUDAnimationDuration, [this] {
        setAlpha(1);
        setTransform(gfx::AffineTransform());
    });
}

void ProgressHUD::hide(bool animated) {
    // A second hide, or one before any show, does nothing, so the delegate is not told twice for
    // one showing.
    if (!m_showing)
        return;
    m_showing = false;
    const std::uint64_t transition = ++m_transition;
    if (!animated) {
        setAlpha(0);
        done();
        return;
    }
    // The completion holds the overlay weakly, so a pending hide does not keep alive an overlay
    // its owner has already let go.
    Weak<View> weak = weak_from_this();
    Animation::animateWithDuration(
        kProgressHUDAnimationDuration,
        [this] {
            setAlpha(0);
            if (m_animationType == ProgressHUDAnimation::Zoom)
                setTransform(gfx::AffineTransform::scale(0.5, 0.5));
        },
        [weak, transition](bool) {
            auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
            if (self && self->m_transition == transition)
                self->done();
        });
}

// The call goes through hide when it comes, so it has no effect if the overlay was hidden in the
// meantime.
void ProgressHUD::hideAfterDelay(bool animated, double delay) {
    Weak<View> weak = weak_from_this();
    fnd::MainLoop::main().postAfter(
        delay,
        [weak, animated] {
            if (auto self = std::static_pointer_cast<ProgressHUD>(weak.lock()))
                self->hide(animated);
        },
        this, "hide");
}

void ProgressHUD::done() {
    // Leaving the superview may drop the last reference, yet m_delegate is still read and the
    // overlay passed to the delegate afterwards.
    auto protector = shared_from_this();
    setHidden(true);
    // Undoes the shrinking of a zooming hide, so the overlay is at its normal size if it is used
    // again.
    setTransform(gfx::AffineTransform());
    if (m_removeOnHide)
        removeFromSuperview();
    if (auto d = m_delegate.lock())
        d->hudWasHidden(*this);
}

// Answers the subview that stands at the top of the box. It is null for the determinate mode,
// whose ring is painted by drawRect, for the text mode, and for the custom mode while no view is
// set.
const View* ProgressHUD::indicator() const {
    switch (m_mode) {
    case ProgressHUDMode::Indeterminate:
        return m_spinner.get();
    case ProgressHUDMode::CustomView:
        return m_customView.get();
    case ProgressHUDMode::Determinate:
    case ProgressHUDMode::Text:
        break;
    }
    return nullptr;
}

// Stacks the indicator and the texts: heights and paddings add up, and the widest part gives the
// width. A ring of 37 over a text 100 wide and 20 high gives 100 by 61, from 37 + 4 + 20.
gfx::Size ProgressHUD::contentSize() const {
    gfx::Size size;
    gfx::Size top = m_mode == ProgressHUDMode::Determinate ? gfx::Size{kRingSide, kRingSide}
                    : indicator()                           ? indicator()->frame().size
                                                            : gfx::Size{};
    size.width = top.width;
    size.height = top.height;
    // Leaves a margin inside and outside the box on both sides. In an overlay 320 wide with a
    // margin of 20 a text gets at most 240, which makes the box 280.
    const double maxWidth = bounds().size.width - 4 * m_margin;
    if (!m_labelText.empty()) {
        const gfx::Size text = gfx::sizeWithFont(m_labelText, m_label->font());
        size.width = std::max(size.width, std::min(text.width, maxWidth));
        size.height += paddingAbove(size.height) + text.height;
    }
    if (!m_detailsText.empty()) {
        const gfx::Size details =
            gfx::sizeWithFontForWidth(m_detailsText, m_detailsLabel->font(), maxWidth, gfx::LineBreakMode::WordWrap);
        size.width = std::max(size.width, details.width);
        size.height += paddingAbove(size.height) + details.height;
    }
    return size;
}

double ProgressHUD::paddingAbove(double contentAbove) const {
    // Text alone starts at the box's margin; below an indicator or another text it keeps its distance.
    return m_mode == ProgressHUDMode::Text && contentAbove <= 0 ? 0 : kPadding;
}

// Centres the box and moves it down by m_yOffset. A lone ring with margins of 20 gives a box of 77
// by 77; in a view of 320 by 480 its origin rounds from 121.5 and 201.5 to 122 and 202.
gfx::Rect ProgressHUD::boxRect() const {
    const gfx::Size content = contentSize();
    // Boxes with an indicator are at least square; a text-only box fits its text.
    const double width = m_mode == ProgressHUDMode::Text ? content.width + 2 * m_margin
                                                         : std::max(content.width + 2 * m_margin, content.height + 2 * m_margin);
    const double height = content.height + 2 * m_margin;
    return {std::round((bounds().size.width - width) / 2), std::round((bounds().size.height - height) / 2 + m_yOffset),
            width, height};
}

void ProgressHUD::layoutSubviews() {
    // The spinner must have its size before boxRect is asked, since contentSize reads the
    // indicator's frame.
    m_spinner->sizeToFit();
    m_spinner->setHidden(m_mode != ProgressHUDMode::Indeterminate);
    if (m_customView)
        m_customView->setHidden(m_mode != ProgressHUDMode::CustomView);
    const gfx::Rect box = boxRect();
    const gfx::Size content = contentSize();
    double y = box.minY() + m_margin;
    const double midX = box.midX();
    gfx::Size top = m_mode == ProgressHUDMode::Determinate ? gfx::Size{kRingSide, kRingSide} : gfx::Size{};
    if (auto shown = const_cast<View*>(indicator())) {
        top = shown->frame().size;
        shown->setFrame({std::round(midX - top.width / 2), y, top.width, top.height});
    }
    y += top.height;
    const double textWidth = content.width;
    m_label->setText(m_labelText);
    m_label->setHidden(m_labelText.empty());
    if (!m_labelText.empty()) {
        const double h = gfx::sizeWithFont(m_labelText, m_label->font()).height;
        // The argument is the height already used inside the margin, the same figure contentSize
        // passes, so both reach the same padding.
        const double padding = paddingAbove(y - box.minY() - m_margin);
        m_label->setFrame({std::round(midX - textWidth / 2), y + padding, textWidth, h});
        y += padding + h;
    }
    m_detailsLabel->setText(m_detailsText);
    m_detailsLabel->setHidden(m_detailsText.empty());
    if (!m_detailsText.empty()) {
        const double h = gfx::sizeWithFontForWidth(m_detailsText, m_detailsLabel->font(), textWidth,
                                                   gfx::LineBreakMode::WordWrap)
                             .height;
        m_detailsLabel->setFrame(
            {std::round(midX - textWidth / 2), y + paddingAbove(y - box.minY() - m_margin), textWidth, h});
    }
}

// Paints the whole box whatever part is asked for. The texts, spinner and custom view are subviews
// and draw themselves.
void ProgressHUD::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Rect box = boxRect();
    ctx.saveGState();
    ctx.setFillColor(gfx::Color::black().withAlpha(kOpacity));
    ctx.beginPath();
    ctx.addRoundedRect(box, gfx::CornerRadii::all(kProgressHUDCornerRadius));
    ctx.fillPath();
    if (m_mode == ProgressHUDMode::Determinate) {
        // A white ring, filled clockwise from the top as far as the progress goes.
        const gfx::Rect ring{std::round(box.midX() - kRingSide / 2), box.minY() + m_margin, kRingSide, kRingSide};
        ctx.setStrokeColor(gfx::Color::whiteColor());
        ctx.setLineWidth(2);
        // The inset keeps the line of width 2 inside the ring's square instead of half outside it.
        ctx.strokeEllipse(ring.inset(1, 1));
        if (m_progress > 0) {
            const double start = -std::numbers::pi / 2;
            ctx.setFillColor(gfx::Color::whiteColor());
            ctx.beginPath();
            ctx.moveTo(ring.center());
            // The radius of 14.5 leaves a gap of 2 to the inner edge of the ring at 16.5. At a
            // progress of 0.25 the wedge runs from -π/2 to 0, from the top to the right.
            ctx.addArc(ring.center(), kRingSide / 2 - 4, start, start + m_progress * 2 * std::numbers::pi, true);
            ctx.closePath();
            ctx.fillPath();
        }
    }
    ctx.restoreGState();
}

}  // namespace ui
