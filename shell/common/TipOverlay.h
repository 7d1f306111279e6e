#pragma once
// The full-screen notice a promotion banner opens: a dark page under a faint background picture, a close
// button in the top right corner, the notice's title and its lines, each in its named colour.

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <optional>

namespace zm {

// "red" and "white"; none for any other value.
std::optional<gfx::Color> tipColour(const fnd::Value& name);

// How long the notice takes to fade in or out.
inline constexpr double kTipFadeDuration = 0.5;

// The notice for `content` ("title", "defaultColor", "detail": [{"content", "color"}]) in `frame`. Its close
// button closes the notice itself (hideTipOverlay), whatever became of the screen that showed it; `closed`
// runs once it has left.
ui::Ref<ui::View> makeTipOverlay(const gfx::Rect& frame, const fnd::Value& content, gfx::ImageRef background,
                                 gfx::ImageRef closeImage, std::function<void()> closed = {});

// Fades the notice in over the screen's overlay host, as one of the screen's overlays: it goes with the screen.
void showTipOverlay(ui::ViewController& screen, const ui::Ref<ui::View>& overlay);
// Fades the notice out and takes it off its host; then `closed`.
void hideTipOverlay(const ui::Ref<ui::View>& overlay, std::function<void()> closed = {});

}  // namespace zm
