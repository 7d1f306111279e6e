#pragma once
// The random numbers of the flight paths. The system generator uses the C library's arc4random() and
// rand(); tests inject their own to make paths repeatable.

#include <cstdint>
#include <memory>

namespace zm::ar {

class PathRandom {
public:
    virtual ~PathRandom() = default;
    // A uniform 32-bit draw (arc4random).
    virtual std::uint32_t next() = 0;
    // A draw of the C library's rand(): 0..RAND_MAX.
    virtual int nextRand() = 0;

    // The process's shared system generator.
    static std::shared_ptr<PathRandom> system();
};

// A repeatable generator for tests: the same seed gives the same draws.
class SeededPathRandom final : public PathRandom {
public:
    explicit SeededPathRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t next() override;
    int nextRand() override { return static_cast<int>(next() >> 1); }

private:
    std::uint64_t m_state;
};

}  // namespace zm::ar
