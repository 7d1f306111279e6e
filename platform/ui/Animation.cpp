/*
 * Turns property changes made inside an animation into tweens drawn over values that are already
 * final, and keeps a bounded history of what was animated. Block, begin/commit and ready-made
 * record animations each push a Building on one process-wide stack and end in commitTop, which
 * pops it, starts the tweens, files the record and schedules the completion on the main loop. In
 * between, noteChange has to be called before a view is altered, because the values it saves are
 * what startPresentation later compares with the new ones.
 */
#include "platform/ui/Animation.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>

namespace ui {

namespace {

constexpr std::size_t kMaxRecords = 256;

using ViewValues = std::map<std::string, LayerValue>;

// A changed view and its animatable values from before its first change.
struct ViewStart {
    // Weak, so a pending animation does not keep its view alive; a view gone by commit time is
    // skipped.
    Weak<View> view;
    ViewValues before;
};

// One animation between its start and its commit. Only block animations set options, so
// begin/commit ones never repeat, autoreverse or begin from the current state.
struct Building {
    AnimationRecord record;
    unsigned options = AnimationOptionNone;
    Animation::Completion completion;
    std::function<void(const std::string&, bool)> didStop;
    std::vector<ViewStart> starts;
};

struct State {
    std::vector<Building> stack;  // nested animations being built
    std::vector<AnimationRecord> records;
    // Ids go on counting when old records are dropped, and the record at index i has id
    // firstRecordId + i. After 300 commits without a clear, the list holds ids 44 to 299 and this
    // is 44.
    std::uint64_t firstRecordId = 0;  // id of records.front()
    bool enabled = true;
};

State& state() {
    static State instance;
    return instance;
}

void keepRecord(State& s, AnimationRecord record) {
    if (s.records.size() == kMaxRecords) {
        s.records.erase(s.records.begin());
        ++s.firstRecordId;
    }
    // A view made with its counts in one block keeps that block while any weak link to it is left: the
    // records let go of views that are gone, or the history would hold the memory of hundreds of closed
    // screens' views.
    for (AnimationRecord& kept : s.records)
        std::erase_if(kept.views, [](const Weak<View>& view) { return view.expired(); });
    s.records.push_back(std::move(record));
}

// The curve sits in bits 16 to 19, so the mask leaves out the transition kinds that start at bit
// 20. AnimationOptionCurveEaseOut is 2 << 16 and gives 2; zero and unknown numbers give EaseInOut.
AnimationCurve curveOf(unsigned options) {
    switch ((options >> 16) & 0xF) {
    case 1: return AnimationCurve::EaseIn;
    case 2: return AnimationCurve::EaseOut;
    case 3: return AnimationCurve::Linear;
    default: return AnimationCurve::EaseInOut;
    }
}

// What a view animation moves, under the key paths its presentation animations use.
ViewValues animatableValues(const View& view) {
    // A missing background colour counts as clear, so setting the first colour fades it in from
    // nothing.
    return {{"view.center", view.center()},
            {"view.bounds.origin", view.bounds().origin},
            {"view.bounds.size", view.bounds().size},
            {"view.alpha", view.alpha()},
            {"view.transform", gfx::Transform3D::fromAffine(view.transform())},
            {"view.backgroundColor", view.backgroundColor().value_or(gfx::Color::clear())}};
}

// Lets frames drawn before the end show each changed property between its old and new value.
void startPresentation(const Building& b) {
    for (const auto& start : b.starts) {
        auto view = start.view.lock();
        if (!view)
            continue;
        for (const auto& [keyPath, after] : animatableValues(*view)) {
            // Both maps come from animatableValues and so have the same keys: at() cannot miss
            // here. A key path added there is animated with no change to this loop.
            const LayerValue& before = start.before.at(keyPath);
            if (before == after)
                continue;
            auto tween = BasicAnimation::create(keyPath);
            tween->fromValue = (b.options & AnimationOptionBeginFromCurrentState)
                                   ? view->layer().presentationValue(keyPath).value_or(before)
                                   : before;
            tween->toValue = after;
            tween->duration = b.record.duration;
            tween->beginOffset = b.record.delay;
            tween->curve = b.record.curve;
            tween->autoreverses = b.options & AnimationOptionAutoreverse;
            if (b.options & AnimationOptionRepeat)
                tween->repeatCount = std::numeric_limits<double>::infinity();
            view->layer().addPresentationAnimation(tween, keyPath);
        }
    }
}

// Needs a non-empty stack, which its callers check or have just ensured. The entry is popped
// before anything else happens, so later changes count towards the enclosing animation, if there
// is one.
void commitTop() {
    State& s = state();
    Building b = std::move(s.stack.back());
    s.stack.pop_back();
    // With animations off nothing is tweened and the record shows zero times, but the completion
    // still runs, on the main loop.
    if (!s.enabled) {
        b.record.duration = 0;
        b.record.delay = 0;
    }
    if (b.record.duration > 0)
        startPresentation(b);
    keepRecord(s, b.record);
    // The id of the record just added. With ids 0 to 255 held, adding one drops id 0, so this is 1
    // + 256 - 1 = 256.
    const std::uint64_t id = s.firstRecordId + s.records.size() - 1;
    auto finish = [id, completion = std::move(b.completion), didStop = std::move(b.didStop),
                   name = b.record.name]() {
        State& st = state();
        // The record may have been dropped or cleared while the animation ran. The first test also
        // keeps the unsigned subtraction from wrapping round.
        if (id >= st.firstRecordId && id - st.firstRecordId < st.records.size())
            st.records[id - st.firstRecordId].finished = true;
        if (completion)
            completion(true);
        if (didStop)
            didStop(name, true);
    };
    const double total = b.record.delay + b.record.duration;
    if (!std::isfinite(total))
        return;  // repeats until it is removed: it never finishes on its own
    // Even a zero-length animation posts its completion instead of calling it here, so the code
    // after the commit runs first.
    if (total > 0)
        fnd::MainLoop::main().postAfter(total, std::move(finish));
    else
        fnd::MainLoop::main().post(std::move(finish));
}

}  // namespace

void Animation::animateWithDuration(double duration, const Block& animations, Completion completion) {
    animateWithDuration(duration, 0, AnimationOptionNone, animations, std::move(completion));
}

void Animation::animateWithDuration(double duration, double delay, unsigned options, const Block& animations,
                                    Completion completion) {
    Building b;
    b.record.duration = duration;
    b.record.delay = delay;
    b.record.curve = curveOf(options);
    b.record.allowsUserInteraction = (options & AnimationOptionAllowUserInteraction) != 0;
    b.options = options;
    b.completion = std::move(completion);
    state().stack.push_back(std::move(b));
    // Animations committed inside the block go on top of this one and are popped first, so their
    // records come before this one's.
    if (animations)
        animations();
    commitTop();
}

void Animation::beginAnimations(std::string name) {
    Building b;
    b.record.name = std::move(name);
    b.record.duration = 0.2;  // the phone's default for begin/commit animations
    b.record.allowsUserInteraction = false;
    state().stack.push_back(std::move(b));
}

// This setter and the three after it change the innermost open animation and do nothing when none
// is open.
void Animation::setAnimationDuration(double duration) {
    if (!state().stack.empty())
        state().stack.back().record.duration = duration;
}

void Animation::setAnimationDelay(double delay) {
    if (!state().stack.empty())
        state().stack.back().record.delay = delay;
}

void Animation::setAnimationCurve(AnimationCurve curve) {
    if (!state().stack.empty())
        state().stack.back().record.curve = curve;
}

void Animation::setAnimationDidStop(std::function<void(const std::string&, bool)> didStop) {
    if (!state().stack.empty())
        state().stack.back().didStop = std::move(didStop);
}

void Animation::commitAnimations() {
    if (!state().stack.empty())
        commitTop();
}

void Animation::transitionFromView(const Ref<View>& from, const Ref<View>& to, double duration, unsigned options,
                                   Completion completion) {
    // Three bits hold the transition kind, as the highest, push from right, is 4 << 20.
    const unsigned kind = options & (7u << 20);
    const bool push = kind == AnimationOptionTransitionPushFromLeft || kind == AnimationOptionTransitionPushFromRight;
    // A view can replace itself only with a push. Returning here leaves no record and never calls
    // the completion.
    if (!from || !to || (from == to && !push))
        return;
    // commitTop would also zero the duration, but only after the flip below had been set up.
    if (!state().enabled)
        duration = 0;
    if (auto parent = from->superview(); parent && from != to) {
        const auto& siblings = parent->subviews();
        // The index is taken before from is removed, so to lands in the same place among the
        // siblings: with from second of three, the index is 1 and to becomes the second.
        const auto index = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), from) - siblings.begin());
        to->setFrame(from->frame());
        from->removeFromSuperview();
        parent->insertSubviewAtIndex(to, index);
    }
    const bool fromLeft = kind == AnimationOptionTransitionFlipFromLeft || kind == AnimationOptionTransitionPushFromLeft;
    if (kind && duration > 0)
        to->layer().setFlip(Layer::Flip{from == to ? nullptr : from, fnd::MainLoop::main().clock().now(), duration,
                                        fromLeft, push});
    AnimationRecord record;
    switch (kind) {
    case AnimationOptionTransitionFlipFromLeft:
        record.name = "transition.flipFromLeft";
        break;
    case AnimationOptionTransitionFlipFromRight:
        record.name = "transition.flipFromRight";
        break;
    case AnimationOptionTransitionPushFromLeft:
        record.name = "transition.pushFromLeft";
        break;
    case AnimationOptionTransitionPushFromRight:
        record.name = "transition.pushFromRight";
        break;
    default:
        record.name = "transition";
    }
    record.duration = duration;
    record.curve = curveOf(options);
    record.allowsUserInteraction = false;
    record.views = {from, to};
    // Held weakly so that the waiting completion does not keep the view alive.
    Weak<View> incoming = to;
    commitRecord(std::move(record), [incoming, completion = std::move(completion)](bool finished) {
        // The flip is taken off before the caller's completion runs, so that code finds the view
        // without it.
        if (auto view = incoming.lock())
            view->layer().setFlip(std::nullopt);
        if (completion)
            completion(finished);
    });
}

// No starting values are saved on this path, so commitTop creates no tweens; the caller does its
// own drawing. Turning animations off still shortens the record to zero.
void Animation::commitRecord(AnimationRecord record, Completion completion) {
    Building b;
    b.record = std::move(record);
    b.completion = std::move(completion);
    state().stack.push_back(std::move(b));
    commitTop();
}

void Animation::setAnimationsEnabled(bool enabled) { state().enabled = enabled; }
bool Animation::areAnimationsEnabled() { return state().enabled; }
bool Animation::isBuilding() { return !state().stack.empty(); }

// Saves a view's values once per animation, at its first change; later changes in the same
// animation must not overwrite that starting point. Only the innermost animation is told, so a
// view changed in both an outer and a nested one is saved in each.
void Animation::noteChange(const Weak<View>& view) {
    auto live = view.lock();
    if (state().stack.empty() || !live)
        return;
    Building& b = state().stack.back();
    for (const auto& v : b.record.views)
        if (!v.owner_before(view) && !view.owner_before(v))
            return;
    b.record.views.push_back(view);
    b.starts.push_back({view, animatableValues(*live)});
}

// The live list, not a copy: the next commit or clear changes it under the caller.
const std::vector<AnimationRecord>& Animation::recorded() { return state().records; }

void Animation::clearRecorded() {
    // Moves the ids past the cleared records, so a completion still waiting cannot mark a newer
    // record as finished. After clearing ids 0 to 2, the next record gets id 3.
    state().firstRecordId += state().records.size();
    state().records.clear();
}

}  // namespace ui
