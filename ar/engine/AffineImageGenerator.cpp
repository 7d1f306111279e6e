/*
 * Renders grey training views by warping a prepared copy of a pattern into a view buffer, then
 * optionally smoothing it, changing its intensity and adding noise. An image has to be set first;
 * until then the generate functions return without effect. Grey value 128 is the background marker
 * shared by the mask, the fill and the warp, so marked pixels must be replaced before smoothing or
 * intensity changes alter them. Randomness comes from the passed ARRandom, which makes the number
 * and order of draws part of the result: adding, removing or swapping a draw changes later views
 * for the same seed.
 */
#include "ar/engine/AffineImageGenerator.h"

#include "ar/engine/ARRandom.h"

#include <algorithm>
#include <cmath>

namespace zm::ar {

namespace {

// A product limit that cannot be met must not spin forever: after this many draws the last one stays.
constexpr int kMaximumProductDraws = 1000;

uint8_t saturate(int32_t v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// With the random background on, the view starts as all marker value, for arAffineFillBackground
// to find later. Otherwise one draw picks a single grey for the whole view.
void fillView(AffineImageGenerator& g, ARRandom& random) {
    const uint8_t fill =
        g.randomBackground ? AffineImageGenerator::kBackground : static_cast<uint8_t>(random.next() % 256);
    std::fill(g.view->data.begin(), g.view->data.end(), fill);
}

// The caller chooses which outcome of the first draw smooths: with wantZeroDraw true about one
// view in three is smoothed, with false about two in three. A second draw, made only when
// smoothing, gives 0, 2 or 4 and so picks the 3, 5 or 7 filter with equal weight.
void maybeSmooth(AffineImageGenerator& g, ARRandom& random, bool wantZeroDraw) {
    if (!g.smoothing)
        return;
    const bool draw = random.next() % 3 == 0;
    if (draw != wantZeroDraw)
        return;
    switch ((random.next() % 3) * 2) {
    case 0:
        arImageSmooth3(*g.view, *g.view);
        break;
    case 2:
        arImageSmooth5(*g.view, *g.view);
        break;
    default:
        arImageSmooth7(*g.view, *g.view);
        break;
    }
}

void changeIntensityAndAddNoise(AffineImageGenerator& g, ARRandom& random) {
    if (g.intensityChange) {
        const float contrast = arRandomRange(random, 0.8f, 1.2f);
        const float brightness = arRandomRange(random, -10.0f, 10.0f);
        arImageChangeIntensity(*g.view, *g.view, contrast, brightness);
    }
    // No pixel equals -1, so with the random background on every pixel takes noise. With it off,
    // pixels that are exactly 128 at this point are left alone.
    if (g.noise && g.noiseLevel > 0) {
        arAffineAddNoise(g, g.randomBackground ? -1 : AffineImageGenerator::kBackground, random);
    }
}

} // namespace

std::unique_ptr<AffineImageGenerator> arAffineCreate(ARRandom& random) {
    auto g = std::make_unique<AffineImageGenerator>();
    g->backgroundBytes.resize(AffineImageGenerator::kTableLength);
    g->noiseValues.resize(AffineImageGenerator::kTableLength);
    arAffineSetDefaults(*g, random);
    return g;
}

AffineTransformRange arAffineDefaultRange() {
    return AffineTransformRange{};
}

void arAffineSetThetaRange(AffineTransformRange& range, float minimum, float maximum) {
    range.thetaMin = minimum;
    range.thetaMax = maximum;
}

void arAffineSetPhiRange(AffineTransformRange& range, float minimum, float maximum) {
    range.phiMin = minimum;
    range.phiMax = maximum;
}

// Also switches the product limit off, so a caller that wants one must set limitProduct,
// productMin and productMax after this call.
void arAffineSetLambdaRange(AffineTransformRange& range, float lambda1Min, float lambda1Max, float lambda2Min,
                            float lambda2Max) {
    range.lambda1Min = lambda1Min;
    range.lambda1Max = lambda1Max;
    range.lambda2Min = lambda2Min;
    range.lambda2Max = lambda2Max;
    range.limitProduct = 0;
}

void arAffineSetTransformRange(AffineImageGenerator& generator, const AffineTransformRange& range) {
    generator.range = range;
}

bool arAffineSetImage(AffineImageGenerator& g, const ARImage& pattern, int32_t viewWidth,
                      int32_t viewHeight) {
    if (!pattern.isGray())
        return false;
    // The view is made before any member changes, so a failure here leaves the generator with its
    // former image. A negative width ignores viewHeight as well.
    auto view = viewWidth < 0 ? arImageClone(pattern) : arImageCreate(viewWidth, viewHeight, 0, 1);
    if (!view)
        return false;
    g.pattern = arImageClone(pattern);
    g.view = std::move(view);
    // Real pattern pixels of 128 move to 127, so that 128 in the prepared source can only come
    // from the mask. Rebuilding this copy drops any earlier mask, so arAffineSetMask has to follow
    // this call.
    g.preparedSource = arImageClone(pattern);
    arImageReplaceValue(*g.preparedSource, AffineImageGenerator::kBackground,
                        AffineImageGenerator::kBackground - 1);
    return true;
}

// The bounds are inclusive: left 10 and right 20 keep 11 columns. Masked pixels are not restored
// by a later call, so repeated masks keep only the intersection of their rectangles.
void arAffineSetMask(AffineImageGenerator& g, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!g.preparedSource)
        return;
    ARImage& source = *g.preparedSource;
    for (int32_t y = 0; y < source.height; ++y) {
        uint8_t* row = source.row(y);
        for (int32_t x = 0; x < source.width; ++x) {
            if (x < left || x > right || y < top || y > bottom)
                row[x] = AffineImageGenerator::kBackground;
        }
    }
}

void arAffineSetDefaults(AffineImageGenerator& g, ARRandom& random) {
    arAffineSetNoiseLevel(g, 20, random);
    g.randomBackground = true;
    g.intensityChange = true;
    g.smoothing = true;
    g.noise = true;
}

void arAffineSetNoiseLevel(AffineImageGenerator& g, int32_t level, ARRandom& random) {
    g.noiseLevel = std::max(level, 0);
    g.backgroundIndex = 0;
    g.noiseValues.resize(AffineImageGenerator::kTableLength);
    g.backgroundBytes.resize(AffineImageGenerator::kTableLength);
    for (int32_t i = 0; i < AffineImageGenerator::kTableLength; ++i) {
        // Level 20 gives draw % 40 - 20, thus -20 to 19. Level 0 takes the other branch, which
        // avoids a modulo by zero and uses no draw, so the level also shifts the sequence that
        // later callers see.
        g.noiseValues[static_cast<size_t>(i)] =
            g.noiseLevel > 0 ? random.next() % (2 * g.noiseLevel) - g.noiseLevel : 0;
        g.backgroundBytes[static_cast<size_t>(i)] = static_cast<uint8_t>(random.next() % 256);
    }
}

void arAffineDisableRandomBackground(AffineImageGenerator& g) {
    g.randomBackground = false;
}
void arAffineEnableRandomBackground(AffineImageGenerator& g) {
    g.randomBackground = true;
}
void arAffineSetIdentity(AffineImageGenerator& g) {
    g.transform = AffineTransform{};
}

// The total rotation is theta, since the phi turns cancel when both lambdas are equal; phi only
// sets the direction in which lambda1 stretches. The determinant of the linear part is lambda1 *
// lambda2, so a zero lambda leaves a transform that cannot be inverted.
void arAffineSetTransform(AffineImageGenerator& g, float theta, float phi, float lambda1, float lambda2,
                          float tx, float ty) {
    const double ct = std::cos(static_cast<double>(theta) - phi),
                 st = std::sin(static_cast<double>(theta) - phi);
    const double cp = std::cos(static_cast<double>(phi)), sp = std::sin(static_cast<double>(phi));
    // R(theta - phi) * diag(l1, l2) * R(phi)
    const double d00 = lambda1 * cp, d01 = -lambda1 * sp;
    const double d10 = lambda2 * sp, d11 = lambda2 * cp;
    g.transform.a00 = static_cast<float>(ct * d00 - st * d10);
    g.transform.a01 = static_cast<float>(ct * d01 - st * d11);
    g.transform.a10 = static_cast<float>(st * d00 + ct * d10);
    g.transform.a11 = static_cast<float>(st * d01 + ct * d11);
    g.transform.tx = tx;
    g.transform.ty = ty;
}

// Draws the linear part first, then places it using the bounding box of the warped pattern
// corners. Needs pattern and view to be set, which arAffineGenerateRandomImage checks before
// calling.
void arAffineRandomTransform(AffineImageGenerator& g, ARRandom& random) {
    const AffineTransformRange& r = g.range;
    const float theta = arRandomRange(random, r.thetaMin, r.thetaMax);
    const float phi = arRandomRange(random, r.phiMin, r.phiMax);
    float lambda1 = arRandomRange(random, r.lambda1Min, r.lambda1Max);
    float lambda2 = arRandomRange(random, r.lambda2Min, r.lambda2Max);
    // Only the two scales are redrawn; theta and phi keep their first values.
    for (int i = 0; r.limitProduct && i < kMaximumProductDraws &&
                    !(r.productMin <= lambda1 * lambda2 && lambda1 * lambda2 <= r.productMax);
         ++i) {
        lambda1 = arRandomRange(random, r.lambda1Min, r.lambda1Max);
        lambda2 = arRandomRange(random, r.lambda2Min, r.lambda2Max);
    }
    arAffineSetTransform(g, theta, phi, lambda1, lambda2, 0, 0);
    const float w = static_cast<float>(g.pattern->width);
    const float h = static_cast<float>(g.pattern->height);
    const float cornersX[4] = {0, w, w, 0};
    const float cornersY[4] = {0, 0, h, h};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        float x = 0, y = 0;
        arAffineTransformPoint(g.transform, cornersX[i], cornersY[i], x, y);
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    // Each axis is aligned by its own draw, either with the far edge of the view or with the near
    // one. For a pattern and view both 100 wide and a plain scale of 1.5, maxX is 150, so tx is
    // -50 or 0.
    const float tx =
        random.next() % 2 != 0 ? static_cast<float>(g.view->width) - std::trunc(maxX) : -std::trunc(minX);
    const float ty =
        random.next() % 2 != 0 ? static_cast<float>(g.view->height) - std::trunc(maxY) : -std::trunc(minY);
    arAffineSetTransform(g, theta, phi, lambda1, lambda2, tx, ty);
}

void arAffineWarp(AffineImageGenerator& g) {
    const ARImage& source = *g.preparedSource;
    ARImage& view = *g.view;
    const AffineTransform& a = g.transform;
    // A zero determinant makes the quotients below infinite or NaN; these fail the range test, so
    // the view keeps its fill.
    const double d = static_cast<double>(a.a00) * a.a11 - static_cast<double>(a.a01) * a.a10;
    const int32_t width = std::min(view.width, source.width);
    const int32_t height = std::min(view.height, source.height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = view.row(y);
        const double dy = y - static_cast<double>(a.ty);
        for (int32_t x = 0; x < width; ++x) {
            const double dx = x - static_cast<double>(a.tx);
            const double sx = std::floor((a.a11 * dx - a.a01 * dy) / d + 0.5);
            const double sy = std::floor((-a.a10 * dx + a.a00 * dy) / d + 0.5);
            // Compared in double, so that a degenerate transform never converts a huge value.
            if (sx >= 0 && sx < source.width && sy >= 0 && sy < source.height) {
                out[x] = source.row(static_cast<int32_t>(sy))[static_cast<int32_t>(sx)];
            }
        }
    }
}

// Must run after the warp and before smoothing, while background pixels are still exactly 128. The
// table index carries on from view to view, so successive views use different stretches of the
// table; at its end the index restarts at a drawn position from 1 to 6.
void arAffineFillBackground(AffineImageGenerator& g, ARRandom& random) {
    for (uint8_t& pixel : g.view->data) {
        if (pixel != AffineImageGenerator::kBackground)
            continue;
        pixel = g.backgroundBytes[static_cast<size_t>(g.backgroundIndex)];
        if (++g.backgroundIndex >= AffineImageGenerator::kTableLength)
            g.backgroundIndex = random.next() % 6 + 1;
    }
}

void arAffineAddNoise(AffineImageGenerator& g, int32_t skippedValue, ARRandom& random) {
    ARImage& view = *g.view;
    const int32_t length = AffineImageGenerator::kTableLength;
    // A start below span keeps the whole row inside the table. For a width of 640 the span is
    // 306549, so the last index used is at most 306548 + 639 = 307187.
    const int32_t span = length - view.width;
    for (int32_t y = 0; y < view.height; ++y) {
        int32_t position = span > 0 ? random.next() % span : 0;
        uint8_t* row = view.row(y);
        for (int32_t x = 0; x < view.width; ++x) {
            if (row[x] != skippedValue)
                row[x] = saturate(row[x] + g.noiseValues[static_cast<size_t>(position)]);
            if (++position >= length)
                position = 0; // only views wider than the table wrap
        }
    }
}

// Overwrites the stored transform with the identity, so the pattern appears unwarped, though
// smoothing, intensity change and noise still apply.
void arAffineGenerateIDImage(AffineImageGenerator& g, ARRandom& random) {
    arAffineSetIdentity(g);
    arAffineGenerateImage(g, random);
}

// Uses whatever transform is stored and never calls arAffineFillBackground, so with the random
// background on the surroundings start as flat 128.
void arAffineGenerateImage(AffineImageGenerator& g, ARRandom& random) {
    if (!g.view || !g.preparedSource)
        return;
    fillView(g, random);
    arAffineWarp(g);
    maybeSmooth(g, random, false);
    changeIntensityAndAddNoise(g, random);
}

// The drawn transform stays in the generator afterwards, so a caller can map pattern points into
// this view with arAffineTransformPoint.
void arAffineGenerateRandomImage(AffineImageGenerator& g, ARRandom& random) {
    if (!g.view || !g.preparedSource)
        return;
    arAffineRandomTransform(g, random);
    fillView(g, random);
    arAffineWarp(g);
    if (g.randomBackground)
        arAffineFillBackground(g, random);
    maybeSmooth(g, random, true);
    changeIntensityAndAddNoise(g, random);
}

void arAffineTransformPoint(const AffineTransform& t, float x, float y, float& outX, float& outY) {
    outX = t.a00 * x + t.a01 * y + t.tx;
    outY = t.a10 * x + t.a11 * y + t.ty;
}

// Undoes arAffineTransformPoint by removing the translation and then applying the inverse matrix,
// the same formula as the warp but without rounding. The determinant must not be zero.
void arAffineInverseTransformPoint(const AffineTransform& t, float x, float y, float& outX, float& outY) {
    const float d = t.a00 * t.a11 - t.a01 * t.a10;
    outX = (t.a11 * (x - t.tx) - t.a01 * (y - t.ty)) / d;
    outY = (-t.a10 * (x - t.tx) + t.a00 * (y - t.ty)) / d;
}

} // namespace zm::ar
