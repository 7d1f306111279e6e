/*
 * Keeps the layer tree, runs the animations attached to layers, and draws plain, shape and
 * gradient layers. Starting an animation stores the property values from before it in a Running
 * entry and writes its final values into the model; from then on drawing asks presentationValue()
 * for the value at the current time. A main-loop callback later calls finish(), and a token tells
 * it whether the entry it was made for is still there. Transactions live on one static stack, and
 * the entries report back to theirs through onEnd, whether they finish, are removed or die with
 * the layer.
 */
#include "platform/ui/Layer.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Start times and drawing both read this clock, so elapsed times are differences on one time base.
double now() { return fnd::MainLoop::main().clock().now(); }

double eased(double t, AnimationCurve curve) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

template <class T>
T lerp(const T& a, const T& b, double t) {
    return a + (b - a) * t;
}

// Transactions being built, innermost last; each counts its animations still running.
struct Transaction {
    double duration = 0.25;
    std::function<void()> completion;
    int running = 0;
    bool committed = false;

    // Before the commit, reaching zero means nothing, since more animations may still be added;
    // commit() then checks the count itself.
    void animationEnded() {
        --running;
        if (committed && running == 0 && completion)
            fnd::MainLoop::main().post(std::move(completion));
    }
};

// The innermost transaction is at the back. Entries are shared because the onEnd callbacks of
// running animations need them after commit() has popped them.
std::vector<std::shared_ptr<Transaction>>& openTransactions() {
    static std::vector<std::shared_ptr<Transaction>> stack;
    return stack;
}

// A property changed through one of its parts: "transform.rotation.y" and friends (a rotation or scale
// that keeps the perspective of the base) and "position.x" / "position.y".
std::optional<LayerValue> withPart(const LayerValue& base, const std::string& keyPath, double v) {
    // The kind of the base decides which part names are valid; an unknown part, or a base with no
    // parts, gives nullopt.
    if (auto* p = std::get_if<gfx::Point>(&base)) {
        if (keyPath == "position.x")
            return gfx::Point{v, p->y};
        if (keyPath == "position.y")
            return gfx::Point{p->x, v};
        return std::nullopt;
    }
    const auto* t = std::get_if<gfx::Transform3D>(&base);
    if (!t)
        return std::nullopt;
    // Of the old matrix, m[2][3] carries over; the rotation or scale itself is built anew from v.
    gfx::Transform3D perspective;
    perspective.m[2][3] = t->m[2][3];
    if (keyPath == "transform.rotation.z" || keyPath == "transform.rotation")
        return gfx::Transform3D::rotation(v, 0, 0, 1).concat(perspective);
    if (keyPath == "transform.rotation.y")
        return gfx::Transform3D::rotation(v, 0, 1, 0).concat(perspective);
    if (keyPath == "transform.rotation.x")
        return gfx::Transform3D::rotation(v, 1, 0, 0).concat(perspective);
    if (keyPath == "transform.scale")
        return gfx::Transform3D::scale(v, v, 1).concat(perspective);
    // A scale along one axis takes the other axis from the base's diagonal, so "transform.scale.x"
    // and "transform.scale.y" can be applied one after the other.
    if (keyPath == "transform.scale.x")
        return gfx::Transform3D::scale(v, t->m[1][1], 1).concat(perspective);
    if (keyPath == "transform.scale.y")
        return gfx::Transform3D::scale(t->m[0][0], v, 1).concat(perspective);
    return std::nullopt;
}

// "position" for "position.x": the whole property a part belongs to.
std::string wholeOf(const std::string& keyPath) {
    // Just these two prefixes name parts. "bounds.size" comes back unchanged, which
    // setValueForKeyPath() relies on to treat it as a whole property.
    if (keyPath.rfind("transform.", 0) == 0)
        return "transform";
    if (keyPath.rfind("position.", 0) == 0)
        return "position";
    return keyPath;
}

}  // namespace

LayerValue interpolate(const LayerValue& from, const LayerValue& to, double t) {
    // Values of different kinds can't be blended, so the result jumps from one to the other at the
    // halfway point.
    if (from.index() != to.index())
        return t < 0.5 ? from : to;
    if (auto* a = std::get_if<double>(&from))
        return lerp(*a, std::get<double>(to), t);
    if (auto* a = std::get_if<gfx::Point>(&from)) {
        const auto& b = std::get<gfx::Point>(to);
        return gfx::Point{lerp(a->x, b.x, t), lerp(a->y, b.y, t)};
    }
    if (auto* a = std::get_if<gfx::Size>(&from)) {
        const auto& b = std::get<gfx::Size>(to);
        return gfx::Size{lerp(a->width, b.width, t), lerp(a->height, b.height, t)};
    }
    if (auto* a = std::get_if<gfx::Color>(&from)) {
        const auto& b = std::get<gfx::Color>(to);
        return gfx::Color::rgba(lerp(a->redComponent(), b.redComponent(), t),
                                lerp(a->greenComponent(), b.greenComponent(), t),
                                lerp(a->blueComponent(), b.blueComponent(), t), lerp(a->alpha(), b.alpha(), t));
    }
    // The four other kinds have returned above and both sides hold the same kind, so std::get
    // can't throw here.
    return gfx::Transform3D::interpolate(std::get<gfx::Transform3D>(from), std::get<gfx::Transform3D>(to), t);
}

// --- animations ---

double LayerAnimation::activeDuration() const {
    // Offset 1, duration 2, one repeat and autoreverse give 1 + 2 * 2 * 2 = 9 seconds. The offset
    // counts once, not per run, and an infinite repeatCount makes a positive duration infinite.
    return beginOffset + duration * (1 + std::max(0.0, repeatCount)) * (autoreverses ? 2 : 1);
}

double LayerAnimation::progressAt(double elapsed) const {
    const double t = elapsed - beginOffset;
    // During the offset the animation already shows its start value.
    if (t <= 0)
        return 0;
    // The end has to be handled before fmod, which would give 0 at a whole number of runs and show
    // the start again. It also keeps a zero duration out of the division.
    if (duration <= 0 || elapsed >= activeDuration())
        return autoreverses ? 0 : 1;
    const double run = duration * (autoreverses ? 2 : 1);
    // With autoreverse a run is there and back. For duration 2 and t = 3, p is 1.5 and folds to
    // 0.5 on the way back; easing after the fold makes the return mirror the way out.
    double p = std::fmod(t, run) / duration;
    if (p > 1)
        p = 2 - p;
    return eased(p, curve);
}

void BasicAnimation::valuesAt(double progress, const std::map<std::string, LayerValue>& from,
                              std::map<std::string, LayerValue>& out) const {
    // An explicit fromValue wins over the value saved by start(). With neither start nor end known
    // nothing is written, and with no toValue the property holds still at its start.
    auto before = from.find(keyPath);
    const std::optional<LayerValue> start = fromValue ? fromValue
                                            : before != from.end() ? std::optional<LayerValue>(before->second)
                                                                   : std::nullopt;
    const std::optional<LayerValue> end = toValue ? toValue : start;
    if (start && end)
        out[keyPath] = interpolate(*start, *end, progress);
}

std::map<std::string, LayerValue> BasicAnimation::finalValues() const {
    // An animation that runs back ends where it started.
    const std::optional<LayerValue>& last = autoreverses ? fromValue : toValue;
    // Without that value the map is empty, and start() then leaves the model as it is.
    if (last)
        return {{keyPath, *last}};
    return {};
}

void KeyframeAnimation::valuesAt(double progress, const std::map<std::string, LayerValue>&,
                                 std::map<std::string, LayerValue>& out) const {
    if (values.empty())
        return;
    // A missing key time is taken from an even spread: the second of five values falls at 0.25. A
    // single value gets 0, which avoids dividing by zero.
    auto timeOf = [&](std::size_t i) {
        if (i < keyTimes.size())
            return keyTimes[i];
        return values.size() > 1 ? static_cast<double>(i) / (values.size() - 1) : 0.0;
    };
    // Until the first key time is reached, the first value holds.
    if (progress <= timeOf(0)) {
        out[keyPath] = values.front();
        return;
    }
    for (std::size_t i = 1; i < values.size(); ++i) {
        // Getting to index i means progress is already past t0, so the first t1 not below it
        // closes the right segment. With key times 0, 0.2 and 1, progress 0.6 lies halfway through
        // the second one.
        const double t0 = timeOf(i - 1), t1 = timeOf(i);
        if (progress <= t1) {
            out[keyPath] = interpolate(values[i - 1], values[i], t1 > t0 ? (progress - t0) / (t1 - t0) : 1);
            return;
        }
    }
    // Past a last key time below 1, the last value holds.
    out[keyPath] = values.back();
}

std::map<std::string, LayerValue> KeyframeAnimation::finalValues() const {
    if (values.empty())
        return {};
    return {{keyPath, autoreverses ? values.front() : values.back()}};
}

void AnimationGroup::valuesAt(double progress, const std::map<std::string, LayerValue>& from,
                              std::map<std::string, LayerValue>& out) const {
    // Turns the group's progress back into seconds for the children, so a curve on the group bends
    // their time too. In a group of 4 seconds, progress 0.5 is 2 seconds, when a child lasting 1
    // second already shows its end. Children writing the same key path overwrite each other in
    // list order.
    const double elapsed = progress * duration;
    for (const auto& a : animations)
        if (a)
            a->valuesAt(a->progressAt(elapsed), from, out);
}

// Merges in the same order as valuesAt(), so the child that wins on screen also sets the final
// value.
std::map<std::string, LayerValue> AnimationGroup::finalValues() const {
    std::map<std::string, LayerValue> out;
    for (const auto& a : animations)
        if (a)
            for (auto& [k, v] : a->finalValues())
                out[k] = v;
    return out;
}

// A nested transaction starts from the default duration and is counted apart from the outer one.
void LayerTransaction::begin() { openTransactions().push_back(std::make_shared<Transaction>()); }

// Acts on the innermost transaction and does nothing when none is open. addAnimation() reads the
// duration as it adds, so a later change doesn't reach animations already added.
void LayerTransaction::setAnimationDuration(double duration) {
    if (!openTransactions().empty())
        openTransactions().back()->duration = std::max(0.0, duration);
}

void LayerTransaction::setCompletionBlock(std::function<void()> completion) {
    if (!openTransactions().empty())
        openTransactions().back()->completion = std::move(completion);
}

void LayerTransaction::commit() {
    auto& stack = openTransactions();
    if (stack.empty())
        return;
    // This reference keeps the transaction alive after the pop, when no animation may be holding
    // it.
    auto tx = stack.back();
    stack.pop_back();
    tx->committed = true;
    // With nothing left running no animation will report back, so the completion is posted from
    // here. Otherwise the last animationEnded() posts it.
    if (tx->running == 0 && tx->completion)
        fnd::MainLoop::main().post(std::move(tx->completion));
}

bool LayerTransaction::isOpen() { return !openTransactions().empty(); }

// --- layers ---

Layer::~Layer() {
    for (auto& sub : m_sublayers)
        sub->m_superlayer.reset();
    // The transactions must still hear of these animations, or their counts would never reach zero
    // and their completions would never run.
    for (auto& [key, running] : m_animations)
        if (running.onEnd)
            running.onEnd();
}

// Derived from the centre: position (50, 40) with size 20 x 10 gives the origin (40, 35). The
// transform and the origin of bounds play no part.
gfx::Rect Layer::frame() const {
    return {position.x - bounds.width() / 2, position.y - bounds.height() / 2, bounds.width(), bounds.height()};
}

// The inverse of frame(); the origin of bounds stays as it was.
void Layer::setFrame(const gfx::Rect& frame) {
    bounds.size = frame.size;
    position = frame.center();
}

void Layer::addSublayer(const Ref<Layer>& layer) { insertSublayer(layer, m_sublayers.size()); }

void Layer::insertSublayer(const Ref<Layer>& layer, std::size_t index) {
    if (!layer || layer.get() == this)
        return;
    for (auto up = superlayer(); up; up = up->superlayer())
        if (up == layer)
            return;  // a layer may not hold its own ancestor
    // The argument may refer to an element of the old parent's list, which the removal erases, so
    // a reference of our own is needed from here on.
    auto keep = layer;
    layer->removeFromSuperlayer();
    // The index is clamped after the removal because a move within the same parent shortens the
    // list: with three sublayers, moving one to index 3 puts it at 2.
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_sublayers.size())), keep);
    keep->m_superlayer = weak_from_this();
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer();
    if (!parent)
        return;
    // The parent's list may hold the last reference; without this one the erase could destroy the
    // layer before its link is reset.
    auto self = shared_from_this();
    std::erase(parent->m_sublayers, self);
    m_superlayer.reset();
}

std::optional<LayerValue> Layer::valueForKeyPath(const std::string& keyPath) const {
    if (keyPath == "opacity")
        return opacity;
    if (keyPath == "position")
        return position;
    if (keyPath == "bounds.size")
        return bounds.size;
    if (keyPath == "transform")
        return transform;
    // Angles are read back from matrix entries by atan2, so they lie between -pi and pi even if a
    // larger turn was set.
    if (keyPath == "transform.rotation.z" || keyPath == "transform.rotation")
        return std::atan2(transform.m[0][1], transform.m[0][0]);
    if (keyPath == "transform.rotation.y")
        return std::atan2(transform.m[2][0], transform.m[0][0]);
    if (keyPath == "transform.rotation.x")
        return std::atan2(transform.m[1][2], transform.m[1][1]);
    if (keyPath == "transform.scale" || keyPath == "transform.scale.x")
        return transform.m[0][0];
    if (keyPath == "transform.scale.y")
        return transform.m[1][1];
    if (keyPath == "position.x")
        return position.x;
    if (keyPath == "position.y")
        return position.y;
    if (keyPath == "cornerRadius")
        return cornerRadius;
    if (keyPath == "borderWidth")
        return borderWidth;
    if (keyPath == "shadowOpacity")
        return shadowOpacity;
    // An unset colour reads as clear, which gives an animation to a colour a value to start from.
    if (keyPath == "backgroundColor")
        return backgroundColor.value_or(gfx::Color::clear());
    return std::nullopt;
}

// Returns false and changes nothing when the path is unknown or the value is of the wrong kind for
// it.
bool Layer::setValueForKeyPath(const std::string& keyPath, const LayerValue& value) {
    if (auto* d = std::get_if<double>(&value)) {
        if (const std::string whole = wholeOf(keyPath); whole != keyPath) {
            // A part is set by reading the whole property, replacing the part and writing the
            // whole back. The inner call gets a point or a transform, so it skips this branch and
            // the recursion ends there.
            auto base = valueForKeyPath(whole);
            auto changed = base ? withPart(*base, keyPath, *d) : std::nullopt;
            return changed && setValueForKeyPath(whole, *changed);
        }
        double* target = keyPath == "opacity"         ? &opacity
                         : keyPath == "cornerRadius"  ? &cornerRadius
                         : keyPath == "borderWidth"   ? &borderWidth
                         : keyPath == "shadowOpacity" ? &shadowOpacity
                                                      : nullptr;
        if (target)
            *target = *d;
        return target != nullptr;
    }
    if (auto* p = std::get_if<gfx::Point>(&value); p && keyPath == "position") {
        position = *p;
        return true;
    }
    if (auto* s = std::get_if<gfx::Size>(&value); s && keyPath == "bounds.size") {
        bounds.size = *s;
        return true;
    }
    if (auto* t = std::get_if<gfx::Transform3D>(&value); t && keyPath == "transform") {
        transform = *t;
        return true;
    }
    if (auto* c = std::get_if<gfx::Color>(&value); c && keyPath == "backgroundColor") {
        backgroundColor = *c;
        return true;
    }
    return false;
}

void Layer::addAnimation(const Ref<LayerAnimation>& animation, const std::string& key) {
    if (!animation)
        return;
    std::shared_ptr<Transaction> tx = openTransactions().empty() ? nullptr : openTransactions().back();
    // The duration is stored in the animation itself, since activeDuration() and progressAt() read
    // it there. It has to be settled before the record below is filled in.
    if (animation->duration <= 0)
        animation->duration = tx ? tx->duration : 0.25;
    if (!Animation::areAnimationsEnabled())
        animation->duration = 0;
    std::function<void()> onEnd;
    if (tx) {
        ++tx->running;
        // The callback shares ownership of the transaction, which may be committed and off the
        // stack long before the animation ends.
        onEnd = [tx] { tx->animationEnded(); };
    }
    Weak<int> token = start(animation, key, std::move(onEnd));

    AnimationRecord record;
    record.name = key;
    record.delay = animation->beginOffset;
    // The record carries the delay separately, so it is taken out of the total: offset 1, duration
    // 2 and one repeat give a delay of 1 and a duration of 4.
    record.duration = animation->activeDuration() - animation->beginOffset;
    record.curve = animation->curve;
    if (m_view)
        record.views.push_back(m_view->weak_from_this());
    Weak<Layer> self = weak_from_this();
    // The callback owns neither the layer nor the entry. If the key was removed or reused
    // meanwhile, the token has expired and the newer animation is left alone.
    Animation::commitRecord(std::move(record), [self, key, token](bool) {
        auto layer = self.lock();
        if (auto live = token.lock(); layer && live)
            layer->finish(key, live);
    });
}

void Layer::addPresentationAnimation(const Ref<LayerAnimation>& animation, const std::string& key) {
    if (!animation)
        return;
    // The layer's key-path methods don't know "view." paths, so start() neither saves nor writes
    // anything for them. The animation therefore has to bring its own start value.
    Weak<int> token = start(animation, key, {});
    const double total = animation->activeDuration();
    if (!std::isfinite(total))
        return;  // shown until another animation of the key replaces it
    Weak<Layer> self = weak_from_this();
    fnd::MainLoop::main().postAfter(total, [self, key, token] {
        auto layer = self.lock();
        if (auto live = token.lock(); layer && live)
            layer->finish(key, live);
    });
}

Weak<int> Layer::start(const Ref<LayerAnimation>& animation, const std::string& key, std::function<void()> onEnd) {
    // The earlier animation goes first. Its final values stay in the model, so those are what gets
    // saved below as the values before.
    removeAnimation(key);
    Running running;
    running.animation = animation;
    running.addedAt = now();
    // The number is never read; the token serves by its identity and lifetime.
    running.token = std::make_shared<int>(0);
    for (const auto& [keyPath, value] : animation->finalValues()) {
        // Must be read before the write below, or an animation without a start value would begin
        // at its own end.
        if (auto before = valueForKeyPath(keyPath))
            running.before[keyPath] = *before;
        setValueForKeyPath(keyPath, value);
    }
    running.onEnd = std::move(onEnd);
    Weak<int> token = running.token;
    m_animations[key] = std::move(running);
    return token;
}

void Layer::finish(const std::string& key, const std::shared_ptr<int>& token) {
    auto it = m_animations.find(key);
    // Does nothing for an entry that is gone, belongs to a newer animation or has already ended,
    // so the completion can't run twice.
    if (it == m_animations.end() || it->second.token != token || it->second.ended)
        return;
    // Both are taken out first because the erase destroys the entry. The callbacks run last, so a
    // completion that adds or removes animations finds the map already settled.
    auto animation = it->second.animation;
    auto onEnd = std::move(it->second.onEnd);
    if (animation->removedOnCompletion)
        m_animations.erase(it);
    else
        it->second.ended = true;  // stays under its key, showing its final values
    if (onEnd)
        onEnd();
    if (animation->completion)
        animation->completion(true);
}

void Layer::removeAnimation(const std::string& key) {
    auto it = m_animations.find(key);
    if (it == m_animations.end())
        return;
    // After the erase, key must not be used again: removeAllAnimations() passes a reference to the
    // key stored in the erased entry.
    Running ended = std::move(it->second);
    m_animations.erase(it);
    // An animation kept after its end has already reported, so it goes silently.
    if (ended.ended)
        return;
    if (ended.onEnd)
        ended.onEnd();
    // Posted rather than called, so the completion doesn't run in the middle of start() or of the
    // caller's own changes. The model keeps the final values; the ones saved before are not
    // restored.
    if (auto completion = ended.animation->completion)
        fnd::MainLoop::main().post([completion] { completion(false); });
}

void Layer::removeAllAnimations() {
    // Takes the first entry anew each time, as the removal invalidates any iterator to it.
    while (!m_animations.empty())
        removeAnimation(m_animations.begin()->first);
}

Ref<LayerAnimation> Layer::animationForKey(const std::string& key) const {
    auto it = m_animations.find(key);
    return it == m_animations.end() ? nullptr : it->second.animation;
}

// The keys come in sorted order, not in the order of adding, and include ended animations that are
// kept.
std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, running] : m_animations)
        keys.push_back(key);
    return keys;
}

std::optional<LayerValue> Layer::presentationValue(const std::string& keyPath) const {
    const double t = now();
    std::optional<LayerValue> found;
    // Goes through the animations in key order, so where two set the same whole property the later
    // key wins.
    for (const auto& [key, running] : m_animations) {
        const LayerAnimation& a = *running.animation;
        const double elapsed = t - running.addedAt;
        // Once its time is over the model's final value shows, even if finish() hasn't run yet.
        if (elapsed >= a.activeDuration())
            continue;
        std::map<std::string, LayerValue> values;
        a.valuesAt(a.progressAt(elapsed), running.before, values);
        for (const auto& [path, value] : values) {
            if (path == keyPath) {
                found = value;
            } else if (wholeOf(path) == keyPath && std::holds_alternative<double>(value)) {
                // A part builds on what earlier keys gave, so separate animations of "position.x"
                // and "position.y" add up to one point; with nothing found yet it builds on the
                // model.
                const auto base = found ? found : valueForKeyPath(keyPath);
                if (auto changed = base ? withPart(*base, path, std::get<double>(value)) : std::nullopt)
                    found = changed;
            }
        }
    }
    return found;
}

void Layer::drawInContext(gfx::GraphicsContext& ctx) const {
    const gfx::Rect box({0, 0}, bounds.size);
    // The model decides whether there is a background at all. That works for animated colours too,
    // as start() has already written the final one.
    if (backgroundColor) {
        ctx.setFillColor(presented("backgroundColor", *backgroundColor));
        ctx.beginPath();
        ctx.addRoundedRect(box, gfx::CornerRadii::all(presented("cornerRadius", cornerRadius)));
        ctx.fillPath();
    }
    if (contents)
        ctx.drawImage(contents, box, contentsGravity);
}

// --- shapes ---

std::optional<LayerValue> ShapeLayer::valueForKeyPath(const std::string& keyPath) const {
    if (keyPath == "fillColor")
        return fillColor.value_or(gfx::Color::clear());
    if (keyPath == "strokeColor")
        return strokeColor.value_or(gfx::Color::clear());
    if (keyPath == "lineWidth")
        return lineWidth;
    if (keyPath == "strokeStart")
        return strokeStart;
    if (keyPath == "strokeEnd")
        return strokeEnd;
    if (keyPath == "lineDashPhase")
        return lineDashPhase;
    return Layer::valueForKeyPath(keyPath);
}

bool ShapeLayer::setValueForKeyPath(const std::string& keyPath, const LayerValue& value) {
    // Own properties are matched by kind and name first; everything else goes to Layer, whose
    // result is passed on.
    if (auto* c = std::get_if<gfx::Color>(&value)) {
        if (keyPath == "fillColor")
            fillColor = *c;
        else if (keyPath == "strokeColor")
            strokeColor = *c;
        else
            return Layer::setValueForKeyPath(keyPath, value);
        return true;
    }
    if (auto* d = std::get_if<double>(&value)) {
        double* target = keyPath == "lineWidth"       ? &lineWidth
                         : keyPath == "strokeStart"   ? &strokeStart
                         : keyPath == "strokeEnd"     ? &strokeEnd
                         : keyPath == "lineDashPhase" ? &lineDashPhase
                                                      : nullptr;
        if (!target)
            return Layer::setValueForKeyPath(keyPath, value);
        *target = *d;
        return true;
    }
    return Layer::setValueForKeyPath(keyPath, value);
}

void ShapeLayer::drawInContext(gfx::GraphicsContext& ctx) const {
    // The background and contents go first so that the path lies on top of them.
    Layer::drawInContext(ctx);
    if (path.isEmpty())
        return;
    if (fillColor) {
        ctx.setFillColor(presented("fillColor", *fillColor));
        ctx.beginPath();
        ctx.addPath(path);
        ctx.fillPath(fillRule);
    }
    const double start = std::clamp(presented("strokeStart", strokeStart), 0.0, 1.0);
    const double end = std::clamp(presented("strokeEnd", strokeEnd), 0.0, 1.0);
    const double width = presented("lineWidth", lineWidth);
    // Tested on the values shown now, so a strokeEnd growing from 0 draws nothing in its first
    // moment.
    if (!strokeColor || width <= 0 || end <= start)
        return;
    ctx.saveGState();
    ctx.setStrokeColor(presented("strokeColor", *strokeColor));
    ctx.setLineWidth(width);
    ctx.setLineCap(lineCap);
    ctx.setLineJoin(lineJoin);
    if (start > 0 || end < 1) {
        // Part of the path: one dash as long as the part, starting where the part starts.
        const double length = path.length();
        const double on = (end - start) * length;
        // The phase starts the pattern inside its gap, just far enough ahead of the dash. For
        // length 100 and the part 0.25 to 0.75, the dash is 50, the gap 101 and the phase 126: 25
        // units stay empty, 50 are drawn, and the gap outlasts the rest. The layer's own dash
        // pattern is not used here.
        ctx.setLineDash(on + length + 1 - start * length, {on, length + 1});
    } else {
        ctx.setLineDash(presented("lineDashPhase", lineDashPhase), lineDashPattern);
    }
    ctx.beginPath();
    ctx.addPath(path);
    ctx.strokePath();
    ctx.restoreGState();
}

// --- gradients ---

void GradientLayer::drawInContext(gfx::GraphicsContext& ctx) const {
    Layer::drawInContext(ctx);
    if (colors.empty() || bounds.isEmpty())
        return;
    const gfx::Rect box({0, 0}, bounds.size);
    // The unit points are scaled to the box: the default ones in a 200 x 100 layer run from (100,
    // 0) to (100, 100).
    const gfx::Point start{startPoint.x * box.width(), startPoint.y * box.height()};
    const gfx::Point end{endPoint.x * box.width(), endPoint.y * box.height()};
    const gfx::Gradient gradient{colors, locations};
    ctx.saveGState();
    ctx.beginPath();
    ctx.addRoundedRect(box, gfx::CornerRadii::all(cornerRadius));
    // The gradient is drawn past both its ends to fill the box, so the clip is what holds it to
    // the rounded shape. Restoring the state afterwards lifts the clip again.
    ctx.clip();
    const unsigned extend = gfx::GradientDrawsBeforeStart | gfx::GradientDrawsAfterEnd;
    // Both circles are centred on the start point, and the outer one passes through the end point.
    if (type == Type::Radial)
        ctx.drawRadialGradient(gradient, start, 0, start, std::hypot(end.x - start.x, end.y - start.y), extend);
    else
        ctx.drawLinearGradient(gradient, start, end, extend);
    ctx.restoreGState();
}

}  // namespace ui
