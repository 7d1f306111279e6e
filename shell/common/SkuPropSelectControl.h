#pragma once
// One wrapping row of small rounded choice buttons (one per value of a purchase option). At most one is
// chosen; tapping the chosen button again clears the choice, and every tap sends "value changed". Rows
// are 34 points apart, buttons 29 high and 10 apart; the buttons are placed again only when the width
// changed or the buttons were replaced. The multi-line button groups of other screens derive from it.

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"

#include <string>
#include <vector>

namespace zm {

class SkuPropSelectControl : public ui::Control {
public:
    friend struct ui::Access;
    static constexpr double kButtonHeight = 29;
    static constexpr double kRowStep = 34;
    static constexpr double kButtonGap = 10;
    static constexpr double kMinButtonWidth = 50;

    static ui::Ref<SkuPropSelectControl> initWithItems(const std::vector<std::string>& items);
    std::string className() const override { return "SkuPropSelectControl"; }

    // Replaces the buttons (one per title) and places them at the current width; the choice index stays.
    void setItems(const std::vector<std::string>& items);
    // The shared choice-button look (also used by the mall-service and area controls), not yet placed.
    static ui::Ref<ui::Button> createButton(const std::string& title);
    // The look alone: with allChosenBackgrounds NO the chosen picture is set for selected-and-highlighted
    // only (the delivery-area button).
    static void applyButtonLook(ui::Button& button, bool allChosenBackgrounds = true);
    // Chooses the button (or clears the choice when it was chosen) and sends value-changed.
    virtual void propButtonClicked(ui::Button& button);

    int selectedIndex() const { return m_selectedIndex; }
    // Moves the selected state; sends no event. -1 clears.
    void setSelectedIndex(int index);
    unsigned numberOfSegments() const { return static_cast<unsigned>(m_buttons.size()); }
    // Enabled at alpha 1, disabled at 0.3.
    void setEnabledForIndex(bool enabled, int index);
    // Selected and highlighted, with the enabled flag given: NO locks a pre-chosen value. The choice index
    // and the alpha stay.
    void setHlightEnabledForIndex(bool enabled, int index);
    const std::vector<ui::Ref<ui::Button>>& buttons() const { return m_buttons; }

    void layoutSubviews() override;
    // The height of the last button's bottom; empty bounds without buttons. Lay out at the width first.
    void sizeToFit();

protected:
    explicit SkuPropSelectControl(gfx::Rect frame) : ui::Control(frame) {}
    // Whether the button at the index (never the first) starts a row of its own even when it would fit.
    virtual bool startsNewRowAt(std::size_t) const { return false; }
    ui::Button* buttonAt(int index) const;
    // Places the buttons again at the next layout.
    void setNeedsButtonLayout() { m_buttonsReplaced = true; }

private:

    std::vector<ui::Ref<ui::Button>> m_buttons;
    int m_selectedIndex = -1;
    double m_prevWidth = 0;
    bool m_buttonsReplaced = false;
};

}  // namespace zm
