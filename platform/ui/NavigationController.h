#pragma once
// A stack of controllers with a navigation bar: push, pop, pop to root or to a controller, set the
// stack. Appearance calls follow the phone's order: the leaving controller's will-disappear, the
// arriving one's will-appear, then did-disappear and did-appear (after the transition when animated).
// The delegate (and the process-wide listeners) hear will-show and did-show for every transition, and
// for the top controller whenever the stack itself appears (presented, its tab selected, its window
// shown), so a root set before the delegate is heard too.

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewControllerAnimated(NavigationController&, ViewController&, bool) {}
    virtual void navigationControllerDidShowViewControllerAnimated(NavigationController&, ViewController&, bool) {}
};

class NavigationController : public ViewController {
public:
    friend struct ui::Access;
    using DidShowListener = std::function<void(NavigationController&, ViewController&, bool animated)>;
    using WillShowListener = DidShowListener;

    static Ref<NavigationController> create() { return makeRef<NavigationController>(); }
    static Ref<NavigationController> createWithRootViewController(const Ref<ViewController>& root);

    // One process-wide listener that hears every navigation controller's "did show" (an empty
    // function removes it).
    static void setDidShowListener(DidShowListener listener);
    // The same for "will show", heard after the controller's own delegate.
    static void setWillShowListener(WillShowListener listener);

    const std::vector<Ref<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<Ref<ViewController>> controllers, bool animated = false);
    virtual void pushViewController(const Ref<ViewController>& controller, bool animated);
    // None when only the root is left.
    virtual Ref<ViewController> popViewControllerAnimated(bool animated);
    std::vector<Ref<ViewController>> popToRootViewControllerAnimated(bool animated);
    // Pops down to controller, which must be in the stack (else nothing happens).
    std::vector<Ref<ViewController>> popToViewController(const Ref<ViewController>& controller, bool animated);
    Ref<ViewController> topViewController() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    // The controller presented by the top one, else the top one.
    Ref<ViewController> visibleViewController() const;
    std::vector<Ref<ViewController>> childViewControllers() const override { return m_stack; }

    const Ref<NavigationBar>& navigationBar() const { return m_navigationBar; }
    // Replaces the bar (a skinned subclass from an interface file).
    void setNavigationBar(const Ref<NavigationBar>& bar);
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false) { (void)animated; m_toolbarHidden = hidden; }
    void setDelegate(Weak<NavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<NavigationControllerDelegate> delegate() const { return m_delegate.lock(); }
    // The view the top controller's view sits in (below the bar).
    const Ref<View>& contentView() { view(); return m_contentView; }

    void loadView() override;

protected:
    NavigationController();
    std::vector<Ref<ViewController>> appearanceChildren() const override;
    void containerWillAppear(bool animated) override;
    void containerDidAppear(bool animated) override;

private:
    void tellWillShow(ViewController& shown, bool animated);
    void tellDidShow(ViewController& shown, bool animated);
    // Moves from one top controller to another; the removed ones leave the stack first.
    void transition(const Ref<ViewController>& from, const Ref<ViewController>& to, bool animated, bool forward);
    // A change of the stack while a transition still moves ends that one first, as if its animation were over.
    void endRunningTransition();
    void layoutBarAndContent();
    void syncBarItems();
    void updateBottomBar();

    std::vector<Ref<ViewController>> m_stack;
    Ref<NavigationBar> m_navigationBar;
    Ref<View> m_contentView;
    bool m_navigationBarHidden = false;
    bool m_toolbarHidden = true;
    Weak<NavigationControllerDelegate> m_delegate;
    // The end of the animated transition under way, shared with its animation's completion: whichever comes
    // first runs it and empties it.
    std::shared_ptr<std::function<void()>> m_runningTransitionEnd;
};

}  // namespace ui
