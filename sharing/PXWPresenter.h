#pragma once
// Shows the kit's screens modally over whatever the application shows, one at a time: a second screen
// waits as the pending one until the current one has gone, and comes 0.02 s after its dismissal is
// reported (viewWasDismissed, which every kit screen calls when its view disappears).

#include "platform/runtime/Ref.h"

namespace ui {
class ViewController;
}

namespace zm::sharing {

class PXWPresenter {
  public:
    static constexpr double kPendingViewDelay = 0.02;

    const rt::Ref<ui::ViewController>& currentView() const { return m_currentView; }
    const rt::Ref<ui::ViewController>& pendingView() const { return m_pendingView; }
    rt::Ref<ui::ViewController> rootViewController() const { return m_rootViewController.lock(); }
    void setRootViewController(const rt::Ref<ui::ViewController>& controller) { m_rootViewController = controller; }
    bool isDismissingView() const { return m_isDismissingView; }

    void showViewController(const rt::Ref<ui::ViewController>& controller);
    void hideCurrentViewController() { hideCurrentViewControllerAnimated(true); }
    void hideCurrentViewControllerAnimated(bool animated);
    void closeView();
    void showPendingView();
    void viewWasDismissed();
    // The root view controller followed along its modal presentations to the last one.
    rt::Ref<ui::ViewController> getTopViewController() const;

    // Forgets every screen (tests).
    void reset();

  private:
    void findRootViewController();

    rt::Weak<ui::ViewController> m_rootViewController;
    rt::Ref<ui::ViewController> m_currentView;
    rt::Ref<ui::ViewController> m_pendingView;
    bool m_isDismissingView = false;
};

}  // namespace zm::sharing
