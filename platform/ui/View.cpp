/*
 * Keeps the tree of views and its geometry, and gathers layout and display requests into passes.
 * Position and size are stored as a centre and a bounds; the frame is computed from them, and a
 * new size runs down the tree through the autoresizing masks. Parents own their children while the
 * link upward is weak. The search for the window, coordinate conversion and the responder chain
 * follow that link, so inserting and detaching must keep list and link in step. A request marks
 * its view, queues it once and posts one main-loop task, which empties both queues.
 */
#include "platform/ui/View.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <unordered_set>

namespace ui {

namespace {

// Pending layout and display requests: one deferred main-loop task serves all of them.
struct PendingUpdates {
    std::vector<Weak<View>> layout;
    std::vector<Weak<View>> display;
    // Held by the posted task: expired when the task ran or the loop dropped it.
    Weak<int> scheduled;
    std::uint64_t passes = 0;

    void schedule() {
        if (!scheduled.expired())
            return;
        auto token = std::make_shared<int>(0);
        scheduled = token;
        fnd::MainLoop::main().post([token]() mutable {
            // Released before the flush, so a request made while it runs can post a new task. If
            // the flush's own loop serves that request first, the new task finds empty queues.
            token.reset();
            View::flushPendingUpdates();
        });
    }
};

PendingUpdates& pending() {
    static PendingUpdates instance;
    return instance;
}

// Answers the share of delta that goes to one part (0 the leading margin, 1 the size, 2 the
// trailing margin), in proportion to the present lengths of the flexible parts. With delta 160, a
// flexible width of 200 and a flexible right margin of 120, the total is 320 and the width takes
// 160 * 200 / 320 = 100.
double distribute(double delta, bool flexA, double a, bool flexB, double b, bool flexC, double c, int which) {
    const double total = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
    const int count = int(flexA) + int(flexB) + int(flexC);
    if (count == 0)
        return 0;
    const bool flex[3] = {flexA, flexB, flexC};
    const double value[3] = {a, b, c};
    if (!flex[which])
        return 0;
    // Flexible parts that add up to zero give no proportion and would divide by zero, so the
    // change is split evenly: 100 over two zero margins is 50 each.
    if (total <= 0)
        return delta / count;
    return delta * value[which] / total;
}

// Views that added children in their constructors, before anything held them: such children cannot link
// back to their parent then. They are linked at the parent's next insertion, either way (it is added to a
// view, or adds one), before anything else happens there. Main thread only.
std::unordered_set<const View*>& viewsWithUnlinkedChildren() {
    static std::unordered_set<const View*> views;
    return views;
}

}  // namespace

View::View(gfx::Rect frame) : m_bounds({0, 0}, frame.size), m_center(frame.center()) {}

View::Extras& View::extras() {
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

const gfx::AffineTransform& View::transform() const {
    // Shared by the views without an extras block, so reading a transform does not make one.
    static const gfx::AffineTransform identity;
    return m_extras ? m_extras->transform : identity;
}

std::string View::accessibilityLabel() const { return m_extras ? m_extras->accessibilityLabel : std::string(); }

void View::setAccessibilityLabel(std::string label) {
    // A view without the block already answers an empty label, so none is made for it. With a
    // block present the empty label goes through and clears the old one.
    if (label.empty() && !m_extras)
        return;
    extras().accessibilityLabel = std::move(label);
}

const std::vector<Ref<GestureRecognizer>>& View::gestureRecognizers() const {
    static const std::vector<Ref<GestureRecognizer>> none;
    return m_extras ? m_extras->gestureRecognizers : none;
}

// Makes the layer even when the caller only means to read. Reading through a const view leaves
// m_layer empty.
Layer& View::layer() {
    if (!m_layer) {
        m_layer = Layer::create();
        m_layer->m_view = this;
    }
    return *m_layer;
}

const Layer& View::layer() const {
    if (m_layer)
        return *m_layer;
    static const Ref<Layer> plain = Layer::create();  // never changed: every reader sees the default look
    return *plain;
}

View::~View() {
    // A dead view's address may be given to a new view, which would then be taken for a parent
    // with unlinked children.
    if (auto& unlinked = viewsWithUnlinkedChildren(); !unlinked.empty())
        unlinked.erase(this);
    for (auto& sub : m_subviews)
        sub->m_superview.reset();
}

gfx::Rect View::frame() const {
    const gfx::AffineTransform& t = transform();
    if (t.isIdentity())
        return {m_center.x - m_bounds.width() / 2, m_center.y - m_bounds.height() / 2, m_bounds.width(),
                m_bounds.height()};
    // The transform works about the centre, so the rect is laid around (0, 0), transformed, and
    // only then moved to m_center.
    const gfx::Rect around(-m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height());
    return t.apply(around).offset(m_center.x, m_center.y);
}

// Under a transform other than identity only the centre follows f and its size is ignored;
// setBounds resizes such a view.
void View::setFrame(const gfx::Rect& f) {
    noteAnimatedChange();
    const gfx::Size oldSize = m_bounds.size;
    m_center = f.center();
    if (!transform().isIdentity())
        return;
    m_bounds.size = f.size;
    if (oldSize != f.size) {
        // m_bounds already has the new size here. The old one has to be passed on, as nothing else
        // keeps it.
        resizeSubviewsWithOldSize(oldSize);
        setNeedsLayout();
    }
}

// The centre stays, so a new size grows an untransformed frame to both sides: at centre x 60,
// going from width 100 to 120 moves the left edge from 10 to 0. A change of origin alone asks for
// no layout.
void View::setBounds(const gfx::Rect& b) {
    noteAnimatedChange();
    const gfx::Size oldSize = m_bounds.size;
    m_bounds = b;
    if (oldSize != b.size) {
        resizeSubviewsWithOldSize(oldSize);
        setNeedsLayout();
    }
}

void View::setCenter(gfx::Point c) {
    noteAnimatedChange();
    m_center = c;
}

void View::setTransform(const gfx::AffineTransform& t) {
    noteAnimatedChange();
    if (t.isIdentity() && !m_extras)
        return;
    extras().transform = t;
}

void View::resizeSubviewsWithOldSize(gfx::Size oldSize) {
    if (!m_autoresizesSubviews)
        return;
    for (auto& sub : m_subviews)
        sub->applyAutoresizing(oldSize, m_bounds.size);
}

// Shares the superview's growth among the flexible parts of each axis. When it goes from 320 to
// 480 wide, a subview at x 10 with width 300 and only the width flexible takes all 160: it ends
// 460 wide and its right margin is still 10. The share of a flexible right or bottom margin is not
// computed; it is the space that remains.
void View::applyAutoresizing(gfx::Size oldSuper, gfx::Size newSuper) {
    const unsigned m = m_autoresizingMask;
    if (m == AutoresizingNone)
        return;
    gfx::Rect f = frame();
    const double dx = newSuper.width - oldSuper.width;
    const double dy = newSuper.height - oldSuper.height;
    const double right = oldSuper.width - f.maxX();
    const double bottom = oldSuper.height - f.maxY();
    const bool fl = m & AutoresizingFlexibleLeftMargin, fw = m & AutoresizingFlexibleWidth,
               fr = m & AutoresizingFlexibleRightMargin;
    const bool ft = m & AutoresizingFlexibleTopMargin, fh = m & AutoresizingFlexibleHeight,
               fb = m & AutoresizingFlexibleBottomMargin;
    const double moveX = distribute(dx, fl, f.x(), fw, f.width(), fr, right, 0);
    const double growX = distribute(dx, fl, f.x(), fw, f.width(), fr, right, 1);
    const double moveY = distribute(dy, ft, f.y(), fh, f.height(), fb, bottom, 0);
    const double growY = distribute(dy, ft, f.y(), fh, f.height(), fb, bottom, 1);
    // setFrame is virtual and passes a size change on to this view's own subviews, so one resize
    // reaches down the tree.
    setFrame({f.x() + moveX, f.y() + moveY, f.width() + growX, f.height() + growY});
}

Window* View::window() const {
    // The walk starts at the view itself, so a Window answers itself.
    for (const View* v = this; v; v = v->m_superview.lock().get())
        if (auto* w = dynamic_cast<const Window*>(v))
            return const_cast<Window*>(w);
    return nullptr;
}

void View::addSubview(const Ref<View>& view) { insertAt(view, m_subviews.size()); }

void View::insertSubviewAtIndex(const Ref<View>& view, std::size_t index) { insertAt(view, index); }

void View::insertSubviewBelowSubview(const Ref<View>& view, const Ref<View>& sibling) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    // A sibling not found here counts as the end of the list, which is the front. The index is the
    // sibling's place before any removal; insertAt corrects it when the view moves within the same
    // list.
    insertAt(view, it == m_subviews.end() ? m_subviews.size() : static_cast<std::size_t>(it - m_subviews.begin()));
}

void View::insertSubviewAboveSubview(const Ref<View>& view, const Ref<View>& sibling) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    insertAt(view, it == m_subviews.end() ? m_subviews.size() : static_cast<std::size_t>(it - m_subviews.begin()) + 1);
}

void View::insertAt(const Ref<View>& view, std::size_t index) {
    if (!view || view.get() == this)
        return;
    // Null while no shared pointer holds this view, as in its constructor, when no weak link to it
    // can be made.
    const Ref<View> self = rt::Object::weak_from_this().expired() ? nullptr : shared_from_this();
    if (auto& unlinked = viewsWithUnlinkedChildren(); !unlinked.empty()) {
        for (View* parent : {self.get(), view.get()})
            if (parent && unlinked.erase(parent))
                for (const auto& child : parent->m_subviews)
                    if (child->m_superview.expired())
                        child->m_superview = parent->weak_from_this();
    }
    // Refuses to put an ancestor below its own descendant, which would make a cycle. This comes
    // after the linking above because the walk goes up those links.
    if (isDescendantOfView(view.get()))
        return;
    // A child is in the list once: in the constructor its link is not there yet, its place in the list is.
    const bool mine = view->m_superview.lock().get() == this ||
                      (!self && std::find(m_subviews.begin(), m_subviews.end(), view) != m_subviews.end());
    if (mine) {
        // Only a reorder.
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        const auto at = static_cast<std::size_t>(it - m_subviews.begin());
        m_subviews.erase(it);
        // Erasing the view moves the later places down by one. In A, B, C, moving A to index 2
        // erases place 0, lowers the index to 1 and gives B, A, C. A reorder runs no hooks and
        // asks for no layout.
        if (index > at)
            --index;
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_subviews.size())), view);
        return;
    }
    // Detaching drops the old parent's reference, so this one keeps the view alive through the
    // hooks that follow.
    Ref<View> keep = view;
    // Read before detaching, which cuts the link that the search for the window follows.
    Window* oldWindow = view->window();
    Window* newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow)
        view->setWindowRecursively(oldWindow, newWindow, true);
    view->detachFromSuperview();
    // The index is clamped only now, since the hooks and the detaching above may have changed the
    // length of the list.
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_subviews.size())), view);
    if (self)
        view->m_superview = self;
    else
        viewsWithUnlinkedChildren().insert(this);
    if (oldWindow != newWindow)
        view->setWindowRecursively(oldWindow, newWindow, false);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    setNeedsLayout();
}

void View::detachFromSuperview() {
    Ref<View> parent = m_superview.lock();
    if (!parent)
        return;
    // The parent's hook runs while the view is still in the list and still linked.
    parent->willRemoveSubview(this);
    auto& list = parent->m_subviews;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<View>& v) { return v.get() == this; }),
               list.end());
    m_superview.reset();
}

// Called twice around a move: with before true while the old links stand, and with false once they
// have changed. A view is told ahead of its subviews.
void View::setWindowRecursively(Window* oldWindow, Window* newWindow, bool before) {
    if (before) {
        if (oldWindow)
            oldWindow->viewWillLeave(this);
        willMoveToWindow(newWindow);
    } else {
        didMoveToWindow();
    }
    // Walks a copy, because the hooks may add or remove subviews.
    for (auto& sub : std::vector<Ref<View>>(m_subviews))
        sub->setWindowRecursively(oldWindow, newWindow, before);
}

void View::removeFromSuperview() {
    Ref<View> parent = m_superview.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference, and hooks still run after it is dropped.
    auto protector = shared_from_this();
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow)
        setWindowRecursively(oldWindow, nullptr, true);
    detachFromSuperview();
    if (oldWindow)
        setWindowRecursively(oldWindow, nullptr, false);
    didMoveToSuperview();
    parent->setNeedsLayout();
}

void View::bringSubviewToFront(const Ref<View>& view) {
    if (view && view->superview().get() == this)
        insertAt(view, m_subviews.size());
}

void View::sendSubviewToBack(const Ref<View>& view) {
    if (view && view->superview().get() == this)
        insertAt(view, 0);
}

void View::exchangeSubviewAtIndexWithSubviewAtIndex(std::size_t a, std::size_t b) {
    // Swaps in place without hooks or a layout request; an index out of range leaves the list as
    // it is.
    if (a < m_subviews.size() && b < m_subviews.size())
        std::swap(m_subviews[a], m_subviews[b]);
}

bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->m_superview.lock().get())
        if (v == view)
            return true;
    return false;
}

Ref<View> View::viewWithTag(int tag) {
    // Tags start at 0, so a search for 0 stops at the first view that was given no tag, often this
    // one.
    if (m_tag == tag)
        return shared_from_this();
    for (auto& sub : m_subviews)
        if (auto found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

void View::setHidden(bool hidden) {
    // Only the change from shown to hidden tells the window; hiding twice or showing does not.
    if (hidden && !m_hidden) {
        if (Window* w = window())
            w->viewWillLeave(this);
    }
    m_hidden = hidden;
}

void View::setAlpha(double alpha) {
    noteAnimatedChange();
    m_alpha = std::clamp(alpha, 0.0, 1.0);
}

void View::setBackgroundColor(std::optional<gfx::Color> color) {
    noteAnimatedChange();
    m_backgroundColor = std::move(color);
    setNeedsDisplay();
}

void View::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    setNeedsDisplay();
}

void View::setNeedsLayout() {
    m_needsLayout = true;
    // A view that nobody owns yet lays out when it is first asked to.
    if (m_layoutQueued || weak_from_this().expired())
        return;
    // Keeps the view in the queue once however often layout is asked for, until
    // flushPendingUpdates clears the flag.
    m_layoutQueued = true;
    pending().layout.push_back(weak_from_this());
    pending().schedule();
}

void View::layoutIfNeeded() {
    // An unmarked view ends the walk here even if something below it is marked, which then waits
    // for its own request.
    if (!m_needsLayout)
        return;
    // Cleared before layoutSubviews, so a request made in there marks the view again instead of
    // being lost.
    m_needsLayout = false;
    ++m_layoutCount;
    layoutSubviews();
    // Walked in place: a long page's top view would otherwise copy thousands of subviews on every pass.
    for (std::size_t i = 0; i < m_subviews.size(); ++i) {
        if (!m_subviews[i]->m_needsLayout)
            continue;
        // Held because the subview's layout may take it out of the list.
        const Ref<View> sub = m_subviews[i];
        sub->layoutIfNeeded();
        if (i >= m_subviews.size() || m_subviews[i] != sub) {
            // That layout changed the subviews: the ones there now, each once.
            for (const auto& rest : std::vector<Ref<View>>(m_subviews))
                rest->layoutIfNeeded();
            return;
        }
    }
}

void View::setNeedsDisplay() {
    m_needsDisplay = true;
    if (m_displayQueued || weak_from_this().expired())
        return;
    m_displayQueued = true;
    pending().display.push_back(weak_from_this());
    pending().schedule();
}

void View::setNeedsDisplayInRect(const gfx::Rect&) { setNeedsDisplay(); }

std::uint64_t View::displayPassCount() { return pending().passes; }

void View::flushPendingUpdates() {
    PendingUpdates& p = pending();
    // A task that finds both queues empty does not count, so displayPassCount stays where it was.
    if (!p.layout.empty() || !p.display.empty())
        ++p.passes;
    // A served list's buffer takes the next requests, so a long page's lists are not grown anew from
    // nothing on every pass.
    auto reuse = [](std::vector<Weak<View>>& served, std::vector<Weak<View>>& queue) {
        served.clear();
        if (queue.empty())
            queue.swap(served);
    };
    while (!p.layout.empty() || !p.display.empty()) {
        std::vector<Weak<View>> layout;
        // Taken out of the queue before the walk, since a layout may push new requests onto
        // p.layout. Those are served by the next round of the outer loop, which ends once both
        // queues are empty.
        layout.swap(p.layout);
        for (auto& weak : layout) {
            if (auto view = weak.lock()) {
                view->m_layoutQueued = false;
                view->layoutIfNeeded();
            }
        }
        reuse(layout, p.layout);
        std::vector<Weak<View>> display;
        display.swap(p.display);
        for (auto& weak : display) {
            auto view = weak.lock();
            if (!view)
                continue;
            view->m_displayQueued = false;
            if (!view->m_needsDisplay)
                continue;
            // Serving a display request clears the mark and counts it; nothing is drawn here.
            view->m_needsDisplay = false;
            ++view->m_displayCount;
        }
        reuse(display, p.display);
    }
}

gfx::Size View::sizeThatFits(gfx::Size) const { return m_bounds.size; }

void View::sizeToFit() {
    const gfx::Size size = sizeThatFits(m_bounds.size);
    const gfx::Rect f = frame();
    // The top left corner stays and the centre moves: an untransformed frame (10, 10, 100, 40)
    // fitted to 60 by 20 takes its centre from (60, 30) to (40, 20).
    setFrame({f.origin, size});
}

bool View::acceptsTouches() const { return !m_hidden && m_userInteractionEnabled && m_alpha >= 0.01; }

Ref<View> View::hitTest(gfx::Point point, const Event* event) {
    // A view that refuses touches hides its whole subtree from them. A point outside the view also
    // ends the search, even where a subview reaches beyond the bounds.
    if (!acceptsTouches() || !pointInside(point, event))
        return nullptr;
    // Goes from the end of the list, as the last subview is the front one.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        Ref<View> sub = *it;
        if (auto hit = sub->hitTest(sub->convertPointFromView(point, this), event))
            return hit;
    }
    return shared_from_this();
}

bool View::pointInside(gfx::Point point, const Event*) const { return m_bounds.contains(point); }

void View::addGestureRecognizer(const Ref<GestureRecognizer>& recognizer) {
    if (!recognizer)
        return;
    // Taken off its old view first, even when that is this one, so the recognizer does not end up
    // in two lists or twice in one.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    extras().gestureRecognizers.push_back(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const Ref<GestureRecognizer>& recognizer) {
    if (!m_extras)
        return;
    auto& list = m_extras->gestureRecognizers;
    auto it = std::find(list.begin(), list.end(), recognizer);
    if (it == list.end())
        return;
    (*it)->setView(nullptr);
    list.erase(it);
}

// Climbs to the topmost view, whose own coordinates are the result. With bounds 100 by 50 at
// origin (0, 0), centre (60, 45) and no transform, the point (0, 0) is (-50, -25) from the middle
// and becomes (10, 20) in the parent.
gfx::Point View::toWindow(gfx::Point p) const {
    Ref<View> parent = m_superview.lock();
    if (!parent)
        return p;
    const gfx::Point boundsCenter{m_bounds.midX(), m_bounds.midY()};
    const gfx::Point d = transform().apply(gfx::Point{p.x - boundsCenter.x, p.y - boundsCenter.y});
    return parent->toWindow({m_center.x + d.x, m_center.y + d.y});
}

gfx::Point View::fromWindow(gfx::Point p) const {
    Ref<View> parent = m_superview.lock();
    if (!parent)
        return p;
    // The recursion comes first, so the point is brought down from the top one parent at a time,
    // undoing toWindow's steps in reverse.
    const gfx::Point inParent = parent->fromWindow(p);
    const gfx::Point d = transform().inverted().apply(gfx::Point{inParent.x - m_center.x, inParent.y - m_center.y});
    return {d.x + m_bounds.midX(), d.y + m_bounds.midY()};
}

gfx::Point View::convertPointToView(gfx::Point point, const View* view) const {
    const gfx::Point w = toWindow(point);
    return view ? view->fromWindow(w) : w;
}

gfx::Point View::convertPointFromView(gfx::Point point, const View* view) const {
    return fromWindow(view ? view->toWindow(point) : point);
}

gfx::Rect View::convertRectToView(const gfx::Rect& r, const View* view) const {
    const gfx::Point a = convertPointToView(r.origin, view);
    const gfx::Point b = convertPointToView({r.maxX(), r.maxY()}, view);
    // Two opposite corners were converted; min and abs put them back in order when a transform has
    // mirrored an axis.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

gfx::Rect View::convertRectFromView(const gfx::Rect& r, const View* view) const {
    const gfx::Point a = convertPointFromView(r.origin, view);
    const gfx::Point b = convertPointFromView({r.maxX(), r.maxY()}, view);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Responder* View::nextResponder() const {
    // The controller comes between its view and the superview; its own nextResponder goes on to
    // that superview.
    if (m_viewController)
        return m_viewController;
    return m_superview.lock().get();
}

ViewController* View::viewController() const { return m_viewController; }

bool View::endEditing(bool force) {
    Window* w = window();
    if (!w)
        return true;
    Ref<View> first = w->firstResponderView();
    if (!first || !first->isDescendantOfView(this))
        return true;
    // Without force the first responder may refuse, and the answer is false. With force it is not
    // asked, and the answer is true whatever resigning returns.
    if (!force && !first->canResignFirstResponder())
        return false;
    return first->resignFirstResponder() || force;
}

// Setters call this before they store the new value, so the old one still stands when the
// animation is told.
void View::noteAnimatedChange() {
    if (Animation::isBuilding())
        Animation::noteChange(weak_from_this());
}

}  // namespace ui
