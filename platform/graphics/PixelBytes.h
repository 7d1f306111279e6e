#pragma once
// The bytes of pixels: an image's frames, a canvas. A block of a few megabytes (a screen-sized canvas)
// is asked of the system as huge pages, as far as it fills them, so that it is touched in a few page
// faults rather than hundreds (on a virtual machine each first touch of a page traps and is dear). Smaller
// blocks come from the ordinary heap.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace gfx {

namespace pixelmemory {

// Blocks of at least this many bytes are mappings of their own, starting on a huge page.
inline constexpr std::size_t kHugeBlockBytes = std::size_t{2} << 20;

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes);

}  // namespace pixelmemory

template <class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(pixelmemory::allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { pixelmemory::release(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

// RGBA or native-order ARGB words, four bytes a pixel, rows without padding.
using PixelBytes = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

}  // namespace gfx

// Compiled once, with the graphics module (PixelBytes.cpp): the standard library fills and frees a vector with an
// allocator of its own byte by byte, which only an optimising compile makes one pass over the block. Unoptimised
// copies in other modules (the test build's) spent most of a frame's time there.
extern template class std::vector<std::uint8_t, gfx::PixelAllocator<std::uint8_t>>;
