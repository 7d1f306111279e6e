#pragma once
// One detector trained for the whole test program on a synthetic textured pattern (training is the
// slow part), and the frames it is tested on.

#include "ar/engine/ARImage.h"
#include "ar/engine/ARMat.h"
#include "ar/engine/PlanarDetector.h"

#include <array>
#include <memory>
#include <vector>

namespace zm::ar::testing {

inline constexpr int32_t kPatternWidth = 200;
inline constexpr int32_t kPatternHeight = 160;
inline constexpr int32_t kPatternModelPoints = 60;

struct TrainedPattern {
    std::unique_ptr<ARImage> pattern;
    std::unique_ptr<PlanarDetector> detector; // as trained
    std::vector<uint8_t> ldat;
    std::vector<uint8_t> cdat;
};

// Small settings that train in about a second under the sanitizers.
PlanarTrainingParameters smallTraining(int32_t modelPoints);
const TrainedPattern& trainedPattern();
// A fresh detector loaded from the trained ".ldat" bytes.
std::unique_ptr<PlanarDetector> loadTrainedDetector();

// The pattern a little turned, scaled and tilted, inside a 320 x 240 frame.
ARMat seenThrough();
std::unique_ptr<ARImage> frameWithPattern(int32_t width = 320, int32_t height = 240);
// Another textured picture with none of the pattern's features.
std::unique_ptr<ARImage> unrelatedFrame(int32_t width = 320, int32_t height = 240);

} // namespace zm::ar::testing
