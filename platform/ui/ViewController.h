#pragma once
// A screen's controller: its view loaded lazily, the appearance life cycle in the phone's order, view
// unloading on memory warnings, navigation and tab bar items, parent and modal relationships.
// Controllers take part in the runtime (rt::Object), so that screens can be made by class name.

#include "platform/runtime/Object.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>

namespace ui {

class NavigationController;
class TabBarController;
class Window;

enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext };
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 4, LandscapeRight = 3 };
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1 << 1,
    InterfaceOrientationMaskLandscapeLeft = 1 << 4,
    InterfaceOrientationMaskLandscapeRight = 1 << 3,
    InterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
};

// Durations of the built-in transitions.
inline constexpr double kNavigationTransitionDuration = 0.35;
inline constexpr double kModalTransitionDuration = 0.4;
// A quarter turn of the interface; a half turn takes twice as long.
inline constexpr double kRotationDuration = 0.3;

class ViewController : public Responder, public rt::Object {
public:
    friend struct ui::Access;
    static Ref<ViewController> create() { return makeRef<ViewController>(); }
    ~ViewController() override;

    Ref<ViewController> self() { return std::static_pointer_cast<ViewController>(shared_from_this()); }
    // The controller handed out as an interface it implements (its own data source, delegate...),
    // sharing its ownership: `table->setDataSource(selfAs<TableViewDataSource>(this))`.
    template <class I>
    Ref<I> selfAs(I* self) {
        return Ref<I>(rt::Object::shared_from_this(), self);
    }

    // --- the view ---
    // Loads the view on first use (loadView, then viewDidLoad).
    const Ref<View>& view();
    bool isViewLoaded() const { return static_cast<bool>(m_view); }
    void setView(const Ref<View>& view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // Unloads the view when it is not in a window (viewWillUnload, release, viewDidUnload).
    virtual void didReceiveMemoryWarning();
    void didReceiveMemoryWarningRecursively();

    // --- appearance: containers forward these to the children they show ---
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing; }

    // --- items ---
    const std::string& title() const { return m_title; }
    // Also the navigation item's title.
    virtual void setTitle(std::string title);
    const Ref<NavigationItem>& navigationItem();
    const Ref<TabBarItem>& tabBarItem();
    void setTabBarItem(const Ref<TabBarItem>& item) { m_tabBarItem = item; }
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);

    // --- relationships ---
    Ref<ViewController> parentViewController() const { return m_parent.lock(); }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    virtual std::vector<Ref<ViewController>> childViewControllers() const { return m_children; }
    void addChildViewController(const Ref<ViewController>& child);
    void removeFromParentViewController();
    void setParent(const Ref<ViewController>& parent) { m_parent = parent; }

    // --- modal presentation ---
    const Ref<ViewController>& presentedViewController() const { return m_presented; }
    Ref<ViewController> presentingViewController() const { return m_presenting.lock(); }
    const Ref<ViewController>& modalViewController() const { return m_presented; }
    void presentViewController(const Ref<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void presentModalViewController(const Ref<ViewController>& controller, bool animated) {
        presentViewController(controller, animated);
    }
    // Dismisses what this controller presents, or this controller when it is presented.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated); }
    ModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_transitionStyle = style; }
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_presentationStyle = style; }

    // --- orientation. A window whose device turns asks its root controller, then tells
    // rotatingControllers() will-rotate, will-animate (inside the rotation animation, with the new
    // bounds) and did-rotate (after it) ---
    // Portrait only unless a subclass says otherwise; a container answers for the children it shows
    // (all of them must agree).
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;
    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMaskPortrait; }
    // The orientation of the window the view is in (portrait outside a window).
    InterfaceOrientation interfaceOrientation() const;
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation, double /*duration*/) {}
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation) {}
    // This controller, then (depth first) the children it shows: the ones a rotation asks and tells.
    std::vector<Ref<ViewController>> rotatingControllers();

    Responder* nextResponder() const override;

    // Set by a window whose root this controller is.
    void setWindowRoot(Window* window) { m_windowRoot = window; }

    // --- overlays: views a screen shows over views not its own (its tab bar controller's, the window) that
    // still belong to the screen: each leaves its host once the screen has disappeared or is gone, so nothing
    // of a screen outlives it over the next one ---
    // Puts the overlay on top of host; refused (false) while the screen is not on screen. The host keeps the
    // overlay while it shows; the screen keeps it only if it wants to show it again.
    bool showOverlay(const Ref<View>& overlay, View& host);
    // The view that covers the most of the screen's frame: its tab bar controller's, else its navigation
    // controller's, else its own.
    View& overlayHost();

protected:
    ViewController() = default;
    // The children that appear and disappear with this controller (default: the added children whose
    // views are in this controller's view).
    virtual std::vector<Ref<ViewController>> appearanceChildren() const;
    // A container's own part of appearing, after viewWillAppear / viewDidAppear (which subclasses
    // override freely) and before its children's.
    virtual void containerWillAppear(bool animated) { (void)animated; }
    virtual void containerDidAppear(bool animated) { (void)animated; }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    Ref<View> m_view;
    std::string m_title;
    Ref<NavigationItem> m_navigationItem;
    Ref<TabBarItem> m_tabBarItem;
    bool m_hidesBottomBarWhenPushed = false;
    bool m_editing = false;
    Weak<ViewController> m_parent;
    std::vector<Ref<ViewController>> m_children;
    Ref<ViewController> m_presented;
    Weak<ViewController> m_presenting;
    // Where the presenting controller's view was when it was covered.
    Weak<View> m_coveredSuperview;
    std::size_t m_coveredIndex = 0;
    ModalTransitionStyle m_transitionStyle = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearingAnimated = false;
    Window* m_windowRoot = nullptr;
    struct Overlay {
        Weak<View> view;
        Weak<View> host;
    };
    std::vector<Overlay> m_overlays;
    void removeOverlays();
};

}  // namespace ui
