#pragma once
// The one source of random draws of the detector: every draw goes through an ARRandom that the owner
// injects, so that training and estimation are repeatable in tests.

#include <cstdint>
#include <random>

namespace zm::ar {

// Largest value next() returns; draws are uniform in 0..kARRandomMax.
inline constexpr int32_t kARRandomMax = 2147483646;

class ARRandom {
  public:
    virtual ~ARRandom() = default;
    // The next draw, in 0..kARRandomMax.
    virtual int32_t next() = 0;
};

// A repeatable generator: the same seed gives the same draws on every platform.
class ARSeededRandom final : public ARRandom {
  public:
    explicit ARSeededRandom(uint32_t seed = 1) : m_engine(seed == 0 ? 1 : seed) {}
    int32_t next() override { return static_cast<int32_t>(m_engine() - 1); }

  private:
    std::minstd_rand m_engine; // 1..2^31-2
};

// (draw mod 2147483647) / 2147483648: a float in [0, 1).
float arRandomUniform(ARRandom& random);
// a + uniform * (b - a).
float arRandomRange(ARRandom& random, float a, float b);

} // namespace zm::ar
