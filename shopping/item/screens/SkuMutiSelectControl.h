#pragma once
// The several-choice twin of SkuPropSelectControl, with the same buttons and layout: each tap toggles the
// tapped button's selected state (others keep theirs) and sends value-changed. With one button per line
// set, every button after the first starts a row of its own.

#include "shell/common/SkuPropSelectControl.h"

namespace zm {

class SkuMutiSelectControl : public SkuPropSelectControl {
public:
    friend struct ui::Access;
    static ui::Ref<SkuMutiSelectControl> initWithItems(const std::vector<std::string>& items);
    std::string className() const override { return "SkuMutiSelectControl"; }

    void propButtonClicked(ui::Button& button) override;
    // Selects the button at the index, others unchanged; nothing below 0. Sends no event.
    void setSelectedIndex(int index);
    // The button's selected state; NO at or beyond the button count.
    bool isButtonSelectedByindex(unsigned index) const;
    void setOneButtonOneLine(bool oneLine);

protected:
    explicit SkuMutiSelectControl(gfx::Rect frame) : SkuPropSelectControl(frame) {}
    bool startsNewRowAt(std::size_t) const override { return m_boneButtonOneLine; }

private:
    bool m_boneButtonOneLine = false;
};

}  // namespace zm
