#pragma once
// A butterfly: a flat textured quad of 12 vertices split along its body line into two flapping wings,
// flown along its path and turned to face its heading, tilted 60° about its own x axis.

#include "ar/render/GLButterflyAnimation.h"
#include "ar/render/GLObject.h"
#include "ar/render/Path.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zm::ar {

class GLButterfly final : public GLObject {
public:
    // The mesh as drawn before v is flipped (x, y; u, v), four triangles.
    static const std::array<Vertex, 12> kMesh;
    static constexpr float kTilt = 1.0471976f;  // pi / 3

    explicit GLButterfly(unsigned objectId);
    ~GLButterfly() override;
    GLButterfly(const GLButterfly&) = delete;
    GLButterfly& operator=(const GLButterfly&) = delete;

    void setPlacement(Vector3 position, Vector3 extra) override;
    void adjustPlacement(Vector3, Vector3) override {}
    // Path, then model matrix, then wings.
    void update(double dt) override;

    // translation(position) · rotation(yaw, y axis) · rotation(60°, x axis), yaw from the heading.
    static Matrix4 modelMatrixFor(Vector3 position, Vector3 heading);

    unsigned objectId() const { return m_objectId; }
    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    std::uint32_t vertexBuffer() const { return m_vertexBuffer; }
    void setVertexBuffer(std::uint32_t name) { m_vertexBuffer = name; }
    std::uint32_t textureName() const { return m_textureName; }
    void setTextureName(std::uint32_t name) { m_textureName = name; }

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    std::size_t vertexCount() const { return m_vertices.size(); }
    GLButterflyAnimation* animation() const { return m_animation.get(); }
    // The vertices to draw: the animated ones when the animation runs, else the base mesh.
    const std::vector<Vertex>& drawnVertices() const;

    Path* path() const { return m_path.get(); }
    void setPath(std::unique_ptr<Path> path) { m_path = std::move(path); }

    Vector3& position() { return m_position; }
    Vector3 position() const { return m_position; }
    Vector3& heading() { return m_heading; }
    Vector3 heading() const { return m_heading; }
    const Matrix4& modelMatrix() const { return m_modelMatrix; }
    const Matrix4& modelViewMatrix() const { return m_modelViewMatrix; }
    void setModelViewMatrix(const Matrix4& m) { m_modelViewMatrix = m; }
    Vector3& windowPosition() { return m_windowPosition; }
    Vector3 windowPosition() const { return m_windowPosition; }
    Vector3 placementExtra() const { return m_placementExtra; }

private:
    std::uint32_t m_vertexBuffer = 0;
    std::uint32_t m_textureName = 0;
    std::vector<Vertex> m_vertices;
    std::unique_ptr<GLButterflyAnimation> m_animation;
    std::unique_ptr<Path> m_path;
    Matrix4 m_modelMatrix;
    Matrix4 m_modelViewMatrix;
    Vector3 m_position;
    Vector3 m_heading;
    Vector3 m_windowPosition;
    bool m_active = true;
    unsigned m_objectId;
    Vector3 m_placementExtra;
};

}  // namespace zm::ar
