/*
 * Runs the life of a screen: its view is loaded on first request, it and its visible children are
 * told when they appear and disappear, and one controller can be put over another and taken away
 * again. An appearance change has a begin and an end, which presenting and dismissing call on both
 * controllers around the animation. Containers own their children and a presenter owns what it
 * presents, while the links back are weak. A dismissal relies on what the presentation stored: the
 * link between the two controllers and the place the host's view was taken from.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>

namespace ui {

ViewController::~ViewController() {
    removeOverlays();
    // The view may outlive its controller and points back to it with a raw pointer, which must not
    // be left dangling.
    if (m_view)
        m_view->setViewController(nullptr);
}

const Ref<View>& ViewController::view() {
    if (!m_view) {
        // An override has to hand its view to setView: calling view() while m_view is still null
        // would start loadView again. If it sets nothing, a plain view is used. viewDidLoad runs
        // with m_view set, so it may call view().
        loadView();
        if (!m_view)
            setView(View::create(Screen::applicationFrame()));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(const Ref<View>& view) {
    if (m_view)
        m_view->setViewController(nullptr);
    m_view = view;
    if (m_view)
        m_view->setViewController(this);
}

void ViewController::loadView() {
    auto view = View::create(Screen::applicationFrame());
    view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setView(view);
}

void ViewController::didReceiveMemoryWarning() {
    // Only a loaded view outside a window is given up. The next call of view() loads it anew and
    // runs viewDidLoad again.
    if (!m_view || m_view->window())
        return;
    viewWillUnload();
    setView(nullptr);
    viewDidUnload();
}

void ViewController::didReceiveMemoryWarningRecursively() {
    auto protector = self();
    for (auto& child : childViewControllers())
        child->didReceiveMemoryWarningRecursively();
    if (m_presented)
        m_presented->didReceiveMemoryWarningRecursively();
    didReceiveMemoryWarning();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing == isVisible())
        return;
    auto protector = self();
    if (appearing) {
        // Loads the view now, so that viewDidLoad comes before viewWillAppear and
        // appearanceChildren has a view to test against.
        view();
        m_appearance = Appearance::Appearing;
        // Kept for containerDidAppear, as the end of the transition is not told whether it was
        // animated.
        m_appearingAnimated = animated;
        viewWillAppear(animated);
        containerWillAppear(animated);
    } else {
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    for (auto& child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto protector = self();
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(false);
        containerDidAppear(m_appearingAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(false);
        removeOverlays();
    } else {
        // An end with no begin before it, or a second end, runs no hooks here or in the children.
        return;
    }
    for (auto& child : appearanceChildren())
        child->endAppearanceTransition();
}

// Takes the children whose loaded view lies in this view's tree, whether or not that tree is in a
// window; the others get no appearance calls. Callers walk the returned copy, so hooks may change
// m_children meanwhile.
std::vector<Ref<ViewController>> ViewController::appearanceChildren() const {
    std::vector<Ref<ViewController>> out;
    for (const auto& child : m_children)
        if (child->isViewLoaded() && m_view && child->m_view->isDescendantOfView(m_view.get()))
            out.push_back(child);
    return out;
}

bool ViewController::showOverlay(const Ref<View>& overlay, View& host) {
    if (!overlay || !isVisible())
        return false;
    host.addSubview(overlay);
    // Drops entries whose view is gone and an earlier entry for this overlay, so showing it again
    // on another host leaves one entry with the new host.
    std::erase_if(m_overlays, [&](const Overlay& shown) {
        const auto view = shown.view.lock();
        return !view || view == overlay;
    });
    m_overlays.push_back({overlay, host.weak_from_this()});
    return true;
}

View& ViewController::overlayHost() {
    // The tab bar controller goes first, so inside both containers the overlay lies over the tab
    // bar controller's whole view.
    if (auto* tabs = tabBarController())
        return *tabs->view();
    if (auto* navigation = navigationController())
        return *navigation->view();
    return *view();
}

void ViewController::removeOverlays() {
    // An overlay the screen has since put elsewhere is no longer shown for it.
    for (const Overlay& shown : std::exchange(m_overlays, {})) {
        const auto view = shown.view.lock();
        const auto host = shown.host.lock();
        if (view && host && view->superview() == host)
            view->removeFromSuperview();
    }
}

void ViewController::setTitle(std::string title) {
    m_title = std::move(title);
    navigationItem()->setTitle(m_title);
}

const Ref<NavigationItem>& ViewController::navigationItem() {
    if (!m_navigationItem)
        m_navigationItem = NavigationItem::create(m_title);
    return m_navigationItem;
}

const Ref<TabBarItem>& ViewController::tabBarItem() {
    // Takes the title as it is at the first request; setTitle above passes later titles only to
    // the navigation item.
    if (!m_tabBarItem)
        m_tabBarItem = TabBarItem::create(m_title);
    return m_tabBarItem;
}

void ViewController::setEditing(bool editing, bool) { m_editing = editing; }

NavigationController* ViewController::navigationController() const {
    for (auto p = m_parent.lock(); p; p = p->m_parent.lock())
        if (auto* nav = dynamic_cast<NavigationController*>(p.get()))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (auto p = m_parent.lock(); p; p = p->m_parent.lock())
        if (auto* tab = dynamic_cast<TabBarController*>(p.get()))
            return tab;
    return nullptr;
}

void ViewController::addChildViewController(const Ref<ViewController>& child) {
    if (!child || child.get() == this)
        return;
    // Leaves the old parent first, even when that is this one, so a child is in one list, once,
    // and moves to the end.
    child->removeFromParentViewController();
    m_children.push_back(child);
    child->m_parent = self();
}

void ViewController::removeFromParentViewController() {
    auto parent = m_parent.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference, and m_parent is still to be reset after the
    // erase.
    auto protector = self();
    std::erase(parent->m_children, protector);
    m_parent.reset();
}

void ViewController::presentViewController(const Ref<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    // A controller that is already presented is left as it is, and completion is not called.
    if (!controller || controller->presentingViewController())
        return;
    // The root of this controller's containers presents, or the top of what it already presents.
    Ref<ViewController> host = self();
    // If A presents B and a child of A then presents C, the climb goes from the child to A and on
    // to B, so B presents C.
    while (auto parent = host->parentViewController())
        host = parent;
    while (host->m_presented)
        host = host->m_presented;
    host->m_presented = controller;
    controller->m_presenting = host;

    Window* window = host->isViewLoaded() ? host->m_view->window() : nullptr;
    // With no window the two are linked and completion runs, but no view is added and no
    // appearance calls are made.
    if (!window) {
        if (completion)
            completion();
        return;
    }
    const Ref<View>& modalView = controller->view();
    host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    const gfx::Rect frame = window->convertRectFromView(Screen::applicationFrame(), nullptr);
    window->addSubview(modalView);

    Weak<ViewController> weakHost = host, weakPresented = controller;
    // Holds both controllers weakly, so a running animation does not keep them alive; if either is
    // gone, completion is not called.
    auto finish = [weakHost, weakPresented, completion](bool) {
        auto h = weakHost.lock();
        auto p = weakPresented.lock();
        if (!h || !p)
            return;
        // Dismissed while it was still rising: the dismissal has put everything back and ends the appearance
        // transitions when it is done; covering the host now would empty the window for good.
        if (h->m_presented != p) {
            if (completion)
                completion();
            return;
        }
        // The covered view leaves the window until the presented controller is dismissed.
        if (auto superview = h->m_view->superview()) {
            const auto& siblings = superview->subviews();
            h->m_coveredSuperview = superview;
            // The place is noted before the removal, so a dismissal can put the view back below
            // the modal one: in a window holding host and modal it is 0.
            h->m_coveredIndex = static_cast<std::size_t>(
                std::find(siblings.begin(), siblings.end(), h->m_view) - siblings.begin());
            h->m_view->removeFromSuperview();
        }
        p->endAppearanceTransition();
        h->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (animated) {
        // Starts one height lower: a frame at y 20 with height 460 begins at y 480 and rises to
        // 20.
        modalView->setFrame(frame.offset(0, frame.height()));
        // As on the phone, the rising sheet holds touches off until it stands; what code asks of it
        // meanwhile (a dismissal) is still honoured.
        Animation::animateWithDuration(kModalTransitionDuration, [&] { modalView->setFrame(frame); }, finish);
    } else {
        modalView->setFrame(frame);
        finish(true);
    }
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // The nearest controller up the parent chain that presents, or that is presented.
    Ref<ViewController> host;
    // A controller that presents dismisses what it presents; a presented one finds its presenter.
    // If A presents B and B presents C, a call on B or on C takes away C.
    for (Ref<ViewController> c = self(); c && !host; c = c->parentViewController())
        host = c->m_presented ? c : c->m_presenting.lock();
    if (!host || !host->m_presented)
        return;
    Ref<ViewController> target = host->m_presented;
    // What the target itself presents goes first and without animation, so no controller is left
    // above one that has gone.
    if (target->m_presented)
        target->dismissViewControllerAnimated(false);
    // The presented controller stays owned until its transition ends; it no longer presents from the host, so
    // that what the host's reappearance presents (a screen asking again for a login) goes on the host, not on
    // the controller that leaves.
    host->m_presented.reset();
    // Set only once a presentation has finished. When a sheet is dismissed while still rising, the
    // host's view never left and nothing is put back.
    if (auto superview = host->m_coveredSuperview.lock())
        superview->insertSubviewAtIndex(host->view(), host->m_coveredIndex);
    host->m_coveredSuperview.reset();
    target->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);

    Weak<ViewController> weakHost = host, weakTarget = target;
    auto finish = [weakHost, weakTarget, completion](bool) {
        auto h = weakHost.lock();
        auto t = weakTarget.lock();
        if (t && t->isViewLoaded())
            t->m_view->removeFromSuperview();
        if (h)
            h->endAppearanceTransition();
        if (t) {
            t->endAppearanceTransition();
            t->m_presenting.reset();
        }
        if (completion)
            completion();
    };
    if (animated && target->isViewLoaded()) {
        const Ref<View>& modalView = target->m_view;
        const gfx::Rect f = modalView->frame();
        // The callback holds the target itself, since the host's reference was dropped above and
        // finish has only a weak one; without it the controller could die before its view has slid
        // out.
        Animation::animateWithDuration(kModalTransitionDuration, [&] { modalView->setFrame(f.offset(0, f.height())); },
                                       [finish, target](bool done) { finish(done); });
    } else {
        finish(true);
    }
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    const auto children = appearanceChildren();
    // With no visible children only portrait is allowed; otherwise each of them must agree.
    if (children.empty())
        return orientation == InterfaceOrientation::Portrait;
    return std::all_of(children.begin(), children.end(), [orientation](const auto& c) {
        return c->shouldAutorotateToInterfaceOrientation(orientation);
    });
}

InterfaceOrientation ViewController::interfaceOrientation() const {
    Window* window = m_view ? m_view->window() : nullptr;
    return window ? window->interfaceOrientation() : InterfaceOrientation::Portrait;
}

std::vector<Ref<ViewController>> ViewController::rotatingControllers() {
    // Lists this controller ahead of its visible children, each followed by its own.
    std::vector<Ref<ViewController>> out{self()};
    for (auto& child : appearanceChildren()) {
        auto below = child->rotatingControllers();
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

Responder* ViewController::nextResponder() const {
    // The view's nextResponder leads to this controller, so the chain goes on from the view's
    // superview and not from the view, which would loop.
    if (m_view) {
        if (auto superview = m_view->superview())
            return superview.get();
    }
    if (m_windowRoot)
        return m_windowRoot;
    return nullptr;
}

}  // namespace ui
