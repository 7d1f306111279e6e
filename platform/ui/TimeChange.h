#pragma once
// The significant-time-change notification: posted at local midnight (a timer on the main loop's
// clock, set again for each next midnight), when the default time zone changes, and when the clock was
// set (clockDidChange). Screens that show "today" or relative dates refresh on it. The application
// starts the watch at launch; tests start it on the manual clock.

namespace ui {

inline constexpr const char* kApplicationSignificantTimeChangeNotification =
    "UIApplicationSignificantTimeChangeNotification";

class SignificantTimeChange {
public:
    static void start();
    static void stop();
    static bool isWatching();
    // The clock was set: posts the notification and counts to the new next midnight.
    static void clockDidChange();
};

}  // namespace ui
