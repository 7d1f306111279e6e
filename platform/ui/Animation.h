#pragma once
// View animations, block style and begin/commit style. Final values apply at once; the completion runs
// on the main loop after delay + duration, so tests see the phone's order of events. Every committed
// animation is recorded (name, duration, the views it changed) for tests to assert.

#include "platform/ui/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class View;

enum class AnimationCurve { EaseInOut = 0, EaseIn, EaseOut, Linear };

enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1 << 1,
    AnimationOptionBeginFromCurrentState = 1 << 2,
    AnimationOptionRepeat = 1 << 3,
    AnimationOptionAutoreverse = 1 << 4,
    AnimationOptionCurveEaseIn = 1 << 16,
    AnimationOptionCurveEaseOut = 2 << 16,
    AnimationOptionCurveLinear = 3 << 16,
    AnimationOptionTransitionFlipFromLeft = 1 << 20,
    AnimationOptionTransitionFlipFromRight = 2 << 20,
    // The incoming view slides in from that side and pushes the outgoing one out at the other.
    AnimationOptionTransitionPushFromLeft = 3 << 20,
    AnimationOptionTransitionPushFromRight = 4 << 20,
};

struct AnimationRecord {
    std::string name;  // "" for block animations unless named
    double duration = 0;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::vector<Weak<View>> views;  // each changed view once, in order of first change
    bool finished = false;          // set when its completion ran
    // Whether its views take touches while it runs: view animations and transitions ignore them unless
    // told otherwise (AnimationOptionAllowUserInteraction); layer animations never stop them.
    bool allowsUserInteraction = true;
};

class Animation {
public:
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static void animateWithDuration(double duration, const Block& animations, Completion completion = {});
    static void animateWithDuration(double duration, double delay, unsigned options, const Block& animations,
                                    Completion completion = {});

    // Replaces from by to in from's superview (to takes from's frame) at once; with a flip or push option
    // the renderer shows it for the duration. Recorded with both views; the completion runs after the
    // duration, when from has left for good. A push of a view onto itself keeps it in place and slides
    // its new contents in (a list showing another day).
    static void transitionFromView(const Ref<View>& from, const Ref<View>& to, double duration, unsigned options,
                                   Completion completion = {});

    // Begin/commit style: changes between the two belong to the named animation.
    static void beginAnimations(std::string name);
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationCurve(AnimationCurve curve);
    // Called with the name and finished = true when the animation stops.
    static void setAnimationDidStop(std::function<void(const std::string& name, bool finished)> didStop);
    static void commitAnimations();

    // Records an animation made elsewhere (layer animations, transitions) and runs its completion after
    // its delay and duration, like a committed one.
    static void commitRecord(AnimationRecord record, Completion completion);

    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static bool isBuilding();
    static void noteChange(const Weak<View>& view);

    // The last committed animations, oldest first (at most 256 are kept).
    static const std::vector<AnimationRecord>& recorded();
    static void clearRecorded();
};

}  // namespace ui
