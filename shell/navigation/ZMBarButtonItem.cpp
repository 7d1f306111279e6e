/*
 * Builds bar buttons in two forms: plain buttons that can serve as an item's custom view, and bar
 * button items that carry the pictures themselves. The title factories first ask
 * hasBarButtonAppearance and fall back to an unskinned item without it. In both forms the caller's
 * action is wrapped in a closure that drops the sender, and an empty action leaves the control
 * without a handler.
 */
#include "shell/navigation/ZMBarButtonItem.h"

#include "shell/navigation/BarSkin.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Label.h"

namespace zm {

namespace {

constexpr double kBarButtonPadding = 16;
constexpr double kSmallSystemFontSize = 12;

// An empty action is never attached, because calling an empty std::function on a tap would throw.
void fireOnTouchUp(ui::Button& button, ZMBarButtonItem::Action action) {
    if (!action)
        return;
    button.addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
}

void setItemAction(ui::BarButtonItem& item, ZMBarButtonItem::Action action) {
    if (action)
        item.setAction([action = std::move(action)](ui::BarButtonItem&) { action(); });
}

}  // namespace

// Selected shares the highlighted picture, which is how setStyle makes a "done" button stand out.
// customInitialization repeats this state mapping for items without a custom view, so change both
// together.
void applyBarButtonBackgrounds(ui::Button& button) {
    const auto highlighted = skinPicture(kBarButtonHighlightedPicture, kBarButtonCap);
    button.setBackgroundImage(skinPicture(kBarButtonPicture, kBarButtonCap), ui::ControlStateNormal);
    button.setBackgroundImage(highlighted, ui::ControlStateHighlighted);
    button.setBackgroundImage(highlighted, ui::ControlStateSelected);
    button.setBackgroundImage(skinPicture(kBarButtonDisabledPicture, kBarButtonCap), ui::ControlStateDisabled);
}

rt::Ref<ui::Button> ZMBarButtonItem::buttonWithTitleTargetAction(const std::string& title, Action action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const gfx::Font font = gfx::Font::boldSystemFont(kSmallSystemFontSize);
    const auto& label = button->titleLabel();
    label->setFont(font);
    label->setShadowOffset({0, -1});
    label->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    label->setTextAlignment(gfx::TextAlignment::Center);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(1, 0.5), ui::ControlStateDisabled);
    button->setTitleShadowColor(gfx::Color::darkGray(), ui::ControlStateNormal);
    const auto picture = skinPicture(kBarButtonPicture);
    // Without its picture the button keeps a navigation bar button's height, so that it still takes taps.
    const double height = picture ? picture->size().height : 30;
    // The padding is the whole width for an empty title. A title measuring 24 points gives 16 + 24
    // = 40; the huge width limit keeps the measurement from truncating the text.
    double width = kBarButtonPadding;
    if (!title.empty())
        width += gfx::sizeWithFontForWidth(title, font, 1e9, gfx::LineBreakMode::TailTruncation).width;
    button->setFrame({0, 0, width, height});
    applyBarButtonBackgrounds(*button);
    fireOnTouchUp(*button, std::move(action));
    return button;
}

rt::Ref<ui::Button> ZMBarButtonItem::buttonWithImageTargetAction(const gfx::ImageRef& image, Action action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(image, ui::ControlStateNormal);
    applyBarButtonBackgrounds(*button);
    // Must follow setImage, since the fitting size depends on the content. Only the fitted width
    // is kept: the height is replaced, so a picture 20 points high gives 31, and no picture gives
    // 11.
    button->sizeToFit();
    gfx::Rect frame = button->frame();
    frame.size.width += kBarButtonPadding;
    frame.size.height = (image ? image->size().height : 0) + 11;
    button->setFrame(frame);
    fireOnTouchUp(*button, std::move(action));
    return button;
}

rt::Ref<ui::BarButtonItem> ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetActionForceCustomView(
    const std::string& title, ui::BarButtonItemStyle style, Action action, bool forceCustomView) {
    if (!hasBarButtonAppearance()) {
        auto item = ui::BarButtonItem::createWithTitle(title, style);
        setItemAction(*item, std::move(action));
        return item;
    }
    auto item = ui::makeRef<ZMBarButtonItem>();
    if (forceCustomView) {
        // The button fires the action itself.
        item->setCustomView(buttonWithTitleTargetAction(title, std::move(action)));
        // Set after the custom view, because setStyle marks the button as selected only if it is
        // already there.
        item->setStyle(style);
        return item;
    }
    item->setTitle(title);
    item->setStyle(style);
    setItemAction(*item, std::move(action));
    item->customInitialization();
    return item;
}

rt::Ref<ui::BarButtonItem> ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
    const std::string& title, ui::BarButtonItemStyle style, Action action) {
    return createBarButtonItemWithTitleStyleTargetActionForceCustomView(title, style, std::move(action), false);
}

// Unlike the title factories, this makes a ZMBarButtonItem in either case and relies on
// customInitialization to leave it plain when there is no bar-button appearance.
rt::Ref<ui::BarButtonItem> ZMBarButtonItem::createBarButtonItemWithSystemItemTargetAction(
    ui::BarButtonSystemItem system, Action action) {
    auto item = ui::makeRef<ZMBarButtonItem>();
    item->initWithSystemItem(system);
    setItemAction(*item, std::move(action));
    item->customInitialization();
    return item;
}

void ZMBarButtonItem::customInitialization() {
    if (!hasBarButtonAppearance())
        return;
    const auto highlighted = skinPicture(kBarButtonHighlightedPicture, kBarButtonCap);
    setBackgroundImage(skinPicture(kBarButtonPicture, kBarButtonCap), ui::ControlStateNormal);
    setBackgroundImage(highlighted, ui::ControlStateHighlighted);
    setBackgroundImage(highlighted, ui::ControlStateSelected);
    setBackgroundImage(skinPicture(kBarButtonDisabledPicture, kBarButtonCap), ui::ControlStateDisabled);
}

// The cast yields null for an item without a custom view or with one that is no button, and then
// only the base style changes. The selection isn't updated when a custom view is set later.
void ZMBarButtonItem::setStyle(ui::BarButtonItemStyle style) {
    ui::BarButtonItem::setStyle(style);
    if (auto button = std::dynamic_pointer_cast<ui::Button>(customView()))
        button->setSelected(style == ui::BarButtonItemStyle::Done);
}

}  // namespace zm
