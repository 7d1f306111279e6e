#pragma once
// The navigation hook: one shared helper that, while enabled, hears every navigation controller show a
// controller (through the toolkit's process-wide "will show" and "did show" listeners) and passes the call to each of its
// listeners in registration order. The tracker registers at its set-up; the prize draw registers too.

#include "platform/ui/NavigationController.h"

#include <vector>

namespace zm {

class ZMNavigationDelegateHelper : public ui::NavigationControllerDelegate {
public:
    static ZMNavigationDelegateHelper& sharedHelper();

    // Adds a listener (kept) unless it is already there.
    void registerDelegate(const ui::Ref<ui::NavigationControllerDelegate>& listener);
    void unregisterDelegate(const ui::Ref<ui::NavigationControllerDelegate>& listener);
    const std::vector<ui::Ref<ui::NavigationControllerDelegate>>& delegates() const { return m_delegates; }

    bool enabled() const { return m_enabled; }
    // Installs or removes the toolkit's "will show" and "did show" listeners.
    void setEnabled(bool enabled);

    void navigationControllerWillShowViewControllerAnimated(ui::NavigationController& navigationController,
                                                            ui::ViewController& viewController, bool animated) override;
    void navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigationController,
                                                           ui::ViewController& viewController, bool animated) override;

private:
    ZMNavigationDelegateHelper() = default;

    std::vector<ui::Ref<ui::NavigationControllerDelegate>> m_delegates;
    bool m_enabled = false;
};

}  // namespace zm
