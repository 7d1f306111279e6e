/*
 * Builds colours with components held to 0..1, finds the fixed ones by name and prints them.
 * Out-of-range input is clamped to the nearer end, not refused.
 */
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace gfx {

Color Color::rgba(double r, double g, double b, double a) {
    Color c;
    c.m_r = std::clamp(r, 0.0, 1.0);
    c.m_g = std::clamp(g, 0.0, 1.0);
    c.m_b = std::clamp(b, 0.0, 1.0);
    c.m_a = std::clamp(a, 0.0, 1.0);
    return c;
}

// The colour keeps opaque white components beside the image, so a null image gives plain white.
Color Color::patternImage(std::shared_ptr<const Image> image) {
    Color c = whiteColor();
    c.m_pattern = std::move(image);
    return c;
}

// The name must match exactly, case included. The table holds functions, so each hit returns a new
// Color that the caller owns.
std::shared_ptr<Color> Color::named(const std::string& name) {
    static const std::map<std::string, Color (*)()> names = {
        {"clear", &Color::clear},   {"black", &Color::black},       {"white", &Color::whiteColor},
        {"gray", &Color::gray},     {"lightGray", &Color::lightGray}, {"darkGray", &Color::darkGray},
        {"red", &Color::red},       {"green", &Color::green},       {"blue", &Color::blue},
        {"yellow", &Color::yellow}, {"orange", &Color::orange},
        {"groupTableViewBackground", &Color::groupTableViewBackground}};
    auto it = names.find(name);
    return it == names.end() ? nullptr : std::make_shared<Color>(it->second());
}

Color Color::withAlpha(double alpha) const {
    Color c = *this;
    c.m_a = std::clamp(alpha, 0.0, 1.0);
    return c;
}

std::string Color::describe() const {
    if (m_pattern)
        return "pattern";
    // Rounds to whole bytes: 0.5 * 255 = 127.5 becomes 128, so gray prints as rgba(128,128,128,1).
    auto c = [](double v) { return std::to_string(static_cast<int>(std::lround(v * 255))); };
    char alpha[16];
    std::snprintf(alpha, sizeof alpha, "%g", m_a);
    return "rgba(" + c(m_r) + "," + c(m_g) + "," + c(m_b) + "," + alpha + ")";
}

}  // namespace gfx
