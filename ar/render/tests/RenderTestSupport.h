#pragma once
// Shared helpers of the renderer's tests: scripted random draws, picture files and a current GL context.

#include "ar/render/PathRandom.h"
#include "platform/graphics/GLContext.h"
#include "platform/testing/LoopTest.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zmtest {

// Plays the given draws in order, then continues with seeded ones.
class ScriptedPathRandom final : public zm::ar::PathRandom {
public:
    explicit ScriptedPathRandom(std::deque<std::uint32_t> next, std::deque<int> rand = {})
        : m_next(std::move(next)), m_rand(std::move(rand)) {}
    std::uint32_t next() override;
    int nextRand() override;

private:
    std::deque<std::uint32_t> m_next;
    std::deque<int> m_rand;
    zm::ar::SeededPathRandom m_rest{7};
};

// Grid indices (x, y, z) of a control point, as next() draws them.
std::deque<std::uint32_t> gridDraws(std::initializer_list<std::array<std::uint32_t, 3>> points);

// A folder removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Writes a PNG whose pixel (x, y) is color(x, y) as 0xRRGGBBAA.
void writePng(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& color);

// A test with a current OpenGL ES 1.1 context; skipped when this machine cannot make one.
class GLTest : public LoopTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<gfx::GLContext> m_context;
};

// Red, green, blue and alpha of 0xRRGGBBAA.
inline int red(std::uint32_t c) { return static_cast<int>(c >> 24); }
inline int green(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int blue(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int alpha(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

}  // namespace zmtest
