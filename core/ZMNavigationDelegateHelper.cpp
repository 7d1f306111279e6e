/*
 * Fans navigation events from one process-wide hook out to many delegates. Enabling the helper
 * installs two callbacks that look up the shared instance, which then repeats the event to its own
 * list. Disabling clears the callbacks but keeps the list, so a later enable resumes with the same
 * listeners. The enabled flag only records the switch: the two forwarding methods do not consult
 * it.
 */
#include "core/ZMNavigationDelegateHelper.h"

#include <algorithm>

namespace zm {

ZMNavigationDelegateHelper& ZMNavigationDelegateHelper::sharedHelper() {
    static ZMNavigationDelegateHelper helper;
    return helper;
}

void ZMNavigationDelegateHelper::registerDelegate(const ui::Ref<ui::NavigationControllerDelegate>& listener) {
    // A null is refused because the forwarding loops call through each entry without a check; a
    // duplicate is refused so that no listener hears one event twice.
    if (listener && std::find(m_delegates.begin(), m_delegates.end(), listener) == m_delegates.end())
        m_delegates.push_back(listener);
}

void ZMNavigationDelegateHelper::unregisterDelegate(const ui::Ref<ui::NavigationControllerDelegate>& listener) {
    // Does nothing when the listener is not in the list.
    std::erase(m_delegates, listener);
}

void ZMNavigationDelegateHelper::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled) {
        ui::NavigationController::setWillShowListener(
            [](ui::NavigationController& navigationController, ui::ViewController& viewController, bool animated) {
                sharedHelper().navigationControllerWillShowViewControllerAnimated(navigationController, viewController,
                                                                                  animated);
            });
        ui::NavigationController::setDidShowListener(
            [](ui::NavigationController& navigationController, ui::ViewController& viewController, bool animated) {
                sharedHelper().navigationControllerDidShowViewControllerAnimated(navigationController, viewController,
                                                                                 animated);
            });
    } else {
        ui::NavigationController::setWillShowListener({});
        ui::NavigationController::setDidShowListener({});
    }
}

// Listeners may unregister while they are told: each call goes over a copy of the list.
void ZMNavigationDelegateHelper::navigationControllerWillShowViewControllerAnimated(
    ui::NavigationController& navigationController, ui::ViewController& viewController, bool animated) {
    // A listener removed during the round is still told in it, and one added during it first hears
    // the next event.
    const auto listeners = m_delegates;
    for (const auto& listener : listeners)
        listener->navigationControllerWillShowViewControllerAnimated(navigationController, viewController, animated);
}

void ZMNavigationDelegateHelper::navigationControllerDidShowViewControllerAnimated(
    ui::NavigationController& navigationController, ui::ViewController& viewController, bool animated) {
    const auto listeners = m_delegates;
    for (const auto& listener : listeners)
        listener->navigationControllerDidShowViewControllerAnimated(navigationController, viewController, animated);
}

}  // namespace zm
