#pragma once
// A keypoint found in an image, or a model point of a trained pattern.

#include <cstdint>

namespace zm::ar {

struct KeyPoint {
    float u = 0; // position in the keypoint's octave, pyramid border removed
    float v = 0;
    float scale = 0; // octave number; the full-resolution position is (u, v) * 2^scale
    float score = 0;
    int32_t index = -1;   // class found (frame keypoints) or the model point's own number
    float classScore = 0; // best summed log-probability, or the score of the current match
    int32_t match = -1;   // model points: position of the matched frame keypoint, -1 for none
};

// (u, v) * 2^scale: the position in full-resolution pixels.
inline float keyPointFullU(const KeyPoint& k) {
    return k.u * static_cast<float>(1 << static_cast<int>(k.scale));
}
inline float keyPointFullV(const KeyPoint& k) {
    return k.v * static_cast<float>(1 << static_cast<int>(k.scale));
}

} // namespace zm::ar
