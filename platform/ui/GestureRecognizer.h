#pragma once
// Gesture recognizers: tap, long press, swipe, pan and pinch. They sit on a view, are fed by the test
// driver (ui::testing) with whole gestures, move through their states and send their actions.
// The five kinds are small and share one file.

#include "platform/graphics/Geometry.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer&) { return std::nullopt; }
    virtual std::optional<bool> gestureRecognizerShouldReceiveTouchAtPoint(GestureRecognizer&, gfx::Point) {
        return std::nullopt;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    friend struct ui::Access;
    virtual ~GestureRecognizer() = default;
    virtual std::string className() const = 0;

    template <class T>
    void addTarget(const Ref<T>& target, void (T::*method)(GestureRecognizer&)) {
        m_actions.add(target, target.get(), [w = Weak<T>(target), method](GestureRecognizer& g) {
            if (auto t = w.lock())
                ((*t).*method)(g);
        });
    }
    // An action that runs as long as the recognizer lives.
    void addAction(std::function<void(GestureRecognizer&)> action) { m_actions.add({}, nullptr, std::move(action)); }
    void removeTarget(const void* target) { m_actions.remove(target); }

    GestureRecognizerState state() const { return m_state; }
    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    void setDelegate(Weak<GestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }
    int numberOfTouches() const { return m_touches; }
    // The gesture's location (window coordinates converted to view's).
    gfx::Point locationInView(const View* view) const;

    // Feeding, used by the driver: each answers whether the gesture was recognized. Locations are in
    // window coordinates.
    virtual bool handleTap(int taps, int touches, gfx::Point location);
    virtual bool handleLongPress(double duration, gfx::Point location);
    // A press held at the path's first point, then moved through the rest, lifted at the last.
    virtual bool handleLongPressPath(double duration, const std::vector<gfx::Point>& path);
    virtual bool handleSwipe(unsigned direction, gfx::Point from, gfx::Point to);
    // Whether a swipe that way would be its gesture (a pointer's drag is given to it then, and offered as a
    // swipe when it ends); the delegate is asked only when the swipe comes.
    virtual bool takesSwipe(unsigned direction) const;
    virtual bool handlePan(gfx::Point from, gfx::Point to, double duration);
    virtual bool handlePinch(double scale, gfx::Point location);

    void setView(View* view) { m_view = view; }  // by View::addGestureRecognizer only

protected:
    GestureRecognizer() = default;
    bool mayBegin(gfx::Point location);
    void moveTo(GestureRecognizerState state);

    int m_touches = 0;
    gfx::Point m_location;

private:
    TargetActionList<GestureRecognizer&> m_actions;
    GestureRecognizerState m_state = GestureRecognizerState::Possible;
    View* m_view = nullptr;  // the view owns the recognizer
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    Weak<GestureRecognizerDelegate> m_delegate;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    friend struct ui::Access;
    static Ref<TapGestureRecognizer> create() { return makeRef<TapGestureRecognizer>(); }
    std::string className() const override { return "TapGestureRecognizer"; }
    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int taps) { m_taps = taps; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches; }
    bool handleTap(int taps, int touches, gfx::Point location) override;

protected:
    TapGestureRecognizer() = default;

private:
    int m_taps = 1;
    int m_touchesRequired = 1;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    friend struct ui::Access;
    static Ref<LongPressGestureRecognizer> create() { return makeRef<LongPressGestureRecognizer>(); }
    std::string className() const override { return "LongPressGestureRecognizer"; }
    double minimumPressDuration() const { return m_minimum; }
    void setMinimumPressDuration(double seconds) { m_minimum = seconds; }
    bool handleLongPress(double duration, gfx::Point location) override;
    bool handleLongPressPath(double duration, const std::vector<gfx::Point>& path) override;

protected:
    LongPressGestureRecognizer() = default;

private:
    double m_minimum = 0.5;
};

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

// The direction of a movement: along its main axis (sideways when both are as long).
unsigned swipeDirectionOf(gfx::Point translation);

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    friend struct ui::Access;
    static Ref<SwipeGestureRecognizer> create() { return makeRef<SwipeGestureRecognizer>(); }
    std::string className() const override { return "SwipeGestureRecognizer"; }
    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }
    bool handleSwipe(unsigned direction, gfx::Point from, gfx::Point to) override;
    bool takesSwipe(unsigned direction) const override;

protected:
    SwipeGestureRecognizer() = default;

private:
    unsigned m_direction = SwipeDirectionRight;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    friend struct ui::Access;
    static Ref<PanGestureRecognizer> create() { return makeRef<PanGestureRecognizer>(); }
    std::string className() const override { return "PanGestureRecognizer"; }
    gfx::Point translation() const { return m_translation; }
    void setTranslation(gfx::Point t) { m_translation = t; }
    gfx::Point velocity() const { return m_velocity; }
    bool handlePan(gfx::Point from, gfx::Point to, double duration) override;

protected:
    PanGestureRecognizer() = default;

private:
    gfx::Point m_translation;
    gfx::Point m_velocity;
};

class PinchGestureRecognizer : public GestureRecognizer {
public:
    friend struct ui::Access;
    static Ref<PinchGestureRecognizer> create() { return makeRef<PinchGestureRecognizer>(); }
    std::string className() const override { return "PinchGestureRecognizer"; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    bool handlePinch(double scale, gfx::Point location) override;

protected:
    PinchGestureRecognizer() = default;

private:
    double m_scale = 1;
};

}  // namespace ui
