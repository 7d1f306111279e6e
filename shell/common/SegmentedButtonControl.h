#pragma once
// A row (or column) of plain buttons inside a rounded, gradient-drawn frame. Switched on as a segmented
// control it keeps one segment selected and reports a change of the selection as a value change. It
// draws its border, faces, separators, pressed overlay and selected face itself through the graphics
// context. ZMGradientButton is the same control with exactly one button.

#include "shell/common/Quartz2DHelper.h"

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"

#include <vector>

namespace zm {

class ZMSegmentedButtonControl : public ui::Control {
public:
    friend struct ui::Access;
    // Styles: 0 default grey (also any number other than 1 and 2), 1 light grey, 2 orange.
    static ui::Ref<ZMSegmentedButtonControl> segmentedButtonControlWithStyle(int style);
    static ui::Ref<ZMSegmentedButtonControl> create(gfx::Rect frame = {});
    std::string className() const override { return "ZMSegmentedButtonControl"; }

    // The colours, title colour and title font of a style; title looks reach only the buttons present now.
    void setSegmentButtonControlStyle(int style);

    const std::vector<ui::Ref<ui::Button>>& buttons() const { return m_buttons; }
    void setButtons(std::vector<ui::Ref<ui::Button>> buttons);

    gfx::Color borderStartColor, borderEndColor;
    gfx::Color buttonStartColor, buttonEndColor;
    gfx::Color buttonSelectedStartColor, buttonSelectedEndColor;

    bool enabledSegmentedControl() const { return m_enabledSegmentedControl; }
    void setEnabledSegmentedControl(bool enabled) { m_enabledSegmentedControl = enabled; }
    bool verticalLayout() const { return m_verticalLayout; }
    void setVerticalLayout(bool vertical);
    int selectedSegmentIndex() const { return m_selectedSegmentIndex; }
    // A tap on that segment (-1: none), so only while enabledSegmentedControl; a change is reported.
    // Indices other than -1 and those of the buttons are ignored.
    void setSelectedSegmentIndex(int index);
    int highlightedIndex() const { return m_highlightedIndex; }

    gfx::Rect rectForButtonAtIndex(int index) const;
    // The zero rectangle outside the buttons.
    gfx::Rect frameForSegmentIndex(int index) const;
    int indexForButtonAtPoint(gfx::Point point) const;
    ZMCornerRadiuses cornerRadiusesForButtonAtIndex(int index) const;

    void highlightButton(ui::Control& button);
    void dehighlightButton(ui::Control& button);
    // The end of a tap on a button (none: clears the selection).
    void touchUp(ui::Button* button);

    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>&, const ui::Event&) override {}
    void touchesCancelled(const std::vector<ui::Touch>&, const ui::Event&) override {}
    void layoutSubviews() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit ZMSegmentedButtonControl(gfx::Rect frame);
    void setDefaultStyle();
    void setLightGrayStyle();
    void setOrangeStyle();

private:
    void applyTitleLook(const gfx::Color& color, const gfx::Font& font);
    int indexOfButton(const ui::Control* button) const;
    // The segment's rectangle widened by 1 point on both sides along the layout axis.
    gfx::Rect widenedAlongAxis(int index) const;
    void onTouchUpInside(ui::Control& button);

    std::vector<ui::Ref<ui::Button>> m_buttons;
    bool m_enabledSegmentedControl = false;
    bool m_verticalLayout = false;
    int m_selectedSegmentIndex = -1;
    int m_highlightedIndex = -1;
};

// One rounded gradient button; disabled, it is dimmed and ignores touches.
class ZMGradientButton : public ZMSegmentedButtonControl {
public:
    friend struct ui::Access;
    static ui::Ref<ZMGradientButton> gradientButtonWithStyle(int style);
    static ui::Ref<ZMGradientButton> create(gfx::Rect frame = {});
    std::string className() const override { return "ZMGradientButton"; }
    ui::Ref<ui::Button> button() const { return buttons().empty() ? nullptr : buttons().front(); }

    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit ZMGradientButton(gfx::Rect frame) : ZMSegmentedButtonControl(frame) {}
};

}  // namespace zm
