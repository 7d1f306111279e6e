/*
 * Gives the renderer's tests repeatable input and a GL context. Scripted draws come from two
 * separate queues, one per draw method, and pass to a seeded generator once their queue is empty.
 * Pictures are computed pixel by pixel, encoded and written to disk, usually into a temporary
 * folder. The GL fixture sets up the loop before the context and takes them down in reverse.
 */
#include "RenderTestSupport.h"

#include "platform/graphics/ImageCodecs.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace zmtest {

std::uint32_t ScriptedPathRandom::next() {
    if (m_next.empty())
        return m_rest.next();
    const std::uint32_t value = m_next.front();
    m_next.pop_front();
    return value;
}

int ScriptedPathRandom::nextRand() {
    if (m_rand.empty())
        return m_rest.nextRand();
    const int value = m_rand.front();
    m_rand.pop_front();
    return value;
}

// Flattens the points in order: {4, 3, 0}, {4, 3, 1} becomes 4, 3, 0, 4, 3, 1, so one point uses
// up three next() calls.
std::deque<std::uint32_t> gridDraws(std::initializer_list<std::array<std::uint32_t, 3>> points) {
    std::deque<std::uint32_t> draws;
    for (const auto& p : points)
        draws.insert(draws.end(), p.begin(), p.end());
    return draws;
}

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart, and the counter separates
    // folders within one process.
    m_path = std::filesystem::temp_directory_path() /
             ("zm_ar_render_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void writePng(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& color) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = color(x, y);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(c >> 24);
            p[1] = static_cast<std::uint8_t>(c >> 16);
            p[2] = static_cast<std::uint8_t>(c >> 8);
            p[3] = static_cast<std::uint8_t>(c);
        }
    }
    auto png = gfx::codecs::encodePng(width, height, rgba);
    ASSERT_TRUE(png.ok()) << png.error().describe();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

void GLTest::SetUp() {
    LoopTest::SetUp();
    auto context = gfx::GLContext::create(gfx::GLContext::API::OpenGLES1);
    // The skip returns from this SetUp alone, so a derived fixture must check IsSkipped() before
    // using m_context, which stays null.
    if (!context)
        GTEST_SKIP() << "no headless OpenGL ES 1.1 context here: " << context.error().describe();
    m_context = *context;
    ASSERT_TRUE(gfx::GLContext::setCurrentContext(m_context));
}

void GLTest::TearDown() {
    (void)gfx::GLContext::setCurrentContext(nullptr);
    m_context.reset();
    LoopTest::TearDown();
}

}  // namespace zmtest
