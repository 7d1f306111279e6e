/*
 * Builds grey test images of linear and QR symbols, degrades them in repeatable ways and packs
 * them into four-byte-per-pixel frames. An encode function turns content into a ModuleGrid, which
 * renderSymbol or renderOnTexture draws through a 3x3 row-major homography built from a Placement.
 * The drawing, lighting, blur, bending and noise functions then change a GreyImage in place, so
 * the order in which they are called shapes the result. toFrame comes last, because it copies the
 * pixels as they are at that moment. Randomness comes only from the seeds passed in.
 */
#include "SyntheticFrames.h"

#include "platform/foundation/TextEncoding.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace zmtest::scan {

namespace {

// Copies the writer's matrix row by row, so module (x, y) lands at y * width + x. The size is
// widened to size_t before multiplying so that the product is not computed in int.
ModuleGrid gridOf(const ZXing::BitMatrix& matrix)
{
    ModuleGrid grid{matrix.width(), matrix.height(), {}};
    grid.dark.resize(static_cast<std::size_t>(grid.width) * grid.height);
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            grid.dark[static_cast<std::size_t>(y) * grid.width + x] = matrix.get(x, y) ? 1 : 0;
        }
    }
    return grid;
}

// The result applies b first and then a, so chains of calls read from right to left.
Homography multiply(const Homography& a, const Homography& b)
{
    // The zero initialisation matters because the loops add into r.
    Homography r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
            }
        }
    }
    return r;
}

// Divides the adjugate by the determinant, which must not be zero. For a matrix from
// placementMatrix the determinant is moduleSize squared, negated when mirrored, so moduleSize must
// not be 0.
Homography inverse(const Homography& m)
{
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
            (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
            (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

// A grid one row high is a linear symbol whose single row stands for the full bars, so its height
// comes from the placement. Other grids are as tall as their row count.
double symbolHeight(const ModuleGrid& grid, const Placement& placement)
{
    return grid.height == 1 ? placement.barHeightModules : grid.height;
}

} // namespace

ModuleGrid encodeLinear(Linear format, const std::string& digits)
{
    // Indexed by the numeric value of the Linear enumerator, so the two orders must stay in step.
    const ZXing::BarcodeFormat formats[] = {ZXing::BarcodeFormat::EAN13, ZXing::BarcodeFormat::EAN8,
                                            ZXing::BarcodeFormat::UPCA, ZXing::BarcodeFormat::UPCE};
    return gridOf(ZXing::MultiFormatWriter(formats[static_cast<int>(format)]).setMargin(0).encode(digits, 0, 0));
}

ModuleGrid encodeQR(const std::string& bytes, int eccLevel)
{
    // Each byte as one Latin-1 character in the writer's default character set: byte mode with the bytes
    // unchanged and no ECI header, as codes holding GBK text are usually made (naming Latin-1 would write
    // an ECI header that says so).
    std::wstring content;
    // Going through unsigned char keeps bytes from 0x80 up positive. Where char is signed, 0xB0
    // would otherwise widen from -80 rather than 176.
    for (unsigned char byte : bytes) {
        content.push_back(static_cast<wchar_t>(byte));
    }
    return gridOf(ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                      .setMargin(0)
                      .setEccLevel(eccLevel)
                      .encode(content, 0, 0));
}

// Unlike encodeQR, this passes on text and a named character set, and leaves the conversion to
// bytes to the writer.
ModuleGrid encodeQRInCharset(const std::string& text, const std::string& charset)
{
    return gridOf(ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                      .setMargin(0)
                      .setEncoding(ZXing::CharacterSetFromString(charset))
                      .encode(text, 0, 0));
}

// Maps module coordinates to image pixels: centre the symbol on the origin, scale, mirror and turn
// it, tilt it, then move it to its place. Tilting before the move keeps the symbol's middle
// exactly at centreX, centreY. A positive angle turns the x axis towards the y axis, which is
// clockwise when y runs downwards.
Homography placementMatrix(const ModuleGrid& grid, const Placement& placement)
{
    const double w = grid.width;
    const double h = symbolHeight(grid, placement);
    const double angle = placement.angleDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double flip = placement.mirrored ? -1.0 : 1.0;
    const double s = placement.moduleSize;
    const Homography centre = {1, 0, -w / 2, 0, 1, -h / 2, 0, 0, 1};
    const Homography scaleAndTurn = {flip * s * cs, -s * sn, 0, flip * s * sn, s * cs, 0, 0, 0, 1};
    // The tilt terms act on pixel offsets from the symbol's centre. With tiltX 0.001, a point 100
    // pixels to the right gets the divisor 1.1 and ends up about 90.9 pixels out.
    const Homography tilt = {1, 0, 0, 0, 1, 0, placement.tiltX, placement.tiltY, 1};
    const Homography move = {1, 0, placement.centreX, 0, 1, placement.centreY, 0, 0, 1};
    return multiply(move, multiply(tilt, multiply(scaleAndTurn, centre)));
}

// The division by d produces the perspective. The point must not lie where d is 0, and d needs to
// stay positive across the label for its projected corners to bound it.
std::array<double, 2> project(const Homography& m, double u, double v)
{
    const double d = m[6] * u + m[7] * v + m[8];
    return {(m[0] * u + m[1] * v + m[2]) / d, (m[3] * u + m[4] * v + m[5]) / d};
}

GreyImage uniformImage(int width, int height, uint8_t grey)
{
    return {width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height, grey)};
}

// Works backwards from each image pixel to module coordinates, so no pixel is left unfilled
// however the symbol is turned or tilted. Each pixel averages nine samples, which softens edges:
// three dark samples of 0 and six light ones of 255 give 170.
GreyImage renderSymbol(int width, int height, const ModuleGrid& grid, const Placement& placement, const Ink& ink)
{
    GreyImage image = uniformImage(width, height, ink.background);
    const Homography forward = placementMatrix(grid, placement);
    const Homography back = inverse(forward);
    const double symbolH = symbolHeight(grid, placement);
    // Only pixels in the label's bounding box can differ from the background.
    const double q = ink.quietModules;
    double left = width, top = height, right = 0, bottom = 0;
    for (const auto& [u, v] : {std::pair{-q, -q}, {grid.width + q, -q}, {-q, symbolH + q}, {grid.width + q, symbolH + q}}) {
        const auto [px, py] = project(forward, u, v);
        left = std::min(left, px), right = std::max(right, px), top = std::min(top, py), bottom = std::max(bottom, py);
    }
    constexpr int kSamples = 3;
    // The casts cut off fractions, so the box is widened by a pixel on each side before being
    // limited to the image.
    for (int y = std::max(0, static_cast<int>(top) - 1); y < std::min(height, static_cast<int>(bottom) + 2); ++y) {
        for (int x = std::max(0, static_cast<int>(left) - 1); x < std::min(width, static_cast<int>(right) + 2); ++x) {
            int sum = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const auto [u, v] = project(back, x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    uint8_t value = ink.background;
                    if (u >= -q && v >= -q && u < grid.width + q && v < symbolH + q) {
                        value = ink.light;
                        // The sign tests must precede the casts, since -0.5 would truncate to
                        // column 0 and smear the first module into the quiet zone. The strict
                        // upper bounds keep the indices inside the grid.
                        if (u >= 0 && v >= 0 && u < grid.width && v < symbolH) {
                            const int column = static_cast<int>(u);
                            const int row = grid.height == 1 ? 0 : static_cast<int>(v);
                            value = grid.at(column, row) ? ink.dark : ink.light;
                        }
                    }
                    sum += value;
                }
            }
            image.at(x, y) = static_cast<uint8_t>(sum / (kSamples * kSamples));
        }
    }
    return image;
}

// Renders twice with inks that differ only in background, then textures the pixels where the
// results differ. An edge pixel with even one sample off the label differs by at least 28, so it
// becomes texture entirely.
GreyImage renderOnTexture(int width, int height, const ModuleGrid& grid, const Placement& placement)
{
    // The label is where renders over black and over white agree.
    Ink onBlack;
    onBlack.background = 0;
    Ink onWhite;
    onWhite.background = 255;
    GreyImage image = renderSymbol(width, height, grid, placement, onBlack);
    const GreyImage light = renderSymbol(width, height, grid, placement, onWhite);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) == light.at(x, y)) {
                continue;
            }
            // The pattern stays within -1.5 to 1.5, giving greys between 15 and 225.
            const double pattern = std::sin(x * 0.21) * std::cos(y * 0.17) + 0.5 * std::sin((x + y) * 0.05);
            image.at(x, y) = static_cast<uint8_t>(std::clamp(120.0 + 70.0 * pattern, 0.0, 255.0));
        }
    }
    return image;
}

// Draws a turned square of concentric rings, seven units wide: a dark core of three units, a light
// ring of one and a dark ring of one. Pixels outside it keep their value, and edges are hard
// because only the pixel's centre is tested.
void drawFinderLookAlike(GreyImage& image, double centreX, double centreY, double unit, double angleDegrees, const Ink& ink)
{
    const double angle = angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // The square's corners lie 3.5 * sqrt(2), about 4.95 units, from the centre, so five units
    // cover any rotation.
    const int reach = static_cast<int>(std::ceil(5 * unit));
    for (int y = std::max(0, static_cast<int>(centreY) - reach); y < std::min(image.height, static_cast<int>(centreY) + reach); ++y) {
        for (int x = std::max(0, static_cast<int>(centreX) - reach); x < std::min(image.width, static_cast<int>(centreX) + reach); ++x) {
            const double u = ((x + 0.5 - centreX) * c + (y + 0.5 - centreY) * s) / unit;
            const double v = (-(x + 0.5 - centreX) * s + (y + 0.5 - centreY) * c) / unit;
            const double ring = std::max(std::abs(u), std::abs(v));
            if (ring < 3.5) {
                image.at(x, y) = ring < 1.5 || ring >= 2.5 ? ink.dark : ink.light;
            }
        }
    }
}

void lightRamp(GreyImage& image)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Darkens the left edge by 50 and brightens towards the right, passing zero change at
            // the middle: at width 200, x = 100 adds 50 - 50. Multiplying before dividing keeps
            // the integer ramp from collapsing to 0.
            const int shifted = image.at(x, y) - 50 + 100 * x / image.width;
            image.at(x, y) = static_cast<uint8_t>(std::clamp(shifted, 0, 255));
        }
    }
}

void boxBlur(GreyImage& image)
{
    // Reads come from an untouched copy, since averaging in place would mix in neighbours already
    // blurred. Border pixels repeat the nearest edge pixel.
    const GreyImage source = image;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    sum += source.at(std::clamp(x + dx, 0, image.width - 1), std::clamp(y + dy, 0, image.height - 1));
                }
            }
            image.at(x, y) = static_cast<uint8_t>(sum / 9);
        }
    }
}

// For each output pixel, finds the point of the flat print seen there and blends its four
// neighbours. With radius 100, a pixel 50 to the side reads from about 52.4 to the side, so print
// is squeezed towards the edges. The radius must not be 0.
void wrapAroundCylinder(GreyImage& image, double radius, double sag)
{
    const GreyImage source = image;
    const double centreX = image.width / 2.0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Beyond the radius the ratio is held at 1 or -1, which keeps asin defined and makes
            // those columns repeat the print at a quarter turn.
            const double across = std::clamp((x + 0.5 - centreX) / radius, -1.0, 1.0);
            // The print's own position: its arc length from the middle, and lower towards the sides.
            const double sx = centreX + radius * std::asin(across) - 0.5;
            const double sy = y + 0.5 - sag * across * across - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            const int y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0;
            const double fy = sy - y0;
            auto at = [&](int px, int py) {
                return static_cast<double>(
                    source.at(std::clamp(px, 0, image.width - 1), std::clamp(py, 0, image.height - 1)));
            };
            const double value = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0))
                                 + fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
            image.at(x, y) = static_cast<uint8_t>(std::lround(value));
        }
    }
}

// Adds a whole-number offset from -amplitude to amplitude to each pixel, in storage order.
// Amplitude must not be negative; 8 gives a remainder of 0 to 16, less 8.
void addNoise(GreyImage& image, int amplitude, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& pixel : image.pixels) {
        // Unsigned arithmetic wraps by definition, so a seed repeats its sequence. The offset uses
        // the upper half because the low bits of such a generator repeat quickly.
        state = state * 1664525u + 1013904223u;
        const int offset = static_cast<int>((state >> 16) % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
        pixel = static_cast<uint8_t>(std::clamp(pixel + offset, 0, 255));
    }
}

void addGaussianNoise(GreyImage& image, double sigma, uint32_t seed)
{
    // Box-Muller over a 64-bit linear congruential generator: the same pixels with every standard library.
    uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;
    auto uniform = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 53 bits and divides by 2 to the 53rd. The added half keeps the result
        // above 0, where the logarithm below would be infinite.
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (std::size_t i = 0; i < image.pixels.size(); i += 2) {
        const double radius = sigma * std::sqrt(-2.0 * std::log(uniform()));
        const double angle = 2.0 * std::numbers::pi * uniform();
        const double offsets[2] = {radius * std::cos(angle), radius * std::sin(angle)};
        // Each pair of draws serves two pixels; with an odd pixel count the last second offset is
        // dropped.
        for (std::size_t k = 0; k < 2 && i + k < image.pixels.size(); ++k) {
            uint8_t& pixel = image.pixels[i + k];
            pixel = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(pixel + offsets[k])), 0, 255));
        }
    }
}

FrameBuffer toFrame(const GreyImage& image, int rowPadding)
{
    FrameBuffer buffer;
    const int bytesPerRow = image.width * 4 + rowPadding;
    // Filling everything with 0xEE first leaves that value in the row padding, so a reader that
    // ignores bytesPerRow picks up bytes that are not image data.
    buffer.bytes.assign(static_cast<std::size_t>(bytesPerRow) * image.height, 0xEE);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = buffer.bytes.data() + static_cast<std::size_t>(y) * bytesPerRow + x * 4;
            p[0] = p[1] = p[2] = image.at(x, y);
            p[3] = 0xFF;
        }
    }
    // The frame is given the address of the buffer's own storage, so bytes must have its final
    // size by now and must not be reallocated while the frame is in use.
    buffer.frame = zm::ScanFrame{image.width, image.height, bytesPerRow, buffer.bytes.data()};
    return buffer;
}

// Throws when the text cannot be encoded, so a caller never receives partial bytes.
std::string bytesIn(const std::string& text, fnd::TextEncoding encoding)
{
    auto bytes = fnd::encodeText(text, encoding);
    if (!bytes) {
        throw std::runtime_error(bytes.error().describe());
    }
    return std::move(bytes).value();
}

} // namespace zmtest::scan
