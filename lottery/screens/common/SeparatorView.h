#pragma once
// The section divider of the lottery's selection screens: a thin line across the view with a tab at its
// left end, and optionally a title on the tab (the tab widens with the title).

#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>

namespace zm::lottery {

class SeparatorView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kTabPadding = 15;

    static rt::Ref<SeparatorView> create(gfx::Rect frame);
    std::string className() const override { return "SeparatorView"; }

    // The label takes the size its text needs at (5, -1); the tab follows at the next redraw.
    void setTitle(const std::string& title);
    const rt::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    // Where the tab is drawn: as wide as the title plus 15 points (15 without a title), 20 high.
    gfx::Rect tabRect() const;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit SeparatorView(gfx::Rect frame);

private:
    gfx::ImageRef m_tab;
    gfx::ImageRef m_line;
    rt::Ref<ui::Label> m_titleLabel;
};

}  // namespace zm::lottery
