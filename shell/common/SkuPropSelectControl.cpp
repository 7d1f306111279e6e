/*
 * Turns a list of titles into buttons, flows them into rows and tracks which one is chosen.
 * setItems builds each button through createButton, whose bounds width layoutSubviews later reads
 * to decide where rows break. A tap reaches propButtonClicked, which finds the button's index,
 * moves the choice through setSelectedIndex and then sends the event. sizeToFit reads the frames
 * left by the last layout, so it has to run after one at the final width.
 */
#include "shell/common/SkuPropSelectControl.h"

#include "shell/common/ImageCategories.h"

#include "platform/graphics/TextMetrics.h"

#include <algorithm>

namespace zm {

namespace {

constexpr unsigned kChosenStates[] = {ui::ControlStateSelected, ui::ControlStateHighlighted,
                                      ui::ControlStateSelected | ui::ControlStateHighlighted};

gfx::ImageRef choiceBackground(const char* name) {
    return zmResizableImageWithCapInsets(imageWithName(name), {15, 5, 15, 5});
}

}  // namespace

// The frame is still zero here, so the first layout puts every button on its own row; once the
// control has a width, the next layout flows them again.
ui::Ref<SkuPropSelectControl> SkuPropSelectControl::initWithItems(const std::vector<std::string>& items) {
    auto control = ui::makeRef<SkuPropSelectControl>(gfx::Rect{});
    control->setItems(items);
    return control;
}

ui::Ref<ui::Button> SkuPropSelectControl::createButton(const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    applyButtonLook(*button);
    button->setTitle(title, ui::ControlStateNormal);
    // The 10000-point limit leaves the title practically unbounded, so it is measured on one line.
    // With 20 points added, a title 80 wide gives a button of 100, while one 24 wide gives 44 and
    // is raised to the minimum of 50.
    const double measured = gfx::sizeWithFontConstrainedToSize(title, gfx::Font::systemFont(12), {10000, 20},
                                                               gfx::LineBreakMode::Clip)
                                .width;
    button->setBounds({0, 0, std::max(measured + 20, kMinButtonWidth), kButtonHeight});
    return button;
}

void SkuPropSelectControl::applyButtonLook(ui::Button& button, bool allChosenBackgrounds) {
    button.setAdjustsImageWhenHighlighted(false);
    button.setBackgroundImage(choiceBackground("sku_prop_button_normal"), ui::ControlStateNormal);
    // The white title is set for all three states in either case; only the picture depends on the
    // flag.
    for (unsigned state : kChosenStates) {
        if (allChosenBackgrounds || state == (ui::ControlStateSelected | ui::ControlStateHighlighted))
            button.setBackgroundImage(choiceBackground("sku_prop_button_selected"), state);
        button.setTitleColor(gfx::Color::white(1), state);
    }
    button.layer().cornerRadius = 4;
    button.setClipsToBounds(true);
    button.titleLabel()->setFont(gfx::Font::boldSystemFont(12));
    button.titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    button.setTitleColor(gfx::Color::white(58 / 255.0), ui::ControlStateNormal);
}

void SkuPropSelectControl::setItems(const std::vector<std::string>& items) {
    for (const auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    // shared_from_this needs a control already owned by a Ref, so this cannot run from the
    // constructor. The actions hold the control weakly because it owns the buttons that own them;
    // a strong reference would be a cycle.
    ui::Weak<SkuPropSelectControl> weak = std::static_pointer_cast<SkuPropSelectControl>(shared_from_this());
    for (const std::string& title : items) {
        auto button = createButton(title);
        button->addAction(
            [weak](ui::Control& sender) {
                if (auto control = weak.lock())
                    control->propButtonClicked(static_cast<ui::Button&>(sender));
            },
            ui::ControlEventTouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
    }
    // Without the flag, layoutSubviews would return early at an unchanged width and leave the new
    // buttons unplaced.
    m_buttonsReplaced = true;
    layoutSubviews();
}

ui::Button* SkuPropSelectControl::buttonAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return nullptr;
    return m_buttons[static_cast<std::size_t>(index)].get();
}

void SkuPropSelectControl::propButtonClicked(ui::Button& button) {
    // Keeps the control alive to the end of the method, even if a value-changed handler drops the
    // last outside reference.
    auto protector = shared_from_this();
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                                    [&](const ui::Ref<ui::Button>& b) { return b.get() == &button; });
    if (found == m_buttons.end())
        return;
    const int index = static_cast<int>(found - m_buttons.begin());
    // With index 2 chosen, a tap on button 2 passes -1 and a tap on button 0 passes 0. The choice
    // moves before the event goes out, so handlers read the new index.
    setSelectedIndex(index == m_selectedIndex ? -1 : index);
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void SkuPropSelectControl::setSelectedIndex(int index) {
    // The old button is deselected before the new one is selected, so passing the current index
    // again leaves it selected. buttonAt answers null for -1, which makes that case a plain clear.
    if (auto* previous = buttonAt(m_selectedIndex))
        previous->setSelected(false);
    m_selectedIndex = index;
    if (auto* chosen = buttonAt(index))
        chosen->setSelected(true);
}

void SkuPropSelectControl::setEnabledForIndex(bool enabled, int index) {
    if (auto* button = buttonAt(index)) {
        button->setEnabled(enabled);
        button->setAlpha(enabled ? 1.0 : 0.3);
    }
}

void SkuPropSelectControl::setHlightEnabledForIndex(bool enabled, int index) {
    if (auto* button = buttonAt(index)) {
        button->setSelected(true);
        button->setHighlighted(true);
        button->setEnabled(enabled);
    }
}

void SkuPropSelectControl::layoutSubviews() {
    ui::Control::layoutSubviews();
    const double width = bounds().width();
    if (width == m_prevWidth && !m_buttonsReplaced)
        return;
    m_prevWidth = width;
    m_buttonsReplaced = false;
    double x = 0;
    int row = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const double buttonWidth = m_buttons[i]->bounds().width();
        // At width 200, buttons 80, 80 and 60 wide go to x 0 and 90; the third would end at 180 +
        // 60 = 240, so it starts row 1 at y 34. The first button never wraps, so row 0 is not left
        // empty even when that button is too wide.
        if (i > 0 && (x + buttonWidth > width || startsNewRowAt(i))) {
            x = 0;
            ++row;
        }
        m_buttons[i]->setFrame({x, row * kRowStep, buttonWidth, kButtonHeight});
        x += buttonWidth + kButtonGap;
    }
}

void SkuPropSelectControl::sizeToFit() {
    if (m_buttons.empty()) {
        setBounds({});
        return;
    }
    gfx::Rect frame = this->frame();
    // Buttons are placed in order, so the last one is in the bottom row: with three rows the
    // height is 2 * 34 + 29 = 97. The width stays, which keeps the row breaks valid.
    frame.size.height = m_buttons.back()->frame().maxY();
    setFrame(frame);
}

}  // namespace zm
