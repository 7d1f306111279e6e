#pragma once
// A view whose bounds origin is the content offset: content size, insets, paging, bouncing,
// indicators, zooming of one view, and the delegate calls of drags, deceleration and zooms (the test
// driver swipes through swipeWithTranslation).

#include "platform/ui/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // May change targetContentOffset.
    virtual void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ScrollView&, gfx::Point,
                                                                          gfx::Point& targetContentOffset) {
        (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual Ref<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZoomingWithView(ScrollView&, View*) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZoomingWithViewAtScale(ScrollView&, View*, double) {}
    virtual std::optional<bool> scrollViewShouldScrollToTop(ScrollView&) { return std::nullopt; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

class ScrollView : public View {
public:
    friend struct ui::Access;
    static constexpr double kScrollAnimationDuration = 0.3;

    static Ref<ScrollView> create(gfx::Rect frame = {}) { return makeRef<ScrollView>(frame); }
    std::string className() const override { return "ScrollView"; }

    gfx::Size contentSize() const { return m_contentSize; }
    void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset, bool animated = false);
    gfx::EdgeInsets contentInset() const { return m_contentInset; }
    // An offset the new insets leave outside the limits comes back inside them (as on the phone), unless a
    // finger holds the content: a pull-down header let go scrolls away when its inset does.
    void setContentInset(gfx::EdgeInsets insets);
    gfx::EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(gfx::EdgeInsets insets) { m_indicatorInsets = insets; }
    // Scrolls the least needed to show rect (content coordinates), above the keyboard where it covers the view.
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);
    // How far the keyboard covers the view's bottom (points), set by the keyboard while it types into an input
    // inside the view: the content scrolls that much further (its last part can come above the keys) without
    // the insets the screen set changing. Back to 0 the content returns inside its limits.
    double keyboardOverlap() const { return m_keyboardOverlap; }
    void setKeyboardOverlap(double overlap);
    // The offset limits under the content size and insets.
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;

    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool b) { m_alwaysBounceVertical = b; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool b) { m_alwaysBounceHorizontal = b; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool enabled) { m_directionalLock = enabled; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }
    bool isZooming() const { return m_zooming; }

    void setDelegate(Weak<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }

    // Whether a drag may take the content past its ends on that axis: bouncing, and the content is
    // larger than the view (or bounces always on that axis).
    bool bouncesVertically() const;
    bool bouncesHorizontally() const;
    // A finger drag that moves the content by translation (positive y drags the content down, towards
    // smaller offsets) and lifts with velocity (points per second): the delegate hears begin dragging,
    // scrolls, will end dragging (with the target offset), end dragging and, when the content moves on
    // (a velocity, a page to settle on, or back inside its limits), deceleration. The limits are taken
    // after end dragging, so a content inset the delegate sets there holds the content (a pull-down
    // header stays in view while it loads).
    void swipeWithTranslation(gfx::Point translation, gfx::Point velocity = {});
    // The same drag as the finger moves (a mouse held down): begin (false when the view takes no drag),
    // the translation from where it began, as often as the finger moves, and the lift.
    bool beginDragging();
    void dragWithTranslation(gfx::Point translation);
    void endDragging(gfx::Point velocity = {});
    // Whether a finger's movement by translation scrolls this view (along the movement's main axis).
    bool takesMovement(gfx::Point translation) const;
    // The innermost scroll view around `from` (itself included) that takes the movement; none when none does.
    static ScrollView* takingMovement(View& from, gfx::Point translation);
    // A pinch to scale times the current zoom (limits apply).
    void pinchWithScale(double scale);
    // The status bar tap.
    bool scrollToTop();

protected:
    explicit ScrollView(gfx::Rect frame);
    // Called after every offset change (the table view lays out its rows here).
    virtual void contentOffsetDidChange() { setNeedsLayout(); }

private:
    gfx::Point clamp(gfx::Point offset) const;
    void applyOffset(gfx::Point offset);

    gfx::Size m_contentSize;
    gfx::EdgeInsets m_contentInset;
    double m_keyboardOverlap = 0;
    gfx::EdgeInsets m_indicatorInsets;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_showsHorizontal = true;
    bool m_showsVertical = true;
    bool m_scrollEnabled = true;
    bool m_scrollsToTop = true;
    bool m_directionalLock = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    gfx::Point m_dragStart;  // the content offset when the drag began
    bool m_zooming = false;
    double m_zoomScale = 1;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    gfx::Size m_unzoomedContentSize;
    Weak<ScrollViewDelegate> m_delegate;
};

}  // namespace ui
