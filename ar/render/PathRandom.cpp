/*
 * Supplies random draws from either the C library or a seeded mixer whose only state is one 64-bit
 * counter.
 */
#include "ar/render/PathRandom.h"

#include <cstdlib>

namespace zm::ar {
namespace {

class SystemPathRandom final : public PathRandom {
public:
    std::uint32_t next() override { return ::arc4random(); }
    int nextRand() override { return std::rand(); }
};

}  // namespace

std::shared_ptr<PathRandom> PathRandom::system() {
    // Built on the first call and then shared by all callers.
    static const std::shared_ptr<PathRandom> shared = std::make_shared<SystemPathRandom>();
    return shared;
}

std::uint32_t SeededPathRandom::next() {
    // splitmix64: small, fast and the same everywhere.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The upper half of the mixed 64 bits is the draw.
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

}  // namespace zm::ar
