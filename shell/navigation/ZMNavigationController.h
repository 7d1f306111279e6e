#pragma once
// The navigation stack of every tab and of most modal screens. With a ZMNavigationBar (and bar-button
// appearance, system version 5 on) it puts the bar's current skin pictures on each screen's left and right
// buttons, and gives every screen a back button titled after it ("返回" when it has no title): a push
// dresses the covered screen first, so the back button on the pushed screen carries the covered screen's
// title.

#include "platform/ui/NavigationController.h"

namespace zm {

class ZMNavigationBar;

inline constexpr const char* kBackButtonTitle = "返回";
// The interface file whose ZMNavigationController the modal stacks are made from.
inline constexpr const char* kNavigationInterfaceFile = "ZMNavigationController";

class ZMNavigationController : public ui::NavigationController {
public:
    friend struct ui::Access;
    // With a ZMNavigationBar in the shopping skin.
    static rt::Ref<ZMNavigationController> create();
    static rt::Ref<ZMNavigationController> createWithRootViewController(const rt::Ref<ui::ViewController>& root);
    // The interface file's ZMNavigationController (exactly that class) holding root alone; none when the
    // file holds none.
    static rt::Ref<ZMNavigationController> createCustomNavigationControlelrWithRootViewController(
        const rt::Ref<ui::ViewController>& root);
    // Registers the interface file kNavigationInterfaceFile (one controller with a skinned bar).
    static void registerInterfaceFile();

    void setBarButtonItemsOfController(ui::ViewController& controller);

    void viewWillAppear(bool animated) override;
    void pushViewController(const rt::Ref<ui::ViewController>& controller, bool animated) override;
    // The top screen (not the root) loses its left and right buttons, then the base pop.
    rt::Ref<ui::ViewController> popViewControllerAnimated(bool animated) override;

    // The skinned bar, when the bar is one.
    ZMNavigationBar* realNavigationBar() const;
    float backButtonCapWidth() const { return m_backButtonCapWidth; }
    void setBackButtonCapWidth(float width) { m_backButtonCapWidth = width; }

protected:
    ZMNavigationController() = default;

private:
    float m_backButtonCapWidth = 0;
};

}  // namespace zm
