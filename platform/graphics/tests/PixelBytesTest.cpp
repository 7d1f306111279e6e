#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBytes.h"
#include "platform/graphics/RasterContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/mman.h>

namespace {

using gfx::PixelBytes;
using gfx::pixelmemory::kHugeBlockBytes;
using gfx::pixelmemory::kOwnMappingBytes;

constexpr std::uintptr_t kPageBytes = 4096;

bool onHugeBoundary(const std::uint8_t* p) { return reinterpret_cast<std::uintptr_t>(p) % kHugeBlockBytes == 0; }

// Resident kilobytes of the process's mappings that start within [from, to).
long residentKilobytesOfMappingsIn(std::uintptr_t from, std::uintptr_t to) {
    std::ifstream smaps("/proc/self/smaps");
    long total = 0;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0;
        char dash = 0;
        if (std::istringstream head(line); head >> std::hex >> start >> dash && dash == '-') {
            inside = start >= from && start < to;
            continue;
        }
        if (inside && line.rfind("Rss:", 0) == 0)
            total += std::stol(line.substr(4));
    }
    return total;
}

// Blocks on both sides of each size rule hold what is written, survive copies and growth, and the huge ones
// start on a huge-page boundary.
TEST(PixelBytesTest, SmallAndHugeBlocksHoldTheirBytes) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, kOwnMappingBytes - 1, kOwnMappingBytes,
                                   kHugeBlockBytes - 1, kHugeBlockBytes, 3 * kHugeBlockBytes + 5}) {
        SCOPED_TRACE(size);
        PixelBytes bytes(size);
        for (std::size_t i = 0; i < size; i += 4093)
            bytes[i] = static_cast<std::uint8_t>(i / 4093 + 1);
        bytes.back() = 0xAB;
        // Blocks of their own between the two sizes are page-aligned, and may land on a huge page by chance.
        if (size >= kHugeBlockBytes) {
            EXPECT_TRUE(onHugeBoundary(bytes.data()));
        } else if (size < kOwnMappingBytes) {
            EXPECT_FALSE(onHugeBoundary(bytes.data()));
        }
        const PixelBytes copy = bytes;
        EXPECT_EQ(copy, bytes);
        bytes.resize(size + kHugeBlockBytes);  // grows across the size rule: moved to a new block
        EXPECT_TRUE(onHugeBoundary(bytes.data()));
        EXPECT_TRUE(std::equal(copy.begin(), copy.end(), bytes.begin()));
        bytes.clear();
        bytes.shrink_to_fit();
        EXPECT_EQ(copy[size - 1], 0xAB);
    }
}

// Whether the page at that address is mapped.
bool pageIsMapped(std::uintptr_t address) {
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>(address / kPageBytes * kPageBytes), kPageBytes, &resident) == 0;
}

// A block of more than a few pages is a mapping of its own: let go, all its pages go back to the system (a picture
// the URL cache let go leaves no gap in the heap for the next ones to grow it around).
TEST(PixelBytesTest, ABlockOfItsOwnGivesItsPagesBackWhenLetGo) {
    for (const std::size_t size : {kOwnMappingBytes, 5 * kOwnMappingBytes + 7, kHugeBlockBytes - 1, kHugeBlockBytes + 5}) {
        SCOPED_TRACE(size);
        std::uintptr_t first = 0;
        std::uintptr_t last = 0;
        {
            const PixelBytes bytes(size, std::uint8_t{0x3C});
            first = reinterpret_cast<std::uintptr_t>(bytes.data());
            last = first + size - 1;
            EXPECT_EQ(first % kPageBytes, 0u);
            EXPECT_EQ(bytes.back(), 0x3C);
            EXPECT_TRUE(pageIsMapped(first) && pageIsMapped(last));
        }
        EXPECT_FALSE(pageIsMapped(first));
        EXPECT_FALSE(pageIsMapped(last));
    }
}

// A block a little longer than a huge page (a screen's canvas) is writable to its last byte and, once
// filled, holds no more memory than its own pages: the part past its whole huge pages is not a second one.
TEST(PixelBytesTest, ABlockPastAHugePageHoldsOnlyItsOwnPages) {
    const std::size_t size = kHugeBlockBytes + 640 * 4 * 180 + 1;
    PixelBytes bytes(size);
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0x5A});
    bytes.back() = 0xC3;
    EXPECT_EQ(bytes[size - 2], 0x5A);
    EXPECT_EQ(bytes.back(), 0xC3);
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const long pagesKilobytes = static_cast<long>((size + 4095) / 4096 * 4);
    const long resident = residentKilobytesOfMappingsIn(start, start + size);
    EXPECT_GT(resident, 0);
    EXPECT_LE(resident, pagesKilobytes);
}

// An image takes pixel bytes over as they are; bytes of other memory are copied.
TEST(PixelBytesTest, ImagesTakeTheirPixelsOverAndCopyOthers) {
    PixelBytes pixels(4 * 2 * 4, 7);
    const std::uint8_t* where = pixels.data();
    const auto taken = gfx::Image::create(4, 2, std::move(pixels));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixels().data(), where);

    const std::vector<std::uint8_t> plain(4 * 2 * 4, 9);
    const auto copied = gfx::Image::create(4, 2, plain);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->pixelAt(3, 1), 0x09090909u);
    EXPECT_FALSE(gfx::Image::create(4, 2, std::vector<std::uint8_t>(5)));
}

// A screen-sized canvas is a huge-page block, and the image made of it keeps that block and its pixels.
TEST(PixelBytesTest, AScreenSizedCanvasBecomesAnImageInPlace) {
    auto context = gfx::RasterContext::create({320, 480}, 2, true);
    ASSERT_TRUE(context);
    auto& ctx = static_cast<gfx::GraphicsContext&>(**context);
    ctx.setFillColor(gfx::Color::rgb255(10, 200, 30));
    ctx.fillRect({0, 470, 320, 10});
    const std::uint8_t* canvas = (*context)->pixelData();
    EXPECT_TRUE(onHugeBoundary(canvas));
    const auto image = (*context)->takeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels().data(), canvas);
    EXPECT_EQ(image->pixelAt(0, 0), 0xFFFFFFFFu);  // the opaque canvas starts white
    EXPECT_EQ(image->pixelAt(639, 959), 0x0AC81EFFu);
}

}  // namespace
