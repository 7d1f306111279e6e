#pragma once
// The full-screen notice a promotion banner opens: a dark page under a faint background picture, a close
// button in the top right corner, the notice's title and its lines, each in its named colour.

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>

namespace zm {

// The notice's page: a view of its own class, so that what it lies over is known to lie under a notice.
class ZMTipOverlay : public ui::View {
public:
    friend struct ui::Access;
    std::string className() const override { return "ZMTipOverlay"; }

protected:
    explicit ZMTipOverlay(gfx::Rect frame) : ui::View(frame) {}
};

// "red" and "white"; none for any other value.
std::optional<gfx::Color> tipColour(const fnd::Value& name);

// The notice for `content` ("title", "defaultColor", "detail": [{"content", "color"}]) in `frame`;
// `close` runs on a tap on the close button.
ui::Ref<ui::View> makeTipOverlay(const gfx::Rect& frame, const fnd::Value& content, gfx::ImageRef background,
                                 gfx::ImageRef closeImage, std::function<void()> close);

}  // namespace zm
