#pragma once
// Something the rendering engine places, updates each frame and draws.

#include "ar/render/VectorMath.h"

namespace zm::ar {

class GLObject {
public:
    virtual ~GLObject() = default;
    virtual void setPlacement(Vector3 position, Vector3 extra) = 0;
    virtual void adjustPlacement(Vector3 position, Vector3 extra) = 0;
    // Moves the object on by dt seconds.
    virtual void update(double dt) = 0;
};

}  // namespace zm::ar
