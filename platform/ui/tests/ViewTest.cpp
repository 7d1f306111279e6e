/*
 * Checks how views keep their tree, geometry, layout and text by changing them through their
 * public calls and reading the state back. Layout and display requests are queued, so tests that
 * count them read the counters before and after runUntilIdle or layoutIfNeeded. CountingView
 * counts its layouts and can run a hook in the middle of one, while BuildingView adds a child
 * before anything holds it. The later tests put views into a window, where points convert to
 * window coordinates and the driver can tap or search.
 */
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

class ViewTest : public ui::testing::UiTest {};

class CountingView : public ui::View {
public:
    // The constructor is protected, so views are made through create; the friend line gives
    // ui::Access the right to reach that constructor.
    friend struct ui::Access;
    static ui::Ref<CountingView> create(gfx::Rect frame) { return ui::makeRef<CountingView>(frame); }
    int layouts = 0;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        // Counted before the hook runs, so a layout whose hook takes this view out of the tree is
        // still counted.
        ++layouts;
        if (onLayout)
            onLayout();
    }

protected:
    explicit CountingView(gfx::Rect frame) : View(frame) {}
};

TEST_F(ViewTest, LayoutAndDisplayRequestsAreBatchedIntoOneTurn) {
    auto view = CountingView::create({0, 0, 100, 100});
    runUntilIdle();
    // Settles any layout still due after creation, so base is a count with nothing pending and the
    // test doesn't depend on how many layouts creation takes.
    view->layoutIfNeeded();
    const int base = view->layouts;
    view->setNeedsLayout();
    view->setNeedsLayout();
    view->setFrame({0, 0, 50, 50});
    view->setNeedsDisplay();
    view->setNeedsDisplay();
    EXPECT_EQ(view->layouts, base);
    // Two layout requests, a new size and two display requests share a single queued task; a task
    // per request would make this 5.
    EXPECT_EQ(loop().pendingTaskCount(), 1u);
    runUntilIdle();
    EXPECT_EQ(view->layouts, base + 1);
    // Compared with 1 and not with a base, so the first idle run must not have displayed the view
    // either.
    EXPECT_EQ(view->displayCount(), 1);
    // A request made after the batch has run must queue a new turn; this would fail if the batch
    // left the view marked as already waiting.
    view->setNeedsLayout();
    runUntilIdle();
    EXPECT_EQ(view->layouts, base + 2);
}

TEST_F(ViewTest, ALayoutThatChangesItsSiblingsStillLaysOutEverySubviewOnce) {
    auto parent = CountingView::create({0, 0, 100, 100});
    std::vector<ui::Ref<CountingView>> subs;
    for (int i = 0; i < 4; ++i) {
        subs.push_back(CountingView::create({0, 0, 10, 10}));
        parent->addSubview(subs.back());
    }
    auto added = CountingView::create({0, 0, 10, 10});
    // The second one removes itself and the third, and puts a new view in front.
    subs[1]->onLayout = [&] {
        // The list goes from {0, 1, 2, 3} to {added, 0, 3} while its second entry is being laid
        // out, so the walk can't rely on old positions or iterators. The vector subs still holds
        // the removed views, which keeps the one whose hook is running alive.
        subs[1]->removeFromSuperview();
        subs[2]->removeFromSuperview();
        parent->insertSubviewAtIndex(added, 0);
    };
    parent->layoutIfNeeded();
    EXPECT_EQ(subs[0]->layouts, 1);
    EXPECT_EQ(subs[1]->layouts, 1);
    EXPECT_EQ(subs[3]->layouts, 1) << "the one after the change";
    EXPECT_EQ(added->layouts, 1) << "the one the change added";
    EXPECT_EQ(parent->subviews().size(), 3u);
}

// Views read one shared layer of the default look until they change their own: a change reaches only the
// view that made it, and the layer it made knows its view.
TEST_F(ViewTest, ALayerChangeReachesOnlyItsView) {
    auto changed = ui::View::create({0, 0, 10, 10});
    auto plain = ui::View::create({0, 0, 10, 10});
    // A const reference selects the const layer(), the one for reading, so looking at this view
    // doesn't count as changing it.
    const ui::View& readOnly = *plain;
    EXPECT_EQ(readOnly.layer().cornerRadius, 0);
    changed->layer().cornerRadius = 4;
    // A second change through another setter must land in the same layer: the radius of 4 set
    // before it is still there below.
    changed->setClipsToBounds(true);
    EXPECT_EQ(std::as_const(*changed).layer().cornerRadius, 4);
    EXPECT_TRUE(changed->clipsToBounds());
    EXPECT_EQ(changed->layer().view(), changed.get());
    EXPECT_EQ(readOnly.layer().cornerRadius, 0);
    EXPECT_FALSE(plain->clipsToBounds());
    // A view made after the change still starts with radius 0, so the shared default itself was
    // not written to.
    EXPECT_EQ(ui::View::create()->layer().cornerRadius, 0);
}

TEST_F(ViewTest, HierarchyOperationsAndTags) {
    auto root = ui::View::create({0, 0, 320, 480});
    auto a = ui::View::create(), b = ui::View::create(), c = ui::View::create();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 is the back. The order runs {a, b}, then {c, a, b} here, {a, b, c} after c is
    // brought to the front and {b, a, c} after b is sent to the back.
    root->insertSubviewBelowSubview(c, a);
    EXPECT_EQ(root->subviews(), (std::vector<ui::Ref<ui::View>>{c, a, b}));
    root->bringSubviewToFront(c);
    EXPECT_EQ(root->subviews().back(), c);
    root->sendSubviewToBack(b);
    EXPECT_EQ(root->subviews().front(), b);
    // The view a is already a child, so this moves it from {b, a, c} to {b, c, a} without listing
    // it twice.
    root->insertSubviewAboveSubview(a, c);
    EXPECT_EQ(root->subviews(), (std::vector<ui::Ref<ui::View>>{b, c, a}));
    auto deep = ui::View::create();
    deep->setTag(9);
    a->addSubview(deep);
    // The tagged view is a grandchild of root, so the search has to go below the direct subviews.
    EXPECT_EQ(root->viewWithTag(9), deep);
    EXPECT_EQ(root->viewWithTag(42), nullptr);
    // Moving a view to another parent detaches it from the first.
    b->addSubview(deep);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(deep->superview(), b);
    // A view cannot become its own ancestor's child.
    deep->addSubview(root);
    // The chain is root, b, deep, so the call would have closed a ring; it is ignored and root
    // stays at the top.
    EXPECT_EQ(root->superview(), nullptr);
    deep->removeFromSuperview();
    EXPECT_EQ(deep->superview(), nullptr);
    EXPECT_TRUE(b->subviews().empty());
}

// A view that builds its children in its constructor, as banners and cells do, before anything holds it.
class BuildingView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<BuildingView> create() { return ui::makeRef<BuildingView>(); }
    // Default member initializers run before the constructor body, so the view already exists when
    // the body adds it.
    ui::Ref<ui::View> inner = ui::View::create();

protected:
    BuildingView() : View({0, 0, 100, 50}) {
        addSubview(inner);
        addSubview(inner);  // a second add in the constructor: still one child
    }
};

// Its children are linked to it like any others (either way the view next takes part in an insertion),
// and adding one of them again later only reorders it: listed once, drawn once, removable.
TEST_F(ViewTest, ChildrenAddedInAConstructorAreLinkedAndNeverListedTwice) {
    // The two ways a built view can take part in an insertion: as the child being added and as the
    // parent that is added to. Both must leave inner with a working superview.
    const auto cases = std::vector<std::pair<const char*, std::function<void(ui::View& root, const ui::Ref<BuildingView>&)>>>{
        {"the view is added to another", [](ui::View& root, const ui::Ref<BuildingView>& built) { root.addSubview(built); }},
        {"the view adds another child", [](ui::View&, const ui::Ref<BuildingView>& built) { built->addSubview(ui::View::create()); }},
    };
    for (const auto& [name, insertion] : cases) {
        SCOPED_TRACE(name);
        auto root = ui::View::create({0, 0, 320, 480});
        auto built = BuildingView::create();
        ASSERT_EQ(built->subviews().size(), 1u);
        insertion(*root, built);
        EXPECT_EQ(built->inner->superview(), built);
        // In the second case the list is {inner, other} and becomes {other, inner}; in the first,
        // inner is alone and stays so.
        built->addSubview(built->inner);
        EXPECT_EQ(std::count(built->subviews().begin(), built->subviews().end(), built->inner), 1);
        EXPECT_EQ(built->subviews().back(), built->inner);
        // Removal starts from the child, so it needs the child's link to its parent, and both
        // sides must be cleared afterwards.
        built->inner->removeFromSuperview();
        EXPECT_EQ(built->inner->superview(), nullptr);
        EXPECT_EQ(std::count(built->subviews().begin(), built->subviews().end(), built->inner), 0);
    }
}

TEST_F(ViewTest, AutoresizingFollowsTheSuperviewsSize) {
    auto parent = ui::View::create({0, 0, 320, 480});
    auto fill = ui::View::create({10, 10, 300, 460});
    fill->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto bottomBar = ui::View::create({0, 436, 320, 44});
    bottomBar->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleWidth);
    auto fixed = ui::View::create({5, 5, 20, 20});
    parent->addSubview(fill);
    parent->addSubview(bottomBar);
    parent->addSubview(fixed);
    // The masks act on the change in size, so the subviews are added first. Width grows by 160 and
    // height shrinks by 180: fill becomes 300 + 160 by 460 - 180, and the bar's top moves from 436
    // to 256, keeping its lower edge on the parent's, 256 + 44 = 300.
    parent->setFrame({0, 0, 480, 300});
    EXPECT_EQ(fill->frame(), gfx::Rect(10, 10, 460, 280));
    EXPECT_EQ(bottomBar->frame(), gfx::Rect(0, 256, 480, 44));
    EXPECT_EQ(fixed->frame(), gfx::Rect(5, 5, 20, 20));
}

TEST_F(ViewTest, CoordinatesConvertThroughOffsetsBoundsAndTransforms) {
    auto window = makeWindow();
    auto outer = ui::View::create({10, 20, 200, 200});
    auto inner = ui::View::create({5, 5, 50, 50});
    window->addSubview(outer);
    outer->addSubview(inner);
    // A null target means window coordinates: the offsets add up to 5 + 10 and 5 + 20. The next
    // line goes the opposite way.
    EXPECT_EQ(inner->convertPointToView({0, 0}, nullptr), (gfx::Point{15, 25}));
    EXPECT_EQ(window->convertPointToView({15, 25}, inner.get()), (gfx::Point{0, 0}));
    EXPECT_EQ(inner->convertRectToView({1, 1, 2, 2}, outer.get()), gfx::Rect(6, 6, 2, 2));
    // Scrolling shifts what is under a point.
    auto scroll = ui::ScrollView::create({0, 300, 320, 100});
    scroll->setContentSize({320, 1000});
    auto row = ui::View::create({0, 200, 320, 44});
    window->addSubview(scroll);
    scroll->addSubview(row);
    // The row starts at 200 in the content; less the offset of 180 and plus the scroll view's top
    // at 300, it shows at 320. The tap at 330 is content position 210, inside the row's 200 to
    // 244.
    scroll->setContentOffset({0, 180});
    EXPECT_EQ(row->convertPointToView({0, 0}, nullptr), (gfx::Point{0, 320}));
    EXPECT_EQ(ui::testing::tapAtPoint(*window, {10, 330}), row);
    // A doubled view.
    inner->setTransform(gfx::AffineTransform::scale(2, 2));
    // Scaling works about the centre, which stays at (30, 30): a 100 point square around it starts
    // at -20.
    EXPECT_EQ(inner->frame(), gfx::Rect(-20, -20, 100, 100));
    EXPECT_EQ(inner->convertPointToView({0, 0}, outer.get()), (gfx::Point{-20, -20}));
    EXPECT_EQ(inner->window(), window.get());
}

// Transform, accessibility label and gesture recognizers: what one view sets stays its own, and a
// view given back the identity transform places itself as one never turned.
TEST_F(ViewTest, SeldomSetMembersReadTheirDefaultsUntilSetAndStayPerView) {
    auto turned = ui::View::create({10, 10, 40, 20});
    auto plain = ui::View::create({10, 10, 40, 20});
    turned->setTransform(gfx::AffineTransform::scale(2, 2));
    turned->setAccessibilityLabel("turned");
    auto tap = ui::TapGestureRecognizer::create();
    turned->addGestureRecognizer(tap);
    EXPECT_TRUE(plain->transform().isIdentity());
    EXPECT_EQ(plain->frame(), gfx::Rect(10, 10, 40, 20));
    EXPECT_EQ(plain->accessibilityLabel(), "");
    EXPECT_TRUE(plain->gestureRecognizers().empty());
    plain->removeGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), turned.get()) << "removing from a view that never had it changes nothing";

    // The centre (30, 20) stays put, so the doubled 80 by 40 box starts at (30 - 40, 20 - 20).
    EXPECT_EQ(turned->frame(), gfx::Rect(-10, 0, 80, 40));
    EXPECT_EQ(turned->accessibilityLabel(), "turned");
    ASSERT_EQ(turned->gestureRecognizers().size(), 1u);
    turned->setTransform(gfx::AffineTransform::identity());
    EXPECT_EQ(turned->frame(), gfx::Rect(10, 10, 40, 20));
    turned->removeGestureRecognizer(tap);
    EXPECT_TRUE(turned->gestureRecognizers().empty());
    EXPECT_EQ(tap->view(), nullptr);
    turned->setAccessibilityLabel("");
    EXPECT_EQ(turned->accessibilityLabel(), "");
}

TEST_F(ViewTest, LabelsShowTheMetricsModelsLines) {
    auto label = ui::Label::create({0, 0, 30, 20});
    label->setFont(gfx::Font::systemFont(10));
    label->setText("Hello world");
    // A label starts with one line; 30 points can't hold the whole text, so it is cut and the
    // ellipsis takes part of the width.
    EXPECT_EQ(label->displayedLines(), std::vector<std::string>{"Hell…"});
    // Zero lifts the limit on lines, so the words wrap into the taller frame.
    label->setNumberOfLines(0);
    label->setFrame({0, 0, 30, 100});
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    EXPECT_EQ(label->displayedLines(), (std::vector<std::string>{"Hello", "world"}));
    label->setNumberOfLines(1);
    label->sizeToFit();
    // The measured width is rounded up to a whole point, so the text still fits the frame made for
    // it.
    EXPECT_EQ(label->frame().size, (gfx::Size{50, 12}));  // 49.45
    label->setFrame({0, 0, 40, 20});
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(6);
    // The size goes down in whole points and stops at the first that fits 40, well before the
    // minimum of 6.
    EXPECT_EQ(label->effectiveFont().pointSize(), 8);  // 49.45 at 10 pt, 44.5 at 9 pt, 39.56 at 8 pt
}

TEST_F(ViewTest, DriverFindsViewsAndDumpsTheTree) {
    auto window = makeWindow();
    auto label = ui::Label::create({0, 0, 100, 20});
    label->setText("购物车");
    label->setAccessibilityLabel("cart");
    auto hidden = ui::Label::create({0, 20, 100, 20});
    hidden->setText("secret");
    hidden->setHidden(true);
    hidden->setTag(5);
    window->addSubview(label);
    window->addSubview(hidden);
    EXPECT_EQ(ui::testing::findViewByText(*window, "购物车"), label);
    EXPECT_EQ(ui::testing::findViewByAccessibilityLabel(*window, "cart"), label);
    EXPECT_EQ(ui::testing::findViewByText(*window, "secret"), nullptr);
    // The last argument lets the search include hidden views, which the text search above leaves
    // out.
    EXPECT_EQ(ui::testing::findViewWithTag(*window, 5, true), hidden);
    // Two labels exist, but the hidden one is not counted.
    EXPECT_EQ(ui::testing::findViewsOfClass(*window, "Label").size(), 1u);
    // The dump, unlike the searches, lists hidden views and marks them. It is compared whole, so
    // indentation, number format and the order of the suffixes are all fixed here.
    EXPECT_EQ(ui::testing::dumpViewTree(*window),
              "Window {{0, 0}, {320, 480}}\n"
              "  Label {{0, 0}, {100, 20}} \"购物车\"\n"
              "  Label {{0, 20}, {100, 20}} \"secret\" tag=5 hidden\n");
}

}  // namespace
