#pragma once
// An OpenGL ES rendering context without a window: EGL on Mesa's surfaceless platform. A context is made
// current on the calling thread; renderbuffer storage comes from a GLLayer and presenting reads the
// renderbuffer back into that layer. GL and EGL headers stay in GLContext.cpp.

#include "platform/foundation/Result.h"
#include "platform/graphics/GLLayer.h"

#include <memory>
#include <string>

namespace gfx {

class GLContext {
public:
    enum class API { OpenGLES1 = 1 };

    // An error (domain "gfx.gl") when no display or no context of the API can be made here.
    static fnd::Result<std::shared_ptr<GLContext>> create(API api);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context current on this thread and keeps it alive while it is; null makes none current.
    static bool setCurrentContext(const std::shared_ptr<GLContext>& context);
    static std::shared_ptr<GLContext> currentContext();

    API api() const { return m_api; }

    // Gives the renderbuffer bound to `target` RGBA8 storage of the layer's pixel size and ties it to
    // the layer. The context must be current.
    bool renderbufferStorageFromDrawable(unsigned target, const std::shared_ptr<GLLayer>& layer);
    // Reads the bound renderbuffer (tied to a layer earlier) back into its layer. The context must be current.
    bool presentRenderbuffer(unsigned target);

    // An OpenGL ES or EGL entry point by name (extension functions included); null when unknown.
    static void* procAddress(const char* name);
    // GL_VERSION and GL_RENDERER of the current context, for diagnostics.
    static std::string currentDescription();

private:
    struct Impl;
    GLContext(API api, std::unique_ptr<Impl> impl);

    API m_api;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace gfx
