#pragma once
// Training views of a pattern as a camera might see it: a random affine warp onto a random background,
// with optional smoothing, contrast and brightness change, and noise.

#include "ar/engine/ARImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zm::ar {

class ARRandom;

// The ranges random transforms are drawn from (eleven 4-byte fields, copied whole).
struct AffineTransformRange {
    float thetaMin = 0.0f;
    float thetaMax = 0.126064f; // rotation, radians
    float phiMin = 0.0f;
    float phiMax = 0.062832f; // direction of the stretch, radians
    int32_t limitProduct = 0; // off
    float lambda1Min = 0.5f;
    float lambda1Max = 1.5f; // scale along the stretch direction
    float lambda2Min = 0.5f;
    float lambda2Max = 1.5f; // scale across it
    float productMin = 0.0f; // used only when limitProduct is on; the caller supplies them
    float productMax = 0.0f;
};

// a00, a01, tx, a10, a11, ty: a pattern pixel (x, y) lands at (a00 x + a01 y + tx, a10 x + a11 y + ty).
struct AffineTransform {
    float a00 = 1, a01 = 0, tx = 0, a10 = 0, a11 = 1, ty = 0;
};

struct AffineImageGenerator {
    static constexpr int32_t kTableLength = 307189;
    static constexpr uint8_t kBackground = 128;

    AffineTransformRange range;
    std::unique_ptr<ARImage> pattern;
    std::unique_ptr<ARImage> preparedSource; // 128 marks background; pattern pixels of 128 become 127
    std::unique_ptr<ARImage> view;
    std::vector<uint8_t> backgroundBytes; // kTableLength
    std::vector<int32_t> noiseValues;     // kTableLength, in -level .. level - 1
    int32_t backgroundIndex = 0;
    int32_t noiseLevel = 20;
    bool randomBackground = true;
    bool intensityChange = true;
    bool smoothing = true;
    bool noise = true;
    AffineTransform transform;
};

std::unique_ptr<AffineImageGenerator> arAffineCreate(ARRandom& random);
AffineTransformRange arAffineDefaultRange();
void arAffineSetThetaRange(AffineTransformRange& range, float minimum, float maximum);
void arAffineSetPhiRange(AffineTransformRange& range, float minimum, float maximum);
void arAffineSetLambdaRange(AffineTransformRange& range, float lambda1Min, float lambda1Max, float lambda2Min,
                            float lambda2Max);
void arAffineSetTransformRange(AffineImageGenerator& generator, const AffineTransformRange& range);
// The pattern to warp (grey) and the view size; a negative view width makes the view the pattern's size.
// Answers false for a pattern that is not grey.
bool arAffineSetImage(AffineImageGenerator& generator, const ARImage& pattern, int32_t viewWidth,
                      int32_t viewHeight);
// Prepared source pixels outside the rectangle become background.
void arAffineSetMask(AffineImageGenerator& generator, int32_t left, int32_t top, int32_t right,
                     int32_t bottom);
void arAffineSetDefaults(AffineImageGenerator& generator, ARRandom& random);
// Stores the level (0 or more; a negative level counts as 0), restarts the background index and
// refills both tables.
void arAffineSetNoiseLevel(AffineImageGenerator& generator, int32_t level, ARRandom& random);
void arAffineDisableRandomBackground(AffineImageGenerator& generator);
void arAffineEnableRandomBackground(AffineImageGenerator& generator);
void arAffineSetIdentity(AffineImageGenerator& generator);
// A * R(theta - phi) diag(lambda1, lambda2) R(phi) with translation (tx, ty).
void arAffineSetTransform(AffineImageGenerator& generator, float theta, float phi, float lambda1,
                          float lambda2, float tx, float ty);
void arAffineRandomTransform(AffineImageGenerator& generator, ARRandom& random);
void arAffineWarp(AffineImageGenerator& generator);
void arAffineFillBackground(AffineImageGenerator& generator, ARRandom& random);
void arAffineAddNoise(AffineImageGenerator& generator, int32_t skippedValue, ARRandom& random);
void arAffineGenerateIDImage(AffineImageGenerator& generator, ARRandom& random);
void arAffineGenerateImage(AffineImageGenerator& generator, ARRandom& random);
void arAffineGenerateRandomImage(AffineImageGenerator& generator, ARRandom& random);
void arAffineTransformPoint(const AffineTransform& transform, float x, float y, float& outX, float& outY);
void arAffineInverseTransformPoint(const AffineTransform& transform, float x, float y, float& outX,
                                   float& outY);

} // namespace zm::ar
