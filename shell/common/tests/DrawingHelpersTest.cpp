/*
 * Checks the drawing helpers, the small views and the frame accessors. Most drawing tests call the
 * code with a RecordingContext and compare the recorded operations, paths and graphics state, so
 * they need no pixels. The capture and snapshot tests at the end render real images and sample
 * single points. Tests that build views run on the UiTest fixture, while the pure path, gradient
 * and colour tests do without it.
 */
#include "shell/common/Quartz2DHelper.h"
#include "shell/common/SmallViews.h"
#include "shell/common/ViewFrame.h"
#include "shell/common/tests/ShellPictures.h"

#include "platform/graphics/RecordingContext.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gfx::Color;
using gfx::Rect;
using Kind = gfx::RecordedOperation::Kind;
using zm::ZMQuartz2DHelper;

// Works for helpers that only add to the current path: nothing is painted, so the path is still
// there to be returned.
gfx::Path recordedPath(const std::function<void(gfx::GraphicsContext&)>& add) {
    gfx::RecordingContext ctx;
    add(ctx);
    return ctx.currentPath();
}

TEST(Quartz2DHelper, FourRadiusPathRoundsOnlyTheCornersGiven) {
    const Rect r{10, 20, 100, 50};
    // The rectangle spans x 10 to 110 and y 20 to 70, and only the first radius, the top one, is
    // set.
    const gfx::Path topLeft = recordedPath([&](gfx::GraphicsContext& ctx) {
        ZMQuartz2DHelper::addRoundedRectToPath(ctx, r, zm::ZMCornerRadiuses{10, 0, 0, 0});
    });
    EXPECT_EQ(topLeft.elements().front().kind, gfx::Path::Kind::Move);
    // The outline starts one radius below the origin: y is 20 + 10.
    EXPECT_EQ(topLeft.elements().front().points[0], (gfx::Point{10, 30})) << "starts at (0, top) from the origin";
    EXPECT_EQ(topLeft.boundingBox(), r);
    // The corner's circle has its centre at (20, 30). This point is about 12.7 away from it, more
    // than the radius of 10, so it falls outside.
    EXPECT_FALSE(topLeft.contains({11, 21})) << "top-left corner cut";
    // Each point lies half a unit inside one of the other three corners, where a radius of 10
    // would already cut it off.
    for (gfx::Point sharp : {gfx::Point{109.5, 20.5}, gfx::Point{109.5, 69.5}, gfx::Point{10.5, 69.5}})
        EXPECT_TRUE(topLeft.contains(sharp)) << sharp;

    // top -> top-left, right -> top-right, bottom -> bottom-right, left -> bottom-left
    const gfx::Path each = recordedPath([&](gfx::GraphicsContext& ctx) {
        // Only the second radius is set, which shows which corner it belongs to; a mix-up of the
        // order would cut one of the corners checked below.
        ZMQuartz2DHelper::addRoundedRectToPath(ctx, r, zm::ZMCornerRadiuses{0, 8, 0, 0});
    });
    EXPECT_FALSE(each.contains({11, 69})) << "left rounds the bottom-left corner";
    EXPECT_TRUE(each.contains({11, 21}));
    EXPECT_TRUE(each.contains({109, 21}));

    const gfx::Path plain = recordedPath(
        [&](gfx::GraphicsContext& ctx) { ZMQuartz2DHelper::addRoundedRectToPath(ctx, r, zm::ZMCornerRadiuses{}); });
    // With no radii the path must equal a plain rectangle, element by element and not just in its
    // outline.
    EXPECT_EQ(plain, gfx::Path::rect(r));
}

TEST(Quartz2DHelper, OvalCornersAreQuarterEllipsesAndZeroGivesTheRectangle) {
    const Rect r{0, 0, 100, 40};
    // The radii differ, 20 across and 10 down, so a helper that swapped them or used one for both
    // would show up.
    const gfx::Path oval =
        recordedPath([&](gfx::GraphicsContext& ctx) { ZMQuartz2DHelper::addRoundedRectToPath(ctx, r, 20, 10); });
    EXPECT_EQ(oval.elements().front().points[0], (gfx::Point{100, 20})) << "starts at the middle of the right edge";
    EXPECT_NEAR(oval.boundingBox().width(), 100, 1e-9);
    EXPECT_NEAR(oval.boundingBox().height(), 40, 1e-9);
    // Measured from the ellipse's centre (20, 10), the point gives 0.9² + 0.9² = 1.62, above 1 and
    // so outside.
    EXPECT_FALSE(oval.contains({2, 1}));
    EXPECT_TRUE(oval.contains({20, 10})) << "the corner ellipse reaches 20 in and 10 down";
    EXPECT_TRUE(oval.contains({50, 1}));
    // One radius of zero is enough to make the corners square, whichever of the two it is.
    for (const auto& corner : {std::pair{0.0, 10.0}, std::pair{10.0, 0.0}}) {
        const gfx::Path plain = recordedPath([&](gfx::GraphicsContext& ctx) {
            ZMQuartz2DHelper::addRoundedRectToPath(ctx, r, corner.first, corner.second);
        });
        EXPECT_EQ(plain, gfx::Path::rect(r));
    }
}

TEST(Quartz2DHelper, GradientIsClippedToTheOutlineAndRelativeToTheFrame) {
    gfx::RecordingContext ctx;
    const Rect frame{10, 20, 60, 30};
    // The gradient's points are given relative to the frame: (0, 0) becomes (10, 20) and (0, 30)
    // becomes (10, 50).
    ZMQuartz2DHelper::drawLinearGradient(ctx, frame, 5, {0, 0}, {0, 30},
                                         {Color::red(), Color::green(), Color::blue()});
    // The clip comes after the inner restore and still has the outline, because the current path
    // is not part of the saved graphics state.
    EXPECT_EQ(ctx.summary(), "save save restore clip gradient restore") << "the outline is built in a state of its own";
    const auto gradient = ctx.operationsOfKind(Kind::Gradient).at(0);
    EXPECT_EQ(gradient.start, (gfx::Point{10, 20}));
    EXPECT_EQ(gradient.end, (gfx::Point{10, 50}));
    EXPECT_EQ(gradient.options, 0u) << "not extended past either end";
    // Without given locations the colours are spread evenly, so three of them sit at 0, 0.5 and 1.
    EXPECT_EQ(gradient.gradient.locations, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(gradient.gradient.colors.at(1), Color::green());
    const auto clip = ctx.operationsOfKind(Kind::Clip).at(0);
    EXPECT_EQ(clip.path.boundingBox(), frame);
    // The corner's centre is (15, 25), about 6.4 from this point, beyond the radius of 5.
    EXPECT_FALSE(clip.path.contains({10.5, 20.5})) << "rounded by the radius";
    // Every save was matched by a restore, so the caller gets its state back.
    EXPECT_EQ(ctx.stateDepth(), 0u);

    EXPECT_EQ(ZMQuartz2DHelper::evenLocations(2), (std::vector<double>{0, 1}));
    // A single colour has no interval to divide, and its one location is expected at the end, 1.
    EXPECT_EQ(ZMQuartz2DHelper::evenLocations(1), (std::vector<double>{1}));

    gfx::RecordingContext given;
    // Given locations must arrive unchanged and not be spread evenly.
    ZMQuartz2DHelper::drawLinearGradient(given, frame, {0, 0}, {60, 0}, {Color::red(), Color::blue()},
                                         std::vector<double>{0.2, 0.7});
    EXPECT_EQ(given.operationsOfKind(Kind::Gradient).at(0).gradient.locations, (std::vector<double>{0.2, 0.7}));
    EXPECT_EQ(given.operationsOfKind(Kind::Clip).at(0).path, gfx::Path::rect(frame)) << "square without radii";

    gfx::RecordingContext none;
    ZMQuartz2DHelper::drawLinearGradient(none, frame, 4, {0, 0}, {0, 30}, {});
    // Without colours not even a save is recorded, so the helper has to leave before it touches
    // the context.
    EXPECT_TRUE(none.operations().empty());
}

TEST(Quartz2DHelper, ColourComponentsComeFromAOnePixelBitmapWithoutAlpha) {
    const auto red = ZMQuartz2DHelper::getRGBComponents(Color::red());
    EXPECT_EQ(red, (std::array<double, 4>{1, 0, 0, 1}));
    const auto exact = ZMQuartz2DHelper::getRGBComponents(Color::rgb255(12, 34, 56));
    // An opaque colour goes through the bitmap without loss, since each component is a whole
    // number of 255ths.
    EXPECT_DOUBLE_EQ(exact[0], 12 / 255.0);
    EXPECT_DOUBLE_EQ(exact[1], 34 / 255.0);
    EXPECT_DOUBLE_EQ(exact[2], 56 / 255.0);
    const auto translucent = ZMQuartz2DHelper::getRGBComponents(Color::white(1, 0.5));
    // The tolerance leaves room for rounding to a byte: 0.5 lies between 127/255 and 128/255.
    EXPECT_NEAR(translucent[0], 0.5, 1.5 / 255) << "over the black of the cleared bitmap";
    // A byte cannot hold exactly 0.5, so the alpha has to come from the colour itself and not from
    // the bitmap.
    EXPECT_DOUBLE_EQ(translucent[3], 0.5);
}

class SmallViewsTest : public ui::testing::UiTest {};

TEST_F(SmallViewsTest, ShadowsAreDrawnUnderVisibleRegisteredSubviews) {
    auto parent = zm::ZMView::create({0, 0, 200, 100});
    auto card = ui::View::create({20, 20, 60, 40});
    card->layer().cornerRadius = 6;
    parent->addSubview(card);
    // The card must already be in the parent, because the call finds the ZMView through the
    // superview.
    zm::setLightGrayShadow(*card);
    EXPECT_TRUE(parent->hasShadowForSubview(*card));

    gfx::RecordingContext ctx;
    // Calling drawRect directly draws the parent's own content and not the card, so the one fill
    // counted below is the shape that casts the shadow.
    parent->drawRect(ctx, parent->bounds());
    const auto fills = ctx.operationsOfKind(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_TRUE(fills[0].state.shadow);
    EXPECT_EQ(fills[0].state.shadow->offset, (gfx::Size{0, 2}));
    EXPECT_DOUBLE_EQ(fills[0].state.shadow->blur, 6) << "a blur of twice the size";
    EXPECT_DOUBLE_EQ(fills[0].state.shadow->color.alpha(), 0.43);
    EXPECT_EQ(fills[0].state.fillColor, Color::whiteColor());
    // The card's frame (20, 20, 60, 40) shrinks by 1 on each side.
    EXPECT_EQ(fills[0].path.boundingBox(), (Rect{21, 21, 58, 38}));
    // The corner's centre is (27, 27), about 8.2 from this point, and the radius is 6.
    EXPECT_FALSE(fills[0].path.contains({21.2, 21.2})) << "rounded by the subview's corner radius";

    card->setHidden(true);
    gfx::RecordingContext hidden;
    parent->drawRect(hidden, parent->bounds());
    EXPECT_TRUE(hidden.operationsOfKind(Kind::Fill).empty());

    zm::setShadowColor(*card, std::nullopt, 0, {});
    EXPECT_FALSE(parent->hasShadowForSubview(*card)) << "size 0 removes it";
    // Registered again, so that the removal on the next line has an entry to drop.
    zm::setShadowColor(*card, Color::red(), 2, {1, 1});
    card->removeFromSuperview();
    EXPECT_FALSE(parent->hasShadowForSubview(*card)) << "leaving drops the entry";

    auto plain = ui::View::create({0, 0, 100, 100});
    auto child = ui::View::create({0, 0, 10, 10});
    plain->addSubview(child);
    // Passing means only that the call returns without failing; there is no table to look at.
    zm::setLightGrayShadow(*child);  // no ZMView around it: nothing happens
    SUCCEED();
}

TEST_F(SmallViewsTest, SegmentLabelsStandSideBySideAtTheTallestHeight) {
    std::vector<ui::Ref<ui::View>> labels;
    const gfx::Font font = gfx::Font::systemFont(12);
    double expectedWidth = 0;
    // The tallest label stands in the middle, so a row that took the height of its first or last
    // label would fail.
    for (const auto& [text, height] : {std::pair{"¥12.00", 14.0}, std::pair{"原价", 18.0}, std::pair{"x2", 16.0}}) {
        // The starting width of 5 is a dummy that the layout has to replace with the text's width.
        auto label = ui::Label::create({0, 0, 5, height});
        label->setFont(font);
        label->setText(text);
        expectedWidth += gfx::widthOfText(text, font);
        labels.push_back(label);
    }
    // At 30 wide, the spacer would show in the row's total width if it were counted.
    auto spacer = ui::View::create({0, 0, 30, 3});
    labels.push_back(spacer);
    auto row = zm::ZMSegmentLabelsLayout::create(labels);
    EXPECT_DOUBLE_EQ(zm::frame::width(*row), expectedWidth);
    EXPECT_DOUBLE_EQ(zm::frame::height(*row), 18);
    double x = 0;
    // The three labels come first in the list; the spacer is left out because it gets no position.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(zm::frame::left(*labels[i]), x);
        EXPECT_DOUBLE_EQ(zm::frame::height(*labels[i]), 18);
        EXPECT_EQ(labels[i]->superview(), row);
        x += zm::frame::width(*labels[i]);
    }
    EXPECT_DOUBLE_EQ(zm::frame::height(*spacer), 18) << "non-labels get the height only";
    EXPECT_EQ(spacer->superview(), nullptr);
}

TEST_F(SmallViewsTest, FrameAccessorsChangeOneValue) {
    auto view = ui::View::create({10, 20, 30, 40});
    zm::frame::setRight(*view, 100);
    // The right edge at 100 less the width of 30 gives x 70, and the size is untouched.
    EXPECT_EQ(view->frame(), (Rect{70, 20, 30, 40}));
    zm::frame::setBottom(*view, 100);
    EXPECT_EQ(view->frame(), (Rect{70, 60, 30, 40}));
    zm::frame::setWidth(*view, 5);
    zm::frame::setHeight(*view, 6);
    zm::frame::setLeft(*view, 1);
    zm::frame::setTop(*view, 2);
    EXPECT_EQ(view->frame(), (Rect{1, 2, 5, 6}));
    // The edges follow from the final frame: 1 + 5 across and 2 + 6 down.
    EXPECT_DOUBLE_EQ(zm::frame::right(*view), 6);
    EXPECT_DOUBLE_EQ(zm::frame::bottom(*view), 8);
}

TEST_F(SmallViewsTest, GroupCellDrawsTheTwoToneBottomLineAndToolbarDrawsNothing) {
    auto cell = zm::ZMGroupTableViewCell::create(ui::TableViewCellStyle::Default, "filter");
    cell->setFrame({0, 0, 300, 44});
    EXPECT_FALSE(cell->textLabel()->font().isBold());
    gfx::RecordingContext ctx;
    cell->drawRect(ctx, cell->bounds());
    const auto strokes = ctx.operationsOfKind(Kind::Stroke);
    // The count also shows that the base cell's drawing adds no strokes of its own.
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].state.strokeColor, Color::rgb255(42, 43, 45));
    // A horizontal line has a box of height 0. In a cell 44 high the first line lies at 43 and the
    // second at 44.
    EXPECT_EQ(strokes[0].path.boundingBox(), (Rect{0, 43, 300, 0}));
    EXPECT_EQ(strokes[1].state.strokeColor, Color::rgb255(83, 84, 86));
    EXPECT_EQ(strokes[1].path.boundingBox(), (Rect{0, 44, 300, 0}));

    auto bar = zm::ZMMutableBarButtonItems::create({0, 0, 120, 44});
    gfx::RecordingContext none;
    bar->drawRect(none, bar->bounds());
    EXPECT_TRUE(none.operations().empty());
    EXPECT_FALSE(bar->isOpaque());
    EXPECT_EQ(bar->tintColor(), Color::rgb255(245, 138, 0));
}

TEST_F(SmallViewsTest, CapturedImageHasTheBoundsSizeAndClearParts) {
    auto view = ui::View::create({0, 0, 40, 30});
    view->setBackgroundColor(Color::clear());
    auto red = ui::View::create({20, 10, 10, 10});
    red->setBackgroundColor(Color::red());
    view->addSubview(red);
    auto image = zm::captureAsImage(*view);
    // The result has to hold an image before the lines below dereference it.
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)->size(), (gfx::Size{40, 30}));
    EXPECT_DOUBLE_EQ((*image)->scale(), 1);
    // The lowest byte of a pixel is its alpha, as the opaque red 0xFF0000FF in the next check
    // shows.
    EXPECT_EQ((*image)->pixelAt(5, 5) & 0xFF, 0u) << "transparent where nothing is drawn";
    // The point is the centre of the red square, which spans x 20 to 30 and y 10 to 20, well away
    // from its edges.
    EXPECT_EQ((*image)->pixelAt(25, 15), 0xFF0000FFu);
}

TEST_F(SmallViewsTest, GradientViewRunsDownOrAcrossItsBounds) {
    auto view = zm::ZMLinearGradientView::create({0, 0, 80, 40});
    view->setColors({Color::red(), Color::blue()});
    gfx::RecordingContext down;
    view->drawRect(down, view->bounds());
    // The direction has not been set yet, so this also fixes the default: downwards, over the full
    // height of the bounds.
    EXPECT_EQ(down.operationsOfKind(Kind::Gradient).at(0).end, (gfx::Point{0, 40}));
    // The same view is drawn again, so the direction must be read at each drawing.
    view->setIsHorizontalDirection(true);
    gfx::RecordingContext across;
    view->drawRect(across, view->bounds());
    EXPECT_EQ(across.operationsOfKind(Kind::Gradient).at(0).end, (gfx::Point{80, 0}));
}

TEST_F(SmallViewsTest, SnapshotsOfTheDrawnHelpers) {
    auto root = zm::ZMView::create({0, 0, 200, 120});
    root->setBackgroundColor(Color::whiteColor());
    auto gradient = zm::ZMLinearGradientView::create({10, 10, 80, 40});
    gradient->layer().cornerRadius = 10;
    gradient->setColors({Color::rgb255(255, 160, 40), Color::rgb255(200, 40, 0)});
    root->addSubview(gradient);
    auto card = ui::View::create({110, 20, 70, 50});
    card->setBackgroundColor(Color::rgb255(230, 240, 255));
    root->addSubview(card);
    zm::setShadowColor(*card, Color::black().withAlpha(0.6), 4, {0, 4});
    const zmshelltest::ShellPicture p(*root, "ShellDrawingHelpers");
    ASSERT_TRUE(p.valid());
    // Subtracting 1 lets equal reds pass; the green check below is strict, as green falls much
    // further, from 160 to 40.
    EXPECT_GT(p.at(50, 12).r, p.at(50, 48).r - 1) << "lighter at the top";
    EXPECT_GT(p.at(50, 12).g, p.at(50, 48).g) << "the gradient runs down";
    // The point is 1 in from the gradient's corner, while the arc of radius 10 has its centre at
    // (20, 20), about 12.7 away.
    EXPECT_EQ(p.at(11, 11).r, 255) << "corner outside the rounded gradient stays white";
    // The card ends at y 70, so this point is 3 below it, where only the shadow, moved down by 4,
    // can darken the white.
    EXPECT_LT(p.at(145, 73).r, 250) << "the shadow shows below the card";
    EXPECT_EQ(p.at(145, 45).b, 255) << "the card itself";
}

}  // namespace
