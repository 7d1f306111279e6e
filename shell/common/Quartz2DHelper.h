#pragma once
// Rounded-rectangle paths and clipped linear gradients shared by the shell's drawn widgets (gradient
// buttons, segmented button controls, badges, gradient views). Everything draws through the graphics
// context, so tests read the recorded operations and snapshots show the pixels.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

#include <array>
#include <optional>
#include <vector>

namespace gfx {
class GraphicsContext;
}

namespace zm {

// Corner radii in an edge-insets record, read as corners: top -> top-left, right -> top-right,
// bottom -> bottom-right, left -> bottom-left.
using ZMCornerRadiuses = gfx::EdgeInsets;

class ZMQuartz2DHelper {
public:
    // Red, green and blue as a one-pixel bitmap without alpha holds them (8 bits each, over black, so a
    // translucent colour reads darker), each / 255, and the colour's own alpha.
    static std::array<double, 4> getRGBComponents(const gfx::Color& color);

    // A rounded rectangle with its own radius per corner, running top-left, top-right, bottom-right,
    // bottom-left on screen; the plain rectangle when every radius is 0.
    static void addRoundedRectToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect, const ZMCornerRadiuses& radii);
    // A rounded rectangle whose corners are quarter ellipses of ovalWidth x ovalHeight; the plain
    // rectangle when either is 0.
    static void addRoundedRectToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect, double ovalWidth,
                                     double ovalHeight);

    // Fills the frame, clipped to its rounded outline, with a linear gradient from frame origin + start to
    // frame origin + end, not extended past either end. Without locations the colours are spread evenly
    // (a location list of another length than the colours is treated as none). No colours draw nothing.
    static void drawLinearGradient(gfx::GraphicsContext& ctx, const gfx::Rect& frame, const ZMCornerRadiuses& radii,
                                   gfx::Point start, gfx::Point end, const std::vector<gfx::Color>& colors,
                                   const std::optional<std::vector<double>>& locations = std::nullopt);
    static void drawLinearGradient(gfx::GraphicsContext& ctx, const gfx::Rect& frame, double cornerRadius,
                                   gfx::Point start, gfx::Point end, const std::vector<gfx::Color>& colors,
                                   const std::optional<std::vector<double>>& locations = std::nullopt);
    static void drawLinearGradient(gfx::GraphicsContext& ctx, const gfx::Rect& frame, gfx::Point start,
                                   gfx::Point end, const std::vector<gfx::Color>& colors,
                                   const std::optional<std::vector<double>>& locations = std::nullopt);

    // The locations the gradient uses for count colours: i / (count - 1), the last one 1.0.
    static std::vector<double> evenLocations(std::size_t count);
};

// A view filled with a linear gradient over its bounds, rounded by its layer's corner radius, top to
// bottom (or left to right when horizontal).
class ZMLinearGradientView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMLinearGradientView> create(gfx::Rect frame = {}) {
        return ui::makeRef<ZMLinearGradientView>(frame);
    }
    std::string className() const override { return "ZMLinearGradientView"; }

    const std::vector<gfx::Color>& colors() const { return m_colors; }
    void setColors(std::vector<gfx::Color> colors);
    const std::optional<std::vector<double>>& locations() const { return m_locations; }
    void setLocations(std::optional<std::vector<double>> locations);
    bool isHorizontalDirection() const { return m_horizontal; }
    void setIsHorizontalDirection(bool horizontal);

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit ZMLinearGradientView(gfx::Rect frame);

private:
    std::vector<gfx::Color> m_colors;
    std::optional<std::vector<double>> m_locations;
    bool m_horizontal = false;
};

}  // namespace zm
