/*
 * Shows a content controller's view in a box with an arrow that points at an anchor rectangle,
 * above a clear view that covers the window and catches taps outside. Presenting creates both
 * views, attaches the content and calls place, which picks the side and sets the frame; changes of
 * size, content, properties or anchor while visible go through place again. Dismissing hides the
 * popover in its state at once, but an animated one keeps its views until the fade ends. A
 * presentation counter tells that late completion whether the views are still its own.
 */
#include "platform/ui/PopoverController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kCornerRadius = 8;
// Half of the arrow's base; together with the corner radius it sets how near to a corner the arrow
// may stand.
constexpr double kArrowHalfWidth = 12;

// Covers the window under the box: a touch on it is a tap outside, unless it lands on a passthrough
// view, which then gets the touch itself.
class PopoverCatcher : public View {
public:
    friend struct ui::Access;
    static Ref<PopoverCatcher> create(gfx::Rect frame, Weak<PopoverController> owner) {
        auto catcher = makeRef<PopoverCatcher>(frame);
        catcher->m_owner = std::move(owner);
        return catcher;
    }
    std::string className() const override { return "PopoverCatcher"; }
    // Answers none over a passthrough view, so the search for the touched view goes on to what
    // lies beneath the catcher. Only passthrough views that are in a window count, as the point
    // has to be converted into their coordinates.
    Ref<View> hitTest(gfx::Point point, const Event* event) override {
        if (auto owner = m_owner.lock()) {
            for (const auto& weak : owner->passthroughViews()) {
                auto passthrough = weak.lock();
                if (passthrough && passthrough->window() &&
                    passthrough->pointInside(convertPointToView(point, passthrough.get()), event))
                    return nullptr;
            }
        }
        return View::hitTest(point, event);
    }
    void touchesBegan(const std::vector<Touch>&, const Event&) override {}
    void touchesEnded(const std::vector<Touch>&, const Event&) override {
        if (auto owner = m_owner.lock())
            owner->outsideTapped();
    }

protected:
    explicit PopoverCatcher(gfx::Rect frame) : View(frame) {
        setBackgroundColor(gfx::Color::clear());
        setOpaque(false);
    }

private:
    // Weak, since the controller owns the catcher and a strong reference back would keep both
    // alive.
    Weak<PopoverController> m_owner;
};

}  // namespace

// The box with its arrow; the content view sits inside the border.
class PopoverView : public View {
public:
    friend struct ui::Access;
    static Ref<PopoverView> create() { return makeRef<PopoverView>(); }
    std::string className() const override { return "PopoverView"; }

    PopoverArrowDirection arrow = PopoverArrowDirectionUp;
    double arrowOffset = 0;  // along the arrow's edge, from the box's origin
    PopoverContainerProperties properties;

    // The box within the view (the arrow takes the rest; a plain container has none).
    gfx::Rect boxRect() const {
        gfx::Rect box = bounds();
        if (!properties.drawsBox)
            return box;
        switch (arrow) {
        case PopoverArrowDirectionUp:
            return box.inset({kPopoverArrowLength, 0, 0, 0});
        case PopoverArrowDirectionDown:
            return box.inset({0, 0, kPopoverArrowLength, 0});
        case PopoverArrowDirectionLeft:
            return box.inset({0, kPopoverArrowLength, 0, 0});
        default:
            return box.inset({0, 0, 0, kPopoverArrowLength});
        }
    }

    // The content fills the box within the margin, whatever frame the box is given.
    void layoutSubviews() override {
        View::layoutSubviews();
        const double margin = properties.contentMargin;
        // Content size plus twice the margin makes the box, and this inset takes the same margin
        // off again. The content's frame therefore keeps the size that popoverContentSize reads
        // back when none was set.
        for (const auto& content : subviews())
            content->setFrame(boxRect().inset(margin, margin));
    }

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        if (!properties.drawsBox)
            return;
        const gfx::Rect box = boxRect();
        ctx.saveGState();
        ctx.setShadow({0, 2}, 6, gfx::Color::black().withAlpha(0.5));
        ctx.setFillColor(gfx::Color::rgba(0.1, 0.12, 0.16, 0.95));
        // Box and arrow are two fills in one layer, so they blend and cast their shadow as a
        // single shape instead of the arrow shading the box.
        ctx.beginTransparencyLayer();
        ctx.beginPath();
        ctx.addRoundedRect(box, gfx::CornerRadii::all(kCornerRadius));
        ctx.fillPath();
        ctx.beginPath();
        const double o = arrowOffset;
        switch (arrow) {
        case PopoverArrowDirectionUp:
            ctx.moveTo({box.minX() + o - kArrowHalfWidth, box.minY()});
            ctx.lineTo({box.minX() + o, box.minY() - kPopoverArrowLength});
            ctx.lineTo({box.minX() + o + kArrowHalfWidth, box.minY()});
            break;
        case PopoverArrowDirectionDown:
            ctx.moveTo({box.minX() + o - kArrowHalfWidth, box.maxY()});
            ctx.lineTo({box.minX() + o, box.maxY() + kPopoverArrowLength});
            ctx.lineTo({box.minX() + o + kArrowHalfWidth, box.maxY()});
            break;
        case PopoverArrowDirectionLeft:
            ctx.moveTo({box.minX(), box.minY() + o - kArrowHalfWidth});
            ctx.lineTo({box.minX() - kPopoverArrowLength, box.minY() + o});
            ctx.lineTo({box.minX(), box.minY() + o + kArrowHalfWidth});
            break;
        default:
            ctx.moveTo({box.maxX(), box.minY() + o - kArrowHalfWidth});
            ctx.lineTo({box.maxX() + kPopoverArrowLength, box.minY() + o});
            ctx.lineTo({box.maxX(), box.minY() + o + kArrowHalfWidth});
            break;
        }
        ctx.closePath();
        ctx.fillPath();
        ctx.endTransparencyLayer();
        ctx.restoreGState();
    }

protected:
    PopoverView() : View({}) {
        setBackgroundColor(gfx::Color::clear());
        setOpaque(false);
    }
};

Ref<PopoverController> PopoverController::create(Ref<ViewController> content) {
    return makeRef<PopoverController>(std::move(content));
}

// The window holds the catcher and the box too, so they would stay on screen if only the
// controller's references went away.
PopoverController::~PopoverController() { removeViews(); }

// A size set explicitly wins, and it also stays in force when the content controller is replaced;
// otherwise the content view's present frame decides.
gfx::Size PopoverController::popoverContentSize() const {
    if (m_contentSize)
        return *m_contentSize;
    return m_content ? m_content->view()->frame().size : gfx::Size{};
}

void PopoverController::setPopoverContentSize(gfx::Size size, bool) {
    m_contentSize = size;
    if (m_visible)
        place();
}

void PopoverController::setContainerProperties(PopoverContainerProperties properties) {
    m_properties = properties;
    if (m_visible)
        place();
}

void PopoverController::setContentViewController(Ref<ViewController> content, bool) {
    if (content == m_content)
        return;
    // On screen, the old content goes through a complete disappearance before the new content
    // appears; off screen, the controller is only exchanged and its view waits for the next
    // presentation.
    if (m_visible && m_content) {
        m_content->beginAppearanceTransition(false, false);
        m_content->view()->removeFromSuperview();
        m_content->endAppearanceTransition();
    }
    m_content = std::move(content);
    if (m_visible) {
        attachContent();
        place();
    }
}

void PopoverController::presentPopoverFromRect(const gfx::Rect& rect, View& view, unsigned arrowDirections,
                                               bool animated) {
    Window* window = view.window();
    // Without a window there is nothing to cover or to measure against, so the call has no effect
    // and a popover already shown stays as it is.
    if (!window)
        return;
    removeViews();
    // Makes the completion of an earlier dismissal's fade recognise that the views now belong to a
    // newer presentation.
    ++m_presentation;
    m_anchorView = view.weak_from_this();
    m_anchorRect = rect;
    // Zero stands for every direction; place needs at least one direction bit to find a side.
    m_directions = arrowDirections ? arrowDirections : PopoverArrowDirectionAny;
    m_catcher = PopoverCatcher::create(window->bounds(), weak_from_this());
    m_box = PopoverView::create();
    // The catcher goes in first so that the box lies above it and touches on the content do not
    // count as taps outside.
    window->addSubview(m_catcher);
    window->addSubview(m_box);
    m_visible = true;
    attachContent();
    place();
    // Placed before the fade begins, so only the alpha is animated and the box does not slide in
    // from an empty frame.
    if (animated) {
        m_box->setAlpha(0);
        Animation::animateWithDuration(kPopoverAnimationDuration, [box = m_box] { box->setAlpha(1); });
    }
}

// Moves the existing box to a new anchor: the views, the content's appearance and the presentation
// count stay as they are.
void PopoverController::repositionPopoverFromRect(const gfx::Rect& rect, View& view, unsigned arrowDirections) {
    if (!m_visible)
        return;
    m_anchorView = view.weak_from_this();
    m_anchorRect = rect;
    m_directions = arrowDirections ? arrowDirections : PopoverArrowDirectionAny;
    place();
}

void PopoverController::dismissPopoverAnimated(bool animated) {
    if (!m_visible)
        return;
    // Cleared before the content is told, so a second dismissal made from its callbacks returns at
    // once.
    m_visible = false;
    if (m_content)
        m_content->beginAppearanceTransition(false, animated);
    if (!animated) {
        removeViews();
        if (m_content)
            m_content->endAppearanceTransition();
        return;
    }
    const std::uint64_t presentation = m_presentation;
    Weak<PopoverController> weak = weak_from_this();
    Animation::animateWithDuration(
        kPopoverAnimationDuration, [box = m_box] { box->setAlpha(0); },
        [weak, presentation](bool) {
            auto self = weak.lock();
            // If the popover was presented as number 1, dismissed with a fade and presented again
            // as number 2 before the fade ended, 1 no longer matches and the new views are left
            // alone. The weak reference covers a controller that is gone, whose destructor has
            // already removed the views.
            if (!self || self->m_presentation != presentation || self->m_visible)
                return;
            self->removeViews();
            // Ends the transition begun at the start of the dismissal only now that the view has
            // really left the window.
            if (self->m_content)
                self->m_content->endAppearanceTransition();
        });
}

// The delegate is asked first, and giving no answer counts as consent. It also hears of the
// dismissal afterwards, which a direct call of dismissPopoverAnimated does not report.
void PopoverController::outsideTapped() {
    // The delegate may drop its reference to the controller in either call, and the controller is
    // still used after the first.
    auto protector = shared_from_this();
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->popoverControllerShouldDismissPopover(*this).value_or(true))
        return;
    dismissPopoverAnimated(false);
    if (delegate)
        delegate->popoverControllerDidDismissPopover(*this);
}

Ref<View> PopoverController::popoverView() const {
    // None as soon as a dismissal starts, although the box may still be fading; popoverFrame goes
    // by the box and answers until it is removed.
    return m_visible ? m_box : nullptr;
}

gfx::Rect PopoverController::popoverFrame() const {
    if (!m_box)
        return {};
    return m_box->convertRectToView(m_box->boxRect(), nullptr);
}

// The view is added between the two transition calls, so the content hears both sides of its
// appearance. The box has to exist already, and the caller places it afterwards.
void PopoverController::attachContent() {
    if (!m_content || !m_box)
        return;
    m_content->beginAppearanceTransition(true, false);
    m_box->addSubview(m_content->view());
    m_content->endAppearanceTransition();
}

// Works in window coordinates: computes a box for each of the four sides, takes the first allowed
// one that fits, then enlarges the frame by the arrow. Does nothing without a box, and a popover
// whose anchor view is gone stays where it was.
void PopoverController::place() {
    auto anchorView = m_anchorView.lock();
    if (!m_box || !anchorView)
        return;
    const gfx::Rect a = anchorView->convertRectToView(m_anchorRect, nullptr);
    // No check is needed, because the catcher is created and released together with the box tested
    // above.
    const gfx::Rect w = m_catcher->frame();
    const gfx::Size content = popoverContentSize();
    const double margin = m_properties.contentMargin;
    const gfx::Size s{content.width + 2 * margin, content.height + 2 * margin};
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow; a box wider than the window then starts at the left margin. If the margin were
    // 10, a box of 200 in a window of 320 could start between 10 and 110, so an anchor centred at
    // 40 would ask for -60 and get 10.
    auto clampX = [&](double x) { return std::clamp(x, w.minX() + kPopoverScreenMargin, std::max(w.minX() + kPopoverScreenMargin, w.maxX() - kPopoverScreenMargin - s.width)); };
    auto clampY = [&](double y) { return std::clamp(y, w.minY() + kPopoverScreenMargin, std::max(w.minY() + kPopoverScreenMargin, w.maxY() - kPopoverScreenMargin - s.height)); };

    struct Choice {
        PopoverArrowDirection arrow;
        gfx::Rect box;
        bool fits;
    };
    // The arrow points at the anchor, so Up puts the box below it and Left puts it to the right.
    // The order is the preference: below, above, right, left. Only the direction away from the
    // anchor is tested for fit, as the other one is clamped into the window.
    const Choice choices[] = {
        {PopoverArrowDirectionUp, {clampX(a.midX() - s.width / 2), a.maxY() + kPopoverArrowLength, s.width, s.height},
         a.maxY() + kPopoverArrowLength + s.height <= w.maxY() - kPopoverScreenMargin},
        {PopoverArrowDirectionDown,
         {clampX(a.midX() - s.width / 2), a.minY() - kPopoverArrowLength - s.height, s.width, s.height},
         a.minY() - kPopoverArrowLength - s.height >= w.minY() + kPopoverScreenMargin},
        {PopoverArrowDirectionLeft, {a.maxX() + kPopoverArrowLength, clampY(a.midY() - s.height / 2), s.width, s.height},
         a.maxX() + kPopoverArrowLength + s.width <= w.maxX() - kPopoverScreenMargin},
        {PopoverArrowDirectionRight,
         {a.minX() - kPopoverArrowLength - s.width, clampY(a.midY() - s.height / 2), s.width, s.height},
         a.minX() - kPopoverArrowLength - s.width >= w.minX() + kPopoverScreenMargin},
    };
    const Choice* chosen = nullptr;
    for (const Choice& choice : choices)
        if ((m_directions & choice.arrow) && choice.fits) {
            chosen = &choice;
            break;
        }
    // When no allowed side has room, the first allowed one is used all the same, and the box may
    // reach beyond the window.
    if (!chosen)
        for (const Choice& choice : choices)
            if (m_directions & choice.arrow) {
                chosen = &choice;
                break;
            }
    m_arrow = chosen->arrow;
    gfx::Rect box = chosen->box;
    gfx::Rect frame = box;
    // 8 + 12 = 20 keeps the arrow's base off the rounded corners. In a box 200 wide the tip stays
    // between 20 and 180; in one 30 wide the limits meet at 20.
    const double edge = kCornerRadius + kArrowHalfWidth;
    m_box->arrow = m_arrow;
    m_box->properties = m_properties;
    // The frame stays equal to the box, which still keeps the arrow's length as its distance from
    // the anchor.
    if (!m_properties.drawsBox) {
        // No arrow: the container is the box.
    } else if (m_arrow == PopoverArrowDirectionUp || m_arrow == PopoverArrowDirectionDown) {
        frame.size.height += kPopoverArrowLength;
        // The added length belongs on the side of the arrow: for Up and Left the origin moves back
        // by it, so the box itself stays where it was computed.
        if (m_arrow == PopoverArrowDirectionUp)
            frame.origin.y -= kPopoverArrowLength;
        m_box->arrowOffset = std::clamp(a.midX() - box.minX(), edge, std::max(edge, s.width - edge));
    } else {
        frame.size.width += kPopoverArrowLength;
        if (m_arrow == PopoverArrowDirectionLeft)
            frame.origin.x -= kPopoverArrowLength;
        m_box->arrowOffset = std::clamp(a.midY() - box.minY(), edge, std::max(edge, s.height - edge));
    }
    // The arrow and properties are stored on the box before this point because its layout and
    // drawing derive the inner rectangle from them.
    m_box->setFrame(m_box->superview()->convertRectFromView(frame, nullptr));
    m_box->setNeedsLayout();
    m_box->layoutIfNeeded();
    // Asked for explicitly, since the arrow can change its side or offset while the frame's size
    // stays the same.
    m_box->setNeedsDisplay();
}

// Can be called at any time and repeatedly, as each step skips what is not there. It leaves
// m_visible and the content's appearance calls to its callers.
void PopoverController::removeViews() {
    // The content view is taken out only while it still sits in this box; if it has been moved to
    // another parent meanwhile, it stays there.
    if (m_box && m_content && m_content->view()->superview() == m_box)
        m_content->view()->removeFromSuperview();
    if (m_box)
        m_box->removeFromSuperview();
    if (m_catcher)
        m_catcher->removeFromSuperview();
    m_box.reset();
    m_catcher.reset();
}

}  // namespace ui
