#pragma once
// The benchmark's reference detector: ORB features of the pattern matched in the frame, a homography by RANSAC.
// The library's headers stay in OrbAnchor.cpp.
#include <memory>

namespace zm::ar {

struct ARImage;

class OrbAnchor {
public:
    explicit OrbAnchor(const ARImage& pattern);
    ~OrbAnchor();
    OrbAnchor(const OrbAnchor&) = delete;
    OrbAnchor& operator=(const OrbAnchor&) = delete;

    // Whether the pattern was found: enough matches agreeing on one homography.
    bool detect(const ARImage& frame);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace zm::ar
