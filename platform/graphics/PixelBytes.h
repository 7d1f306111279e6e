#pragma once
// The bytes of pixels: an image's frames, a canvas. A block of more than a few pages is a mapping of its own,
// so that a picture let go hands its pages back to the system and the next one does not extend the heap
// around the gaps of those gone (the URL cache takes pictures in and lets others go all the time). Such a
// block is faulted in with one call rather than one trap a page (on a virtual machine each first touch of a
// page traps and is dear); one of a few megabytes (a screen-sized canvas) is asked of the system as huge
// pages, as far as it fills them. Small blocks (icons) come from the ordinary heap.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace gfx {

namespace pixelmemory {

// Blocks of at least this many bytes are mappings of their own.
inline constexpr std::size_t kOwnMappingBytes = std::size_t{64} << 10;
// Those of at least this many start on a huge page.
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
