#pragma once
// The amount grid of the top-up screen: the item page's choice buttons (same pictures and toggling) laid
// out as a grid of `numberOfLines` lines. With n buttons and L lines every line but the last holds
// ceil(n / L) buttons and the last the rest; all buttons are as high as the lines share the height less
// the top margins and vertical gaps, and as wide as their line shares the width less the left margins and
// horizontal gaps. Titles wrap to two centred lines in the control's font.

#include "shell/common/SkuPropSelectControl.h"

namespace zm {

class ZMSelectSegmentControl : public SkuPropSelectControl {
public:
    friend struct ui::Access;
    // One line, left margin 0, top margin 5, gaps 10, bold 10-point titles.
    static ui::Ref<ZMSelectSegmentControl> initWithItems(const std::vector<std::string>& items);
    // The same without buttons and gaps of 0.
    static ui::Ref<ZMSelectSegmentControl> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "ZMSelectSegmentControl"; }

    void setItems(const std::vector<std::string>& items);
    const gfx::Font& buttonFont() const { return m_buttonFont; }
    void setButtonFont(gfx::Font font);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    double verticalGap() const { return m_verticalGap; }
    void setVerticalGap(double gap) { m_verticalGap = gap; }
    double horizontalGap() const { return m_horizontalGap; }
    void setHorizontalGap(double gap) { m_horizontalGap = gap; }
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double margin) { m_leftMargin = margin; }
    double topMargin() const { return m_topMargin; }
    void setTopMargin(double margin) { m_topMargin = margin; }

    void layoutSubviews() override;

protected:
    explicit ZMSelectSegmentControl(gfx::Rect frame) : SkuPropSelectControl(frame) {}

private:
    void styleButtons();

    gfx::Font m_buttonFont = gfx::Font::boldSystemFont(10);
    int m_numberOfLines = 1;
    double m_verticalGap = 10;
    double m_horizontalGap = 10;
    double m_leftMargin = 0;
    double m_topMargin = 5;
};

}  // namespace zm
