#include "platform/graphics/GLContext.h"

#include "platform/foundation/LazyLibrary.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace gfx {
namespace {

constexpr const char* kDomain = "gfx.gl";

// EGL and OpenGL ES (and the dispatch library they share) are loaded with the first context, so a process
// that makes none maps none of them.
#define ZM_EGL_FUNCTIONS(X)                                                                             \
    X(eglBindAPI) X(eglCreateContext) X(eglDestroyContext) X(eglGetCurrentContext) X(eglGetProcAddress) \
    X(eglInitialize) X(eglMakeCurrent) X(eglQueryString)

#define ZM_GLES_FUNCTIONS(X)                                                       \
    X(glGetError) X(glGetIntegerv) X(glGetString) X(glPixelStorei) X(glReadPixels)

ZM_LAZY_LIBRARY(Egl, "libEGL.so.1", ZM_EGL_FUNCTIONS)
ZM_LAZY_LIBRARY(Gles, "libGLESv1_CM.so.1", ZM_GLES_FUNCTIONS)

// Only called once the display was made, which loaded both.
const Egl& eglApi() { return **loadEgl(); }
const Gles& glesApi() { return **loadGles(); }


// The one EGL display of the process, made on first use and kept until exit.
struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;
};

bool hasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

const Display& display() {
    static Display shared;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!loadEgl() || !loadGles()) {
            shared.error = (loadEgl() ? loadGles().error() : loadEgl().error()).message;
            return;
        }
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglApi().eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            shared.error = "EGL has no eglGetPlatformDisplayEXT";
            return;
        }
        EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (candidate == EGL_NO_DISPLAY || !eglApi().eglInitialize(candidate, &major, &minor)) {
            shared.error = "no surfaceless EGL display";
            return;
        }
        const char* extensions = eglApi().eglQueryString(candidate, EGL_EXTENSIONS);
        if (!hasExtension(extensions, "EGL_KHR_no_config_context") ||
            !hasExtension(extensions, "EGL_KHR_surfaceless_context")) {
            shared.error = "EGL lacks configless or surfaceless contexts";
            return;
        }
        shared.display = candidate;
    });
    return shared;
}

// Framebuffer-object entry points: an extension in OpenGL ES 1.1, found through EGL.
struct OesFramebuffers {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getRenderbufferParameteriv = nullptr;

    bool complete() const {
        return genFramebuffers && bindFramebuffer && framebufferRenderbuffer && checkFramebufferStatus &&
               renderbufferStorage && getRenderbufferParameteriv;
    }
};

template <class F>
void load(F& function, const char* name) {
    function = reinterpret_cast<F>(eglApi().eglGetProcAddress(name));
}

const OesFramebuffers& oes() {
    static const OesFramebuffers functions = [] {
        OesFramebuffers f;
        load(f.genFramebuffers, "glGenFramebuffersOES");
        load(f.bindFramebuffer, "glBindFramebufferOES");
        load(f.framebufferRenderbuffer, "glFramebufferRenderbufferOES");
        load(f.checkFramebufferStatus, "glCheckFramebufferStatusOES");
        load(f.renderbufferStorage, "glRenderbufferStorageOES");
        load(f.getRenderbufferParameteriv, "glGetRenderbufferParameterivOES");
        return f;
    }();
    return functions;
}

thread_local std::shared_ptr<GLContext> t_current;

void clearErrors() {
    for (int i = 0; i < 16 && glesApi().glGetError() != GL_NO_ERROR; ++i) {
    }
}

GLuint boundRenderbuffer() {
    GLint name = 0;
    glesApi().glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &name);
    return static_cast<GLuint>(name);
}

}  // namespace

struct GLContext::Impl {
    EGLContext context = EGL_NO_CONTEXT;
    GLuint readFramebuffer = 0;
    std::map<GLuint, std::weak_ptr<GLLayer>> layers;  // renderbuffer name -> the layer it draws for
};

fnd::Result<std::shared_ptr<GLContext>> GLContext::create(API api) {
    const Display& shared = display();
    if (shared.display == EGL_NO_DISPLAY)
        return fnd::makeError(kDomain, 1, shared.error);
    if (!oes().complete())
        return fnd::makeError(kDomain, 2, "OpenGL ES framebuffer objects are missing");
    if (!eglApi().eglBindAPI(EGL_OPENGL_ES_API))
        return fnd::makeError(kDomain, 3, "EGL cannot bind OpenGL ES");
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, static_cast<EGLint>(api), EGL_NONE};
    EGLContext context = eglApi().eglCreateContext(shared.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return fnd::makeError(kDomain, 4, "EGL cannot create an OpenGL ES context");
    auto impl = std::make_unique<Impl>();
    impl->context = context;
    return std::shared_ptr<GLContext>(new GLContext(api, std::move(impl)));
}

GLContext::GLContext(API api, std::unique_ptr<Impl> impl) : m_api(api), m_impl(std::move(impl)) {}

GLContext::~GLContext() {
    EGLDisplay d = display().display;
    if (eglApi().eglGetCurrentContext() == m_impl->context)
        eglApi().eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Names made in the context (the read-back framebuffer included) go with it.
    eglApi().eglDestroyContext(d, m_impl->context);
}

bool GLContext::setCurrentContext(const std::shared_ptr<GLContext>& context) {
    EGLDisplay d = display().display;
    if (!context) {
        if (d != EGL_NO_DISPLAY)
            eglApi().eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        t_current.reset();
        return true;
    }
    if (!eglApi().eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, context->m_impl->context))
        return false;
    t_current = context;
    return true;
}

std::shared_ptr<GLContext> GLContext::currentContext() {
    return t_current;
}

bool GLContext::renderbufferStorageFromDrawable(unsigned target, const std::shared_ptr<GLLayer>& layer) {
    if (!layer || t_current.get() != this || target != GL_RENDERBUFFER_OES)
        return false;
    const GLuint renderbuffer = boundRenderbuffer();
    if (renderbuffer == 0)
        return false;
    clearErrors();
    oes().renderbufferStorage(target, GL_RGBA8_OES, layer->pixelWidth(), layer->pixelHeight());
    if (glesApi().glGetError() != GL_NO_ERROR)
        return false;
    m_impl->layers[renderbuffer] = layer;
    return true;
}

bool GLContext::presentRenderbuffer(unsigned target) {
    if (t_current.get() != this || target != GL_RENDERBUFFER_OES)
        return false;
    const GLuint renderbuffer = boundRenderbuffer();
    auto found = m_impl->layers.find(renderbuffer);
    if (found == m_impl->layers.end())
        return false;
    auto layer = found->second.lock();
    if (!layer) {
        m_impl->layers.erase(found);
        return false;
    }
    const OesFramebuffers& f = oes();
    GLint width = 0;
    GLint height = 0;
    f.getRenderbufferParameteriv(target, GL_RENDERBUFFER_WIDTH_OES, &width);
    f.getRenderbufferParameteriv(target, GL_RENDERBUFFER_HEIGHT_OES, &height);
    if (width <= 0 || height <= 0)
        return false;

    // Read through a framebuffer of our own, so the renderer's framebuffer binding stays as it was.
    GLint previous = 0;
    glesApi().glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    if (m_impl->readFramebuffer == 0)
        f.genFramebuffers(1, &m_impl->readFramebuffer);
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, m_impl->readFramebuffer);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    bool ok = f.checkFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    std::vector<std::uint8_t> pixels;
    if (ok) {
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        clearErrors();
        glesApi().glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glesApi().glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        ok = glesApi().glGetError() == GL_NO_ERROR;
    }
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    if (ok)
        layer->present(width, height, pixels);
    return ok;
}

void* GLContext::procAddress(const char* name) {
    if (!loadEgl())
        return nullptr;
    return reinterpret_cast<void*>(eglApi().eglGetProcAddress(name));
}

std::string GLContext::currentDescription() {
    if (!t_current)
        return {};
    const auto* version = reinterpret_cast<const char*>(glesApi().glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glesApi().glGetString(GL_RENDERER));
    return std::string(version ? version : "") + " (" + (renderer ? renderer : "") + ")";
}

}  // namespace gfx
