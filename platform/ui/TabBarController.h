#pragma once
// Tabs of controllers: the selected index (observable, old and new values), the delegate's
// should-select and did-select, customising, the tab bar at the bottom and the transition view that
// holds the selected controller's view. A tab switch calls the old controller's will-disappear, the new
// one's will-appear, then did-disappear and did-appear.

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <cstdint>

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual std::optional<bool> tabBarControllerShouldSelectViewController(TabBarController&, ViewController&) {
        return std::nullopt;
    }
    virtual void tabBarControllerDidSelectViewController(TabBarController&, ViewController&) {}
    virtual void tabBarControllerDidEndCustomizingViewControllersChanged(TabBarController&,
                                                                        const std::vector<Ref<ViewController>>&, bool) {}
};

class TabBarController : public ViewController {
public:
    friend struct ui::Access;
    static constexpr std::size_t kNoSelection = SIZE_MAX;
    using SelectionObserver = std::function<void(std::size_t oldIndex, std::size_t newIndex)>;

    static Ref<TabBarController> create() { return makeRef<TabBarController>(); }

    const std::vector<Ref<ViewController>>& viewControllers() const { return m_controllers; }
    void setViewControllers(std::vector<Ref<ViewController>> controllers, bool animated = false);
    std::vector<Ref<ViewController>> childViewControllers() const override { return m_controllers; }
    const std::vector<Ref<ViewController>>& customizableViewControllers() const { return m_customizable; }
    void setCustomizableViewControllers(std::vector<Ref<ViewController>> controllers) {
        m_customizable = std::move(controllers);
    }

    std::size_t selectedIndex() const { return m_selectedIndex; }
    // Selects without asking the delegate (as code does); observers hear old and new values.
    void setSelectedIndex(std::size_t index);
    Ref<ViewController> selectedViewController() const;
    void setSelectedViewController(const Ref<ViewController>& controller);
    // What a tap on a tab does: asks the delegate, selects, tells the delegate.
    void selectTabByUser(std::size_t index);
    // Ends a customising session with a new order of the controllers.
    void endCustomizing(std::vector<Ref<ViewController>> controllers, bool changed);

    std::uint64_t addSelectedIndexObserver(SelectionObserver observer);
    void removeSelectedIndexObserver(std::uint64_t id);

    void setDelegate(Weak<TabBarControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<TabBarControllerDelegate> delegate() const { return m_delegate.lock(); }
    const Ref<TabBar>& tabBar() { view(); return m_tabBar; }
    // Replaces the bar (a skinned subclass from an interface file).
    void setTabBar(const Ref<TabBar>& bar);
    // The view that holds the selected controller's view, above the tab bar.
    const Ref<View>& transitionView() { view(); return m_transitionView; }

    void loadView() override;
    // Hides the bar and lets the transition view take the whole height (a pushed controller that
    // hides the bottom bar asks for this).
    void setTabBarHiddenForContent(bool hidden);
    bool isTabBarHiddenForContent() const { return m_tabBarHiddenForContent; }

protected:
    TabBarController();
    std::vector<Ref<ViewController>> appearanceChildren() const override;

private:
    void showSelected(const Ref<ViewController>& previous);
    void syncTabBar();

    std::vector<Ref<ViewController>> m_controllers;
    std::vector<Ref<ViewController>> m_customizable;
    std::size_t m_selectedIndex = kNoSelection;
    Ref<TabBar> m_tabBar;
    Ref<View> m_transitionView;
    Weak<TabBarControllerDelegate> m_delegate;
    std::vector<std::pair<std::uint64_t, SelectionObserver>> m_observers;
    std::uint64_t m_nextObserver = 1;
    bool m_tabBarHiddenForContent = false;
};

}  // namespace ui
