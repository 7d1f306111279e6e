/*
 * Draws the butterflies with fixed-function OpenGL ES calls into a framebuffer made of a color and
 * a depth renderbuffer. The constructor makes the color renderbuffer, which must have its storage
 * before initialize asks for its size; initialize then takes the butterflies and builds everything
 * that depends on that size. For each frame updateScene comes first and leaves a model-view matrix
 * and window position in the butterflies, then render draws with those matrices. Textures take a
 * separate path: createTexture loads a picture through the resource manager, and uploadImage sends
 * its bytes to OpenGL and releases them.
 */
#include "ar/render/RenderingEngine.h"

#include "platform/graphics/GLContext.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace zm::ar {
namespace {

// The current context's entry points (gfx::GLContext): the engine draws only in one.
const gfx::GLFunctions& gl() { return gfx::GLContext::functions(); }

// How a TextureFormat is handed to OpenGL. allLevels tells uploadImage whether to go on to the
// smaller mipmap levels or to stop after level 0.
struct FormatInfo {
    GLenum format;
    GLenum type;  // 0 for a compressed format
    int bitsPerPixel;
    bool allLevels;
};

// None for a value outside the table.
const FormatInfo* formatInfo(int format) {
    static const FormatInfo alpha{GL_ALPHA, GL_UNSIGNED_BYTE, 8, true};
    static const FormatInfo luminanceAlpha{GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, true};
    static const FormatInfo rgb{GL_RGB, GL_UNSIGNED_BYTE, 24, true};
    // Only level 0 is uploaded for this format; GL_GENERATE_MIPMAP, set in createTexture, makes
    // the smaller levels from it.
    static const FormatInfo rgba{GL_RGBA, GL_UNSIGNED_BYTE, 32, false};
    static const FormatInfo pvrtcRgb{0x8C01, 0, 2, true};
    static const FormatInfo pvrtcRgba{0x8C03, 0, 2, true};
    static const FormatInfo rgb565{GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, true};
    switch (static_cast<TextureFormat>(format)) {
    case TextureFormat::Alpha: return &alpha;
    case TextureFormat::LuminanceAlpha: return &luminanceAlpha;
    case TextureFormat::Rgb: return &rgb;
    case TextureFormat::Rgba: return &rgba;
    case TextureFormat::PvrtcRgb2: return &pvrtcRgb;
    case TextureFormat::PvrtcRgba2: return &pvrtcRgba;
    case TextureFormat::Rgb565: return &rgb565;
    }
    // Reached by a number that matches no case; uploadImage then uploads nothing.
    return nullptr;
}

// While a buffer is bound to GL_ARRAY_BUFFER, OpenGL reads the pointer argument of the
// gl...Pointer calls as a byte offset into that buffer, so the offset travels as a pointer.
const void* bufferOffset(std::size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

// Bytes, not vertices, as glBufferData expects: 6 vertices of 36 bytes give 216.
GLsizeiptr byteCount(const std::vector<Vertex>& vertices) {
    return static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
}

}  // namespace

std::unique_ptr<IRenderingEngine> createRenderingEngine(IResourceManager& resourceManager) {
    return std::make_unique<RenderingEngine>(resourceManager);
}

// Leaves the new color renderbuffer bound. Without a complete set of GL functions its name stays
// 0.
RenderingEngine::RenderingEngine(IResourceManager& resourceManager) : m_resourceManager(resourceManager) {
    if (!gl().complete())
        return;
    GLuint name = 0;
    gl().glGenRenderbuffersOES(1, &name);
    m_colorRenderbuffer = name;
    gl().glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_colorRenderbuffer);
}

// The width is fixed and the height follows the aspect ratio: 320 × 480 gives k = 4 · 480 / 320 =
// 6, so the frustum runs from -2 to 2 across and from -3 to 3 upwards. Both sides must be above 0.
Matrix4 RenderingEngine::projectionFor(int width, int height) {
    const float k = kNearWidth * static_cast<float>(height) / static_cast<float>(width);
    return frustum(-kNearWidth / 2, kNearWidth / 2, -k / 2, k / 2, kNear, kFar);
}

// m_projectionMatrix and m_viewport must stay equal to what OpenGL was given, because updateScene
// computes the window positions from these copies. The model-view stack is left selected, since
// render loads its matrices there.
void RenderingEngine::setViewportAndProjection(int x, int y, int w, int h) {
    gl().glViewport(x, y, w, h);
    gl().glMatrixMode(GL_PROJECTION);
    gl().glLoadIdentity();
    m_projectionMatrix = projectionFor(w, h);
    m_viewport = {x, y, w, h};
    gl().glLoadMatrixf(m_projectionMatrix.data());
    gl().glMatrixMode(GL_MODELVIEW);
    gl().glLoadIdentity();
}

// Takes ownership of the butterflies and gives each its own vertex buffer. The context must be
// current and the color renderbuffer must already have storage.
void RenderingEngine::initialize(std::vector<std::unique_ptr<GLButterfly>> objects) {
    m_viewMatrix = identity();
    m_objects = std::move(objects);
    for (auto& object : m_objects) {
        GLuint buffer = 0;
        gl().glGenBuffers(1, &buffer);
        object->setVertexBuffer(buffer);
        gl().glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // The first upload already takes the animated vertices when an animation is enabled,
        // otherwise the mesh's own.
        const GLButterflyAnimation* animation = object->animation();
        const auto& vertices = animation && animation->enabled() ? animation->animatedVertices() : object->vertices();
        gl().glBufferData(GL_ARRAY_BUFFER, byteCount(vertices), vertices.data(), GL_STATIC_DRAW);
    }

    if (!gl().complete())
        return;
    // The size queries answer for the bound renderbuffer, so the color one is bound before them.
    gl().glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_colorRenderbuffer);
    GLint width = 0;
    GLint height = 0;
    gl().glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    gl().glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);

    GLuint depth = 0;
    gl().glGenRenderbuffersOES(1, &depth);
    m_depthRenderbuffer = depth;
    gl().glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_depthRenderbuffer);
    // The depth buffer takes the color buffer's size, because the framebuffer extension requires
    // attachments of equal dimensions.
    gl().glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, width, height);
    m_width = width;
    m_height = height;

    GLuint framebuffer = 0;  // goes with the context
    gl().glGenFramebuffersOES(1, &framebuffer);
    gl().glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    gl().glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                      m_colorRenderbuffer);
    gl().glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                      m_depthRenderbuffer);
    // Creating the depth buffer changed the binding; this puts the color one back, so that later
    // calls on the bound renderbuffer do not reach the depth one.
    gl().glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_colorRenderbuffer);

    gl().glEnableClientState(GL_VERTEX_ARRAY);
    gl().glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl().glEnable(GL_TEXTURE_2D);
    gl().glEnable(GL_DEPTH_TEST);
    setViewportAndProjection(0, 0, m_width, m_height);
    gl().glMatrixMode(GL_MODELVIEW);
}

// The view is yaw · roll · pitch, so a point is turned by pitch first, then roll, then yaw;
// another order gives another camera. It holds no translation: the camera stays at the origin.
// Inactive butterflies keep their last matrix and window position.
void RenderingEngine::updateScene(float pitch, float yaw, float roll, double dt) {
    Matrix4 view = rotation(yaw, {0, 1, 0});
    view = rotate(view, roll, {0, 0, 1});
    view = rotate(view, pitch, {1, 0, 0});
    m_viewMatrix = view;
    for (auto& object : m_objects) {
        if (!object->active())
            continue;
        // Must run before the next two steps, so that the matrix and the window position come from
        // the same state of the butterfly.
        object->update(dt);
        object->setModelViewMatrix(multiply(view, object->modelMatrix()));
        // A failed projection keeps the previous window position.
        (void)projectToWindow(object->position(), view, m_projectionMatrix, m_viewport, object->windowPosition());
    }
}

// Uses the matrices of the last updateScene; it moves nothing itself.
void RenderingEngine::render() {
    gl().glPushMatrix();
    gl().glClearColor(0, 0, 0, 0);
    gl().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Fragments with alpha of 0.5 or less are dropped before they write depth. Without the test,
    // the see-through parts of a picture would hide butterflies drawn later behind them.
    gl().glAlphaFunc(GL_GREATER, 0.5f);
    gl().glEnable(GL_ALPHA_TEST);
    gl().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl().glEnable(GL_BLEND);
    for (auto& object : m_objects) {
        gl().glBindTexture(GL_TEXTURE_2D, object->textureName());
        gl().glPushMatrix();
        // The stored matrix already contains the view, so it replaces the top of the stack instead
        // of being multiplied onto it.
        gl().glLoadMatrixf(object->modelViewMatrix().data());
        gl().glBindBuffer(GL_ARRAY_BUFFER, object->vertexBuffer());
        const auto& vertices = object->drawnVertices();
        gl().glBufferData(GL_ARRAY_BUFFER, byteCount(vertices), vertices.data(), GL_STATIC_DRAW);
        // These offsets refer to the buffer bound above, so the binding must come first. The
        // stride of one whole Vertex steps over the fields that a pointer does not read.
        gl().glVertexPointer(3, GL_FLOAT, sizeof(Vertex), bufferOffset(kVertexPositionOffset));
        gl().glNormalPointer(GL_FLOAT, sizeof(Vertex), bufferOffset(kVertexNormalOffset));
        gl().glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), bufferOffset(kVertexTextureOffset));
        gl().glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        gl().glPopMatrix();
    }
    gl().glLoadIdentity();
    gl().glMatrixMode(GL_MODELVIEW);
    gl().glPopMatrix();
}

// Leaves the new texture bound, as uploadImage writes to the bound one. A name comes back even
// when the picture cannot be loaded; that texture then has no image.
unsigned RenderingEngine::createTexture(const std::string& path) {
    GLuint name = 0;
    gl().glGenTextures(1, &name);
    gl().glBindTexture(GL_TEXTURE_2D, name);
    gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Must be set before the upload, as the levels are generated when level 0 is specified. The
    // minifying filter above needs them: without a full set of levels the texture counts as
    // incomplete.
    gl().glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    uploadImage(m_resourceManager.loadImage(path));
    return name;
}

// Must follow loadImage, whose bytes it fetches from the resource manager; the description alone
// carries no pixels.
void RenderingEngine::uploadImage(const TextureDescription& description) {
    const FormatInfo* info = formatInfo(description.format);
    const std::uint8_t* data = m_resourceManager.imageBytes();
    if (info && data) {
        int w = static_cast<int>(description.size.width);
        int h = static_cast<int>(description.size.height);
        for (int level = 0; w > 0 && h > 0; ++level) {
            // For 256 × 128 RGBA this is 32 · 256 · 128 / 8 = 131072 bytes.
            GLsizei bytes = info->bitsPerPixel * w * h / 8;
            if (info->type == 0) {
                // Small compressed levels still take a minimum amount of data: 8 × 8 at 2 bits per
                // pixel comes to 16 bytes and is raised to 32.
                bytes = bytes < 32 ? 32 : bytes;
                gl().glCompressedTexImage2D(GL_TEXTURE_2D, level, info->format, w, h, 0, bytes, data);
            } else {
                gl().glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(info->format), w, h, 0, info->format,
                             info->type, data);
            }
            if (level < description.mipCount - 1)
                data += bytes;
            w >>= 1;
            h >>= 1;
            if (!info->allLevels)
                break;
        }
    }
    // Runs even when nothing was uploaded, so the pixels do not stay in memory after the call.
    m_resourceManager.releaseImage();
}

}  // namespace zm::ar
