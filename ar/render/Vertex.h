#pragma once
// One vertex as the renderer's vertex buffers hold it: 36 bytes of 32-bit floats.

#include <cstddef>

namespace zm::ar {

struct Vertex {
    float x = 0, y = 0, z = 0;     // model coordinates
    float nx = 0, ny = 0, nz = 0;  // normal
    float u = 0, v = 0;            // texture coordinates
    float spare = 0;               // never read
    bool operator==(const Vertex&) const = default;
};

static_assert(sizeof(Vertex) == 36, "the vertex buffer layout is 36 bytes per vertex");
inline constexpr std::size_t kVertexPositionOffset = offsetof(Vertex, x);
inline constexpr std::size_t kVertexNormalOffset = offsetof(Vertex, nx);
inline constexpr std::size_t kVertexTextureOffset = offsetof(Vertex, u);

}  // namespace zm::ar
