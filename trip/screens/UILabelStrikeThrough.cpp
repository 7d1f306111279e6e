#include "trip/screens/UILabelStrikeThrough.h"

#include "platform/foundation/StringUtils.h"
#include "platform/graphics/GraphicsContext.h"

namespace zm {

void UILabelStrikeThrough::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    if (m_strikeThrough) {
        const gfx::Rect b = bounds();
        // The width is an estimate: characters (as the system counts them) times 0.58 of the point size.
        const double width = static_cast<double>(fnd::utf16Length(text())) * font().pointSize() * 0.58;
        const double y = (b.height() - b.y()) / 2;
        ctx.saveGState();
        ctx.setStrokeColor(m_white ? gfx::Color::whiteColor() : gfx::Color::rgba(0, 0, 0, 0.6));
        ctx.setLineWidth(1);
        ctx.beginPath();
        ctx.moveTo({b.x(), y});
        ctx.lineTo({b.x() + width, y});
        ctx.strokePath();
        ctx.restoreGState();
    }
    ui::Label::drawRect(ctx, rect);
}

}  // namespace zm
