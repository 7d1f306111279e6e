#pragma once
// Fonts by name and point size. Their metrics come from the one text-metrics model (TextMetrics.h):
// ascender 0.8 em, descender -0.2 em, line height 1.2 em.

#include <string>

namespace gfx {

class Font {
public:
    Font() = default;  // the 17 pt system font
    static Font systemFont(double pointSize) { return Font("Helvetica", pointSize, false); }
    static Font boldSystemFont(double pointSize) { return Font("Helvetica-Bold", pointSize, true); }
    // Any name is accepted; a name containing "Bold" measures as bold.
    static Font fontWithName(const std::string& name, double pointSize);
    Font withSize(double pointSize) const { return Font(m_name, pointSize, m_bold); }

    const std::string& fontName() const { return m_name; }
    double pointSize() const { return m_pointSize; }
    bool isBold() const { return m_bold; }
    double ascender() const { return m_pointSize * 0.8; }
    double descender() const { return -m_pointSize * 0.2; }
    double lineHeight() const { return m_pointSize * 1.2; }

    bool operator==(const Font&) const = default;

private:
    Font(std::string name, double size, bool bold) : m_name(std::move(name)), m_pointSize(size), m_bold(bold) {}

    std::string m_name = "Helvetica";
    double m_pointSize = 17;
    bool m_bold = false;
};

}  // namespace gfx
