/*
 * Checks that pixels drawn with OpenGL ES 1.1 reach a layer, whether the context draws in this
 * process or in a helper program. The layer tests hand pixel bytes to present() directly and need
 * no context; the two fixtures skip their tests when none can be created. The current context and
 * the choice of a helper are set through static calls, so what a fixture's tests set, its TearDown
 * clears for the next one. drawTheScene issues one fixed sequence of calls on the context it is
 * given, which lets both ways of drawing be compared byte for byte.
 */
#include "platform/graphics/GLContext.h"

#include "platform/graphics/GLLayer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace gfxtest {
extern const char kGLHelperProgram[];
}

namespace {

TEST(GLLayerTest, PresentStoresRowsTopFirst) {
    auto layer = gfx::GLLayer::create();
    EXPECT_EQ(layer->presentedImage(), nullptr);
    EXPECT_EQ(layer->presentedPixelAt(0, 0), 0u);
    // Two rows as OpenGL reads them: the bottom row (blue) first.
    layer->present(1, 2, {0, 0, 255, 255, 255, 0, 0, 255});
    // A pixel reads as 0xRRGGBBAA. The second row handed over, 255, 0, 0, 255, is the top row here
    // and so gives 0xFF0000FF at y = 0.
    EXPECT_EQ(layer->presentedPixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(layer->presentedPixelAt(0, 1), 0x0000FFFFu);
    // x = 1 lies beyond the one-pixel width and answers 0, not a pixel of the next row.
    EXPECT_EQ(layer->presentedPixelAt(1, 0), 0u);
    EXPECT_EQ(layer->presentCount(), 1);
    ASSERT_NE(layer->presentedImage(), nullptr);
    EXPECT_EQ(layer->presentedImage()->pixelAt(0, 1), 0x0000FFFFu);
    // A 2 x 2 picture needs 2 x 2 x 4 = 16 bytes, and 3 are given.
    layer->present(2, 2, {1, 2, 3});  // too few bytes: ignored
    EXPECT_EQ(layer->presentCount(), 1);
}

// A view draws the presented picture on every redraw: one image a present, never the frame before.
TEST(GLLayerTest, ThePresentedImageIsMadeOnceAPresentAndFollowsTheNext) {
    auto layer = gfx::GLLayer::create();
    layer->present(1, 1, {255, 0, 0, 255});
    const gfx::ImageRef first = layer->presentedImage();
    ASSERT_NE(first, nullptr);
    // This compares the references, so a second image with equal pixels would fail here.
    EXPECT_EQ(layer->presentedImage(), first);
    layer->present(1, 1, {0, 255, 0, 255});
    const gfx::ImageRef next = layer->presentedImage();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_EQ(next->pixelAt(0, 0), 0x00FF00FFu);
    EXPECT_EQ(first->pixelAt(0, 0), 0xFF0000FFu);  // an image already drawn keeps its pixels
}

class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto context = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1);
        // Skipping in SetUp keeps the test body from running, so the tests use m_context without a
        // null check.
        if (!context)
            GTEST_SKIP() << "no headless OpenGL ES 1.1 context here: " << context.error().describe();
        m_context = *context;
    }
    // The current context outlives the fixture's own reference, and
    // CurrentContextIsKeptUntilCleared expects to find none at its start, so no test may leave one
    // behind.
    void TearDown() override { (void)gfx::GLContext::setCurrentContext(nullptr); }

    std::shared_ptr<gfx::GLContext> m_context;
};

TEST_F(GLContextTest, CurrentContextIsKeptUntilCleared) {
    EXPECT_EQ(gfx::GLContext::currentContext(), nullptr);
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(m_context));
    EXPECT_EQ(gfx::GLContext::currentContext(), m_context);
    EXPECT_NE(gfx::GLContext::currentDescription().find("OpenGL ES"), std::string::npos);
    // The weak pointer watches the context without owning it: after the fixture's reference is
    // reset, only being current can keep the context alive.
    std::weak_ptr<gfx::GLContext> weak = m_context;
    m_context.reset();
    EXPECT_FALSE(weak.expired());  // the current context stays alive
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(nullptr));
    EXPECT_TRUE(weak.expired());
}

TEST_F(GLContextTest, PresentReadsTheRenderbufferIntoItsLayer) {
    auto layer = gfx::GLLayer::create();
    layer->setPixelSize(4, 2);
    // The OES entry points are extensions looked up at run time, here before a context is current.
    // The assertion after them ends the test before a null one could be called.
    auto genRenderbuffers =
        reinterpret_cast<PFNGLGENRENDERBUFFERSOESPROC>(gfx::GLContext::procAddress("glGenRenderbuffersOES"));
    auto bindRenderbuffer =
        reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(gfx::GLContext::procAddress("glBindRenderbufferOES"));
    auto genFramebuffers =
        reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(gfx::GLContext::procAddress("glGenFramebuffersOES"));
    auto bindFramebuffer =
        reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(gfx::GLContext::procAddress("glBindFramebufferOES"));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(
        gfx::GLContext::procAddress("glFramebufferRenderbufferOES"));
    ASSERT_TRUE(genRenderbuffers && bindRenderbuffer && genFramebuffers && bindFramebuffer && attach);

    // Not current yet: no storage.
    EXPECT_FALSE(m_context->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer));
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(m_context));
    GLuint renderbuffer = 0;
    genRenderbuffers(1, &renderbuffer);
    bindRenderbuffer(GL_RENDERBUFFER_OES, renderbuffer);
    EXPECT_FALSE(m_context->presentRenderbuffer(GL_RENDERBUFFER_OES));  // not tied to a layer
    // The storage takes the layer's pixel size, 4 x 2, so the layer is sized and the renderbuffer
    // bound before this call.
    ASSERT_TRUE(m_context->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer));

    GLuint framebuffer = 0;
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    // Green everywhere, red in the bottom row.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The scissor box limits the second clear to y = 0. OpenGL counts rows from the bottom, so the
    // red row comes out as the layer's row 1, below the green row 0.
    glScissor(0, 0, 4, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    ASSERT_TRUE(m_context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    EXPECT_EQ(layer->presentedWidth(), 4);
    EXPECT_EQ(layer->presentedHeight(), 2);
    EXPECT_EQ(layer->presentedPixelAt(3, 0), 0x00FF00FFu);
    EXPECT_EQ(layer->presentedPixelAt(3, 1), 0xFF0000FFu);
    // The caller's framebuffer stays bound.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer);
}

// Contexts made while the test runs are drawn in the helper program; the process draws its own again after.
class HelperContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The helper needs a display of its own: without one here, it has none either.
        if (auto probe = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1); !probe)
            GTEST_SKIP() << "no headless OpenGL ES 1.1 context here: " << probe.error().describe();
        // The probe's scope ends with the if statement, so it was made and released as a context
        // of this process before the switch to the helper.
        gfx::GLContext::drawInHelperProcess(gfxtest::kGLHelperProgram);
    }
    void TearDown() override {
        (void)gfx::GLContext::setCurrentContext(nullptr);
        // An empty program path makes contexts created from now on draw in this process again.
        gfx::GLContext::drawInHelperProcess({});
    }

    // The helpers this process started and that still run.
    static std::vector<pid_t> runningHelpers() {
        std::vector<pid_t> helpers;
        // The kernel lists children by the thread that started them, so this finds the helpers
        // started on the calling thread.
        std::ifstream children("/proc/self/task/" + std::to_string(gettid()) + "/children");
        // Reading stops at the end of the list; a file that cannot be opened gives an empty list,
        // just as having no children does.
        for (pid_t child = 0; children >> child;)
            helpers.push_back(child);
        return helpers;
    }
};

// A scene that takes every kind of call the helper passes on: names, a renderbuffer's size asked back, an RGB
// picture whose rows are padded, vertices from a buffer, a matrix, state; answers the presented pixels.
gfx::PixelBytes drawTheScene(const std::shared_ptr<gfx::GLContext>& context) {
    // The caller must have made the context current before this, as the calls below act on the
    // current context.
    const gfx::GLFunctions& gl = gfx::GLContext::functions();
    EXPECT_TRUE(gl.complete());
    auto layer = gfx::GLLayer::create();
    layer->setPixelSize(6, 4);
    GLuint names[2] = {};
    gl.glGenRenderbuffersOES(1, &names[0]);
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, names[0]);
    EXPECT_TRUE(context->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer));
    GLint width = 0;
    // Unlike the drawing calls, a query has to wait for its answer. The 6 comes from the layer's
    // size, which was given to the layer and not to OpenGL directly.
    gl.glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    EXPECT_EQ(width, 6);
    gl.glGenFramebuffersOES(1, &names[1]);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, names[1]);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                    names[0]);
    gl.glViewport(0, 0, 6, 4);
    gl.glClearColor(0, 0, 1, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);

    // A 3 x 2 RGB picture: 9 bytes a row, padded to 12.
    const std::uint8_t picture[24] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,
                                      255, 255, 0, 0, 255, 255, 255, 0, 255, 0, 0, 0};
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, which this texture does not have. Nearest
    // filtering also keeps mixed colours out of the byte comparison.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The unpack alignment is left at its default of 4, so OpenGL steps 12 bytes from row to row
    // and reads 9 of them. Passing on 3 x 2 x 3 = 18 bytes would cut the second row short.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, picture);
    gl.glEnable(GL_TEXTURE_2D);

    // Two triangles over the left two thirds, position (x, y, z) then texture (s, t).
    const GLfloat vertices[] = {-1, -1, 0, 0, 0, 0.33f, -1, 0, 1, 0, -1, 1, 0, 0, 1,
                                0.33f, -1, 0, 1, 0, 0.33f, 1, 0, 1, 1, -1, 1, 0, 0, 1};
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // With a buffer bound, the pointers are byte offsets into it: 0 for the position and 3 x 4 =
    // 12 for the texture coordinates, with 5 x 4 = 20 bytes from one vertex to the next.
    gl.glVertexPointer(3, GL_FLOAT, 5 * sizeof(GLfloat), nullptr);
    const auto* textureOffset = reinterpret_cast<const void*>(3 * sizeof(GLfloat));
    gl.glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(GLfloat), textureOffset);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadMatrixf(identity);
    // x from -1 to 0.33 covers (0.33 + 1) / 2 x 6 = 3.99 pixels, which is columns 0 to 3. Columns
    // 4 and 5 keep the blue clear colour.
    gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    EXPECT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    return layer->presentedPixels();
}

TEST_F(HelperContextTest, AContextDrawnInTheHelperPresentsWhatOneDrawnHereDoes) {
    auto helperContext = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1);
    ASSERT_TRUE(helperContext) << helperContext.error().describe();
    ASSERT_EQ(runningHelpers().size(), 1u);
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(*helperContext));
    const auto fromTheHelper = drawTheScene(*helperContext);

    // The switch concerns contexts yet to be made: the one in helperContext keeps its helper until
    // it is reset below.
    gfx::GLContext::drawInHelperProcess({});
    auto here = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1);
    ASSERT_TRUE(here);
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(*here));
    const auto drawnHere = drawTheScene(*here);

    // The size is checked first because the iterators below reach byte 24. At 4 bytes a pixel,
    // bytes 20 to 23 are the top row's last pixel, column 5.
    ASSERT_EQ(drawnHere.size(), 6u * 4u * 4u);
    EXPECT_EQ(fromTheHelper, drawnHere);
    // The picture's texels on the left, the clear colour on the right.
    EXPECT_EQ(std::vector<std::uint8_t>(drawnHere.begin() + 20, drawnHere.begin() + 24),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));
    // Texture coordinate t is 1 at the top edge, so the top row shows the picture's second row,
    // and its first pixel is yellow.
    EXPECT_NE(std::vector<std::uint8_t>(drawnHere.begin(), drawnHere.begin() + 4),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));

    // The helper ends with its context.
    (void)gfx::GLContext::setCurrentContext(nullptr);
    // Clearing the current context comes first, since it holds a reference of its own that would
    // keep the helper running. The reset empties the shared pointer inside the result.
    helperContext->reset();
    EXPECT_TRUE(runningHelpers().empty());
}

TEST_F(HelperContextTest, AHelperThatCannotStartOrThatEndsFailsPlainly) {
    gfx::GLContext::drawInHelperProcess("/nonexistent/zumaro-gl-helper");
    auto none = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1);
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().message.find("/nonexistent/zumaro-gl-helper cannot start"), std::string::npos)
        << none.error().message;

    gfx::GLContext::drawInHelperProcess(gfxtest::kGLHelperProgram);
    auto context = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1);
    ASSERT_TRUE(context) << context.error().describe();
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(*context));
    const gfx::GLFunctions& gl = gfx::GLContext::functions();
    auto layer = gfx::GLLayer::create();
    layer->setPixelSize(2, 2);
    GLuint renderbuffer = 0;
    gl.glGenRenderbuffersOES(1, &renderbuffer);
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
    ASSERT_TRUE((*context)->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer));
    ASSERT_TRUE((*context)->presentRenderbuffer(GL_RENDERBUFFER_OES));

    // The helper goes away (a crash of the GL stack): calls are dropped, presenting fails, nothing hangs.
    const auto helpers = runningHelpers();
    ASSERT_EQ(helpers.size(), 1u);
    ASSERT_EQ(kill(helpers.front(), SIGKILL), 0);
    siginfo_t ended{};
    // A kill takes effect some time after the call, so waitid blocks until the child has ended.
    // WNOWAIT leaves it to be collected, so the helper's owner can still wait for it when the
    // context goes.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(helpers.front()), &ended, WEXITED | WNOWAIT), 0);
    // 200,000 floats of 4 bytes are 800,000 bytes, so part of this upload has to be sent while the
    // helper is already gone.
    const std::vector<GLfloat> big(200000, 1.0f);  // more than one batch
    const auto bigBytes = static_cast<GLsizeiptr>(big.size() * sizeof(GLfloat));
    gl.glBufferData(GL_ARRAY_BUFFER, bigBytes, big.data(), GL_STATIC_DRAW);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_FALSE((*context)->presentRenderbuffer(GL_RENDERBUFFER_OES));
    // The count stays at the one present made before the kill, so the failed one did not reach the
    // layer.
    EXPECT_EQ(layer->presentCount(), 1);
    (void)gfx::GLContext::setCurrentContext(nullptr);
    context->reset();
    EXPECT_TRUE(runningHelpers().empty());
}

}  // namespace
