#include "platform/graphics/GLContext.h"

#include "platform/foundation/LazyLibrary.h"
#include "platform/graphics/PixelBytes.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace gfx {
namespace {

constexpr const char* kDomain = "gfx.gl";

// EGL and OpenGL ES (and the dispatch library they share) are loaded with the first context, so a process
// that makes none maps none of them.
#define ZM_EGL_FUNCTIONS(X)                                                                             \
    X(eglBindAPI) X(eglCreateContext) X(eglDestroyContext) X(eglGetCurrentContext) X(eglGetProcAddress) \
    X(eglInitialize) X(eglMakeCurrent) X(eglQueryString)

#define ZM_GLES_FUNCTIONS(X)                                                                 \
    X(glGetError) X(glGetIntegerv) X(glGetString) X(glPixelStorei) X(glReadPixels) \
    ZM_GL_NUMBER_CALLS(X) ZM_GL_MEMORY_CALLS(X)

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
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getRenderbufferParameteriv = nullptr;

    bool complete() const {
        return bindFramebuffer && framebufferRenderbuffer && checkFramebufferStatus && renderbufferStorage &&
               getRenderbufferParameteriv;
    }
};

template <class F>
void load(F& function, const char* name) {
    function = reinterpret_cast<F>(eglApi().eglGetProcAddress(name));
}

const OesFramebuffers& oes() {
    static const OesFramebuffers functions = [] {
        OesFramebuffers f;
        load(f.bindFramebuffer, "glBindFramebufferOES");
        load(f.framebufferRenderbuffer, "glFramebufferRenderbufferOES");
        load(f.checkFramebufferStatus, "glCheckFramebufferStatusOES");
        load(f.renderbufferStorage, "glRenderbufferStorageOES");
        load(f.getRenderbufferParameteriv, "glGetRenderbufferParameterivOES");
        return f;
    }();
    return functions;
}

// The entry points of this process's GL library; only asked for once a display was made.
const GLFunctions& localFunctions() {
    static const GLFunctions functions = [] {
        GLFunctions f{};
#define ZM_GL_BIND_CORE(name) f.name = glesApi().name;
        ZM_GL_NUMBER_CALLS(ZM_GL_BIND_CORE)
        ZM_GL_MEMORY_CALLS(ZM_GL_BIND_CORE)
#undef ZM_GL_BIND_CORE
#define ZM_GL_BIND_OES(name) load(f.name, #name);
        ZM_GL_OES_CALLS(ZM_GL_BIND_OES)
#undef ZM_GL_BIND_OES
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

// The framebuffer presenting reads through, so the renderer's binding stays as it was. A fixed name far above
// what a renderer is given: names here are also made by binding them (a helper context's).
constexpr GLuint kReadFramebuffer = 0x7fffff00;

// Reads the renderbuffer bound to `target` (of this process's current context): rows bottom first.
bool readRenderbuffer(GLenum target, GLint& width, GLint& height, PixelBytes& pixels) {
    const OesFramebuffers& f = oes();
    width = 0;
    height = 0;
    f.getRenderbufferParameteriv(target, GL_RENDERBUFFER_WIDTH_OES, &width);
    f.getRenderbufferParameteriv(target, GL_RENDERBUFFER_HEIGHT_OES, &height);
    if (width <= 0 || height <= 0)
        return false;
    GLint previous = 0;
    glesApi().glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, kReadFramebuffer);
    const GLuint renderbuffer = boundRenderbuffer();
    f.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                              renderbuffer);
    bool ok = f.checkFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    if (ok) {
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        clearErrors();
        glesApi().glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glesApi().glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        ok = glesApi().glGetError() == GL_NO_ERROR;
    }
    f.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    return ok;
}

// Gives the renderbuffer bound to `target` colour storage of that size; answers whether GL took it.
bool allocateColorStorage(GLenum target, GLsizei width, GLsizei height) {
    if (boundRenderbuffer() == 0)
        return false;
    clearErrors();
    oes().renderbufferStorage(target, GL_RGBA8_OES, width, height);
    return glesApi().glGetError() == GL_NO_ERROR;
}

// --- drawing in a helper process ---

std::string& helperProgram() {
    static std::string path;
    return path;
}

// What goes to a helper: each GL call of the lists by its number, then the context's own requests.
enum class Call : std::uint16_t {
#define ZM_GL_CALL_NUMBER(name) name,
    ZM_GL_NUMBER_CALLS(ZM_GL_CALL_NUMBER)
    ZM_GL_MEMORY_CALLS(ZM_GL_CALL_NUMBER)
    ZM_GL_OES_CALLS(ZM_GL_CALL_NUMBER)
#undef ZM_GL_CALL_NUMBER
    Storage,  // colour storage (width, height) for the bound renderbuffer; answered: a byte, 1 when given
    Present,  // answered: a byte (1: read), then width, height and the pixels, rows bottom first
};

// A message: the call's number and the length of what follows, then its arguments as they lie in memory
// (both sides are builds of the same code on the same machine).
struct MessageHead {
    Call call;
    std::uint32_t length;
};

constexpr std::size_t kSendBatchBytes = 256 * 1024;
constexpr int kHelperSocket = 3;
// A texture's or buffer's bytes at most (a 4096 x 4096 RGBA picture).
constexpr std::size_t kMaxMessageBytes = std::size_t{64} << 20;

// Bytes a picture of that size, format and type takes as the client hands it over (rows padded to 4 bytes,
// the unpack alignment neither side changes); 0 for what the renderer does not use.
std::size_t pictureBytes(GLsizei width, GLsizei height, GLenum format, GLenum type) {
    if (width <= 0 || height <= 0)
        return 0;
    std::size_t pixel = 0;
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 ||
        type == GL_UNSIGNED_SHORT_5_5_5_1)
        pixel = 2;
    else if (type == GL_UNSIGNED_BYTE)
        pixel = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
    const std::size_t row = (static_cast<std::size_t>(width) * pixel + 3) / 4 * 4;
    return row * static_cast<std::size_t>(height);
}

bool writeAll(int socket, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = send(socket, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int socket, void* into, std::size_t size) {
    auto* data = static_cast<std::uint8_t*>(into);
    while (size > 0) {
        const ssize_t n = recv(socket, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The calling side of a helper: the process, the socket to it and what the calls made so far left to know
// here (names given out, the bound renderbuffer and the sizes given to renderbuffers). Once the helper is
// gone every call is dropped and presenting fails.
class HelperLink {
public:
    static fnd::Result<std::unique_ptr<HelperLink>> start(const std::string& program) {
        int sockets[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
            return fnd::makeError(kDomain, 5,
                                  std::string("no socket for the GL helper: ") + std::strerror(errno));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], kHelperSocket);
        // Its standard output is not this process's (a driver session answers on it).
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, kHelperSocket + 1);
        std::array<char*, 2> argv{const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(sockets[1]);
        if (failed != 0) {
            close(sockets[0]);
            return fnd::makeError(kDomain, 5,
                                  "the GL helper " + program + " cannot start: " + std::strerror(failed));
        }
        auto link = std::unique_ptr<HelperLink>(new HelperLink(pid, sockets[0]));
        // The helper first says whether it made its context, and why not.
        std::uint8_t made = 0;
        std::uint32_t length = 0;
        if (!readAll(link->m_socket, &made, 1) || !readAll(link->m_socket, &length, sizeof length) ||
            length > 4096)
            return fnd::makeError(kDomain, 5, "the GL helper " + program + " ended at its start");
        std::string why(length, '\0');
        if (!readAll(link->m_socket, why.data(), length))
            return fnd::makeError(kDomain, 5, "the GL helper " + program + " ended at its start");
        if (made != 1)
            return fnd::makeError(kDomain, 4, why);
        return link;
    }

    ~HelperLink() {
        (void)flush();
        close(m_socket);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    HelperLink(const HelperLink&) = delete;
    HelperLink& operator=(const HelperLink&) = delete;

    template <class... A>
    void call(Call call, const A&... arguments) {
        const std::size_t head = begin(call);
        (append(&arguments, sizeof arguments), ...);
        end(head);
    }
    // A call with bytes after its arguments.
    template <class... A>
    void callWithBytes(Call call, const void* bytes, std::size_t size, const A&... arguments) {
        const std::size_t head = begin(call);
        (append(&arguments, sizeof arguments), ...);
        append(bytes, size);
        end(head);
    }

    // Storage for the bound renderbuffer, waited for.
    bool allocateStorage(GLenum target, GLsizei width, GLsizei height) {
        call(Call::Storage, target, width, height);
        std::uint8_t given = 0;
        if (!flush() || !receive(&given, 1) || given != 1)
            return false;
        m_renderbufferSizes[m_boundRenderbuffer] = {width, height};
        return true;
    }

    bool present(GLenum target, GLint& width, GLint& height, PixelBytes& pixels) {
        call(Call::Present, target);
        std::uint8_t read = 0;
        if (!flush() || !receive(&read, 1) || read != 1)
            return false;
        if (!receive(&width, sizeof width) || !receive(&height, sizeof height) || width <= 0 || height <= 0)
            return fail();
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        return receive(pixels.data(), pixels.size()) || fail();
    }

    GLuint nextName() { return m_nextName++; }
    GLuint boundRenderbuffer() const { return m_boundRenderbuffer; }
    void setBoundRenderbuffer(GLuint name) { m_boundRenderbuffer = name; }
    void setRenderbufferSize(GLsizei width, GLsizei height) {
        m_renderbufferSizes[m_boundRenderbuffer] = {width, height};
    }
    GLint renderbufferParameter(GLenum name) const {
        const auto found = m_renderbufferSizes.find(m_boundRenderbuffer);
        if (found == m_renderbufferSizes.end())
            return 0;
        return name == GL_RENDERBUFFER_WIDTH_OES ? found->second.first
               : name == GL_RENDERBUFFER_HEIGHT_OES ? found->second.second
                                                    : 0;
    }

private:
    HelperLink(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}

    std::size_t begin(Call call) {
        const std::size_t head = m_out.size();
        const MessageHead message{call, 0};
        append(&message, sizeof message);
        return head;
    }
    void end(std::size_t head) {
        const auto length = static_cast<std::uint32_t>(m_out.size() - head - sizeof(MessageHead));
        std::memcpy(m_out.data() + head + offsetof(MessageHead, length), &length, sizeof length);
        if (m_out.size() >= kSendBatchBytes)
            (void)flush();
    }
    void append(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), bytes, bytes + size);
    }
    bool flush() {
        if (!m_broken && !m_out.empty() && !writeAll(m_socket, m_out.data(), m_out.size()))
            m_broken = true;
        m_out.clear();
        return !m_broken;
    }
    bool receive(void* into, std::size_t size) {
        return !m_broken && (readAll(m_socket, into, size) || fail());
    }
    bool fail() {
        m_broken = true;
        return false;
    }

    pid_t m_pid;
    int m_socket;
    bool m_broken = false;
    std::vector<std::uint8_t> m_out;
    GLuint m_nextName = 1;  // one sequence for every kind of object: a name never means two things
    GLuint m_boundRenderbuffer = 0;
    std::map<GLuint, std::pair<GLint, GLint>> m_renderbufferSizes;
};

// The link of this thread's current context when it is drawn in a helper.
thread_local HelperLink* t_link = nullptr;

// A call of the number lists passed on as it is.
template <Call C, class F>
struct Forward;
template <Call C, class... A>
struct Forward<C, void (*)(A...)> {
    static void call(A... arguments) {
        if (t_link)
            t_link->call(C, arguments...);
    }
};

void forwardBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (!t_link || size < 0)
        return;
    const std::uint8_t given = data != nullptr;
    const std::size_t bytes = given ? static_cast<std::size_t>(size) : 0;
    t_link->callWithBytes(Call::glBufferData, data, bytes, target, size, usage, given);
}

void forwardTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels) {
    if (!t_link)
        return;
    const std::uint8_t given = pixels != nullptr;
    const std::size_t bytes = given ? pictureBytes(width, height, format, type) : 0;
    t_link->callWithBytes(Call::glTexImage2D, pixels, bytes, target, level, internalFormat, width, height,
                          border, format, type, given);
}

void forwardCompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                 GLint border, GLsizei size, const void* data) {
    if (t_link && data && size >= 0)
        t_link->callWithBytes(Call::glCompressedTexImage2D, data, static_cast<std::size_t>(size), target,
                              level, format, width, height, border, size);
}

void forwardLoadMatrixf(const GLfloat* matrix) {
    if (t_link)
        t_link->callWithBytes(Call::glLoadMatrixf, matrix, 16 * sizeof(GLfloat));
}

// Names are given out here; the helper makes each object when it is first bound.
void forwardGenNames(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; t_link && i < count; ++i)
        names[i] = t_link->nextName();
}

void forwardBindRenderbuffer(GLenum target, GLuint renderbuffer) {
    if (!t_link)
        return;
    t_link->setBoundRenderbuffer(renderbuffer);
    t_link->call(Call::glBindRenderbufferOES, target, renderbuffer);
}

void forwardRenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    if (!t_link)
        return;
    t_link->setRenderbufferSize(width, height);
    t_link->call(Call::glRenderbufferStorageOES, target, format, width, height);
}

void forwardGetRenderbufferParameteriv(GLenum, GLenum name, GLint* values) {
    if (t_link && values)
        *values = t_link->renderbufferParameter(name);
}

const GLFunctions& helperFunctions() {
    static const GLFunctions functions = [] {
        GLFunctions f{};
#define ZM_GL_FORWARD(name) f.name = &Forward<Call::name, decltype(f.name)>::call;
        ZM_GL_NUMBER_CALLS(ZM_GL_FORWARD)
        ZM_GL_FORWARD(glBindFramebufferOES)
        ZM_GL_FORWARD(glFramebufferRenderbufferOES)
#undef ZM_GL_FORWARD
        f.glBufferData = forwardBufferData;
        f.glCompressedTexImage2D = forwardCompressedTexImage2D;
        f.glGenBuffers = forwardGenNames;
        f.glGenTextures = forwardGenNames;
        f.glLoadMatrixf = forwardLoadMatrixf;
        f.glTexImage2D = forwardTexImage2D;
        f.glBindRenderbufferOES = forwardBindRenderbuffer;
        f.glGenFramebuffersOES = forwardGenNames;
        f.glGenRenderbuffersOES = forwardGenNames;
        f.glGetRenderbufferParameterivOES = forwardGetRenderbufferParameteriv;
        f.glRenderbufferStorageOES = forwardRenderbufferStorage;
        return f;
    }();
    return functions;
}

// The helper's reading of one message's arguments; a message too short for them fails.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::uint8_t>& bytes)
        : m_at(bytes.data()), m_end(m_at + bytes.size()) {}

    template <class T>
    T get() {
        T value{};
        if (static_cast<std::size_t>(m_end - m_at) < sizeof value) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    // The next `size` bytes where they lie; null (and failed) when fewer remain.
    const void* bytes(std::size_t size) {
        if (static_cast<std::size_t>(m_end - m_at) < size) {
            m_ok = false;
            return nullptr;
        }
        const std::uint8_t* at = m_at;
        m_at += size;
        return at;
    }
    bool ok() const { return m_ok; }

private:
    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
    bool m_ok = true;
};

template <class... A>
void replay(void (*function)(A...), ArgumentReader& in) {
    const std::tuple<A...> arguments{in.get<A>()...};  // read in order
    if (in.ok())
        std::apply(function, arguments);
}

// Runs one message in the helper's current context; false when it cannot be answered (the caller is gone).
bool replayMessage(int socket, Call call, const std::vector<std::uint8_t>& payload) {
    const GLFunctions& gl = localFunctions();
    ArgumentReader in(payload);
    switch (call) {
#define ZM_GL_REPLAY(name) \
    case Call::name:       \
        replay(gl.name, in); \
        return true;
        ZM_GL_NUMBER_CALLS(ZM_GL_REPLAY)
        ZM_GL_REPLAY(glBindFramebufferOES)
        ZM_GL_REPLAY(glBindRenderbufferOES)
        ZM_GL_REPLAY(glFramebufferRenderbufferOES)
        ZM_GL_REPLAY(glRenderbufferStorageOES)
#undef ZM_GL_REPLAY
    case Call::glBufferData: {
        const auto target = in.get<GLenum>();
        const auto size = in.get<GLsizeiptr>();
        const auto usage = in.get<GLenum>();
        const bool given = in.get<std::uint8_t>() != 0;
        const void* data = given && size >= 0 ? in.bytes(static_cast<std::size_t>(size)) : nullptr;
        if (in.ok() && size >= 0)
            gl.glBufferData(target, size, data, usage);
        return true;
    }
    case Call::glTexImage2D: {
        const auto target = in.get<GLenum>();
        const auto level = in.get<GLint>();
        const auto internalFormat = in.get<GLint>();
        const auto width = in.get<GLsizei>();
        const auto height = in.get<GLsizei>();
        const auto border = in.get<GLint>();
        const auto format = in.get<GLenum>();
        const auto type = in.get<GLenum>();
        const bool given = in.get<std::uint8_t>() != 0;
        const void* pixels = given ? in.bytes(pictureBytes(width, height, format, type)) : nullptr;
        if (in.ok())
            gl.glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
        return true;
    }
    case Call::glCompressedTexImage2D: {
        const auto target = in.get<GLenum>();
        const auto level = in.get<GLint>();
        const auto format = in.get<GLenum>();
        const auto width = in.get<GLsizei>();
        const auto height = in.get<GLsizei>();
        const auto border = in.get<GLint>();
        const auto size = in.get<GLsizei>();
        const void* data = size >= 0 ? in.bytes(static_cast<std::size_t>(size)) : nullptr;
        if (in.ok() && data)
            gl.glCompressedTexImage2D(target, level, format, width, height, border, size, data);
        return true;
    }
    case Call::glLoadMatrixf: {
        std::array<GLfloat, 16> matrix{};
        if (const void* data = in.bytes(sizeof matrix)) {
            std::memcpy(matrix.data(), data, sizeof matrix);
            gl.glLoadMatrixf(matrix.data());
        }
        return true;
    }
    case Call::Storage: {
        const auto target = in.get<GLenum>();
        const auto width = in.get<GLsizei>();
        const auto height = in.get<GLsizei>();
        const std::uint8_t given = in.ok() && allocateColorStorage(target, width, height);
        return writeAll(socket, &given, 1);
    }
    case Call::Present: {
        const auto target = in.get<GLenum>();
        GLint width = 0;
        GLint height = 0;
        PixelBytes pixels;
        const std::uint8_t read = in.ok() && readRenderbuffer(target, width, height, pixels);
        if (!writeAll(socket, &read, 1))
            return false;
        return !read || (writeAll(socket, reinterpret_cast<const std::uint8_t*>(&width), sizeof width) &&
                         writeAll(socket, reinterpret_cast<const std::uint8_t*>(&height), sizeof height) &&
                         writeAll(socket, pixels.data(), pixels.size()));
    }
    default:
        // Names are given out by the caller and sizes answered there: these never come.
        return true;
    }
}

}  // namespace

bool GLFunctions::complete() const {
#define ZM_GL_PRESENT(name) &&name != nullptr
    return true ZM_GL_NUMBER_CALLS(ZM_GL_PRESENT) ZM_GL_MEMORY_CALLS(ZM_GL_PRESENT)
        ZM_GL_OES_CALLS(ZM_GL_PRESENT);
#undef ZM_GL_PRESENT
}

struct GLContext::Impl {
    EGLContext context = EGL_NO_CONTEXT;                   // drawn in this process
    std::unique_ptr<HelperLink> helper;                     // drawn in a helper
    std::map<GLuint, std::weak_ptr<GLLayer>> layers;  // renderbuffer name -> the layer it draws for
    // The frame read back, kept for the next one: a mapping of its own for the context's life. A new block each
    // frame came from the heap (glibc's mmap threshold follows the largest block freed) and left its pages there.
    PixelBytes readBack;
};

void GLContext::drawInHelperProcess(std::string helperPath) {
    helperProgram() = std::move(helperPath);
}

fnd::Result<std::shared_ptr<GLContext>> GLContext::create(API api) {
    auto impl = std::make_unique<Impl>();
    if (!helperProgram().empty()) {
        auto link = HelperLink::start(helperProgram());
        if (!link)
            return link.error();
        impl->helper = std::move(*link);
        return std::shared_ptr<GLContext>(new GLContext(api, std::move(impl)));
    }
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
    impl->context = context;
    return std::shared_ptr<GLContext>(new GLContext(api, std::move(impl)));
}

GLContext::GLContext(API api, std::unique_ptr<Impl> impl) : m_api(api), m_impl(std::move(impl)) {}

GLContext::~GLContext() {
    if (m_impl->helper)
        return;  // the helper ends with its socket, and its names with it
    EGLDisplay d = display().display;
    if (eglApi().eglGetCurrentContext() == m_impl->context)
        eglApi().eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Names made in the context (the read-back framebuffer included) go with it.
    eglApi().eglDestroyContext(d, m_impl->context);
}

bool GLContext::setCurrentContext(const std::shared_ptr<GLContext>& context) {
    if (!context || context->m_impl->helper) {
        // A helper's context is current in its own process: this one has none of its own current.
        if (t_current && !t_current->m_impl->helper)
            eglApi().eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        t_link = context ? context->m_impl->helper.get() : nullptr;
        t_current = context;
        return true;
    }
    if (!eglApi().eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, context->m_impl->context))
        return false;
    t_link = nullptr;
    t_current = context;
    return true;
}

std::shared_ptr<GLContext> GLContext::currentContext() {
    return t_current;
}

const GLFunctions& GLContext::functions() {
    return t_link ? helperFunctions() : localFunctions();
}

bool GLContext::renderbufferStorageFromDrawable(unsigned target, const std::shared_ptr<GLLayer>& layer) {
    if (!layer || t_current.get() != this || target != GL_RENDERBUFFER_OES)
        return false;
    HelperLink* helper = m_impl->helper.get();
    const GLuint renderbuffer = helper ? helper->boundRenderbuffer() : boundRenderbuffer();
    if (renderbuffer == 0)
        return false;
    const bool given = helper ? helper->allocateStorage(target, layer->pixelWidth(), layer->pixelHeight())
                              : allocateColorStorage(target, layer->pixelWidth(), layer->pixelHeight());
    if (!given)
        return false;
    m_impl->layers[renderbuffer] = layer;
    return true;
}

bool GLContext::presentRenderbuffer(unsigned target) {
    if (t_current.get() != this || target != GL_RENDERBUFFER_OES)
        return false;
    HelperLink* helper = m_impl->helper.get();
    const GLuint renderbuffer = helper ? helper->boundRenderbuffer() : boundRenderbuffer();
    auto found = m_impl->layers.find(renderbuffer);
    if (found == m_impl->layers.end())
        return false;
    auto layer = found->second.lock();
    if (!layer) {
        m_impl->layers.erase(found);
        return false;
    }
    GLint width = 0;
    GLint height = 0;
    PixelBytes& pixels = m_impl->readBack;
    const bool read = helper ? helper->present(target, width, height, pixels)
                             : readRenderbuffer(target, width, height, pixels);
    if (read)
        layer->present(width, height, pixels);
    return read;
}

int GLContext::serveHelper(int socket) {
    auto context = create(API::OpenGLES1);
    const std::string why = context ? std::string() : context.error().message;
    const std::uint8_t made = context && setCurrentContext(*context);
    const auto length = static_cast<std::uint32_t>(why.size());
    const auto* lengthBytes = reinterpret_cast<const std::uint8_t*>(&length);
    if (!writeAll(socket, &made, 1) || !writeAll(socket, lengthBytes, sizeof length) ||
        !writeAll(socket, reinterpret_cast<const std::uint8_t*>(why.data()), why.size()) || !made)
        return made ? 1 : 2;
    std::vector<std::uint8_t> payload;
    for (MessageHead head{}; readAll(socket, &head, sizeof head);) {
        if (head.length > kMaxMessageBytes)
            return 1;
        payload.resize(head.length);
        if (!readAll(socket, payload.data(), payload.size()) || !replayMessage(socket, head.call, payload))
            return 1;
    }
    return 0;  // the caller let the context go
}

void* GLContext::procAddress(const char* name) {
    if (!loadEgl())
        return nullptr;
    return reinterpret_cast<void*>(eglApi().eglGetProcAddress(name));
}

std::string GLContext::currentDescription() {
    if (!t_current)
        return {};
    if (t_link)
        return "OpenGL ES 1.1 (drawn in a helper process)";
    const auto* version = reinterpret_cast<const char*>(glesApi().glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glesApi().glGetString(GL_RENDERER));
    return std::string(version ? version : "") + " (" + (renderer ? renderer : "") + ")";
}

}  // namespace gfx
