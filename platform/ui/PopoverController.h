#pragma once
// A popover: a controller's view in a rounded box with an arrow pointing at a rectangle of a view,
// over the window. The arrow takes the first allowed direction whose box fits the window (up: the box
// below the rectangle; down: above it; left: to its right; right: to its left), the box is kept
// inside the window, and the arrow points at the rectangle's middle. A tap outside the box (not on a
// passthrough view) asks the delegate, dismisses and tells it; dismissal by code tells nobody, as on the
// phone. The popover controller is held by whoever presents it; the window holds only its views.

#include "platform/ui/ViewController.h"

#include <vector>

namespace ui {

class PopoverController;
class PopoverView;

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1 << 0,
    PopoverArrowDirectionDown = 1 << 1,
    PopoverArrowDirectionLeft = 1 << 2,
    PopoverArrowDirectionRight = 1 << 3,
    PopoverArrowDirectionAny = 0xF,
    PopoverArrowDirectionUnknown = 0,
};

// The arrow's length and the room the box keeps from the window's edges.
inline constexpr double kPopoverArrowLength = 13;
inline constexpr double kPopoverScreenMargin = 10;
inline constexpr double kPopoverAnimationDuration = 0.2;

// What the popover's container adds around the content: the dark box with its margin and arrow, or, plain,
// nothing at all (no margin, no arrow, nothing drawn), so that its owner styles the container view itself.
struct PopoverContainerProperties {
    bool drawsBox = true;
    double contentMargin = 6;
    static PopoverContainerProperties plain() { return {false, 0}; }
};

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual std::optional<bool> popoverControllerShouldDismissPopover(PopoverController&) { return std::nullopt; }
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
    friend struct ui::Access;
    static Ref<PopoverController> create(Ref<ViewController> content);
    ~PopoverController();

    const Ref<ViewController>& contentViewController() const { return m_content; }
    // Replaces the content (the box keeps its place, sized anew).
    void setContentViewController(Ref<ViewController> content, bool animated);
    // The content's size; the content view's size when not set.
    gfx::Size popoverContentSize() const;
    void setPopoverContentSize(gfx::Size size, bool animated);
    const std::vector<Weak<View>>& passthroughViews() const { return m_passthrough; }
    void setPassthroughViews(std::vector<Weak<View>> views) { m_passthrough = std::move(views); }
    void setDelegate(Weak<PopoverControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const PopoverContainerProperties& containerProperties() const { return m_properties; }
    void setContainerProperties(PopoverContainerProperties properties);

    // rect is in view's coordinates; view must be in a window.
    void presentPopoverFromRect(const gfx::Rect& rect, View& view, unsigned arrowDirections, bool animated);
    void repositionPopoverFromRect(const gfx::Rect& rect, View& view, unsigned arrowDirections);
    void dismissPopoverAnimated(bool animated);

    bool isPopoverVisible() const { return m_visible; }
    PopoverArrowDirection popoverArrowDirection() const { return m_arrow; }
    // The box (arrow excluded) in window coordinates.
    gfx::Rect popoverFrame() const;
    // The container view while shown, else none; the content fills its box whatever frame it is given.
    Ref<View> popoverView() const;
    // What a tap outside the box does (the catcher view calls this).
    void outsideTapped();

private:
    explicit PopoverController(Ref<ViewController> content) : m_content(std::move(content)) {}
    void place();
    void attachContent();
    void removeViews();

    Ref<ViewController> m_content;
    std::optional<gfx::Size> m_contentSize;
    PopoverContainerProperties m_properties;
    std::vector<Weak<View>> m_passthrough;
    Weak<PopoverControllerDelegate> m_delegate;
    Ref<View> m_catcher;
    Ref<PopoverView> m_box;
    Weak<View> m_anchorView;
    gfx::Rect m_anchorRect;
    unsigned m_directions = PopoverArrowDirectionAny;
    PopoverArrowDirection m_arrow = PopoverArrowDirectionUnknown;
    bool m_visible = false;
    std::uint64_t m_presentation = 0;
};

}  // namespace ui
