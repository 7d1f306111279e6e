/*
 * Draws generated pictures for catalogue entries and other sandbox content and serves them as PNG.
 * The ask builders turn an item or shop plus an address suffix into a PictureAsk; drawPicture
 * settles the size, looks in a process-wide store and otherwise renders, encodes and keeps the
 * result. Colour and pattern are computed from the kind and id alone, with nothing random, so
 * repeated asks agree.
 */
#include "sandbox/SandboxPictures.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/RasterContext.h"
#include "sandbox/Catalogue.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <regex>
#include <tuple>

namespace zm::sandbox {
namespace {

constexpr std::size_t kKeptPictures = 256;

PictureSize kindSize(PictureKind kind) {
    switch (kind) {
        case PictureKind::Item: return {310, 310};
        case PictureKind::Shop: return {100, 100};
        case PictureKind::Banner: return {640, 200};
        case PictureKind::Icon: return {114, 114};
        case PictureKind::Butterfly: return {160, 160};
        case PictureKind::Activity: return {114, 114};
    }
    return {100, 100};
}

// A colour of the hue circle (degrees), saturation and value from 0 to 1.
gfx::Color hsv(double hue, double saturation, double value, double alpha = 1) {
    // The hue picks one of six 60-degree sectors, and x is the weaker of the two channels in it.
    // Hue 120 at full saturation and value gives h = 2 and x = 0, which is pure green. fmod lets
    // callers pass hues past 360, as the gradient's second colour does.
    const double c = value * saturation;
    const double h = std::fmod(hue, 360) / 60;
    const double x = c * (1 - std::fabs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    const double m = value - c;
    return gfx::Color::rgba(r + m, g + m, b + m, alpha);
}

void verticalGradient(gfx::GraphicsContext& ctx, const gfx::Rect& r, const gfx::Color& top, const gfx::Color& bottom) {
    // The clip keeps the gradient inside the rectangle, and restoring the state keeps the clip
    // from affecting later drawing.
    ctx.saveGState();
    ctx.clipToRect(r);
    ctx.drawLinearGradient(gfx::Gradient{{top, bottom}, {0, 1}}, {r.x(), r.y()}, {r.x(), r.y() + r.height()});
    ctx.restoreGState();
}

// One of four light patterns over the whole picture: stripes, dots, rings or checks.
void pattern(gfx::GraphicsContext& ctx, int style, double w, double h) {
    // An eighth of the shorter side, but at least 6: a 100-point picture gets 12.5, a 40-point one
    // gets 6 instead of 5.
    const double step = std::max(6.0, std::min(w, h) / 8);
    ctx.setFillColor(gfx::Color::white(1, 0.16));
    ctx.setStrokeColor(gfx::Color::white(1, 0.18));
    ctx.setLineWidth(step / 4);
    switch (style) {
        case 0:
            // Each stripe moves right by h while it rises by h, so starting at -h is what covers
            // the upper left part.
            for (double x = -h; x < w; x += step) {
                ctx.beginPath();
                ctx.moveTo({x, h});
                ctx.lineTo({x + h, 0});
                ctx.strokePath();
            }
            break;
        case 1:
            for (double y = step / 2; y < h; y += step)
                for (double x = step / 2; x < w; x += step)
                    ctx.fillEllipse({x - step / 5, y - step / 5, step / 2.5, step / 2.5});
            break;
        case 2:
            // The corners lie at most about 0.71 of the longer side from the centre, so rings up
            // to that side reach them.
            for (double r = step; r < std::max(w, h); r += step)
                ctx.strokeEllipse({w / 2 - r, h / 2 - r, 2 * r, 2 * r});
            break;
        default:
            // Odd rows start one cell further right, which turns the columns into checks.
            for (double y = 0; y < h; y += step)
                for (double x = std::fmod(y / step, 2) < 1 ? 0 : step; x < w; x += 2 * step)
                    ctx.fillRect({x, y, step, step});
            break;
    }
}

void butterfly(gfx::GraphicsContext& ctx, double hue, double w, double h) {
    const double cx = w / 2, cy = h / 2, s = std::min(w, h) / 2;
    ctx.setFillColor(hsv(hue, 0.75, 0.95));
    ctx.setStrokeColor(hsv(hue, 0.9, 0.45));
    ctx.setLineWidth(std::max(1.0, s / 30));
    // Both passes mirror each other around cx: the upper wing spans 0.05 s to 0.95 s on the right
    // and the same distances on the left. The gap left in the middle is covered by the body, drawn
    // last.
    for (const double side : {-1.0, 1.0}) {
        const gfx::Rect upper{side < 0 ? cx - s * 0.95 : cx + s * 0.05, cy - s * 0.85, s * 0.9, s * 0.95};
        const gfx::Rect lower{side < 0 ? cx - s * 0.7 : cx + s * 0.05, cy - s * 0.05, s * 0.65, s * 0.75};
        for (const gfx::Rect& wing : {upper, lower}) {
            ctx.fillEllipse(wing);
            ctx.strokeEllipse(wing);
        }
        ctx.setFillColor(gfx::Color::white(1, 0.55));
        ctx.fillEllipse({side < 0 ? cx - s * 0.6 : cx + s * 0.3, cy - s * 0.5, s * 0.3, s * 0.3});
        // The spot changed the fill to white; without this the wings of the second side would be
        // white too.
        ctx.setFillColor(hsv(hue, 0.75, 0.95));
    }
    ctx.setFillColor(hsv(hue, 0.6, 0.25));
    ctx.beginPath();
    ctx.addRoundedRect({cx - s * 0.07, cy - s * 0.7, s * 0.14, s * 1.4}, gfx::CornerRadii::all(s * 0.07));
    ctx.fillPath();
}

void label(gfx::GraphicsContext& ctx, const std::string& text, double w, double h) {
    // Under 40 on the shorter side the text would be unreadable, so it is left out.
    if (text.empty() || std::min(w, h) < 40)
        return;
    // The width usually decides: 100 x 100 gives min(25, 14.3) = 14.3, while 310 x 310 gives 44.3
    // and is cut to 40. The text box is 1.25 times as high as the font and centred vertically.
    const double size = std::clamp(std::min(h / 4, w / 7), 9.0, 40.0);
    ctx.setShadow({0, 1}, 2, gfx::Color::black().withAlpha(0.45));
    ctx.setFillColor(gfx::Color::whiteColor());
    ctx.drawText(text, gfx::Rect{4, (h - size * 1.25) / 2, w - 8, size * 1.25}, gfx::Font::boldSystemFont(size),
                 gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
    ctx.clearShadow();
}

void draw(gfx::GraphicsContext& ctx, const PictureAsk& ask, double w, double h) {
    const auto kind = static_cast<int>(ask.kind);
    // Item 2002 gets hue 314 and item 2003 gets 91. As 137 and 360 share no factor, hues of one
    // kind repeat only after 360 consecutive ids.
    const double hue = static_cast<double>((ask.id * 137 + kind * 71) % 360);  // neighbours far apart
    const int style = static_cast<int>((ask.id / 3 + kind) % 4);
    // Butterflies get neither background, pattern nor label.
    if (ask.kind == PictureKind::Butterfly) {
        butterfly(ctx, hue, w, h);
        return;
    }
    const gfx::Rect all{0, 0, w, h};
    const bool rounded = ask.kind == PictureKind::Icon || ask.kind == PictureKind::Activity;
    ctx.saveGState();
    // The clip is set before anything is painted, so gradient, pattern and label all end at the
    // rounded corners.
    if (rounded) {
        ctx.beginPath();
        ctx.addRoundedRect(all, gfx::CornerRadii::all(std::min(w, h) * 0.18));
        ctx.clip();
    }
    verticalGradient(ctx, all, hsv(hue, 0.35, 0.97), hsv(hue + 25, 0.75, 0.72));
    pattern(ctx, style, w, h);
    if (ask.kind == PictureKind::Shop) {
        ctx.setFillColor(gfx::Color::white(1, 0.3));
        ctx.fillEllipse({w * 0.12, h * 0.12, w * 0.76, h * 0.76});
    }
    label(ctx, ask.label, w, h);
    ctx.restoreGState();
}

}  // namespace

PictureSize pictureSizeOfSuffix(const std::string& suffix, PictureSize fallback) {
    // The whole suffix must match, so "_310x310.jpg" gives 310 x 310 but further text after the
    // extension gives the fallback. Five digits at most keep std::stoi within range.
    static const std::regex sized(R"(_?(\d{1,5})x(\d{1,5})(\.\w+)?)");
    std::smatch match;
    if (!std::regex_match(suffix, match, sized))
        return fallback;
    return {std::stoi(match[1]), std::stoi(match[2])};
}

PictureAsk itemPictureAsk(const Catalogue& catalogue, const CatalogueItem& item, const std::string& suffix) {
    const CatalogueCategory* category = catalogue.category(item.cid);
    // A name without a space is taken whole, since substr accepts npos as its length. An item
    // whose category is not found is labelled with its id alone.
    const std::string name = category ? category->name.substr(0, category->name.find(' ')) : std::string();
    return {PictureKind::Item, item.id, name.empty() ? std::to_string(item.id) : name + " " + std::to_string(item.id),
            pictureSizeOfSuffix(suffix, {})};
}

PictureAsk shopPictureAsk(const CatalogueShop& shop, const std::string& suffix) {
    const std::size_t space = shop.title.rfind(' ');
    return {PictureKind::Shop, shop.id, space == std::string::npos ? shop.title : shop.title.substr(space + 1),
            pictureSizeOfSuffix(suffix, {})};
}

fnd::Result<std::string> drawPicture(const PictureAsk& ask) {
    // Both sides must be positive, so 0 x 80 also falls back to the kind's size. Clamping each
    // side by itself can change the proportions: 2000 x 300 becomes 1024 x 300. It happens before
    // the key is built, so all larger asks share one entry.
    PictureSize size = ask.size.width > 0 && ask.size.height > 0 ? ask.size : kindSize(ask.kind);
    size.width = std::clamp(size.width, kMinPictureSide, kMaxPictureSide);
    size.height = std::clamp(size.height, kMinPictureSide, kMaxPictureSide);
    // Kept by what they show: a screen asks the same pictures again and again. Drawing is serialised, as the
    // answers arrive on the server's threads.
    using Key = std::tuple<int, std::int64_t, std::string, int, int>;
    static std::mutex mutex;
    static auto* kept = new std::map<Key, std::string>;
    const Key key{static_cast<int>(ask.kind), ask.id, ask.label, size.width, size.height};
    // Held through the drawing as well, so two threads asking for the same new picture draw it
    // once.
    std::lock_guard lock(mutex);
    if (auto found = kept->find(key); found != kept->end())
        return found->second;
    const double w = size.width, h = size.height;
    auto image = gfx::renderImage({w, h}, 1, false, [&](gfx::GraphicsContext& ctx) { draw(ctx, ask, w, h); });
    // Failures return before anything is stored, so the next ask tries again.
    if (!image)
        return image.error();
    auto png = (*image)->pngRepresentation();
    if (!png)
        return png.error();
    // A full store is emptied at once instead of dropping its oldest entry; pictures still in use
    // are simply drawn again.
    if (kept->size() >= kKeptPictures)
        kept->clear();
    return kept->emplace(key, std::string(png->begin(), png->end())).first->second;
}

void servePicture(httplib::Response& response, const PictureAsk& ask) {
    auto png = drawPicture(ask);
    if (!png) {
        response.status = 500;
        return;
    }
    response.set_content(*png, "image/png");
}

}  // namespace zm::sandbox
