#include "platform/graphics/PixelBytes.h"

#include <cstdint>
#include <sys/mman.h>

namespace gfx::pixelmemory {

namespace {

std::size_t roundedToHugeBlocks(std::size_t bytes) {
    return (bytes + kHugeBlockBytes - 1) / kHugeBlockBytes * kHugeBlockBytes;
}

}  // namespace

// A huge-page block is a mapping aligned on the huge-page size and a whole number of huge pages long:
// mapped one huge page longer than that, then trimmed at both ends.
void* allocate(std::size_t bytes) {
    if (bytes < kHugeBlockBytes)
        return ::operator new(bytes);
    const std::size_t length = roundedToHugeBlocks(bytes);
    const std::size_t mapped = length + kHugeBlockBytes;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugeBlockBytes - 1) / kHugeBlockBytes * kHugeBlockBytes;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + mapped - (aligned + length); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only advice: without huge pages the block is still sound memory.
    (void)madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void release(void* block, std::size_t bytes) {
    if (!block)
        return;
    if (bytes < kHugeBlockBytes)
        ::operator delete(block);
    else
        munmap(block, roundedToHugeBlocks(bytes));
}

}  // namespace gfx::pixelmemory
