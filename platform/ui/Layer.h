#pragma once
// Layers: the tree of drawn content under a view. Every view has its own layer (its look: corner
// radius, border, shadow, masking; its geometry is the view's); free layers added beneath it carry
// their own geometry, opacity, 3-D transform, contents image, and shape or gradient drawing.
//
// Layer animations follow the view animations' rule: the final value (the start value for one that
// runs back) applies at once, the animation
// is recorded (Animation::recorded()), its completion runs on the main loop after its duration, and
// the renderer draws each animated property at its value for the main loop's current time.

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Transform3D.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Types.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {

class View;
class Layer;

// The value of an animatable property.
using LayerValue = std::variant<double, gfx::Point, gfx::Size, gfx::Color, gfx::Transform3D>;
LayerValue interpolate(const LayerValue& from, const LayerValue& to, double t);

// --- animations ---

class LayerAnimation {
public:
    virtual ~LayerAnimation() = default;
    double duration = 0;     // 0: the open transaction's duration, else 0.25 s
    double beginOffset = 0;  // seconds after adding before it starts
    AnimationCurve curve = AnimationCurve::Linear;
    double repeatCount = 0;  // extra runs; infinity repeats until removed (no completion then)
    bool autoreverses = false;
    bool removedOnCompletion = true;  // false: it stays under its key after it ends
    std::function<void(bool finished)> completion;

    // The whole time from adding to the end, repeats and reverses included.
    double activeDuration() const;
    // The progress 0..1 through one run for seconds since adding (curve applied).
    double progressAt(double elapsed) const;
    // Values by key path at progress; from holds the values before the animation for missing starts.
    virtual void valuesAt(double progress, const std::map<std::string, LayerValue>& from,
                          std::map<std::string, LayerValue>& out) const = 0;
    // The key paths it changes and their final values.
    virtual std::map<std::string, LayerValue> finalValues() const = 0;
};

// From one value to another (a missing from value: the value before; a missing to value: from + by).
class BasicAnimation : public LayerAnimation {
public:
    static Ref<BasicAnimation> create(std::string keyPath) {
        auto a = std::make_shared<BasicAnimation>();
        a->keyPath = std::move(keyPath);
        return a;
    }
    std::string keyPath;
    std::optional<LayerValue> fromValue;
    std::optional<LayerValue> toValue;
    void valuesAt(double progress, const std::map<std::string, LayerValue>& from,
                  std::map<std::string, LayerValue>& out) const override;
    std::map<std::string, LayerValue> finalValues() const override;
};

// Through values at key times (0..1; evenly spread when missing).
class KeyframeAnimation : public LayerAnimation {
public:
    static Ref<KeyframeAnimation> create(std::string keyPath) {
        auto a = std::make_shared<KeyframeAnimation>();
        a->keyPath = std::move(keyPath);
        return a;
    }
    std::string keyPath;
    std::vector<LayerValue> values;
    std::vector<double> keyTimes;
    void valuesAt(double progress, const std::map<std::string, LayerValue>& from,
                  std::map<std::string, LayerValue>& out) const override;
    std::map<std::string, LayerValue> finalValues() const override;
};

// Several animations on one clock: each runs its own duration inside the group's.
class AnimationGroup : public LayerAnimation {
public:
    static Ref<AnimationGroup> create() { return std::make_shared<AnimationGroup>(); }
    std::vector<Ref<LayerAnimation>> animations;
    void valuesAt(double progress, const std::map<std::string, LayerValue>& from,
                  std::map<std::string, LayerValue>& out) const override;
    std::map<std::string, LayerValue> finalValues() const override;
};

// Groups the animations added between begin and commit: they take its duration unless they set one
// (any non-default), and its completion runs once all of them are over.
class LayerTransaction {
public:
    static void begin();
    static void setAnimationDuration(double duration);
    static void setCompletionBlock(std::function<void()> completion);
    static void commit();
    static bool isOpen();
};

// --- layers ---

class Layer : public std::enable_shared_from_this<Layer> {
public:
    friend struct ui::Access;
    static Ref<Layer> create() { return makeRef<Layer>(); }
    virtual ~Layer();
    virtual std::string className() const { return "Layer"; }

    // The look (also of a view's own layer).
    double cornerRadius = 0;
    double borderWidth = 0;
    gfx::Color borderColor = gfx::Color::black();
    bool masksToBounds = false;
    std::optional<gfx::Color> shadowColor;
    double shadowOpacity = 0;
    gfx::Size shadowOffset{0, -3};
    double shadowRadius = 3;

    // Free layers only (a view's layer follows the view): where it sits in its superlayer.
    gfx::Rect bounds;
    gfx::Point position;  // of the centre
    bool hidden = false;
    std::optional<gfx::Color> backgroundColor;
    // Also a view's own layer: a picture filling it, under the view's drawing and its subviews.
    gfx::ImageRef contents;
    gfx::ContentMode contentsGravity = gfx::ContentMode::ScaleToFill;
    // Every layer: opacity and a transform about its centre.
    double opacity = 1;
    gfx::Transform3D transform;

    gfx::Rect frame() const;
    void setFrame(const gfx::Rect& frame);

    // --- the tree ---
    const std::vector<Ref<Layer>>& sublayers() const { return m_sublayers; }
    Ref<Layer> superlayer() const { return m_superlayer.lock(); }
    void addSublayer(const Ref<Layer>& layer);
    void insertSublayer(const Ref<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();
    // The view whose own layer this is (none for a free layer).
    View* view() const { return m_view; }

    // --- properties by key path: "opacity", "position" (and "position.x", "position.y"), "bounds.size",
    // "transform" (and "transform.rotation[.x|.y|.z]", "transform.scale[.x|.y]"), "cornerRadius",
    // "borderWidth", "shadowOpacity", "backgroundColor", and the subclasses' own; none for an unknown
    // path ---
    virtual std::optional<LayerValue> valueForKeyPath(const std::string& keyPath) const;
    virtual bool setValueForKeyPath(const std::string& keyPath, const LayerValue& value);

    // --- animations ---
    // Adds under key (replacing, and cancelling, one with the same key): the final values apply at
    // once and the completion runs after the animation's active duration.
    void addAnimation(const Ref<LayerAnimation>& animation, const std::string& key);
    // A view's own property shown between its old and new value (a "view." key path: center,
    // bounds.origin, bounds.size, alpha, transform, backgroundColor) for a view animation, which keeps
    // the record and the completion; the view already holds the new value.
    void addPresentationAnimation(const Ref<LayerAnimation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    Ref<LayerAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // The value the renderer draws at the main loop's current time (the model value when nothing
    // animates it).
    template <class T>
    T presented(const std::string& keyPath, const T& model) const {
        if (m_animations.empty())
            return model;
        auto value = presentationValue(keyPath);
        const T* typed = value ? std::get_if<T>(&*value) : nullptr;
        return typed ? *typed : model;
    }
    std::optional<LayerValue> presentationValue(const std::string& keyPath) const;

    // A flip from another view to this view's (Animation::transitionFromView): until it ends, the
    // renderer shows the outgoing view turning away, then this one turning in; a push slides this one in
    // from the side while the outgoing one (when there is one) slides out at the other.
    struct Flip {
        Ref<View> outgoing;
        double start = 0;
        double duration = 0;
        bool fromLeft = true;
        bool push = false;
    };
    const std::optional<Flip>& flip() const { return m_flip; }
    void setFlip(std::optional<Flip> flip) { m_flip = std::move(flip); }

    // Draws what this layer itself shows (background, contents; shapes and gradients in subclasses)
    // into its bounds; the renderer has set up the position, opacity and clipping.
    virtual void drawInContext(gfx::GraphicsContext& ctx) const;

protected:
    Layer() = default;

private:
    friend class View;
    struct Running {
        Ref<LayerAnimation> animation;
        double addedAt = 0;
        std::map<std::string, LayerValue> before;
        std::shared_ptr<int> token;  // expires when it ends or is removed
        std::function<void()> onEnd;  // tells its transaction
        bool ended = false;            // over, kept because it is not removed on completion
    };
    // Installs the animation under key (replacing one there) and applies its final values; onEnd
    // runs when it ends or is removed.
    Weak<int> start(const Ref<LayerAnimation>& animation, const std::string& key, std::function<void()> onEnd);
    void finish(const std::string& key, const std::shared_ptr<int>& token);

    std::vector<Ref<Layer>> m_sublayers;
    Weak<Layer> m_superlayer;
    View* m_view = nullptr;
    std::map<std::string, Running> m_animations;
    std::optional<Flip> m_flip;
};

// A layer that fills and strokes a path (in its own coordinates).
class ShapeLayer : public Layer {
public:
    friend struct ui::Access;
    static Ref<ShapeLayer> create() { return makeRef<ShapeLayer>(); }
    std::string className() const override { return "ShapeLayer"; }

    gfx::Path path;
    std::optional<gfx::Color> fillColor = gfx::Color::black();
    std::optional<gfx::Color> strokeColor;
    gfx::FillRule fillRule = gfx::FillRule::NonZero;
    double lineWidth = 1;
    gfx::LineCap lineCap = gfx::LineCap::Butt;
    gfx::LineJoin lineJoin = gfx::LineJoin::Miter;
    std::vector<double> lineDashPattern;
    double lineDashPhase = 0;
    // The part of the path stroked, as fractions of its length.
    double strokeStart = 0;
    double strokeEnd = 1;

    // Adds "fillColor", "strokeColor", "lineWidth", "strokeStart", "strokeEnd", "lineDashPhase".
    std::optional<LayerValue> valueForKeyPath(const std::string& keyPath) const override;
    bool setValueForKeyPath(const std::string& keyPath, const LayerValue& value) override;
    void drawInContext(gfx::GraphicsContext& ctx) const override;

protected:
    ShapeLayer() = default;
};

// A layer filled with a gradient between two unit points of its bounds (axial) or from the start
// point out to the end point (radial).
class GradientLayer : public Layer {
public:
    friend struct ui::Access;
    static Ref<GradientLayer> create() { return makeRef<GradientLayer>(); }
    std::string className() const override { return "GradientLayer"; }

    enum class Type { Axial, Radial };
    std::vector<gfx::Color> colors;
    std::vector<double> locations;
    gfx::Point startPoint{0.5, 0};
    gfx::Point endPoint{0.5, 1};
    Type type = Type::Axial;

    void drawInContext(gfx::GraphicsContext& ctx) const override;

protected:
    GradientLayer() = default;
};

}  // namespace ui
