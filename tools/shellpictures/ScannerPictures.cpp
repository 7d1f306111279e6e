// The code scanner's pictures and beep, drawn with the same writer as the shell's (GenerateShellPictures.cpp).

#include "tools/shellpictures/ScannerPictures.h"

#include "platform/foundation/Files.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace zm::tools {
namespace {

using gfx::Color;
using gfx::Rect;

const Color kOrange = Color::rgb255(255, 102, 0);
const Color kScanGreen = Color::rgb255(40, 220, 120);

// A rounded tile with a sign drawn by `sign` in its middle.
PictureDraw tile(const Color& top, const Color& bottom, std::function<void(gfx::GraphicsContext&, const Rect&)> sign) {
    // The captures are copies, because the returned closure runs after tile() has returned. The
    // sign gets the middle 60% of each side: on a 60 x 60 tile that is the box {12, 12, 36, 36},
    // and the sign functions place their shapes by fractions of that box.
    return [top, bottom, sign](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 8, top, bottom);
        sign(ctx, {w * 0.2, h * 0.2, w * 0.6, h * 0.6});
    };
}

void bagSign(gfx::GraphicsContext& ctx, const Rect& r) {
    ctx.setFillColor(Color::whiteColor());
    ctx.fillRect({r.x() + r.width() * 0.1, r.y() + r.height() * 0.3, r.width() * 0.8, r.height() * 0.7});
    ctx.setStrokeColor(Color::whiteColor());
    ctx.setLineWidth(r.width() * 0.08);
    // The handle's ellipse fills the upper half of the box while the body starts at 30%, so its
    // lower part is lost, white on white, and an arch remains.
    ctx.strokeEllipse({r.x() + r.width() * 0.3, r.y(), r.width() * 0.4, r.height() * 0.5});
}

void shopSign(gfx::GraphicsContext& ctx, const Rect& r) {
    ctx.setFillColor(Color::whiteColor());
    ctx.fillRect({r.x(), r.y() + r.height() * 0.15, r.width(), r.height() * 0.25});
    ctx.fillRect({r.x() + r.width() * 0.1, r.y() + r.height() * 0.45, r.width() * 0.8, r.height() * 0.55});
}

void textSign(gfx::GraphicsContext& ctx, const Rect& r) {
    ctx.setFillColor(Color::whiteColor());
    for (int line = 0; line < 4; ++line)
        ctx.fillRect({r.x(), r.y() + line * r.height() * 0.27, r.width() * (line == 3 ? 0.6 : 1.0), r.height() * 0.12});
}

void globeSign(gfx::GraphicsContext& ctx, const Rect& r) {
    ctx.setStrokeColor(Color::whiteColor());
    ctx.setLineWidth(r.width() * 0.07);
    ctx.strokeEllipse(r);
    ctx.strokeEllipse({r.x() + r.width() * 0.3, r.y(), r.width() * 0.4, r.height()});
    ctx.beginPath();
    ctx.moveTo({r.x(), r.midY()});
    ctx.lineTo({r.maxX(), r.midY()});
    ctx.strokePath();
}

PictureDraw letterTile(const Color& colour, const char* letter) {
    // Just the pointer to `letter` is kept, so the text must outlive the closure; the callers pass
    // literals, which do. Equal end colours make the gradient a flat fill.
    return [colour, letter](gfx::GraphicsContext& ctx, double w, double h) {
        roundedGradient(ctx, {0, 0, w, h}, 8, colour, colour);
        centredBold(ctx, letter, {0, 0, w, h}, h * 0.5, Color::whiteColor());
    };
}

// One frame of the waiting animation: twelve spokes, the one at `step` brightest.
PictureDraw spinnerFrame(int step) {
    return [step](gfx::GraphicsContext& ctx, double w, double h) {
        const double cx = w / 2, cy = h / 2, outer = w * 0.42, inner = w * 0.22;
        ctx.setLineWidth(w * 0.07);
        ctx.setLineCap(gfx::LineCap::Round);
        for (int spoke = 0; spoke < 12; ++spoke) {
            // Spoke 0 points straight up, as y grows downwards, and the following ones go
            // clockwise in steps of 30 degrees.
            const double angle = spoke * M_PI / 6 - M_PI / 2;
            // Integer division spreads the 41 steps over twelve positions, so a spoke stays
            // brightest for three or four frames: steps 0 to 3 give 0, step 4 gives 1, step 40
            // gives 11. Adding 12 before the remainder keeps the age from going negative: at step
            // 20 the brightest is spoke 5, spoke 4 has age 1 and spoke 6 has age 11.
            const int age = ((step * 12 / 41) - spoke + 12) % 12;
            // With 13 as the divisor the oldest spoke, of age 11, keeps an alpha of 2/13, about
            // 0.15, so none vanishes.
            ctx.setStrokeColor(Color::white(1.0, 1.0 - age / 13.0));
            ctx.beginPath();
            ctx.moveTo({cx + std::cos(angle) * inner, cy + std::sin(angle) * inner});
            ctx.lineTo({cx + std::cos(angle) * outer, cy + std::sin(angle) * outer});
            ctx.strokePath();
        }
    };
}

// WAV numbers are little-endian, so the low byte goes first whatever the host's byte order: 22050,
// which is 0x5622, becomes 22 56. put32 builds on this with the low half first.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

void drawScannerPictures(const std::string& root, const PictureWriter& picture) {
    const std::string folder = root + "/fennix.bundle/";
    auto at2x = [&](const std::string& name, double w, double h, const PictureDraw& draw) {
        picture(folder + name + "@2x.png", w, h, draw);
    };
    at2x("goods_icon", 60, 60, tile(Color::rgb255(255, 160, 70), kOrange, bagSign));
    at2x("shop_icon", 60, 60, tile(Color::rgb255(110, 170, 240), Color::rgb255(50, 110, 200), shopSign));
    at2x("text_icon", 60, 60, tile(Color::rgb255(150, 200, 110), Color::rgb255(90, 150, 60), textSign));
    at2x("internet_icon", 60, 60, tile(Color::rgb255(120, 200, 220), Color::rgb255(40, 140, 180), globeSign));
    at2x("zumaro_icon", 60, 60, letterTile(kOrange, "Z"));
    at2x("ostrino_icon", 60, 60, letterTile(Color::rgb255(0, 120, 200), "O"));
    at2x("palvo_icon", 60, 60, letterTile(Color::rgb255(200, 30, 60), "P"));
    at2x("noresult_icon", 50, 50, letterTile(Color::rgb255(170, 170, 170), "?"));
    at2x("scan_frame", 250, 242, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(1, 0.5));
        ctx.setLineWidth(1);
        ctx.strokeRect({0.5, 0.5, w - 1, h - 1});
        ctx.setFillColor(kScanGreen);
        const double arm = 24, thick = 4;
        // Two passes of four bars make the corner marks: flat ones of 24 x 4 here, upright ones of
        // 4 x 24 in the next loop. At 250 x 242 the flat bars start at x 0 or 226 and y 0 or 238.
        // The first element spells out std::pair because the list's type cannot be deduced from
        // the plain braces after it.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w - arm, 0.0}, {0.0, h - thick}, {w - arm, h - thick}})
            ctx.fillRect({x, y, arm, thick});
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w - thick, 0.0}, {0.0, h - arm}, {w - thick, h - arm}})
            ctx.fillRect({x, y, thick, arm});
    });
    at2x("scan_line", 250, 8, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.drawLinearGradient({{Color::rgba(0, 1, 0.5, 0), kScanGreen, Color::rgba(0, 1, 0.5, 0)}, {0, 0.5, 1}},
                               {0, 0}, {w, 0});
        (void)h;
    });
    for (const bool on : {true, false})
        at2x(on ? "flash-on" : "flash-off", 30, 30, [on](gfx::GraphicsContext& ctx, double w, double h) {
            ctx.setFillColor(on ? Color::rgb255(255, 220, 60) : Color::white(0.85));
            ctx.beginPath();
            ctx.moveTo({w * 0.58, h * 0.05});
            ctx.lineTo({w * 0.22, h * 0.55});
            ctx.lineTo({w * 0.48, h * 0.55});
            ctx.lineTo({w * 0.38, h * 0.95});
            ctx.lineTo({w * 0.78, h * 0.42});
            ctx.lineTo({w * 0.52, h * 0.42});
            ctx.closePath();
            ctx.fillPath();
        });
    at2x("superMarket-line", 280, 1, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::white(0.85));
        ctx.fillRect({10, 0, w - 20, h});
    });
    at2x("barcode-click", 280, 45, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(255, 236, 214));
        ctx.fillRect({0, 0, w, h});
    });
    at2x("icon_arrow", 10, 14, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.6));
        ctx.setLineWidth(2);
        ctx.beginPath();
        ctx.moveTo({2, 1});
        ctx.lineTo({w - 2, h / 2});
        ctx.lineTo({2, h - 1});
        ctx.strokePath();
    });
    at2x("background", 20, 20, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setFillColor(Color::rgb255(242, 240, 236));
        ctx.fillRect({0, 0, w, h});
        ctx.setFillColor(Color::rgb255(234, 231, 226));
        ctx.fillRect({0, 0, w / 2, h / 2});
        ctx.fillRect({w / 2, h / 2, w / 2, h / 2});
    });
    at2x("fennix_ad", 250, 120, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(90, 90, 110), Color::rgb255(50, 50, 70));
        centredBold(ctx, "芬尼斯 扫一扫", {0, 0, w, h}, 20, Color::whiteColor());
    });
    at2x("nohistory", 120, 120, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.75));
        ctx.setLineWidth(4);
        // The ellipse ends at y 90, or 92 with half its stroke, and the text's strip starts at 94,
        // so the two do not touch.
        ctx.strokeEllipse({10, 10, w - 20, h - 40});
        centredBold(ctx, "暂无记录", {0, h - 26, w, 24}, 14, Color::white(0.6));
    });
    at2x("auction_cell_bg", 320, 90, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::whiteColor(), Color::rgb255(246, 246, 246));
        ctx.setFillColor(Color::white(0.85));
        ctx.fillRect({0, h - 1, w, 1});
    });
    at2x("auction_cell_selected_bg", 320, 90, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 240, 224), Color::rgb255(255, 226, 196));
    });
    at2x("history_02", 12, 12, [](gfx::GraphicsContext& ctx, double w, double h) {
        ctx.setStrokeColor(Color::white(0.5));
        ctx.setLineWidth(1.2);
        ctx.strokeEllipse({1, 1, w - 2, h - 2});
        ctx.beginPath();
        ctx.moveTo({w / 2, 3});
        ctx.lineTo({w / 2, h / 2});
        ctx.lineTo({w - 3.5, h / 2});
        ctx.strokePath();
    });
    // The waiting animation, read at its pixel size: 72-pixel frames, and 36-pixel ones for screens of
    // scale 1.
    for (int frame = 1; frame <= 41; ++frame) {
        for (const int side : {72, 36}) {
            char name[32];
            // Frame 7 of the larger set becomes "72_720007.png". Names count from 1, but
            // spinnerFrame gets 0 to 40. The side is halved because sizes are in points: 36 points
            // make the 72-pixel picture.
            std::snprintf(name, sizeof name, "%d_%d00%02d.png", side, side, frame);
            picture(folder + name, side / 2.0, side / 2.0, spinnerFrame(frame - 1));
        }
    }
}

// Builds the whole file in memory, 44 bytes of header and then the samples, and returns whether it
// was written. 22050 / 8 rounds down to 2756 samples, about an eighth of a second.
bool writeScanBeep(const std::string& path) {
    constexpr std::uint32_t kRate = 22050;
    constexpr std::uint32_t kSamples = kRate / 8;
    std::vector<std::uint8_t> wav;
    const std::uint32_t dataBytes = kSamples * 2;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the file's first 8 bytes: the other 36 header bytes and 5512 bytes
    // of data make 5548. The sizes are written before the samples, so dataBytes must match what
    // the loop appends.
    put32(wav, 36 + dataBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, 1);  // mono
    put32(wav, kRate);
    // Bytes per second, then bytes per sample frame and bits per sample: all three follow from
    // 16-bit mono and must change together.
    put32(wav, kRate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(wav, dataBytes);
    for (std::uint32_t n = 0; n < kSamples; ++n) {
        // The volume rises over the first 200 samples and falls over the last 200, about 9 ms
        // each, which avoids a click at either end. n stays below kSamples, so the unsigned
        // subtraction cannot wrap.
        const double fade = std::min(1.0, std::min(n, kSamples - n) / 200.0);
        const double sample = 0.4 * fade * std::sin(2 * M_PI * 1800.0 * n / kRate);
        // The peak is 0.4 * 32767, about 13107, well within 16 bits. The step through int16_t is
        // needed for the negative half waves, as converting a negative double straight to an
        // unsigned type is undefined.
        put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767)));
    }
    return static_cast<bool>(
        fnd::writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size())));
}

// Shares the name "fennix_ad" with the bundle's picture, but writes it straight into `folder`
// without the "@2x" ending, in other colours and with another text.
void drawSandboxScannerPictures(const std::string& folder, const PictureWriter& picture) {
    picture(folder + "/fennix_ad.png", 250, 120, [](gfx::GraphicsContext& ctx, double w, double h) {
        verticalGradient(ctx, {0, 0, w, h}, Color::rgb255(255, 140, 40), Color::rgb255(230, 80, 0));
        centredBold(ctx, "下载芬尼斯 比价更快", {0, 0, w, h}, 18, Color::whiteColor());
    });
}

}  // namespace zm::tools
