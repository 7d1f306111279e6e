#pragma once
// The OpenGL ES 1.1 rendering engine: a frustum 4 units wide at the near plane (5) with the drawable's
// aspect ratio, far plane 100; transparent clear so the camera picture shows through; alpha test at 0.5
// and blending; each butterfly's vertex array uploaded again every frame.

#include "ar/render/IRenderingEngine.h"

#include <cstdint>

namespace zm::ar {

class RenderingEngine final : public IRenderingEngine {
public:
    static constexpr float kNear = 5;
    static constexpr float kFar = 100;
    static constexpr float kNearWidth = 4;

    explicit RenderingEngine(IResourceManager& resourceManager);
    // Destroys the butterflies; the GL names go with the context.
    ~RenderingEngine() override = default;

    void initialize(std::vector<std::unique_ptr<GLButterfly>> objects) override;
    void render() override;
    void updateScene(float pitch, float yaw, float roll, double dt) override;
    unsigned createTexture(const std::string& path) override;
    void uploadImage(const TextureDescription& description) override;

    std::uint32_t colorRenderbuffer() const { return m_colorRenderbuffer; }
    std::uint32_t depthRenderbuffer() const { return m_depthRenderbuffer; }
    const Matrix4& viewMatrix() const { return m_viewMatrix; }
    const Matrix4& projectionMatrix() const { return m_projectionMatrix; }
    const Viewport& viewport() const { return m_viewport; }

    // The projection for a drawable of w × h pixels.
    static Matrix4 projectionFor(int width, int height);

private:
    void setViewportAndProjection(int x, int y, int w, int h);

    IResourceManager& m_resourceManager;
    std::uint32_t m_colorRenderbuffer = 0;
    std::uint32_t m_depthRenderbuffer = 0;
    Matrix4 m_viewMatrix = identity();
    Matrix4 m_projectionMatrix = identity();
    Viewport m_viewport;
};

}  // namespace zm::ar
