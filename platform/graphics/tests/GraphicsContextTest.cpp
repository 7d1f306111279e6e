/*
 * Checks 2D drawing at three levels: the geometry of paths, the operations and states that a
 * recording context keeps, and the pixels that a raster context paints. A pixel test typically
 * passes a drawing function to render, reads single pixels of the finished image with rgbaAt and
 * compares them through expectNear. Where exact glyph shapes are not known, hasInk and inkBox look
 * at alpha alone. Drawing coordinates are in points while those read from an image are in pixels,
 * so at scale 2 the expected positions double.
 */
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/RasterContext.h"
#include "platform/graphics/RecordingContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

using gfx::Color;
using gfx::Point;
using gfx::Rect;
using Kind = gfx::RecordedOperation::Kind;

constexpr double kPi = 3.14159265358979323846;

// The channels are ints and not bytes, so a value outside 0 to 255 can carry a meaning: the band
// test uses a red of -1 for a point that is not checked.
struct Rgba {
    int r, g, b, a;
};

Rgba rgbaAt(const gfx::Image& image, int x, int y) {
    // Red is in the highest byte and alpha in the lowest: 0xC8643280 gives 200, 100, 50 and 128.
    const std::uint32_t p = image.pixelAt(x, y);
    return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Each channel is checked apart, so a failure shows which of them is off; a tolerance of 0 asks
// for the exact value. The reported line is one in this function, so the text in where has to tell
// which probe failed.
void expectNear(Rgba got, Rgba want, int tolerance, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
    EXPECT_NEAR(got.a, want.a, tolerance) << where;
}

// A solid image of one colour.
gfx::ImageRef solidImage(int w, int h, Rgba c, double scale = 1) {
    // Colours are given straight, not multiplied by alpha; the expected blends in the tests rest
    // on that.
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), std::uint8_t(c.a)});
    return gfx::Image::create(w, h, std::move(px), scale);
}

template <class Draw>
gfx::ImageRef render(gfx::Size size, double scale, Draw draw) {
    // A canvas made this way starts fully clear: the tests read {0, 0, 0, 0} wherever nothing was
    // drawn.
    auto image = gfx::renderImage(size, scale, false, draw);
    EXPECT_TRUE(image) << (image ? "" : image.error().message);
    // A failure is recorded but does not end the calling test, so callers get null and have to
    // assert the image before reading pixels.
    return image ? *image : nullptr;
}

// Whether any pixel of the rectangle (pixels) has ink: alpha above a little.
bool hasInk(const gfx::Image& image, const Rect& r) {
    // The far edges are left out: Rect(0, 0, 16, 20) looks at columns 0 to 15 and rows 0 to 19.
    // One inked pixel is enough to answer.
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x)
            if ((image.pixelAt(x, y) & 0xFF) > 40)
                return true;
    return false;
}

// The box of every inked pixel (alpha above a little), in pixels.
Rect inkBox(const gfx::Image& image) {
    // The box starts inside out, with its minimum at the image's size and its maximum at -1. The
    // first inked pixel therefore sets all four values, and x1 is still negative at the end if
    // there was none.
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if ((image.pixelAt(x, y) & 0xFF) > 40) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 and y1 are the last inked column and row themselves, hence the + 1: a single inked pixel
    // gives a box of 1 x 1.
    return x1 < 0 ? Rect::zero() : Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// --- paths ---

TEST(PathTest, ShapesBecomeLinesAndCurvesWithTheRightExtent) {
    const gfx::Path oval = gfx::Path::ellipse({10, 20, 100, 50});
    EXPECT_EQ(oval.boundingBox(), Rect(10, 20, 100, 50));
    // The centre is (60, 45) and the half axes are 50 and 25. For (12, 22) the squared distances
    // add up to 0.92 + 0.85, more than 1 and so outside; for (108, 45) they give 0.92, still
    // inside.
    EXPECT_TRUE(oval.contains({60, 45}));
    EXPECT_FALSE(oval.contains({12, 22})) << "the corner of its box lies outside an oval";
    EXPECT_TRUE(oval.contains({108, 45}));

    const gfx::Path arc = [] {
        gfx::Path p;
        p.addArc({50, 50}, 10, 0, kPi / 2, true);
        return p;
    }();
    ASSERT_FALSE(arc.isEmpty());
    EXPECT_NEAR(arc.currentPoint().x, 50, 1e-9);
    EXPECT_NEAR(arc.currentPoint().y, 60, 1e-9) << "clockwise on screen from 3 o'clock reaches 6 o'clock";

    gfx::Path corner;
    corner.moveTo({0, 0});
    // An arc of radius 20 in a right angle touches both legs 20 away from the corner (100, 0). The
    // line therefore stops at x = 80 and the arc ends at (100, 20).
    corner.addArcToPoint({100, 0}, {100, 100}, 20);
    // The 13 characters end in a space, so a further element must follow the line. That element is
    // the curve, which is checked by its end point and not by its control points.
    EXPECT_EQ(corner.describe().substr(0, 13), "M 0 0 L 80 0 ");
    EXPECT_NEAR(corner.currentPoint().x, 100, 1e-9);
    EXPECT_NEAR(corner.currentPoint().y, 20, 1e-9);

    gfx::Path straight;
    straight.moveTo({0, 0});
    straight.addArcToPoint({50, 0}, {100, 0}, 20);
    EXPECT_EQ(straight.describe(), "M 0 0 L 50 0") << "points in one line give a straight line";
}

TEST(PathTest, FillRulesDifferForANestedSubpath) {
    gfx::Path ring;
    ring.addRect({0, 0, 100, 100});
    ring.addRect({25, 25, 50, 50});
    // The second argument chooses the even-odd rule. Both rectangles run in the same direction, so
    // (50, 50) has a winding number of 2: not zero, hence inside by the first rule, but even,
    // hence outside by the second.
    EXPECT_TRUE(ring.contains({50, 50}, false));
    EXPECT_FALSE(ring.contains({50, 50}, true));
    EXPECT_TRUE(ring.contains({10, 10}, true));
}

// --- recording ---

TEST(RecordingContextTest, RoundedRectangleWithFourRadiiKeepsEachCorner) {
    gfx::RecordingContext ctx;
    ctx.setFillColor(Color::red());
    ctx.beginPath();
    ctx.addRoundedRect({10, 10, 100, 60}, {0, 10, 20, 30});
    ctx.fillPath();

    const auto fills = ctx.operationsOfKind(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    const gfx::Path& p = fills[0].path;
    EXPECT_EQ(fills[0].state.fillColor, Color::red());
    EXPECT_EQ(p.boundingBox(), Rect(10, 10, 100, 60));
    EXPECT_EQ(p.describe().substr(0, 7), "M 10 10") << "a zero radius leaves a sharp corner";
    // Each corner is cut by its own radius: a point just inside the square corner is outside the shape
    // only where the radius is big enough to reach it.
    const struct {
        Point probe;
        bool inside;
    } probes[] = {
        {{10.5, 10.5}, true},    // top left, radius 0
        {{109, 11}, false},      // top right, radius 10
        {{106, 66}, false},      // bottom right, radius 20
        {{16, 64}, false},       // bottom left, radius 30
        {{60, 40}, true},
    };
    // Each probe is picked to tell its radius from the next smaller one. For (106, 66), radius 20
    // puts the corner's centre at (90, 50), which is 22.6 away and so leaves the probe outside;
    // radius 10 would put it at (100, 60), 8.5 away, and the probe would be inside.
    for (const auto& probe : probes)
        EXPECT_EQ(p.contains(probe.probe), probe.inside) << gfx::toString(probe.probe);
    // One curve for each rounded corner; the corner of radius 0 adds none.
    EXPECT_EQ(std::count_if(p.elements().begin(), p.elements().end(),
                            [](const gfx::Path::Element& e) { return e.kind == gfx::Path::Kind::Curve; }),
              3);
}

TEST(RecordingContextTest, ClippedGradientWithThreeLocationsAndAShadow) {
    gfx::RecordingContext ctx;
    ctx.saveGState();
    ctx.setShadow({0, 2}, 4, Color::black());
    ctx.beginPath();
    ctx.addEllipse({0, 0, 80, 40});
    ctx.clip();
    const gfx::Gradient gradient{{Color::red(), Color::green(), Color::blue()}, {0, 0.25, 1}};
    ctx.drawLinearGradient(gradient, {0, 0}, {0, 40});
    ctx.restoreGState();
    ctx.fillRect({0, 0, 1, 1});

    // Setting the shadow and building the path record nothing by themselves. The indexes used
    // below are thus 0 save, 1 clip, 2 gradient, 3 restore and 4 fill.
    EXPECT_EQ(ctx.summary(), "save clip gradient restore fill");
    const auto& ops = ctx.operations();
    EXPECT_EQ(ops[1].path.boundingBox(), Rect(0, 0, 80, 40));
    EXPECT_EQ(ops[2].gradient.locations, (std::vector<double>{0, 0.25, 1}));
    EXPECT_EQ(ops[2].end, (Point{0, 40}));
    ASSERT_TRUE(ops[2].state.shadow);
    EXPECT_EQ(ops[2].state.shadow->offset, (gfx::Size{0, 2}));
    EXPECT_EQ(ops[2].state.shadow->blur, 4);
    EXPECT_FALSE(ops[4].state.shadow) << "restore drops the shadow";
    // Colours between locations are interpolated along their own span.
    EXPECT_EQ(gradient.colorAt(0.125), Color::rgba(0.5, 0.5, 0));
    // A position past the last location keeps the last colour. The position 0.125 above is halfway
    // through the first span, 0 to 0.25, and so mixes red and green equally.
    EXPECT_EQ(gradient.colorAt(2), Color::blue());
}

TEST(RecordingContextTest, SaveAndRestoreNestAndAnExtraRestoreIsHarmless) {
    gfx::RecordingContext ctx;
    ctx.setFillColor(Color::red());
    ctx.saveGState();
    ctx.translate(10, 20);
    ctx.setFillColor(Color::green());
    ctx.saveGState();
    ctx.scaleBy(2, 2);
    ctx.setLineWidth(5);
    ctx.fillRect({0, 0, 10, 10});
    EXPECT_EQ(ctx.stateDepth(), 2u);
    ctx.restoreGState();
    ctx.fillRect({0, 0, 10, 10});
    ctx.restoreGState();
    // This is one restore more than there were saves. The state has to stay as it is, with the red
    // fill and no translation, and the depth must not drop below 0.
    ctx.restoreGState();
    ctx.fillRect({0, 0, 10, 10});

    const auto fills = ctx.operationsOfKind(Kind::Fill);
    ASSERT_EQ(fills.size(), 3u);
    // Recorded paths are already transformed: the 10 x 10 square is doubled by the inner scale and
    // then moved by (10, 20). The second fill comes after the inner restore and keeps only the
    // move.
    EXPECT_EQ(fills[0].path.boundingBox(), Rect(10, 20, 20, 20));
    EXPECT_EQ(fills[1].path.boundingBox(), Rect(10, 20, 10, 10));
    EXPECT_EQ(fills[1].state.fillColor, Color::green());
    // The width of 5 was set inside the inner save, so the outer level still has the starting
    // width of 1.
    EXPECT_EQ(fills[1].state.stroke.width, 1);
    EXPECT_EQ(fills[2].path.boundingBox(), Rect(0, 0, 10, 10));
    EXPECT_EQ(fills[2].state.fillColor, Color::red());
    EXPECT_EQ(ctx.stateDepth(), 0u);
}

TEST(RecordingContextTest, TextIsPlacedByTheMetricsModel) {
    gfx::RecordingContext ctx;
    const gfx::Font font = gfx::Font::systemFont(10);
    // "ab cd" at 10 pt: a, b and d 5.56 pt each, c 5, the space 2.78: 24.46.
    ctx.drawText("ab cd ef", {0, 0, 25, 100}, font, gfx::LineBreakMode::WordWrap, gfx::TextAlignment::Right);
    // Another space and an e would need 24.46 + 2.78 + 5.56, well over the width of 25, so ef goes
    // to a second line. The space at the break belongs to neither line.
    EXPECT_EQ(ctx.texts(), (std::vector<std::string>{"ab cd", "ef"}));
    const auto texts = ctx.operationsOfKind(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // Right alignment moves a line by the width it leaves free, here 25 - 24.46 = 0.54.
    EXPECT_NEAR(texts[0].glyphs.front().origin.x, 25 - 24.46, 1e-9);
    EXPECT_DOUBLE_EQ(texts[0].glyphs.front().origin.y, 8) << "the baseline lies one ascender below the top";
    // The second baseline lies 12 points below the first, one line height at this size.
    EXPECT_DOUBLE_EQ(texts[1].glyphs.front().origin.y, 20);
    EXPECT_NEAR(texts[1].glyphs[1].origin.x, 25 - 2.78, 1e-9);  // f is 2.78 wide
}

TEST(RecordingContextTest, ImagesFitTheirContentModeAndAreClippedWhenTheyOverflow) {
    gfx::RecordingContext ctx;
    const auto image = solidImage(40, 20, {0, 0, 0, 255});
    ctx.drawImage(image, {0, 0, 100, 100}, gfx::ContentMode::ScaleAspectFit);
    ctx.drawImage(image, {0, 0, 100, 100}, gfx::ContentMode::ScaleAspectFill);
    // An aspect fit stays within its box and needs no clip. The fill is wrapped in save and
    // restore so that its clip does not outlast the image, which puts the second image at index 3.
    EXPECT_EQ(ctx.summary(), "image save clip image restore");
    // Fitting takes the smaller factor, 100 / 40 = 2.5, giving 100 x 50 centred at y = 25. Filling
    // takes the larger, 100 / 20 = 5, giving 200 x 100 centred at x = -50.
    EXPECT_EQ(ctx.operations()[0].rect, Rect(0, 25, 100, 50));
    EXPECT_EQ(ctx.operations()[3].rect, Rect(-50, 0, 200, 100));
}

// --- raster ---

TEST(RasterContextTest, ImageContextEndsAsAnImageOfItsSizeAndScale) {
    const auto image = render({30, 20}, 2, [](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(Color::rgb255(255, 0, 0));
        ctx.fillRect({0, 0, 15, 20});
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 60);
    EXPECT_EQ(image->pixelHeight(), 40);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (gfx::Size{30, 20}));
    // The rectangle's right edge at 15 points is pixel 30, so the probes at 10 and 40 lie on
    // either side of it.
    expectNear(rgbaAt(*image, 10, 10), {255, 0, 0, 255}, 0, "inside");
    expectNear(rgbaAt(*image, 40, 10), {0, 0, 0, 0}, 0, "outside");
}

TEST(RasterContextTest, TakingTheCanvasGivesTheCopysPixelsAndSpendsTheContext) {
    auto context = gfx::RasterContext::create({8, 4}, 1);
    ASSERT_TRUE(context);
    auto& ctx = static_cast<gfx::GraphicsContext&>(**context);
    ctx.setFillColor(Color::rgb255(10, 200, 30));
    ctx.fillRect({0, 0, 4, 4});
    ctx.setFillColor(Color::rgb255(200, 100, 50).withAlpha(0.5));
    ctx.fillRect({2, 0, 4, 4});
    // The copy has to be made before takeImage, which leaves the context without a canvas.
    const auto copy = (*context)->makeImage();
    const auto taken = (*context)->takeImage();
    ASSERT_TRUE(copy);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->rgba(), copy->rgba());
    expectNear(rgbaAt(*taken, 0, 0), {10, 200, 30, 255}, 0, "opaque");
    // The canvas holds colours multiplied by alpha, which rounds: 200 at alpha 128 is kept as 100
    // and read back as 100 x 255 / 128 = 199.
    expectNear(rgbaAt(*taken, 5, 0), {200, 100, 50, 128}, 2, "half transparent");
    expectNear(rgbaAt(*taken, 7, 0), {0, 0, 0, 0}, 0, "clear");

    // Spent: drawing goes nowhere and there is nothing more to take.
    ctx.fillRect({0, 0, 8, 4});
    EXPECT_FALSE((*context)->takeImage());
    // The late fill must not show in the image already taken, so the context may no longer write
    // to those pixels.
    EXPECT_EQ(taken->rgba(), copy->rgba());
}

TEST(RasterContextTest, OpaqueAndTranslucentImagesPaintTheSame) {
    // One picture fully opaque, one with a translucent column: both go through the image cache.
    std::vector<std::uint8_t> opaque, translucent;
    for (int i = 0; i < 4 * 4; ++i) {
        opaque.insert(opaque.end(), {240, 120, 10, 255});
        // Every fourth pixel, the last column of each row, is fully clear here and opaque in the
        // other picture.
        translucent.insert(translucent.end(), {240, 120, 10, std::uint8_t(i % 4 == 3 ? 0 : 255)});
    }
    for (const auto& pixels : {opaque, translucent}) {
        const auto picture = gfx::Image::create(4, 4, pixels);
        const auto image = render({4, 4}, 1, [&](gfx::GraphicsContext& ctx) {
            ctx.setFillColor(Color::rgb255(0, 0, 255));
            ctx.fillRect({0, 0, 4, 4});
            ctx.drawImage(picture, {0, 0, 4, 4});
        });
        ASSERT_TRUE(image);
        expectNear(rgbaAt(*image, 0, 0), {240, 120, 10, 255}, 0, "picture");
        // Byte 15 is the alpha of pixel (3, 0), 3 x 4 + 3. A 0 there marks the picture whose last
        // column lets the blue background through.
        expectNear(rgbaAt(*image, 3, 0), pixels[15] == 0 ? Rgba{0, 0, 255, 255} : Rgba{240, 120, 10, 255}, 0, "column");
    }
}

// A picture's first painting uses a copy made for it alone; later ones keep and reuse a copy, made anew
// after the kept copies were let go. Each painting, and the picture as a tile beside itself in one frame,
// shows the same pixels.
TEST(RasterContextTest, APicturePaintsTheSameEachTimeItIsPainted) {
    for (const int alpha : {255, 128}) {
        SCOPED_TRACE(alpha);
        auto picture = solidImage(4, 4, {240, 120, 10, alpha});
        // At alpha 128 about half of the picture covers the blue: 240 becomes 120, 120 becomes 60,
        // and blue is 10 x 0.5 + 255 x 0.5, about 132. The result is opaque because the background
        // is.
        const Rgba want = alpha == 255 ? Rgba{240, 120, 10, 255} : Rgba{120, 60, 132, 255};
        for (int frame = 0; frame < 5; ++frame) {
            // By frame 3 the picture has been painted several times over, so dropping the copies
            // makes the last two frames start again from the picture's own pixels.
            if (frame == 3)
                gfx::RasterContext::dropKeptPictureCopies();
            const auto image = render({8, 4}, 1, [&](gfx::GraphicsContext& ctx) {
                ctx.setFillColor(Color::rgb255(0, 0, 255));
                ctx.fillRect({0, 0, 8, 4});
                ctx.drawImage(picture, {0, 0, 4, 4});
                ctx.setFillColor(Color::patternImage(picture));
                ctx.fillRect({4, 0, 4, 4});
            });
            ASSERT_TRUE(image);
            const std::string where = "frame " + std::to_string(frame);
            expectNear(rgbaAt(*image, 1, 1), want, 1, where + ", drawn");
            expectNear(rgbaAt(*image, 6, 2), want, 1, where + ", as a tile");
        }
        // A new picture of other pixels is not painted with a gone picture's copy.
        picture = solidImage(4, 4, {0, 200, 0, 255});
        const auto image = render({4, 4}, 1, [&](gfx::GraphicsContext& ctx) { ctx.drawImage(picture, {0, 0, 4, 4}); });
        ASSERT_TRUE(image);
        expectNear(rgbaAt(*image, 2, 2), {0, 200, 0, 255}, 0, "another picture");
    }
}

// A picture whose colours premultiplied pixels hold exactly (opaque, clear of no colour, a canvas's, stretchable
// copies of those) keeps them in the drawing layout: painted at its own size onto a clear canvas it gives its own
// pixels back word for word, at its first painting and the later ones. One with colours under a low alpha keeps
// them straight, and its readers see them as they were given.
TEST(RasterContextTest, APicturePaintedAtItsOwnSizeIsACopyOfItsPixels) {
    const auto canvas = render({8, 4}, 1, [](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(Color::rgb255(10, 200, 30));
        ctx.fillRect({0, 0, 4, 4});
        ctx.setFillColor(Color::rgb255(200, 100, 50).withAlpha(0.3));
        ctx.fillRect({2, 0, 4, 4});
    });
    std::vector<std::uint8_t> everyAlpha;
    // The 256 pixels fill 16 x 16 with each alpha once. At alpha 1 a red of 240 multiplied by
    // alpha rounds to 1 and would read back as 255, so this picture cannot be kept in the drawing
    // layout without loss.
    for (int a = 0; a < 256; ++a)
        everyAlpha.insert(everyAlpha.end(), {240, 120, std::uint8_t(a), std::uint8_t(a)});
    struct Case {
        const char* name;
        gfx::ImageRef picture;
        gfx::PixelLayout layout;
        bool opaque;
    };
    const std::vector<Case> cases{
        {"opaque", solidImage(6, 4, {240, 120, 10, 255}), gfx::PixelLayout::Drawing, true},
        {"clear", solidImage(6, 4, {0, 0, 0, 0}), gfx::PixelLayout::Drawing, false},
        {"a canvas", canvas, gfx::PixelLayout::Drawing, false},
        {"stretchable", solidImage(6, 4, {240, 120, 10, 255})->resizableImage({1, 1, 1, 1}), gfx::PixelLayout::Drawing, true},
        {"low alpha", gfx::Image::create(16, 16, everyAlpha), gfx::PixelLayout::Straight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.picture);
        EXPECT_EQ(c.picture->layout(), c.layout);
        EXPECT_EQ(c.picture->isOpaque(), c.opaque);
        // Straight pixels are converted for painting, so the word for word comparison below holds
        // for the drawing layout alone.
        if (c.layout != gfx::PixelLayout::Drawing)
            continue;
        for (int frame = 0; frame < 3; ++frame) {
            const auto drawn = render(c.picture->size(), 1, [&](gfx::GraphicsContext& ctx) {
                ctx.drawImage(c.picture, {{0, 0}, c.picture->size()});
            });
            ASSERT_TRUE(drawn);
            // pixels() is the stored form and rgba() the straight colours read from it; both must
            // come through a painting unchanged.
            EXPECT_TRUE(drawn->pixels() == c.picture->pixels()) << "frame " << frame;
            EXPECT_EQ(drawn->rgba(), c.picture->rgba()) << "frame " << frame;
        }
    }
    const auto straight = gfx::Image::create(16, 16, everyAlpha);
    EXPECT_TRUE(straight->rgba() == gfx::PixelBytes(everyAlpha.begin(), everyAlpha.end()));
    // Pixel (1, 0) is the entry for a = 1, whose blue and alpha are both 1.
    expectNear(rgbaAt(*straight, 1, 0), {240, 120, 1, 1}, 0, "a colour under alpha 1");
    // The opaque rectangle ends at x = 4, so x = 5 is covered by the 0.3 fill alone: 0.3 x 255 =
    // 76.5 gives an alpha of 77.
    expectNear(rgbaAt(*canvas, 5, 0), {200, 100, 50, 77}, 1, "straight colours of a canvas");
}

// Narrow bands stretched across a canvas, as backgrounds are: one whose rows are each one colour (a gradient
// down), one whose columns are (a gradient across), and one whose two columns differ. Each painting, the first and
// those from a kept copy, shows the band's own colours where the whole band stretched would put them.
TEST(RasterContextTest, StretchedBandsPaintTheirOwnColoursEachTime) {
    // Sixteen steps of 16 run from 0 to 240 and so fit a byte. Neighbouring rows or columns differ
    // by 16, enough to show a shift by a single one at tolerance 0.
    const auto gradient = [](int w, int h, bool down) {
        std::vector<std::uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.insert(px.end(), {std::uint8_t((down ? y : x) * 16), 100, 30, 255});
        return gfx::Image::create(w, h, std::move(px));
    };
    std::vector<std::uint8_t> twoColumns;
    for (int y = 0; y < 16; ++y)
        twoColumns.insert(twoColumns.end(), {255, 0, 0, 255, 0, 0, 255, 255});
    struct Case {
        const char* name;
        gfx::ImageRef band;
        Rect area;
        // The colour expected at a canvas point.
        std::function<Rgba(int x, int y)> want;
        int tolerance;
    };
    // The first two bands keep their size along the gradient, 16 to 16, and are stretched across
    // it, so their colours must be exact. The two columns become 20 pixels wide each, with centres
    // at x = 10 and 30. Between the centres smoothing may mix them, so x from 8 to 31 answers a
    // red of -1 and is skipped.
    const std::vector<Case> cases{
        {"rows of one colour", gradient(2, 16, true), {0, 0, 40, 16}, [](int, int y) { return Rgba{y * 16, 100, 30, 255}; }, 0},
        {"columns of one colour", gradient(16, 2, false), {0, 0, 16, 40}, [](int x, int) { return Rgba{x * 16, 100, 30, 255}; }, 0},
        {"two columns", gfx::Image::create(2, 16, twoColumns), {0, 0, 40, 16},
         [](int x, int) { return x < 8 ? Rgba{255, 0, 0, 255} : x >= 32 ? Rgba{0, 0, 255, 255} : Rgba{-1, 0, 0, 0}; }, 2},
    };
    for (const Case& c : cases) {
        // The first frame paints from a copy made for it alone and later ones can use a kept copy,
        // so one frame would leave the second way untested.
        for (int frame = 0; frame < 3; ++frame) {
            const auto image = render({40, 40}, 1, [&](gfx::GraphicsContext& ctx) { ctx.drawImage(c.band, c.area); });
            ASSERT_TRUE(image);
            for (int y = 0; y < int(c.area.height()); y += 3)
                for (int x = 0; x < int(c.area.width()); x += 3)
                    if (const Rgba want = c.want(x, y); want.r >= 0)
                        expectNear(rgbaAt(*image, x, y), want, c.tolerance,
                                   std::string(c.name) + " frame " + std::to_string(frame) + " at " + std::to_string(x) +
                                       "," + std::to_string(y));
        }
    }
}

TEST(RasterContextTest, CanvasesBeyondTheImageLimitsAreRefused) {
    // The three canvases each break one rule: an area of 10,000,000,000 pixels, a width of 0 and a
    // scale of 0.
    EXPECT_FALSE(gfx::RasterContext::create({100000, 100000}, 1));
    EXPECT_FALSE(gfx::RasterContext::create({0, 10}, 1));
    EXPECT_FALSE(gfx::RasterContext::create({10, 10}, 0));
}

TEST(RasterContextTest, RoundedCornersGradientsAndClipsShowInThePixels) {
    const auto image = render({100, 100}, 1, [](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(Color::blue());
        ctx.beginPath();
        ctx.addRoundedRect({0, 0, 50, 50}, gfx::CornerRadii::all(20));
        ctx.fillPath();
        ctx.saveGState();
        // A gradient along x has no bounds in y, so this clip alone keeps it out of the lower
        // half, where (75, 75) is probed.
        ctx.clipToRect({50, 0, 50, 50});
        // With no locations given the colours spread evenly, black at x = 50 and white at x = 100,
        // so x = 75 is halfway between and close to 128.
        ctx.drawLinearGradient({{Color::black(), Color::whiteColor()}, {}}, {50, 0}, {100, 0});
        ctx.restoreGState();
        ctx.setFillColor(Color::green());
        ctx.beginPath();
        ctx.addRect({0, 50, 50, 50});
        ctx.addRect({15, 65, 20, 20});
        // The point (25, 75) lies in both rectangles, which is an even number, and stays clear;
        // (5, 75) lies in one and is filled.
        ctx.fillPath(gfx::FillRule::EvenOdd);
    });
    ASSERT_TRUE(image);
    expectNear(rgbaAt(*image, 1, 1), {0, 0, 0, 0}, 0, "corner outside the rounded rectangle");
    expectNear(rgbaAt(*image, 25, 25), {0, 0, 255, 255}, 0, "middle of the rounded rectangle");
    expectNear(rgbaAt(*image, 75, 25), {128, 128, 128, 255}, 4, "middle of the gradient");
    expectNear(rgbaAt(*image, 75, 75), {0, 0, 0, 0}, 0, "the gradient stays inside its clip");
    expectNear(rgbaAt(*image, 25, 75), {0, 0, 0, 0}, 0, "the even-odd hole");
    expectNear(rgbaAt(*image, 5, 75), {0, 255, 0, 255}, 0, "the even-odd ring");
}

TEST(RasterContextTest, StrokesDashesBlendModesAndShadows) {
    const auto image = render({100, 100}, 1, [](gfx::GraphicsContext& ctx) {
        ctx.setStrokeColor(Color::black());
        ctx.setLineWidth(4);
        // From phase 0 the dashes cover x = 0 to 10, 20 to 30 and so on, so the probes at 5 and 15
        // fall in the middle of a dash and of a gap.
        ctx.setLineDash(0, {10, 10});
        ctx.beginPath();
        ctx.moveTo({0, 10});
        ctx.lineTo({100, 10});
        ctx.strokePath();

        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({0, 30, 40, 20});
        ctx.setBlendMode(gfx::BlendMode::Multiply);
        ctx.setFillColor(Color::rgba(1, 0, 0));
        ctx.fillRect({0, 30, 20, 20});
        // Clear wipes the area to alpha 0 whatever the fill colour, here still the red of the fill
        // before.
        ctx.setBlendMode(gfx::BlendMode::Clear);
        ctx.fillRect({30, 30, 10, 20});
        // The blend mode stays in the state until it is changed, so without this the blue square
        // below would erase and not paint.
        ctx.setBlendMode(gfx::BlendMode::Normal);

        ctx.setShadow({10, 10}, 0, Color::black());
        ctx.setFillColor(Color::blue());
        ctx.fillRect({50, 50, 20, 20});
    });
    ASSERT_TRUE(image);
    expectNear(rgbaAt(*image, 5, 10), {0, 0, 0, 255}, 0, "a dash");
    expectNear(rgbaAt(*image, 15, 10), {0, 0, 0, 0}, 0, "a gap between dashes");
    expectNear(rgbaAt(*image, 5, 40), {255, 0, 0, 255}, 0, "white multiplied by red");
    expectNear(rgbaAt(*image, 25, 40), {255, 255, 255, 255}, 0, "untouched white");
    expectNear(rgbaAt(*image, 35, 40), {0, 0, 0, 0}, 0, "cleared");
    expectNear(rgbaAt(*image, 60, 60), {0, 0, 255, 255}, 0, "the shape over its shadow");
    // With no blur the shadow is the square moved by (10, 10), from 60 to 80 each way. The blue
    // ends at 70, so (75, 75) is shadow alone and (85, 85) is beyond both.
    expectNear(rgbaAt(*image, 75, 75), {0, 0, 0, 255}, 0, "the shadow beside the shape");
    expectNear(rgbaAt(*image, 85, 85), {0, 0, 0, 0}, 0, "beyond the shadow");
}

TEST(RasterContextTest, ShadowsKeepTheirWholeBlurAndOffset) {
    // Blur 8 at scale 1: a radius of 4, two box passes each way, so the shadow spreads 8 pixels beyond
    // its shape. The text's shadow lands 40 points below the text.
    const auto image = render({100, 100}, 1, [](gfx::GraphicsContext& ctx) {
        ctx.setShadow({10, 0}, 8, Color::black());
        ctx.setFillColor(Color::blue());
        ctx.fillRect({20, 40, 20, 20});
        ctx.setShadow({0, 40}, 0, Color::rgba(1, 0, 0));
        ctx.setFillColor(Color::green());
        ctx.drawText("WW", Point{60, 5}, gfx::Font::systemFont(16));
    });
    ASSERT_TRUE(image);
    // The moved shadow runs from x = 30 to 50. Column 41 is more than the blur's reach of 8 away
    // from that edge, so it is still fully black.
    expectNear(rgbaAt(*image, 41, 50), {0, 0, 0, 255}, 0, "the shadow beside the shape");
    // The shadow's edge at 50 plus the reach of 8 ends at 58: column 57 is the last with ink and
    // 58 the first without. A blur cut off early would fail the first check, one spread too far
    // the second.
    EXPECT_GT(rgbaAt(*image, 57, 50).a, 0) << "the far end of the blur";
    EXPECT_EQ(rgbaAt(*image, 58, 50).a, 0) << "beyond the blur";
    int text = 0, shadow = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 60; x < 100; ++x) {
            const Rgba px = rgbaAt(*image, x, y);
            // Row 40 parts the text, drawn from y = 5, from its shadow 40 lower. Pixels at the
            // glyphs' edges have a low alpha but keep a full green or red, as rgbaAt gives
            // straight colours, so they count as well.
            text += y < 40 && px.a > 0 && px.g == 255 ? 1 : 0;
            shadow += y >= 40 && px.a > 0 && px.r == 255 ? 1 : 0;
        }
    EXPECT_GT(text, 20);
    // The offset is a whole number of pixels, so the shadow's edges are covered exactly as the
    // text's are and the counts can match to the pixel.
    EXPECT_EQ(shadow, text) << "the shadow is the text's shape, moved";
}

TEST(RasterContextTest, ImagesStretchKeepTheirCapsAndShowThroughMasks) {
    // A 10x10 image: red one-pixel border around green.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool border = x == 0 || y == 0 || x == 9 || y == 9;
            px.insert(px.end(), {std::uint8_t(border ? 255 : 0), std::uint8_t(border ? 0 : 255), 0, 255});
        }
    // The caps of 2 pixels hold the red border and one green pixel beside it; what lies between
    // them stretches.
    const auto framed = gfx::Image::create(10, 10, px)->resizableImage({2, 2, 2, 2});
    // A mask: left half opaque, right half clear.
    std::vector<std::uint8_t> mpx;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            mpx.insert(mpx.end(), {0, 0, 0, std::uint8_t(x == 0 ? 255 : 0)});
    const auto mask = gfx::Image::create(2, 2, mpx);
    const auto image = render({100, 100}, 1, [&](gfx::GraphicsContext& ctx) {
        ctx.drawImage(framed, {0, 0, 100, 40});
        ctx.drawImageWithMask(solidImage(4, 4, {0, 0, 255, 255}), {0, 50, 100, 40}, mask);
    });
    ASSERT_TRUE(image);
    expectNear(rgbaAt(*image, 0, 20), {255, 0, 0, 255}, 0, "left cap keeps its border");
    expectNear(rgbaAt(*image, 50, 20), {0, 255, 0, 255}, 0, "middle stretches");
    // Stretched as a whole, the 10-pixel image would be ten times as wide and its border would
    // cover x = 0 to 9, making this pixel red. With the caps kept at their size, column 3 is
    // already in the green middle.
    expectNear(rgbaAt(*image, 3, 20), {0, 255, 0, 255}, 0, "the cap does not stretch");
    // The mask's two columns stretch to 50 pixels each, with centres at x = 25 and 75. The probes
    // at 20 and 80 lie outside those centres, where smoothing between the columns does not reach.
    expectNear(rgbaAt(*image, 20, 70), {0, 0, 255, 255}, 0, "seen through the mask");
    expectNear(rgbaAt(*image, 80, 70), {0, 0, 0, 0}, 0, "hidden by the mask");
}

TEST(RasterContextTest, DegenerateTransformsAndNonNumbersDrawNothingAndSpoilNothing) {
    const double nan = std::nan("");
    const auto image = render({20, 20}, 1, [&](gfx::GraphicsContext& ctx) {
        ctx.saveGState();
        // Scaling by 0 cannot be undone by another scale, so the save before it and the restore
        // after it are what bring drawing back.
        ctx.scaleBy(0, 0);
        ctx.setFillColor(Color::red());
        ctx.fillRect({0, 0, 20, 20});
        ctx.strokeRect({0, 0, 20, 20});
        ctx.drawText("x", Point{0, 0}, gfx::Font::systemFont(12));
        ctx.drawImage(solidImage(2, 2, {255, 0, 0, 255}), {0, 0, 20, 20});
        ctx.drawLinearGradient({{Color::red(), Color::blue()}, {}}, {0, 0}, {20, 0});
        ctx.restoreGState();
        ctx.setFillColor(Color::red());
        ctx.beginPath();
        // A NaN is neither below nor above a limit, so it passes range checks that only ask
        // whether a value is too small or too large.
        ctx.moveTo({nan, 0});
        ctx.lineTo({20, 20});
        ctx.lineTo({0, 20});
        ctx.fillPath();
        ctx.setFillColor(Color::green());
        ctx.fillRect({0, 0, 10, 10});
    });
    ASSERT_TRUE(image);
    expectNear(rgbaAt(*image, 5, 5), {0, 255, 0, 255}, 0, "drawing goes on afterwards");
    // The green square ends at 10, so (15, 15) lies where only the squashed and the NaN shapes
    // were asked for.
    expectNear(rgbaAt(*image, 15, 15), {0, 0, 0, 0}, 0, "nothing from the squashed or broken drawing");
}

TEST(RasterContextTest, PatternColoursRepeatTheirImage) {
    const auto tile = gfx::Image::create(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    const auto image = render({10, 4}, 1, [&](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(Color::patternImage(tile));
        ctx.fillRect({0, 0, 10, 4});
    });
    ASSERT_TRUE(image);
    expectNear(rgbaAt(*image, 0, 2), {255, 0, 0, 255}, 0, "first pixel of the tile");
    expectNear(rgbaAt(*image, 1, 2), {0, 0, 255, 255}, 0, "second pixel of the tile");
    // The tile is 2 pixels wide, so x = 8 falls on its first pixel again. It is 1 pixel high, and
    // reading row 2 shows that it repeats downwards too.
    expectNear(rgbaAt(*image, 8, 2), {255, 0, 0, 255}, 0, "the tile repeats");
}

TEST(RasterContextTest, TextInkLiesInsideItsMeasuredBox) {
    const gfx::Font font = gfx::Font::systemFont(20);
    const std::string text = "Hamburg Wjq";
    const gfx::Size measured = gfx::sizeWithFont(text, font);
    const auto image = render({200, 40}, 2, [&](gfx::GraphicsContext& ctx) {
        ctx.drawText(text, Point{10, 5}, font);
    });
    ASSERT_TRUE(image);
    const Rect box = inkBox(*image);
    ASSERT_FALSE(box.isEmpty());
    // The text is placed at (10, 5) points, which is pixel (20, 10) at scale 2, and its measured
    // size doubles likewise.
    const Rect frame(20, 10, measured.width * 2, measured.height * 2);
    EXPECT_TRUE(frame.contains(box)) << gfx::toString(box) << " not in " << gfx::toString(frame);
    // Text drawn much too small would also lie inside the box, so the width is checked from below
    // as well.
    EXPECT_GT(box.width(), frame.width() * 0.8) << "the ink spans the measured width";
}

TEST(RasterContextTest, ChineseTextRendersWithTheCjkFace) {
    ASSERT_FALSE(gfx::RasterContext::cjkFontFile().empty()) << "the CJK font (fonts-wqy-microhei) is missing";
    const gfx::Font font = gfx::Font::systemFont(16);
    const auto image = render({100, 30}, 1, [&](gfx::GraphicsContext& ctx) {
        ctx.drawText("中文字", Point{0, 0}, font);
    });
    ASSERT_TRUE(image);
    // Each character is 1 em wide, 16 pixels here, so the three boxes start at 0, 16 and 32 and
    // the text ends at 48. The check after the loop looks for stray ink from 50 on.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(hasInk(*image, Rect(i * 16, 0, 16, 20))) << "character " << i;
    EXPECT_FALSE(hasInk(*image, Rect(50, 0, 50, 30)));
}

// Bold Chinese comes from the regular CJK face emboldened: more ink in the same 1 em boxes.
TEST(RasterContextTest, BoldChineseIsEmboldenedInItsBoxes) {
    const auto inkOf = [](const gfx::Font& font) {
        const auto image = render({80, 30}, 1, [&](gfx::GraphicsContext& ctx) { ctx.drawText("中文字", Point{0, 0}, font); });
        // Alpha is summed up instead of counting pixels, so a stroke that grows within partly
        // covered pixels counts as more ink too.
        int ink = 0;
        // If the rendering failed the loop does not run and the ink is 0; with both fonts at 0 the
        // comparison below fails.
        for (int y = 0; image && y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x)
                ink += static_cast<int>(image->pixelAt(x, y) & 0xFF);
        return ink;
    };
    EXPECT_GT(inkOf(gfx::Font::boldSystemFont(16)), inkOf(gfx::Font::systemFont(16)) * 1.15);
    // Emboldening must not widen the advance, which stays 3 x 16 = 48.
    EXPECT_EQ(gfx::sizeWithFont("中文字", gfx::Font::boldSystemFont(16)).width, 48);
}

// Emoji are colour pictures, a sequence one picture within its measured advance: not empty boxes in the
// text's colour, not a picture per code point.
TEST(RasterContextTest, EmojiSequencesDrawAsOneColourPicture) {
    ASSERT_FALSE(gfx::RasterContext::emojiFontFile().empty()) << "the emoji font (fonts-noto-color-emoji) is missing";
    const gfx::Font font = gfx::Font::systemFont(20);
    const auto draw = [&](const char* text) {
        return render({80, 40}, 2, [&](gfx::GraphicsContext& ctx) {
            ctx.setFillColor(Color::black());
            ctx.drawText(text, Point{10, 5}, font);
        });
    };
    // Coloured: some pixels far from any grey (a box or a glyph in black would have none).
    const auto coloured = [](const gfx::Image& image) {
        int count = 0;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x) {
                const Rgba p = rgbaAt(image, x, y);
                // The largest channel minus the smallest is 0 for a grey. The alpha limit leaves
                // out faint edge pixels, whose straight colours are rounded the most.
                if (p.a > 200 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80)
                    ++count;
            }
        return count;
    };
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"thumbs up", "\U0001F44D"},
        {"with a skin tone", "\U0001F44D\U0001F3FD"},
        {"joined", "\U0001F3F3\uFE0F\u200D\U0001F308"},  // white flag + rainbow: the rainbow flag
        {"flag", "\U0001F1E8\U0001F1F3"},
    };
    for (const Case& c : cases) {
        // The measured advance sets the box below, so measuring and drawing have to agree on
        // treating the sequence as one picture.
        const double advance = gfx::widthOfText(c.text, font);
        const auto image = draw(c.text);
        ASSERT_TRUE(image) << c.name;
        EXPECT_GT(coloured(*image), 200) << c.name;
        const Rect box = inkBox(*image);
        // One picture: its ink within the one advance (pixels at scale 2), and the line's height.
        EXPECT_TRUE(Rect(20 - 1, 10 - 1, advance * 2 + 2, font.lineHeight() * 2 + 2).contains(box))
            << c.name << " " << gfx::toString(box);
        // This is the lower bound to the box above: a tiny picture, or one shifted mostly off its
        // place, would not span 70 % of the advance.
        EXPECT_GT(box.width(), advance * 2 * 0.7) << c.name;
    }
    // The skin tone changes the picture's colours.
    const auto plain = draw("\U0001F44D");
    const auto toned = draw("\U0001F44D\U0001F3FD");
    // Both images have the same size and scale, so the loop may read them with one pair of
    // coordinates.
    ASSERT_TRUE(plain && toned);
    int differing = 0;
    for (int y = 0; y < plain->pixelHeight(); ++y)
        for (int x = 0; x < plain->pixelWidth(); ++x)
            differing += plain->pixelAt(x, y) != toned->pixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 200);
}

// Glyph outlines come from all over the 5 MB CJK collection, a few bytes at a time through the blocks of the
// file kept last: hundreds of characters far apart, each read after many others, each draw their own ink
// within their box (a byte read from the wrong place fails the glyph's load, or scatters its outline).
TEST(RasterContextTest, ManyCharactersFarApartInTheFontFileEachDrawTheirGlyph) {
    ASSERT_FALSE(gfx::RasterContext::cjkFontFile().empty()) << "the CJK font (fonts-wqy-microhei) is missing";
    const gfx::Font font = gfx::Font::systemFont(16);
    // Steps of 67 over the 20,902 code points of this range give 312 characters.
    for (char32_t c = 0x4E00; c <= 0x9FA5; c += 67) {
        const std::string text = fnd::fromUtf32(std::u32string(1, c));
        const auto image = render({24, 24}, 1, [&](gfx::GraphicsContext& ctx) {
            ctx.drawText(text, Point{4, 2}, font);
        });
        ASSERT_TRUE(image);
        // The character box runs from x = 4 to 20. The allowed rectangle, x = 3 to 21, leaves one
        // pixel on either side for smoothed edges.
        const Rect box = inkBox(*image);
        EXPECT_FALSE(box.isEmpty()) << "U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_TRUE(Rect(3, 1, 18, 22).contains(box)) << "U+" << std::hex << static_cast<unsigned>(c) << " "
                                                      << gfx::toString(box);
    }
}

// Faces and rendered glyphs are shared by every context of the process (the launch warms them up on a
// thread of its own): text drawn on several threads at once, in sizes and letters no other test used,
// has the pixels of the same text drawn alone.
TEST(RasterContextTest, TextDrawnOnSeveralThreadsAtOnceHasThePixelsOfTextDrawnAlone) {
    const auto draw = [] {
        return render({120, 40}, 2, [](gfx::GraphicsContext& ctx) {
            ctx.setShadow({0, -1}, 0, Color::black().withAlpha(0.5));
            ctx.drawText("Quartz 暖机字形", Point{2, 2}, gfx::Font::boldSystemFont(13.5));
            ctx.drawText("Vexing 另一行", Point{2, 20}, gfx::Font::systemFont(11.5));
        });
    };
    // The vector has its full size before the threads start and does not grow, so the references
    // they capture stay valid and each thread writes to an element of its own.
    std::vector<gfx::ImageRef> together(4);
    std::vector<std::thread> threads;
    for (gfx::ImageRef& image : together)
        threads.emplace_back([&image, &draw] { image = draw(); });
    // All threads are joined before an image is read, and before the captured vector and draw
    // could go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    // The lone drawing comes last on purpose of the comparison: made first, it would fill the
    // shared glyphs, and the threads would find them ready instead of rendering them at the same
    // time.
    const gfx::ImageRef alone = draw();
    ASSERT_TRUE(alone);
    // The canvas is 240 x 80 pixels, and each half holds one line of text. Without these checks
    // blank images would pass as equal.
    EXPECT_TRUE(hasInk(*alone, Rect(0, 0, 240, 40)));
    EXPECT_TRUE(hasInk(*alone, Rect(0, 40, 240, 40)));
    for (const gfx::ImageRef& image : together) {
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->rgba() == alone->rgba());
    }
}

}  // namespace
