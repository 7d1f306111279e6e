/*
 * Holds a colour as a value: four doubles and a shared, read-only image. Apart from clear, the
 * factories end in rgba, which clamps. There are no setters, so withAlpha returns a changed copy,
 * and copies share the image.
 */
#pragma once
// Colours: RGBA components in 0..1, or a pattern made from an image.

#include <memory>
#include <string>

namespace gfx {

class Image;

class Color {
public:
    Color() = default;  // clear
    static Color rgba(double r, double g, double b, double a = 1.0);
    // Dividing by a double keeps the fraction: 128 becomes about 0.502, where integer division
    // would give 0. Alpha is still 0..1, not 0..255.
    static Color rgb255(int r, int g, int b, double a = 1.0) { return rgba(r / 255.0, g / 255.0, b / 255.0, a); }
    static Color white(double white, double alpha = 1.0) { return rgba(white, white, white, alpha); }
    static Color patternImage(std::shared_ptr<const Image> image);

    // All components are zero, so this equals white(0, 0), black with no opacity.
    static Color clear() { return {}; }
    static Color black() { return white(0); }
    static Color whiteColor() { return white(1); }
    static Color gray() { return white(0.5); }
    static Color lightGray() { return white(2.0 / 3); }
    static Color darkGray() { return white(1.0 / 3); }
    static Color red() { return rgba(1, 0, 0); }
    static Color green() { return rgba(0, 1, 0); }
    static Color blue() { return rgba(0, 0, 1); }
    static Color yellow() { return rgba(1, 1, 0); }
    static Color orange() { return rgba(1, 0.5, 0); }
    static Color groupTableViewBackground() { return rgba(197 / 255.0, 204 / 255.0, 212 / 255.0); }
    // One of the names above ("clear", "black", "white", "gray", ...); none for an unknown name.
    static std::shared_ptr<Color> named(const std::string& name);

    double redComponent() const { return m_r; }
    double greenComponent() const { return m_g; }
    double blueComponent() const { return m_b; }
    double alpha() const { return m_a; }
    const std::shared_ptr<const Image>& pattern() const { return m_pattern; }
    Color withAlpha(double alpha) const;

    // Compares doubles exactly, so two colours that describe alike can still differ. Patterns
    // match by pointer: two images with the same pixels are unequal.
    bool operator==(const Color& o) const {
        return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a && m_pattern == o.m_pattern;
    }
    std::string describe() const;  // "rgba(255,0,0,1)" or "pattern"

private:
    double m_r = 0, m_g = 0, m_b = 0, m_a = 0;
    std::shared_ptr<const Image> m_pattern;
};

}  // namespace gfx
