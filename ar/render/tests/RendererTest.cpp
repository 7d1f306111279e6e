/*
 * Checks picture loading and drawing by reading back the resulting bytes: first the texture buffer
 * filled from a PNG, then the pixels a frame leaves in a 320 × 480 layer. The engine tests give
 * butterflies scripted paths, so that their starting point projects to a known place on screen.
 * Butterflies get their texture from the engine, are handed over through initialize and are then
 * reached through objects(). A frame is updated, rendered and presented in that order before the
 * layer is read.
 */
#include "ar/render/Bezier3.h"
#include "ar/render/RenderingEngine.h"
#include "ar/render/ResourceManager.h"

#include "RenderTestSupport.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

using namespace zm::ar;
using zmtest::alpha;
using zmtest::blue;
using zmtest::green;
using zmtest::red;

// Both colours are fully opaque, so premultiplying by alpha leaves them unchanged and buffer
// pixels can be compared with them directly.
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0x0000FFFF;

// ---- pictures into texture buffers ----

class ResourceManagerTest : public ::testing::Test {
protected:
    zmtest::TempFolder m_folder;
    ResourceManager m_manager;

    std::uint32_t bufferPixel(const TextureDescription& d, int x, int y) const {
        // Rows are as wide as the buffer, not the source picture: in a 128-wide buffer, pixel (62,
        // 31) starts at byte (31 × 128 + 62) × 4 = 16120. Call this only while the manager holds
        // an image, as imageBytes() is null after a release or a failed load.
        const std::uint8_t* p = m_manager.imageBytes() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(d.size.width) + static_cast<std::size_t>(x)) * 4;
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
};

TEST_F(ResourceManagerTest, NextPowerOfTwo) {
    // The edges are zero, which stays zero, exact powers, which map to themselves, and one past a
    // power, where 257 jumps to 512.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {60, 64}, {100, 128}, {256, 256}, {257, 512}, {4096, 4096}};
    for (auto [n, expected] : cases)
        EXPECT_EQ(ResourceManager::nextPowerOfTwo(n), expected) << n;
}

TEST_F(ResourceManagerTest, APictureIsStretchedOverAPowerOfTwoBuffer) {
    // Left half red, right half blue, 100 × 60.
    const auto file = m_folder.file("wing.png");
    zmtest::writePng(file, 100, 60, [](int x, int) { return x < 50 ? kRed : kBlue; });
    const TextureDescription d = m_manager.loadImage(file.string());
    EXPECT_EQ(d.format, static_cast<int>(TextureFormat::Rgba));
    EXPECT_EQ(d.bitsPerComponent, 8);
    EXPECT_EQ(d.mipCount, 1);
    EXPECT_EQ(d.size, (TextureSize{128, 64}));
    EXPECT_EQ(d.sourceSize, (TextureSize{100, 60}));
    ASSERT_NE(m_manager.imageBytes(), nullptr);
    // The picture fills the whole buffer: its halves meet in the buffer's middle.
    for (int y : {0, 31, 63}) {
        // The colour edge at source column 50 lands at 50 × 128 / 100 = 64. Sampling columns 62
        // and 65 leaves out 63 and 64, where stretching may mix the two colours.
        EXPECT_EQ(bufferPixel(d, 0, y), kRed);
        EXPECT_EQ(bufferPixel(d, 62, y), kRed);
        EXPECT_EQ(bufferPixel(d, 65, y), kBlue);
        EXPECT_EQ(bufferPixel(d, 127, y), kBlue);
    }
    m_manager.releaseImage();
    EXPECT_EQ(m_manager.imageBytes(), nullptr);
}

TEST_F(ResourceManagerTest, APowerOfTwoPictureKeepsItsSizeAndIsPremultiplied) {
    const auto file = m_folder.file("square.png");
    // Top rows half-transparent white, the rest opaque green.
    zmtest::writePng(file, 256, 256, [](int, int y) { return y < 128 ? 0xFFFFFF80u : 0x00FF00FFu; });
    // Premultiplying scales each colour component by alpha / 255: white at alpha 0x80 gives 0xFF ×
    // 0x80 / 0xFF = 0x80 in all three, with alpha itself kept. The opaque green rows stay as they
    // were.
    const TextureDescription d = m_manager.loadImage(file.string());
    EXPECT_EQ(d.size, (TextureSize{256, 256}));
    EXPECT_EQ(d.sourceSize, (TextureSize{256, 256}));
    // Row 0 of the buffer is the picture's top row.
    EXPECT_EQ(bufferPixel(d, 10, 0), 0x80808080u);
    EXPECT_EQ(bufferPixel(d, 10, 255), 0x00FF00FFu);
}

TEST_F(ResourceManagerTest, UnreadableAndOversizedPicturesGiveNoPixels) {
    const auto damaged = m_folder.file("damaged.png");
    std::FILE* f = std::fopen(damaged.c_str(), "wb");
    // The text starts like a PNG signature but is no valid picture, so the file can be opened and
    // still fails to decode.
    std::fputs("\x89PNG not really", f);
    std::fclose(f);
    const auto wide = m_folder.file("wide.png");
    // One pixel over the limit in width, and a single row high to keep the picture small.
    zmtest::writePng(wide, ResourceManager::kMaxTextureSide + 1, 1, [](int, int) { return kRed; });
    for (const auto& path : {m_folder.file("missing.png"), damaged, wide}) {
        const TextureDescription d = m_manager.loadImage(path.string());
        EXPECT_EQ(d.size, (TextureSize{0, 0})) << path;
        EXPECT_EQ(d.sourceSize, (TextureSize{0, 0}));
        EXPECT_EQ(m_manager.imageBytes(), nullptr);
    }
}

// ---- the engine ----

// A path straight ahead from (0, 0, -6) along -z.
std::shared_ptr<PathRandom> straightAhead() {
    // Only the z index changes between the four points, so the path does not bend sideways. The
    // script covers 12 draws, and later ones come from the seeded generator. Each call makes a new
    // generator, so two butterflies do not use up each other's script.
    return std::make_shared<zmtest::ScriptedPathRandom>(
        zmtest::gridDraws({{4, 3, 0}, {4, 3, 1}, {4, 3, 2}, {4, 3, 3}}));
}

class RendererTest : public zmtest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the code
        // below would go on and dereference a null m_context.
        if (IsSkipped())
            return;
        m_engine = std::make_unique<RenderingEngine>(*m_resources);
        // The size is set before the layer backs the renderbuffer; the engine's width, height and
        // viewport are later expected to match it.
        m_layer->setPixelSize(320, 480);
        ASSERT_TRUE(m_context->renderbufferStorageFromDrawable(0x8D41, m_layer));
    }
    void TearDown() override {
        // The engine goes while the context is still current, because GLTest::TearDown unbinds and
        // drops it.
        m_engine.reset();
        GLTest::TearDown();
    }

    std::unique_ptr<GLButterfly> butterflyAhead(unsigned id, const std::string& texture) {
        auto b = std::make_unique<GLButterfly>(id);
        auto path = std::make_unique<Bezier3>(straightAhead());
        // This has to precede the std::move below, which leaves path empty.
        path->initializePositionAndHeading(b->position(), b->heading());
        b->setPath(std::move(path));
        b->setTextureName(m_engine->createTexture(texture));
        return b;
    }

    // Draws one frame with the camera unturned. A dt of 0 shows the scene without letting time
    // pass. A failed assertion here leaves only this helper, and the calling test carries on.
    void frame(double dt) {
        m_engine->updateScene(0, 0, 0, dt);
        m_engine->render();
        ASSERT_TRUE(m_context->presentRenderbuffer(0x8D41));
    }

    zmtest::TempFolder m_folder;
    // The engine is built on a reference to this object, so it is declared first and destroyed
    // after the engine.
    std::unique_ptr<IResourceManager> m_resources = createResourceManager();
    std::unique_ptr<RenderingEngine> m_engine;
    std::shared_ptr<gfx::GLLayer> m_layer = gfx::GLLayer::create();
};

TEST_F(RendererTest, AnEngineWithoutDrawablesClearsToTransparent) {
    m_engine->initialize({});
    EXPECT_EQ(m_engine->width(), 320);
    EXPECT_EQ(m_engine->height(), 480);
    EXPECT_EQ(m_engine->objectCount(), 0u);
    frame(0.1);
    ASSERT_EQ(m_layer->presentedWidth(), 320);
    ASSERT_EQ(m_layer->presentedHeight(), 480);
    // Alpha counts too, so an opaque black clear would fail. ASSERT stops at the first wrong byte
    // instead of reporting a whole layer of them.
    for (std::uint8_t byte : m_layer->presentedPixels())
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(m_engine->reservedOperation1() + m_engine->reservedOperation2() + m_engine->reservedOperation3(), 0);
}

TEST_F(RendererTest, TheFrustumFollowsTheDrawablesAspect) {
    m_engine->initialize({});
    const Matrix4& p = m_engine->projectionMatrix();
    // The width stays 4, from -2 to 2, and the height k = 6 is split evenly into -3 to 3.
    EXPECT_EQ(p, frustum(-2, 2, -3, 3, 5, 100));  // k = 4 × 480 / 320 = 6
    EXPECT_EQ(m_engine->viewport().width, 320);
    EXPECT_EQ(m_engine->viewport().height, 480);
    EXPECT_NE(m_engine->depthRenderbuffer(), 0u);
    EXPECT_NE(m_engine->colorRenderbuffer(), m_engine->depthRenderbuffer());
}

TEST_F(RendererTest, ATexturedButterflyAppearsWhereItsWindowPositionSays) {
    // Top half red, bottom half blue.
    const auto texture = m_folder.file("butterfly.png");
    // Two differently coloured halves reveal a picture drawn upside down, which a single colour
    // would hide.
    zmtest::writePng(texture, 100, 60, [](int, int y) { return y < 30 ? kRed : kBlue; });
    std::vector<std::unique_ptr<GLButterfly>> objects;
    objects.push_back(butterflyAhead(9, texture.string()));
    EXPECT_EQ(m_resources->imageBytes(), nullptr);  // released after the upload
    m_engine->initialize(std::move(objects));
    frame(0);

    const GLButterfly& b = *m_engine->objects()[0];
    const Vector3 w = b.windowPosition();
    // The start (0, 0, -6) lies on the camera's axis, so it projects to the middle of the
    // viewport, 320 / 2 and 480 / 2. Its distance of 6 is between the near plane at 5 and the far
    // plane at 100, hence a depth strictly between 0 and 1.
    EXPECT_NEAR(w.x, 160, 1e-3);
    EXPECT_NEAR(w.y, 240, 1e-3);
    EXPECT_GT(w.z, 0);
    EXPECT_LT(w.z, 1);
    // Window y counts from the bottom, the layer's rows from the top.
    const int x = static_cast<int>(w.x);
    // With w.y at 240 this gives row 240, so the samples below are taken at rows 220 and 260, one
    // in each half of the picture.
    const int y = 480 - static_cast<int>(w.y);
    const std::uint32_t above = m_layer->presentedPixelAt(x, y - 20);
    const std::uint32_t below = m_layer->presentedPixelAt(x, y + 20);
    EXPECT_EQ(alpha(above), 255);
    EXPECT_GT(red(above), 200);
    EXPECT_LT(blue(above), 50);
    EXPECT_EQ(alpha(below), 255);
    EXPECT_GT(blue(below), 200);
    EXPECT_LT(red(below), 50);
    // Red and blue have some tolerance, but neither source colour contains green, so it must be
    // exactly 0.
    EXPECT_EQ(green(above), 0);
    // Far from the butterfly the camera picture shows through.
    EXPECT_EQ(m_layer->presentedPixelAt(5, 5), 0u);
    EXPECT_EQ(m_layer->presentedPixelAt(x, 470), 0u);

    // Turning the camera moves the butterfly on screen by what projectToWindow says.
    m_engine->updateScene(0, 0.3f, 0, 0);
    m_engine->render();
    ASSERT_TRUE(m_context->presentRenderbuffer(0x8D41));
    Vector3 expected;
    // Time stood still in the turned frame, so the butterfly's position still serves as input. The
    // exact comparison below needs the engine to reach the same floating-point result as this
    // call.
    ASSERT_TRUE(projectToWindow(b.position(), rotation(0.3f, {0, 1, 0}), m_engine->projectionMatrix(),
                                m_engine->viewport(), expected));
    EXPECT_EQ(b.windowPosition(), expected);
    // Turning by 0.3 takes (0, 0, -6) to about x = -1.77, z = -5.73. On the near plane that is
    // -1.77 × 5 / 5.73 = -1.55, or -0.77 of the half width 2, which lands near window x = 36.
    EXPECT_LT(expected.x, 60);
    EXPECT_EQ(alpha(m_layer->presentedPixelAt(static_cast<int>(expected.x), 480 - static_cast<int>(expected.y) - 20)),
              255);
    // The butterfly's former place must be empty again, so nothing of the previous frame may
    // remain.
    EXPECT_EQ(m_layer->presentedPixelAt(160, 220), 0u);
}

TEST_F(RendererTest, AnUnreadableTextureGivesAnUntexturedButterfly) {
    std::vector<std::unique_ptr<GLButterfly>> objects;
    objects.push_back(butterflyAhead(1, m_folder.file("missing.png").string()));
    // createTexture hands out a nonzero name even when the picture cannot be loaded.
    EXPECT_NE(objects[0]->textureName(), 0u);
    m_engine->initialize(std::move(objects));
    frame(0);
    // Without an image the texture is incomplete and the quad takes the plain white colour.
    EXPECT_EQ(m_layer->presentedPixelAt(160, 220), 0xFFFFFFFFu);
}

TEST_F(RendererTest, AnInactiveButterflyIsNeitherMovedNorProjected) {
    const auto texture = m_folder.file("red.png");
    zmtest::writePng(texture, 8, 8, [](int, int) { return kRed; });
    std::vector<std::unique_ptr<GLButterfly>> objects;
    objects.push_back(butterflyAhead(1, texture.string()));
    objects.push_back(butterflyAhead(2, texture.string()));
    m_engine->initialize(std::move(objects));
    frame(0);
    GLButterfly& idle = *m_engine->objects()[1];
    idle.setActive(false);
    // These are copies, not references, so the comparisons after the next frame are against the
    // values from before it.
    const Vector3 position = idle.position();
    const Vector3 window = idle.windowPosition();
    const Matrix4 modelView = idle.modelViewMatrix();
    frame(1);
    EXPECT_EQ(idle.position(), position);
    EXPECT_EQ(idle.windowPosition(), window);
    EXPECT_EQ(idle.modelViewMatrix(), modelView);
    EXPECT_EQ(&idle.drawnVertices(), &idle.vertices());  // drawn flat, with its base mesh
    const GLButterfly& flying = *m_engine->objects()[0];
    // Both butterflies started from the same script, so a different position shows that this frame
    // did move the active one.
    EXPECT_NE(flying.position(), position);
    EXPECT_EQ(&flying.drawnVertices(), &flying.animation()->animatedVertices());
    // The idle one still shows where it stopped.
    EXPECT_EQ(alpha(m_layer->presentedPixelAt(static_cast<int>(window.x), 480 - static_cast<int>(window.y) - 20)),
              255);
}

TEST_F(RendererTest, UploadLoadsOnlyKnownFormatsAndAlwaysReleases) {
    const auto texture = m_folder.file("red.png");
    zmtest::writePng(texture, 4, 4, [](int, int) { return kRed; });
    GLuint name = 0;
    // uploadImage receives only the description and no texture name, so the test binds a texture
    // of its own first.
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    TextureDescription d = m_resources->loadImage(texture.string());
    d.format = 6;  // not supported
    // glGetError hands back one recorded error per call. Draining them first keeps an earlier
    // error from being blamed on the upload.
    while (glGetError() != GL_NO_ERROR) {
    }
    m_engine->uploadImage(d);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(m_resources->imageBytes(), nullptr);

    // The first upload released the pixels, so the picture is loaded again; this also replaces the
    // altered format with the real one.
    d = m_resources->loadImage(texture.string());
    m_engine->uploadImage(d);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(m_resources->imageBytes(), nullptr);
}

}  // namespace
