/*
 * Scrolls by moving the origin of the view's bounds. Offset changes go through applyOffset, which
 * runs the subclass hook and then tells the delegate. It applies no limits itself: callers pass
 * the offset through clamp first when they want it inside the range given by content size, insets
 * and keyboard overlap. A drag is beginDragging, then dragWithTranslation as often as needed, then
 * endDragging; m_dragging lets the later two run and holds off re-clamping when the insets or the
 * keyboard change. Zooming rescales the content from its unzoomed size and ends in the same clamp
 * and applyOffset.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

ScrollView::ScrollView(gfx::Rect frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::setContentSize(gfx::Size size) {
    m_contentSize = size;
    // The size passed in is taken as the size at the current zoom, and the base for later zooms is
    // worked back from it: 640 x 800 at zoom 2 is kept as 320 x 400.
    m_unzoomedContentSize = {size.width / m_zoomScale, size.height / m_zoomScale};
    setNeedsLayout();
}

void ScrollView::setContentInset(gfx::EdgeInsets insets) {
    m_contentInset = insets;
    if (!m_dragging)
        applyOffset(clamp(contentOffset()));
}

gfx::Point ScrollView::minimumContentOffset() const { return {-m_contentInset.left, -m_contentInset.top}; }

gfx::Point ScrollView::maximumContentOffset() const {
    const gfx::Point min = minimumContentOffset();
    // Never less than the minimum, which std::clamp requires of its bounds; content smaller than
    // the view so has a single resting offset. With content 1000 high in a view 460 high, the
    // largest y is 540, or 756 while a keyboard covers 216 points.
    return {std::max(min.x, m_contentSize.width + m_contentInset.right - bounds().width()),
            std::max(min.y, m_contentSize.height + m_contentInset.bottom + m_keyboardOverlap - bounds().height())};
}

void ScrollView::setKeyboardOverlap(double overlap) {
    m_keyboardOverlap = std::max(0.0, overlap);
    if (!m_dragging)
        applyOffset(clamp(contentOffset()));
}

gfx::Point ScrollView::clamp(gfx::Point p) const {
    const gfx::Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
}

void ScrollView::applyOffset(gfx::Point offset) {
    // An unchanged offset causes no layout and no delegate call, which also ends the recursion
    // when a delegate sets the same offset again from scrollViewDidScroll.
    if (offset == contentOffset())
        return;
    gfx::Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    // The hook comes before the delegate, so a subclass has reacted to the new offset by the time
    // scrollViewDidScroll is heard.
    contentOffsetDidChange();
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
}

// The offset is taken as given, even past the limits; scrollRectToVisible clamps before it calls
// this.
void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    auto protector = shared_from_this();
    if (!animated) {
        applyOffset(offset);
        return;
    }
    // The completion holds the view weakly, so a running animation doesn't keep it alive, and the
    // end is not reported once the view has gone.
    Weak<View> weakSelf = weak_from_this();
    Animation::animateWithDuration(kScrollAnimationDuration, [&] { applyOffset(offset); }, [weakSelf](bool) {
        auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock());
        if (!self)
            return;
        if (auto d = self->delegate())
            d->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated) {
    gfx::Point offset = contentOffset();
    gfx::Rect b = bounds();
    // The strip under the keyboard counts as not visible.
    b.size.height = std::max(0.0, b.height() - m_keyboardOverlap);
    if (rect.maxX() > b.maxX())
        offset.x = rect.maxX() - b.width();
    // The near edge is tested last, against the offset already moved, so it wins when rect is
    // larger than the view. At offset 0 in a view 400 high, a rect from y 100 to 700 first gives
    // 300, then 100, which shows its top.
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    if (rect.maxY() > b.maxY())
        offset.y = rect.maxY() - b.height();
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    setContentOffset(clamp(offset), animated);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    scale = std::clamp(scale, m_minimumZoomScale, m_maximumZoomScale);
    auto d = delegate();
    // Without a view to zoom nothing changes, not even m_zoomScale. The limits both start at 1, so
    // a new view stays at 1 until they are widened.
    Ref<View> zoomed = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomed || scale == m_zoomScale)
        return;
    auto apply = [&] {
        m_zoomScale = scale;
        zoomed->setTransform(gfx::AffineTransform::scale(scale, scale));
        // When no content size is known yet, the zoomed view's own size becomes the base. Scaling
        // from the base rather than the current size keeps repeated zooms from compounding.
        const gfx::Size base = m_unzoomedContentSize.isEmpty() ? zoomed->bounds().size : m_unzoomedContentSize;
        m_contentSize = {base.width * scale, base.height * scale};
        m_unzoomedContentSize = base;
    };
    if (animated)
        Animation::animateWithDuration(kScrollAnimationDuration, apply);
    else
        apply();
    // Zooming out shrinks the limits, so the old offset may now lie past the end.
    applyOffset(clamp(contentOffset()));
    if (d)
        d->scrollViewDidZoom(*this);
}

void ScrollView::pinchWithScale(double scale) {
    auto d = delegate();
    Ref<View> zoomed = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomed || !isUserInteractionEnabled())
        return;
    auto protector = shared_from_this();
    m_zooming = true;
    d->scrollViewWillBeginZoomingWithView(*this, zoomed.get());
    // The pinch multiplies the current zoom: 2 at zoom 1.5 asks for 3, which setZoomScale then
    // limits. The end call below reports the zoom reached, not the one asked for, and comes even
    // if the zoom didn't change.
    setZoomScale(m_zoomScale * scale);
    m_zooming = false;
    d->scrollViewDidEndZoomingWithViewAtScale(*this, zoomed.get(), m_zoomScale);
}

void ScrollView::swipeWithTranslation(gfx::Point translation, gfx::Point velocity) {
    if (!beginDragging())
        return;
    auto protector = shared_from_this();
    dragWithTranslation(translation);
    endDragging(velocity);
}

bool ScrollView::beginDragging() {
    if (!m_scrollEnabled || !isUserInteractionEnabled())
        return false;
    auto protector = shared_from_this();
    m_dragging = true;
    // Taken before the delegate is told. Each drag step is measured from here, so an offset the
    // delegate sets in that call is overwritten by the next step.
    m_dragStart = contentOffset();
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
    return true;
}

// The translation is the total since the drag began, not a step. From y 0, a translation of 50
// gives -50 when the view bounces vertically and 0 when it doesn't.
void ScrollView::dragWithTranslation(gfx::Point translation) {
    if (!m_dragging)
        return;
    auto protector = shared_from_this();
    // Under the finger the content goes past its ends when the view bounces (pull-to-refresh reads
    // that); it settles back inside them when the finger lifts.
    const gfx::Point dragged{m_dragStart.x - translation.x, m_dragStart.y - translation.y};
    const gfx::Point inside = clamp(dragged);
    applyOffset({bouncesHorizontally() ? dragged.x : inside.x, bouncesVertically() ? dragged.y : inside.y});
}

void ScrollView::endDragging(gfx::Point velocity) {
    if (!m_dragging)
        return;
    auto protector = shared_from_this();
    auto d = delegate();
    // Where the content settles: moved on by the velocity (0.3 s worth), then on a page when paging. The
    // delegate may change it before the finger lifts; the limits are those in force after end dragging,
    // so an inset the delegate sets there (a pull-down header held while loading) counts.
    const gfx::Point coasted{contentOffset().x + velocity.x * 0.3, contentOffset().y + velocity.y * 0.3};
    // Reads the limits afresh on each call. The clamp after rounding matters for a last page that
    // is only partly filled: content 800 wide in a view 320 wide has a maximum of 480, so 500
    // becomes 480, rounds to page 2 at 640 and comes back to 480. The size checks keep the
    // division from having a zero divisor.
    auto settle = [&](gfx::Point wanted) {
        gfx::Point target = clamp(wanted);
        if (m_pagingEnabled && bounds().width() > 0 && bounds().height() > 0)
            target = clamp({std::round(target.x / bounds().width()) * bounds().width(),
                            std::round(target.y / bounds().height()) * bounds().height()});
        return target;
    };
    gfx::Point target = settle(coasted);
    const gfx::Point proposed = target;
    if (d)
        d->scrollViewWillEndDraggingWithVelocityTargetContentOffset(*this, velocity, target);
    // If the delegate left the target alone, the unclamped point is carried on, so that limits
    // changed later still apply to it. Pulled to y -60 without an inset, the proposed target is 0;
    // if the delegate then sets a top inset of 60, settling -60 again holds the content there,
    // while settling 0 would lose it.
    const gfx::Point wanted = target == proposed ? coasted : target;
    // Cleared before the delegate hears of the end, so an inset it sets there clamps the offset at
    // once.
    m_dragging = false;
    const bool decelerates = settle(wanted) != contentOffset();
    if (d)
        d->scrollViewDidEndDraggingWillDecelerate(*this, decelerates);
    target = settle(wanted);
    // No deceleration after the delegate heard there is none (it may have moved the content itself).
    if (!decelerates || target == contentOffset())
        return;
    m_decelerating = true;
    const gfx::Point before = contentOffset();
    if (d)
        d->scrollViewWillBeginDecelerating(*this);
    // A delegate that moves the content as deceleration begins (a strip snapping to its grid) stops it.
    if (contentOffset() == before)
        applyOffset(target);
    // The move is a single applyOffset, so deceleration starts and ends within this call.
    m_decelerating = false;
    if (d)
        d->scrollViewDidEndDecelerating(*this);
}

// A tie between the axes counts as sideways. An up or down movement is taken even by a view whose
// content fits both ways.
bool ScrollView::takesMovement(gfx::Point translation) const {
    if (!m_scrollEnabled || !isUserInteractionEnabled())
        return false;
    // Sideways, only one that scrolls sideways (a list inside a paged strip leaves it to the strip); up or
    // down, any but a strip that only scrolls sideways (cards inside a taller page leave it to the page).
    if (std::abs(translation.x) >= std::abs(translation.y))
        return bouncesHorizontally();
    return !(bouncesHorizontally() && !bouncesVertically());
}

ScrollView* ScrollView::takingMovement(View& from, gfx::Point translation) {
    for (View* v = &from; v; v = v->superview().get())
        if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->takesMovement(translation))
            return scroll;
    return nullptr;
}

// The keyboard makes the visible part smaller: content 400 high in a view 460 high doesn't bounce,
// but with 216 points covered it is compared with 244 and does. Insets play no part.
bool ScrollView::bouncesVertically() const {
    return m_bounces && (m_alwaysBounceVertical || contentSize().height > bounds().size.height - m_keyboardOverlap);
}

bool ScrollView::bouncesHorizontally() const {
    return m_bounces && (m_alwaysBounceHorizontal || contentSize().width > bounds().size.width);
}

bool ScrollView::scrollToTop() {
    auto d = delegate();
    // Only an explicit false from the delegate refuses; no answer counts as yes.
    if (!m_scrollsToTop || (d && d->scrollViewShouldScrollToTop(*this).value_or(true) == false))
        return false;
    auto protector = shared_from_this();
    applyOffset({contentOffset().x, minimumContentOffset().y});
    if (d)
        d->scrollViewDidScrollToTop(*this);
    return true;
}

}  // namespace ui
