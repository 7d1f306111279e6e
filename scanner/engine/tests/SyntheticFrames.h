#pragma once

// Test frames made from symbols that the ZXing writer encodes: placed into a frame through a projective
// placement (scale, rotation, perspective), then blurred and noised. Nothing comes from outside pictures.

#include "platform/foundation/TextEncoding.h"
#include "scanner/engine/ScanFrame.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zmtest::scan {

// A symbol's modules, row-major, true for dark.
struct ModuleGrid {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> dark;

    bool at(int column, int row) const { return dark[static_cast<std::size_t>(row) * width + column] != 0; }
};

enum class Linear { EAN13, EAN8, UPCA, UPCE };

// A linear code's single row of modules (digits including the check digit).
ModuleGrid encodeLinear(Linear format, const std::string& digits);
// A QR code holding exactly `bytes` in byte mode, no character-set designator, error correction 0-8.
ModuleGrid encodeQR(const std::string& bytes, int eccLevel = 2);
// A QR code holding UTF-8 `text` as the writer encodes it in the named character set ("Shift_JIS",
// "ISO-8859-1", "UTF-8", ...): byte mode after an ECI header naming it, or Kanji mode for Shift_JIS text of
// Kanji alone.
ModuleGrid encodeQRInCharset(const std::string& text, const std::string& charset);
// The QR version of a grid's dimension.
inline int qrVersion(const ModuleGrid& grid) { return (grid.width - 17) / 4; }

// A 3x3 projective matrix in column-vector form, mapping symbol coordinates in modules to frame pixels.
using Homography = std::array<double, 9>;

struct Placement {
    double centreX = 320;
    double centreY = 240;
    double moduleSize = 3;       // pixels per module
    double angleDegrees = 0;     // clockwise on screen
    double tiltX = 0;            // perspective: per-pixel change of the projective denominator
    double tiltY = 0;
    double barHeightModules = 40; // for linear symbols, the height of the bars
    bool mirrored = false;        // mirror the symbol left to right
};

Homography placementMatrix(const ModuleGrid& grid, const Placement& placement);
// Where a symbol point (in modules) lands in the frame.
std::array<double, 2> project(const Homography& h, double u, double v);

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Ink {
    uint8_t dark = 40;
    uint8_t light = 215;
    uint8_t background = 150;
    int quietModules = 6; // light label around the symbol
};

// Renders the symbol with 4x4 supersampling; pixels outside the label show the background.
GreyImage renderSymbol(int width, int height, const ModuleGrid& grid, const Placement& placement, const Ink& ink = {});
GreyImage uniformImage(int width, int height, uint8_t grey);
// The symbol on its light label over a patterned surface (a mix of sines, grey 50-190).
GreyImage renderOnTexture(int width, int height, const ModuleGrid& grid, const Placement& placement);
// A box printed like a QR finder pattern, as forms and packaging show them: a dark square of 7 units, a light
// one of 5 and a dark core of 3, centred at (centreX, centreY) and turned clockwise by `angleDegrees`.
void drawFinderLookAlike(GreyImage& image, double centreX, double centreY, double unit, double angleDegrees,
                         const Ink& ink = {});
// Brightness rising from left to right by 100 grey levels, as from a lamp beside the code.
void lightRamp(GreyImage& image);
void boxBlur(GreyImage& image);
// The picture as printed on a cylinder upright in the middle of the frame and seen from a little above: the
// print squeezed towards the cylinder's sides (`radius` pixels) and lower there by up to `sag` pixels.
void wrapAroundCylinder(GreyImage& image, double radius, double sag);
// Adds deterministic noise in [-amplitude, amplitude].
void addNoise(GreyImage& image, int amplitude, uint32_t seed);
// Adds deterministic normally distributed noise of standard deviation `sigma`, as a camera sensor does.
void addGaussianNoise(GreyImage& image, double sigma, uint32_t seed);

// A 4-byte-per-pixel frame (blue, green, red, unused) of a grey picture, with optional row padding.
struct FrameBuffer {
    std::vector<uint8_t> bytes;
    zm::ScanFrame frame;
};
FrameBuffer toFrame(const GreyImage& image, int rowPadding = 0);

// UTF-8 text in another encoding, for payloads such as GBK-encoded Chinese.
std::string bytesIn(const std::string& text, fnd::TextEncoding encoding);

} // namespace zmtest::scan
