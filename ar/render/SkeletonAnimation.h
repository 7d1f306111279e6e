#pragma once
// A per-vertex animation of a mesh: it keeps the base vertices and produces animated ones.

#include "ar/render/Vertex.h"

#include <cstddef>

namespace zm::ar {

class SkeletonAnimation {
public:
    virtual ~SkeletonAnimation() = default;
    virtual void initializeAnimation(const Vertex* vertices, std::size_t count) = 0;
    virtual void animate(double dt) = 0;
};

}  // namespace zm::ar
