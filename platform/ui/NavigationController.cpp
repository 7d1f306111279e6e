#include "platform/ui/NavigationController.h"

#include "platform/foundation/MainLoop.h"
#include "platform/graphics/RasterContext.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <malloc.h>

namespace ui {

namespace {

constexpr double kBarHeight = 44;
constexpr double kHideShowBarDuration = 0.2;

NavigationController::DidShowListener& didShowListener() {
    static NavigationController::DidShowListener listener;
    return listener;
}

NavigationController::WillShowListener& willShowListener() {
    static NavigationController::WillShowListener listener;
    return listener;
}

// A screen left frees its views and pictures, but the raster keeps copies of pictures the URL cache still
// holds, and the allocator keeps the freed pages of its heaps resident until asked: without both, a walk
// through many screens would keep the most that any of them took. Done on a later turn, once what held the
// leaving screen has let it go.
void returnFreedMemorySoon() {
    fnd::MainLoop::main().post([] {
        gfx::RasterContext::dropKeptPictureCopies();
        (void)malloc_trim(0);
    });
}

void runOnce(std::function<void()>& work) {
    if (auto taken = std::exchange(work, nullptr))
        taken();
}

}  // namespace

NavigationController::NavigationController() : m_navigationBar(NavigationBar::create()) {}

Ref<NavigationController> NavigationController::createWithRootViewController(const Ref<ViewController>& root) {
    auto nav = create();
    if (root)
        nav->setViewControllers({root});
    return nav;
}

void NavigationController::setDidShowListener(DidShowListener listener) { didShowListener() = std::move(listener); }

void NavigationController::setWillShowListener(WillShowListener listener) { willShowListener() = std::move(listener); }

namespace {

// The stack's content area. The controller on top fills it whenever its size changes, as on the phone: a stack
// loaded at the screen's size and then put into a tab bar controller gives its top screen the room above the
// bar, whatever that screen's own autoresizing says.
class StackContentView final : public View {
public:
    explicit StackContentView(NavigationController& owner) : View({}), m_owner(owner) {}

protected:
    void resizeSubviewsWithOldSize(gfx::Size oldSize) override {
        View::resizeSubviewsWithOldSize(oldSize);
        const auto top = m_owner.topViewController();
        // Not while a transition moves it in from the side.
        if (top && top->isViewLoaded() && top->view()->superview().get() == this && top->view()->frame().origin == gfx::Point{})
            top->view()->setFrame(bounds());
    }

private:
    NavigationController& m_owner;
};

}  // namespace

void NavigationController::loadView() {
    auto container = View::create(Screen::applicationFrame());
    container->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_contentView = makeRef<StackContentView>(*this);
    m_contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // The screens show within the stack's room, as the device's transition view clips them: a form moved off
    // the top of its screen is not drawn above the stack while a sheet slides away.
    m_contentView->setClipsToBounds(true);
    container->addSubview(m_contentView);
    container->addSubview(m_navigationBar);
    setView(container);
    layoutBarAndContent();
    if (auto top = topViewController()) {
        top->view()->setFrame(m_contentView->bounds());
        m_contentView->addSubview(top->view());
    }
    syncBarItems();
}

void NavigationController::layoutBarAndContent() {
    if (!isViewLoaded())
        return;
    const gfx::Rect b = view()->bounds();
    const double barHeight = m_navigationBarHidden ? 0 : kBarHeight;
    m_navigationBar->setFrame({0, 0, b.width(), kBarHeight});
    // The bar follows the stack's width (a stack shown in a popover is narrower than the screen).
    m_navigationBar->setAutoresizingMask(m_navigationBar->autoresizingMask() | AutoresizingFlexibleWidth);
    m_navigationBar->setHidden(m_navigationBarHidden);
    m_contentView->setFrame({0, barHeight, b.width(), b.height() - barHeight});
}

void NavigationController::updateBottomBar() {
    // Any pushed controller that hides the bottom bar hides it while it is in the stack.
    TabBarController* tabs = tabBarController();
    if (!tabs)
        return;
    const bool hide = std::any_of(m_stack.begin() + (m_stack.empty() ? 0 : 1), m_stack.end(),
                                  [](const Ref<ViewController>& c) { return c->hidesBottomBarWhenPushed(); });
    if (hide != tabs->isTabBarHiddenForContent())
        tabs->setTabBarHiddenForContent(hide);
}

void NavigationController::syncBarItems() {
    std::vector<Ref<NavigationItem>> items;
    for (const auto& c : m_stack)
        items.push_back(c->navigationItem());
    m_navigationBar->setItems(std::move(items));
    // The bar's back button pops; the bar holds the controller weakly (the controller owns the bar).
    std::weak_ptr<rt::Object> weak = weak_from_this();
    m_navigationBar->setBackAction([weak] {
        if (auto self = std::dynamic_pointer_cast<NavigationController>(weak.lock()))
            self->popViewControllerAnimated(true);
    });
}

void NavigationController::setNavigationBar(const Ref<NavigationBar>& bar) {
    if (!bar)
        return;
    if (isViewLoaded()) {
        m_navigationBar->removeFromSuperview();
        view()->addSubview(bar);
    }
    m_navigationBar = bar;
    layoutBarAndContent();
    syncBarItems();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == m_navigationBarHidden)
        return;
    m_navigationBarHidden = hidden;
    if (animated)
        Animation::animateWithDuration(kHideShowBarDuration, [this] { layoutBarAndContent(); });
    else
        layoutBarAndContent();
}

Ref<ViewController> NavigationController::visibleViewController() const {
    Ref<ViewController> top = topViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

std::vector<Ref<ViewController>> NavigationController::appearanceChildren() const {
    if (auto top = topViewController())
        return {top};
    return {};
}

void NavigationController::tellWillShow(ViewController& shown, bool animated) {
    if (auto d = delegate())
        d->navigationControllerWillShowViewControllerAnimated(*this, shown, animated);
    if (willShowListener())
        willShowListener()(*this, shown, animated);
}

void NavigationController::tellDidShow(ViewController& shown, bool animated) {
    if (auto d = delegate())
        d->navigationControllerDidShowViewControllerAnimated(*this, shown, animated);
    if (didShowListener())
        didShowListener()(*this, shown, animated);
}

void NavigationController::containerWillAppear(bool animated) {
    if (auto top = topViewController())
        tellWillShow(*top, animated);
}

void NavigationController::containerDidAppear(bool animated) {
    if (auto top = topViewController())
        tellDidShow(*top, animated);
}

void NavigationController::pushViewController(const Ref<ViewController>& controller, bool animated) {
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    endRunningTransition();
    controller->removeFromParentViewController();
    Ref<ViewController> from = topViewController();
    m_stack.push_back(controller);
    controller->setParent(self());
    transition(from, controller, animated, true);
}

Ref<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (m_stack.size() < 2)
        return nullptr;
    endRunningTransition();
    Ref<ViewController> popped = m_stack.back();
    m_stack.pop_back();
    transition(popped, m_stack.back(), animated, false);
    popped->setParent(nullptr);
    return popped;
}

std::vector<Ref<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front(), animated);
}

std::vector<Ref<ViewController>> NavigationController::popToViewController(const Ref<ViewController>& controller,
                                                                           bool animated) {
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    endRunningTransition();
    std::vector<Ref<ViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    transition(popped.back(), controller, animated, false);
    for (auto& c : popped)
        c->setParent(nullptr);
    return popped;
}

void NavigationController::setViewControllers(std::vector<Ref<ViewController>> controllers, bool animated) {
    std::vector<Ref<ViewController>> unique;
    for (auto& c : controllers)
        if (c && std::find(unique.begin(), unique.end(), c) == unique.end())
            unique.push_back(c);
    endRunningTransition();
    Ref<ViewController> from = topViewController();
    const bool forward = !unique.empty() && std::find(m_stack.begin(), m_stack.end(), unique.back()) == m_stack.end();
    for (auto& old : m_stack)
        if (std::find(unique.begin(), unique.end(), old) == unique.end())
            old->setParent(nullptr);
    m_stack = std::move(unique);
    for (auto& c : m_stack)
        c->setParent(self());
    Ref<ViewController> to = topViewController();
    if (to != from)
        transition(from, to, animated, forward);
    else
        syncBarItems();
}

void NavigationController::transition(const Ref<ViewController>& from, const Ref<ViewController>& to, bool animated,
                                      bool forward) {
    auto protector = self();
    if (to)
        tellWillShow(*to, animated);
    syncBarItems();
    updateBottomBar();
    if (!isViewLoaded() || !to)
        return;
    const bool visible = isVisible();
    animated = animated && visible;
    const Ref<View>& toView = to->view();
    // Sized before it hears it will appear, so that its layout there sees the room it gets; sized again after,
    // since it may show or hide the bar meanwhile.
    toView->setFrame(m_contentView->bounds());
    if (visible) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    const gfx::Rect target = m_contentView->bounds();
    m_contentView->addSubview(toView);

    // The leaving controller stays alive until its view is gone.
    Weak<ViewController> weakSelf = self();
    auto finish = [weakSelf, from, to, visible, animated, forward] {
        auto nav = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        if (from && from->isViewLoaded() && nav && from->view()->superview() == nav->m_contentView)
            from->view()->removeFromSuperview();
        if (from && !forward)
            returnFreedMemorySoon();
        if (visible) {
            if (from)
                from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        if (nav)
            nav->tellDidShow(*to, animated);
    };
    if (animated) {
        toView->setFrame(target.offset(forward ? target.width() : -target.width(), 0));
        m_runningTransitionEnd = std::make_shared<std::function<void()>>(std::move(finish));
        Animation::animateWithDuration(kNavigationTransitionDuration, [&] { toView->setFrame(target); },
                                       [end = m_runningTransitionEnd](bool) { runOnce(*end); });
    } else {
        toView->setFrame(target);
        finish();
    }
}

void NavigationController::endRunningTransition() {
    if (auto end = std::exchange(m_runningTransitionEnd, nullptr))
        runOnce(*end);
}

}  // namespace ui
