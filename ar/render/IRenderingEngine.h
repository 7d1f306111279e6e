#pragma once
// Draws butterflies with OpenGL ES 1.1 into the colour renderbuffer of the current context: once a frame
// the owner turns the camera and moves the scene on (updateScene), then draws it (render).

#include "ar/render/GLButterfly.h"
#include "ar/render/IResourceManager.h"

#include <memory>
#include <string>
#include <vector>

namespace zm::ar {

class IRenderingEngine {
public:
    virtual ~IRenderingEngine() = default;

    // Takes the butterflies (the engine owns them from now on) and completes the framebuffer.
    virtual void initialize(std::vector<std::unique_ptr<GLButterfly>> objects) = 0;
    virtual void render() = 0;
    // Angles in radians, dt in seconds.
    virtual void updateScene(float pitch, float yaw, float roll, double dt) = 0;
    // Reserved: nothing calls them; they answer 0.
    virtual int reservedOperation1() { return 0; }
    virtual int reservedOperation2() { return 0; }
    virtual int reservedOperation3() { return 0; }
    // A new texture (left bound) from a picture file; a file that cannot be read gives an empty texture.
    virtual unsigned createTexture(const std::string& path) = 0;
    // Loads the levels the description says into the bound texture, then releases the picture.
    virtual void uploadImage(const TextureDescription& description) = 0;

    const std::vector<std::unique_ptr<GLButterfly>>& objects() const { return m_objects; }
    std::size_t objectCount() const { return m_objects.size(); }
    int width() const { return m_width; }
    int height() const { return m_height; }

protected:
    std::vector<std::unique_ptr<GLButterfly>> m_objects;
    int m_width = 0;
    int m_height = 0;
};

// Needs a current context. Makes and binds the colour renderbuffer, whose storage the caller then
// allocates. The resource manager must outlive the engine.
std::unique_ptr<IRenderingEngine> createRenderingEngine(IResourceManager& resourceManager);

}  // namespace zm::ar
