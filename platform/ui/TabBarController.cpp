/*
 * Shows one of several controllers above a tab bar. A tap goes through selectTabByUser, which asks
 * the delegate and then takes the same path as code: setSelectedIndex stores the index, lights the
 * tab, swaps the views in showSelected and tells the observers. Before the view is loaded no views
 * are swapped; loadView later applies the stored bar, hidden flag and selection. The index is
 * either below the number of controllers or kNoSelection.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kTabBarHeight = 49;

class TransitionView : public View {
public:
    friend struct ui::Access;
    static Ref<TransitionView> create() { return makeRef<TransitionView>(); }
    std::string className() const override { return "TransitionView"; }

protected:
    TransitionView() : View({}) {}
};

}  // namespace

TabBarController::TabBarController() : m_tabBar(TabBar::create()) {}

void TabBarController::loadView() {
    const gfx::Rect frame = Screen::applicationFrame();
    auto container = View::create(frame);
    container->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_transitionView = TransitionView::create();
    m_transitionView->setFrame({0, 0, frame.width(), frame.height() - kTabBarHeight});
    m_transitionView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    container->addSubview(m_transitionView);
    // Has to come before the calls below, which skip their view work while no view is loaded.
    setView(container);
    setTabBar(m_tabBar);
    setTabBarHiddenForContent(m_tabBarHiddenForContent);
    showSelected(nullptr);
}

void TabBarController::setTabBar(const Ref<TabBar>& bar) {
    if (!bar)
        return;
    if (isViewLoaded()) {
        if (bar != m_tabBar)
            m_tabBar->removeFromSuperview();
        const gfx::Rect b = view()->bounds();
        bar->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
        bar->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
        view()->addSubview(bar);
    }
    m_tabBar = bar;
    // The controller holds the bar and the bar holds this handler, so a strong reference here
    // would keep the controller alive.
    Weak<ViewController> weakSelf = self();
    m_tabBar->setItemTapHandler([weakSelf](std::size_t index) {
        if (auto tab = std::static_pointer_cast<TabBarController>(weakSelf.lock()))
            tab->selectTabByUser(index);
    });
    syncTabBar();
}

// setItems makes new, unlit buttons, so the selection is set after it. kNoSelection fails the
// range check and gives null, which lights none.
void TabBarController::syncTabBar() {
    std::vector<Ref<TabBarItem>> items;
    for (auto& c : m_controllers)
        items.push_back(c->tabBarItem());
    m_tabBar->setItems(items);
    m_tabBar->setSelectedItem(m_selectedIndex < items.size() ? items[m_selectedIndex] : nullptr);
}

void TabBarController::setViewControllers(std::vector<Ref<ViewController>> controllers, bool) {
    Ref<ViewController> previous = selectedViewController();
    for (auto& old : m_controllers)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            old->setParent(nullptr);
    m_controllers = std::move(controllers);
    m_customizable = m_controllers;
    for (auto& c : m_controllers)
        c->setParent(self());
    // The selected controller is followed to its new place; if it is gone, the index stays when it
    // still fits, else becomes 0. With {A, B, C} and C selected, {C, A} gives index 0, leaves C's
    // view in place and tells observers 2 and 0, while {D, E, F} keeps index 2, shows F and tells
    // them nothing.
    const std::size_t old = m_selectedIndex;
    if (m_controllers.empty())
        m_selectedIndex = kNoSelection;
    else if (auto it = std::find(m_controllers.begin(), m_controllers.end(), previous); previous && it != m_controllers.end())
        m_selectedIndex = static_cast<std::size_t>(it - m_controllers.begin());
    else if (m_selectedIndex >= m_controllers.size())
        m_selectedIndex = 0;
    syncTabBar();
    if (selectedViewController() != previous)
        showSelected(previous);
    if (old != m_selectedIndex)
        for (auto& [id, observer] : std::vector(m_observers))
            observer(old, m_selectedIndex);
}

Ref<ViewController> TabBarController::selectedViewController() const {
    return m_selectedIndex < m_controllers.size() ? m_controllers[m_selectedIndex] : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= m_controllers.size())
        return;
    // Delegates, observers and appearance calls may drop the last outside reference to this
    // controller.
    auto protector = self();
    Ref<ViewController> previous = selectedViewController();
    const std::size_t old = m_selectedIndex;
    m_selectedIndex = index;
    m_tabBar->setSelectedItem(m_controllers[index]->tabBarItem());
    if (previous != m_controllers[index])
        showSelected(previous);
    // The loop runs over a copy, so an observer may add or remove observers; one removed meanwhile
    // is still called this round. Selecting the current index again is reported too, unlike in
    // setViewControllers.
    for (auto& [id, observer] : std::vector(m_observers))
        observer(old, index);
}

void TabBarController::setSelectedViewController(const Ref<ViewController>& controller) {
    auto it = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (it != m_controllers.end())
        setSelectedIndex(static_cast<std::size_t>(it - m_controllers.begin()));
}

void TabBarController::selectTabByUser(std::size_t index) {
    if (index >= m_controllers.size())
        return;
    auto protector = self();
    Ref<ViewController> target = m_controllers[index];
    // A delegate that returns no value agrees; just an explicit false stops the selection.
    if (auto d = delegate(); d && d->tabBarControllerShouldSelectViewController(*this, *target).value_or(true) == false)
        return;
    setSelectedIndex(index);
    if (auto d = delegate())
        d->tabBarControllerDidSelectViewController(*this, *target);
}

void TabBarController::endCustomizing(std::vector<Ref<ViewController>> controllers, bool changed) {
    if (auto d = delegate())
        d->tabBarControllerDidEndCustomizingViewControllersChanged(*this, controllers, changed);
}

// Ids count up from 1 and are not reused, so a stale id cannot remove a later observer.
std::uint64_t TabBarController::addSelectedIndexObserver(SelectionObserver observer) {
    const std::uint64_t id = m_nextObserver++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void TabBarController::removeSelectedIndexObserver(std::uint64_t id) {
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

// Before loading just the flag is kept. In a view 460 high the transition view is 411 high with
// the bar and 460 without it.
void TabBarController::setTabBarHiddenForContent(bool hidden) {
    m_tabBarHiddenForContent = hidden;
    if (!isViewLoaded())
        return;
    const gfx::Rect b = view()->bounds();
    m_tabBar->setHidden(hidden);
    m_transitionView->setFrame({0, 0, b.width(), hidden ? b.height() : b.height() - kTabBarHeight});
}

std::vector<Ref<ViewController>> TabBarController::appearanceChildren() const {
    if (auto selected = selectedViewController())
        return {selected};
    return {};
}

void TabBarController::showSelected(const Ref<ViewController>& previous) {
    if (!isViewLoaded())
        return;
    Ref<ViewController> next = selectedViewController();
    // Read once, so the begin and end calls stay paired even if a callback changes the visibility.
    const bool visible = isVisible();
    if (next)
        next->view();
    if (visible) {
        if (previous)
            previous->beginAppearanceTransition(false, false);
        if (next)
            next->beginAppearanceTransition(true, false);
    }
    if (next) {
        next->view()->setFrame(m_transitionView->bounds());
        next->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        m_transitionView->addSubview(next->view());
    }
    // isViewLoaded is asked first because view() would load a view merely to remove it. A view
    // that has moved to another superview is left there.
    if (previous && previous != next && previous->isViewLoaded() &&
        previous->view()->superview() == m_transitionView)
        previous->view()->removeFromSuperview();
    if (visible) {
        if (previous)
            previous->endAppearanceTransition();
        if (next)
            next->endAppearanceTransition();
    }
}

}  // namespace ui
