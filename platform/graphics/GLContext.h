#pragma once
// An OpenGL ES rendering context without a window: EGL on Mesa's surfaceless platform. A context is made
// current on the calling thread; renderbuffer storage comes from a GLLayer and presenting reads the
// renderbuffer back into that layer. A renderer calls GL through functions(), the current context's entry
// points. GL and EGL headers stay in GLContext.cpp.
//
// A context may be drawn in a helper process of its own (drawInHelperProcess): EGL, Mesa and the compiler
// its software renderer brings (some 60 MiB resident once loaded, and never unloaded from a process) are then
// loaded there and go when the context goes. Calls are passed on in order and sent in batches; presenting
// waits for the picture. Object names are given out here (the helper makes an object on its first bind), and
// a renderbuffer's size is answered from the storage given to it here.

#include "platform/foundation/Result.h"
#include "platform/graphics/GLFunctions.h"
#include "platform/graphics/GLLayer.h"

#include <memory>
#include <string>

namespace gfx {

class GLContext {
public:
    enum class API { OpenGLES1 = 1 };

    // An error (domain "gfx.gl") when no display or no context of the API can be made here (or in the helper,
    // or when the helper cannot start).
    static fnd::Result<std::shared_ptr<GLContext>> create(API api);
    // From now on each new context is drawn in a process of its own running the program at `helperPath`,
    // which calls serveHelper; an empty path draws new contexts in this process (the default).
    static void drawInHelperProcess(std::string helperPath);
    // The helper program's work: makes a context and serves it over the socket (its descriptor) until the
    // other side closes it; answers the exit status.
    static int serveHelper(int socket);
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

    // The entry points of this thread's current context (those of this process when none is current or it
    // is drawn here; a process that made no context has none yet: check complete()).
    static const GLFunctions& functions();
    // An OpenGL ES or EGL entry point of this process by name (extension functions included); null when
    // unknown.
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
