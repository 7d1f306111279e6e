#include "platform/graphics/PixelBytes.h"

#include <cstdint>
#include <sys/mman.h>

template class std::vector<std::uint8_t, gfx::PixelAllocator<std::uint8_t>>;

namespace gfx::pixelmemory {

namespace {

constexpr std::size_t kPageBytes = 4096;

std::size_t roundedDown(std::size_t bytes, std::size_t unit) { return bytes / unit * unit; }
std::size_t roundedUp(std::size_t bytes, std::size_t unit) { return roundedDown(bytes + unit - 1, unit); }

}  // namespace

// A large block is a mapping of its own; a huge one is aligned on the huge-page size (mapped longer, then
// trimmed at both ends). Its whole huge pages are asked for as huge pages; the part past the last of them
// stays ordinary pages, so that a block is as resident as it is long (a screen's canvas of 2.5 MB no longer
// holds a second huge page for its last half megabyte). Those ordinary pages are faulted in with one call
// rather than one trap each: the block is filled as soon as it is made.
void* allocate(std::size_t bytes) {
    if (bytes < kOwnMappingBytes)
        return ::operator new(bytes);
    const std::size_t length = roundedUp(bytes, kPageBytes);
    const std::size_t alignment = bytes < kHugeBlockBytes ? kPageBytes : kHugeBlockBytes;
    const std::size_t mapped = length + alignment - kPageBytes;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = roundedUp(start, alignment);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + mapped - (aligned + length); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only advice: without it the block is still sound memory.
    const std::size_t huge = roundedDown(length, kHugeBlockBytes);
    if (huge > 0)
        (void)madvise(reinterpret_cast<void*>(aligned), huge, MADV_HUGEPAGE);
    if (length > huge)
        (void)madvise(reinterpret_cast<void*>(aligned + huge), length - huge, MADV_POPULATE_WRITE);
    return reinterpret_cast<void*>(aligned);
}

void release(void* block, std::size_t bytes) {
    if (!block)
        return;
    if (bytes < kOwnMappingBytes)
        ::operator delete(block);
    else
        munmap(block, roundedUp(bytes, kPageBytes));
}

}  // namespace gfx::pixelmemory
