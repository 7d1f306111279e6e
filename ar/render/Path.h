#pragma once
// A flight path: it chooses where a flyer starts and moves it on by time steps.

#include "ar/render/VectorMath.h"

namespace zm::ar {

class Path {
public:
    virtual ~Path() = default;
    // Chooses the first stretch of the path and writes the start position and heading.
    virtual void initializePositionAndHeading(Vector3& position, Vector3& heading) = 0;
    // Moves on by dt seconds and writes the new position and heading.
    virtual void advance(Vector3& position, Vector3& heading, double dt) = 0;
};

}  // namespace zm::ar
