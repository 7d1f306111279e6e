// Trains the detector on a picture of a printed pattern and writes what the butterfly game's recognition is
// tried with:
//     zm-fv-pattern-pack <pattern.png> <output folder>
// into the output folder:
//     pattern.zdat            the pattern pack: a zip holding the trained detector "pattern.cdat";
//     camera-pattern/*.png    camera pictures of the pattern held at an angle over a checked floor;
//     camera-scene/*.png      camera pictures of the floor and a wall without it;
//     media-<k>.png           the frames of the animation the pattern starts: the butterfly king opening its
//                             wings (transparent around it).
// Every picture is 320 x 240, so one engine sized on any of them reads all. Training draws from a seeded
// generator, so the same picture gives the same pack. Files are written beside their place and renamed.

#include "ar/engine/ARImage.h"
#include "ar/engine/ARRandom.h"
#include "ar/engine/DetectorFile.h"
#include "ar/engine/PlanarDetector.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/graphics/ImageCodecs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zm::ar;

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// A blue-green checked floor with a little grain, or (wall) light grey stripes.
Picture background(bool wall, std::uint32_t seed) {
    Picture p{kFrameWidth, kFrameHeight, std::vector<std::uint8_t>(kFrameWidth * kFrameHeight * 4)};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            std::array<int, 3> c;
            if (wall) {
                c = (x / 24) % 2 == 0 ? std::array<int, 3>{200, 196, 188} : std::array<int, 3>{176, 172, 166};
            } else {
                const bool light = ((x / 20) + (y / 20)) % 2 == 0;
                c = light ? std::array<int, 3>{90, 170, 200} : std::array<int, 3>{40, 120, 160};
            }
            const int g = grain(rng);
            std::uint8_t* out = p.at(x, y);
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<std::uint8_t>(std::clamp(c[k] + g, 0, 255));
            out[3] = 255;
        }
    }
    return p;
}

// The pattern seen through the row-major homography h (pattern to frame), bilinear, over the picture.
void drawSeenThrough(Picture& frame, const Picture& pattern, const std::array<double, 9>& h) {
    const double a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7], l = h[8];
    const std::array<double, 9> inv = {e * l - f * k, c * k - b * l, b * f - c * e, f * g - d * l, a * l - c * g,
                                       c * d - a * f, d * k - e * g, b * g - a * k, a * e - b * d};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const double w = inv[6] * x + inv[7] * y + inv[8];
            const double sx = (inv[0] * x + inv[1] * y + inv[2]) / w;
            const double sy = (inv[3] * x + inv[4] * y + inv[5]) / w;
            if (sx < 0 || sy < 0 || sx > pattern.width - 1 || sy > pattern.height - 1)
                continue;
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            const int x1 = std::min(x0 + 1, pattern.width - 1), y1 = std::min(y0 + 1, pattern.height - 1);
            const double fx = sx - x0, fy = sy - y0;
            std::uint8_t* out = frame.at(x, y);
            for (int ch = 0; ch < 3; ++ch) {
                const double v = (pattern.at(x0, y0)[ch] * (1 - fx) + pattern.at(x1, y0)[ch] * fx) * (1 - fy) +
                                 (pattern.at(x0, y1)[ch] * (1 - fx) + pattern.at(x1, y1)[ch] * fx) * fy;
                out[ch] = static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
            }
        }
    }
}

// A butterfly seen from above: four wings (ellipses turned out by `spread` radians) around a dark body.
void drawButterfly(Picture& p, double cx, double cy, double size, double spread) {
    struct Wing {
        double dx, dy, rx, ry, angle;
        std::array<int, 3> colour;
    };
    const std::array<int, 3> gold{236, 178, 40}, amber{214, 120, 30};
    const std::array<Wing, 4> wings = {{
        {-0.55, -0.35, 0.62, 0.38, -spread, gold},
        {0.55, -0.35, 0.62, 0.38, spread, gold},
        {-0.40, 0.40, 0.42, 0.28, spread * 0.6, amber},
        {0.40, 0.40, 0.42, 0.28, -spread * 0.6, amber},
    }};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const double u = (x - cx) / size, v = (y - cy) / size;
            std::uint8_t* out = p.at(x, y);
            if ((u * u) / 0.0064 + (v * v) / 0.36 <= 1) {
                out[0] = 60, out[1] = 36, out[2] = 20, out[3] = 255;
                continue;
            }
            for (const Wing& w : wings) {
                const double du = u - w.dx, dv = v - w.dy;
                const double ru = du * std::cos(w.angle) + dv * std::sin(w.angle);
                const double rv = -du * std::sin(w.angle) + dv * std::cos(w.angle);
                const double d = (ru * ru) / (w.rx * w.rx) + (rv * rv) / (w.ry * w.ry);
                if (d > 1)
                    continue;
                // A dark rim and a pale spot on each wing.
                const bool rim = d > 0.78;
                const bool spot = (ru * ru + rv * rv) < 0.012;
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<std::uint8_t>(rim ? 70 : spot ? 250 : w.colour[k]);
                out[3] = 255;
                break;
            }
        }
    }
}

std::unique_ptr<ARImage> grayOf(const Picture& p) {
    auto gray = arImageCreate(p.width, p.height, 0, 1);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* c = p.at(x, y);
            gray->row(y)[x] = static_cast<std::uint8_t>((c[0] * 77 + c[1] * 150 + c[2] * 29) >> 8);
        }
    }
    return gray;
}

bool writePng(const std::filesystem::path& path, const Picture& p) {
    const auto png = gfx::codecs::encodePng(p.width, p.height, p.rgba);
    if (!png.ok())
        return false;
    std::filesystem::create_directories(path.parent_path());
    return fnd::writeFileAtomically(path, std::string(png->begin(), png->end())).ok();
}

bool fail(const std::string& what) {
    std::fprintf(stderr, "zm-fv-pattern-pack: %s\n", what.c_str());
    return false;
}

bool make(const std::string& patternFile, const std::filesystem::path& folder) {
    const auto bytes = fnd::readFile(patternFile);
    if (!bytes.ok())
        return fail("cannot read " + patternFile);
    const auto decoded = gfx::codecs::decodePng(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    if (!decoded.ok())
        return fail("not a PNG picture: " + patternFile);
    if (decoded->frames.empty())
        return fail("no picture in " + patternFile);
    const Picture pattern{decoded->width, decoded->height,
                          std::vector<std::uint8_t>(decoded->frames[0].begin(), decoded->frames[0].end())};

    PlanarTrainingParameters p;
    p.modelPoints = 80;
    p.selectionViews = 60;
    p.numberOfOctaves = 3;
    p.numberOfFerns = 10;
    p.numberOfTestsPerFern = 8;
    p.trainingViews = 100;
    p.right = pattern.width;
    p.bottom = pattern.height;
    auto detector = plaCreate(std::make_shared<ARSeededRandom>(20120611));
    if (const auto learned = plaLearnPattern(*detector, *grayOf(pattern), p); !learned.ok())
        return fail("training failed: " + learned.error().describe());
    const auto counts = DetectorFile::serialize(*detector, DetectorFileKind::Counts);
    if (!counts.ok())
        return fail("cannot write the detector: " + counts.error().describe());
    std::filesystem::create_directories(folder);
    const std::filesystem::path pack = folder / "pattern.zdat";
    const std::filesystem::path building = folder / "pattern.zdat.building";
    if (!fnd::zipWriteArchive(building, {{"pattern.cdat", std::string(counts->begin(), counts->end()), false}}).ok())
        return fail("cannot write the pattern pack");
    std::filesystem::rename(building, pack);

    // The pattern held a little turned and tilted, a hand's shake apart from one picture to the next.
    const std::array<std::array<double, 9>, 3> views = {{
        {0.95, -0.12, 70.0, 0.10, 0.92, 40.0, 0.0002, -0.0001, 1.0},
        {0.93, -0.10, 74.0, 0.12, 0.90, 42.0, 0.0003, -0.0001, 1.0},
        {0.97, -0.14, 66.0, 0.09, 0.94, 38.0, 0.0001, -0.0002, 1.0},
    }};
    for (std::size_t i = 0; i < views.size(); ++i) {
        Picture frame = background(false, 7 + static_cast<std::uint32_t>(i));
        drawSeenThrough(frame, pattern, views[i]);
        if (!writePng(folder / "camera-pattern" / ("pattern-" + std::to_string(i + 1) + ".png"), frame))
            return fail("cannot write a camera picture");
    }
    for (int k = 0; k < 3; ++k) {
        Picture frame{kFrameWidth, kFrameHeight, std::vector<std::uint8_t>(kFrameWidth * kFrameHeight * 4, 0)};
        drawButterfly(frame, kFrameWidth / 2.0, kFrameHeight / 2.0, 50.0 + 20.0 * k, 0.15 + 0.25 * k);
        if (!writePng(folder / ("media-" + std::to_string(k) + ".png"), frame))
            return fail("cannot write a media frame");
    }
    if (!writePng(folder / "camera-scene" / "scene-1.png", background(false, 3)) ||
        !writePng(folder / "camera-scene" / "scene-2.png", background(true, 4)))
        return fail("cannot write a camera picture");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pattern.png> <output folder>\n", argv[0]);
        return 2;
    }
    return make(argv[1], argv[2]) ? 0 : 1;
}
