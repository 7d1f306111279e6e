#pragma once
// A rectangular area of the screen: geometry, subviews, appearance, layout and display requests, hit
// testing and coordinate conversion. A view owns its subviews; its superview is a Weak link.
// Views take part in the runtime (rt::Object): documents make them by class name and set their
// properties by key (ViewProperties.cpp lists the keys and their value forms).

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace ui {

class GestureRecognizer;
class ViewController;
class Window;

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

using ContentMode = gfx::ContentMode;

class View : public Responder, public rt::Object {
public:
    friend struct ui::Access;
    static Ref<View> create(gfx::Rect frame = {}) { return makeRef<View>(frame); }
    ~View() override;
    static void describeClass(rt::ClassDescription<View>& d);

    // The view itself as a view (the runtime's own answers the object).
    Ref<View> shared_from_this() { return std::static_pointer_cast<View>(rt::Object::shared_from_this()); }
    Ref<const View> shared_from_this() const {
        return std::static_pointer_cast<const View>(rt::Object::shared_from_this());
    }
    Weak<View> weak_from_this() { return std::static_pointer_cast<View>(rt::Object::weak_from_this().lock()); }
    Weak<const View> weak_from_this() const {
        return std::static_pointer_cast<const View>(rt::Object::weak_from_this().lock());
    }

    virtual std::string className() const { return "View"; }
    // The text a person reads on this view ("" for none); the test driver finds views by it.
    virtual std::string displayedText() const { return {}; }

    // --- geometry ---
    gfx::Rect frame() const;
    virtual void setFrame(const gfx::Rect& frame);
    const gfx::Rect& bounds() const { return m_bounds; }
    virtual void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return m_center; }
    void setCenter(gfx::Point center);
    const gfx::AffineTransform& transform() const;
    void setTransform(const gfx::AffineTransform& transform);
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }

    // --- hierarchy ---
    Ref<View> superview() const { return m_superview.lock(); }
    const std::vector<Ref<View>>& subviews() const { return m_subviews; }
    Window* window() const;
    void addSubview(const Ref<View>& view);
    void insertSubviewAtIndex(const Ref<View>& view, std::size_t index);
    void insertSubviewBelowSubview(const Ref<View>& view, const Ref<View>& sibling);
    void insertSubviewAboveSubview(const Ref<View>& view, const Ref<View>& sibling);
    void bringSubviewToFront(const Ref<View>& view);
    void sendSubviewToBack(const Ref<View>& view);
    void exchangeSubviewAtIndexWithSubviewAtIndex(std::size_t a, std::size_t b);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first descendant (depth first) with the tag.
    Ref<View> viewWithTag(int tag);

    // --- appearance ---
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    const std::optional<gfx::Color>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<gfx::Color> color);
    bool clipsToBounds() const { return layer().masksToBounds; }
    void setClipsToBounds(bool clips) { layer().masksToBounds = clips; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    // The view's own layer: its look, layer animations, and free layers drawn above its content. It is
    // made on first change; until then reading answers a shared layer of the default look (most views
    // never change theirs, and a layer is several hundred bytes).
    Layer& layer();
    const Layer& layer() const;
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    // What a screen reader says of the view and what a driver may tap it by: the label set, else what the
    // view stands for (a button's title or picture, an image view's picture).
    virtual std::string accessibilityLabel() const;
    void setAccessibilityLabel(std::string label);

    // --- layout and display: requests are batched into one main-loop task per turn ---
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    int layoutCount() const { return m_layoutCount; }
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const gfx::Rect& rect);
    bool needsDisplay() const { return m_needsDisplay; }
    // Paints the view's own content (its background, border and subviews are drawn around it) in its
    // bounds' coordinates; rect is the part to paint. The renderer calls it for every frame.
    virtual void drawRect(gfx::GraphicsContext&, const gfx::Rect&) {}
    int displayCount() const { return m_displayCount; }
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();

    // --- touches ---
    virtual Ref<View> hitTest(gfx::Point point, const Event* event);
    virtual bool pointInside(gfx::Point point, const Event* event) const;
    // Whether a touch on this view may start here (hidden, nearly transparent, disabled or
    // non-interactive views pass touches to what lies behind).
    virtual bool acceptsTouches() const;
    const std::vector<Ref<GestureRecognizer>>& gestureRecognizers() const;
    void addGestureRecognizer(const Ref<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const Ref<GestureRecognizer>& recognizer);

    // --- coordinates: a null view means the window ---
    gfx::Point convertPointToView(gfx::Point point, const View* view) const;
    gfx::Point convertPointFromView(gfx::Point point, const View* view) const;
    gfx::Rect convertRectToView(const gfx::Rect& rect, const View* view) const;
    gfx::Rect convertRectFromView(const gfx::Rect& rect, const View* view) const;

    // --- responder chain ---
    Responder* nextResponder() const override;
    // The controller whose view this is, if any.
    ViewController* viewController() const;
    void setViewController(ViewController* controller) { m_viewController = controller; }
    // Asks the first responder among this view and its descendants to resign.
    bool endEditing(bool force);

    // Hooks around hierarchy changes.
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window*) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View*) {}
    virtual void willRemoveSubview(View*) {}

    // Runs the pending layout and display passes now (the deferred task does the same).
    static void flushPendingUpdates();
    // Passes that laid out or displayed something so far: a screen redraws when this moves on.
    static std::uint64_t displayPassCount();

protected:
    explicit View(gfx::Rect frame);
    // Marks an animatable change for the animation being built.
    void noteAnimatedChange();
    virtual void resizeSubviewsWithOldSize(gfx::Size oldSize);

private:
    void insertAt(const Ref<View>& view, std::size_t index);
    void detachFromSuperview();
    void setWindowRecursively(Window* oldWindow, Window* newWindow, bool before);
    void applyAutoresizing(gfx::Size oldSuperSize, gfx::Size newSuperSize);
    gfx::Point toWindow(gfx::Point p) const;
    gfx::Point fromWindow(gfx::Point p) const;

    // What few views set, in a block made on first change: a long page's views stay small, and the
    // passes over them (layout, display requests, teardown) read fewer lines of memory.
    struct Extras {
        gfx::AffineTransform transform;
        std::string accessibilityLabel;
        std::vector<Ref<GestureRecognizer>> gestureRecognizers;
    };
    Extras& extras();

    // The members every layout pass, queued request and teardown reads come first, next to the
    // object's reference counts.
    bool m_needsLayout = true;  // a new view lays out when first asked
    bool m_needsDisplay = true;
    bool m_layoutQueued = false;
    bool m_displayQueued = false;
    bool m_hidden = false;
    bool m_opaque = true;
    bool m_autoresizesSubviews = true;
    bool m_userInteractionEnabled = true;
    int m_layoutCount = 0;
    int m_displayCount = 0;
    Weak<View> m_superview;
    std::vector<Ref<View>> m_subviews;
    gfx::Rect m_bounds;
    gfx::Point m_center;
    Ref<Layer> m_layer;                // none until first asked for to change
    std::unique_ptr<Extras> m_extras;  // none until first needed
    unsigned m_autoresizingMask = AutoresizingNone;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    double m_alpha = 1;
    std::optional<gfx::Color> m_backgroundColor;
    int m_tag = 0;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    ViewController* m_viewController = nullptr;  // the controller owns this view and clears it
};

}  // namespace ui
