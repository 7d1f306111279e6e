#pragma once
// An on/off switch: a tap flips it and sends "value changed".

#include "platform/ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    friend struct ui::Access;
    static Ref<Switch> create(gfx::Rect frame = {}) { return makeRef<Switch>(frame); }
    std::string className() const override { return "Switch"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    const std::optional<gfx::Color>& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(std::optional<gfx::Color> color) { m_onTintColor = std::move(color); }
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    // Always the switch's own size.
    explicit Switch(gfx::Rect frame) : Control({frame.origin, {79, 27}}) {}

private:
    bool m_on = false;
    std::optional<gfx::Color> m_onTintColor;
};

}  // namespace ui
