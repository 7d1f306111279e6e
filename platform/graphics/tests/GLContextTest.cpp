#include "platform/graphics/GLContext.h"

#include "platform/graphics/GLLayer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

namespace {

TEST(GLLayerTest, PresentStoresRowsTopFirst) {
    auto layer = gfx::GLLayer::create();
    EXPECT_EQ(layer->presentedImage(), nullptr);
    EXPECT_EQ(layer->presentedPixelAt(0, 0), 0u);
    // Two rows as OpenGL reads them: the bottom row (blue) first.
    layer->present(1, 2, {0, 0, 255, 255, 255, 0, 0, 255});
    EXPECT_EQ(layer->presentedPixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(layer->presentedPixelAt(0, 1), 0x0000FFFFu);
    EXPECT_EQ(layer->presentedPixelAt(1, 0), 0u);
    EXPECT_EQ(layer->presentCount(), 1);
    ASSERT_NE(layer->presentedImage(), nullptr);
    EXPECT_EQ(layer->presentedImage()->pixelAt(0, 1), 0x0000FFFFu);
    layer->present(2, 2, {1, 2, 3});  // too few bytes: ignored
    EXPECT_EQ(layer->presentCount(), 1);
}

class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto context = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1);
        if (!context)
            GTEST_SKIP() << "no headless OpenGL ES 1.1 context here: " << context.error().describe();
        m_context = *context;
    }
    void TearDown() override { (void)gfx::GLContext::setCurrentContext(nullptr); }

    std::shared_ptr<gfx::GLContext> m_context;
};

TEST_F(GLContextTest, CurrentContextIsKeptUntilCleared) {
    EXPECT_EQ(gfx::GLContext::currentContext(), nullptr);
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(m_context));
    EXPECT_EQ(gfx::GLContext::currentContext(), m_context);
    EXPECT_NE(gfx::GLContext::currentDescription().find("OpenGL ES"), std::string::npos);
    std::weak_ptr<gfx::GLContext> weak = m_context;
    m_context.reset();
    EXPECT_FALSE(weak.expired());  // the current context stays alive
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(nullptr));
    EXPECT_TRUE(weak.expired());
}

TEST_F(GLContextTest, PresentReadsTheRenderbufferIntoItsLayer) {
    auto layer = gfx::GLLayer::create();
    layer->setPixelSize(4, 2);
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
    ASSERT_TRUE(m_context->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer));

    GLuint framebuffer = 0;
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    // Green everywhere, red in the bottom row.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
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

}  // namespace
