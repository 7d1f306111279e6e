#pragma once
// A label that can strike its text through: a one-point line across the text's estimated width at half
// height, white or translucent black, under the text.

#include "platform/ui/Label.h"

namespace zm {

class UILabelStrikeThrough : public ui::Label {
  public:
    friend struct ui::Access;
    static ui::Ref<UILabelStrikeThrough> create(gfx::Rect frame = {}) { return ui::makeRef<UILabelStrikeThrough>(frame); }
    std::string className() const override { return "UILabelStrikeThrough"; }

    bool isWithStrikeThrough() const { return m_strikeThrough; }
    void setIsWithStrikeThrough(bool strike) { m_strikeThrough = strike; setNeedsDisplay(); }
    bool isWhite() const { return m_white; }
    void setIsWhite(bool white) { m_white = white; setNeedsDisplay(); }

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

  protected:
    explicit UILabelStrikeThrough(gfx::Rect frame) : ui::Label(frame) {}

  private:
    bool m_strikeThrough = false;
    bool m_white = false;
};

}  // namespace zm
