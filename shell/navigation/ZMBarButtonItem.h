#pragma once
// Skinned bar buttons: the factories of the screens' bar buttons. From system version 5 on an item wears
// the bar-button pictures of the bundle (normal, highlighted and selected, disabled); a "done" custom
// button shows the highlighted picture. Before version 5 the items stay plain.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"

#include <functional>

namespace zm {

class ZMBarButtonItem : public ui::BarButtonItem {
public:
    friend struct ui::Access;
    using Action = std::function<void()>;

    // An action that calls method on target while target lives.
    template <class T>
    static Action weakAction(const rt::Ref<T>& target, void (T::*method)()) {
        return [weak = rt::Weak<T>(target), method] {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    }

    // A custom button: bold white title with a dark shadow, white at half alpha when disabled, the
    // bar-button pictures; 16 points wider than its title, as high as the button picture (30 without it).
    static rt::Ref<ui::Button> buttonWithTitleTargetAction(const std::string& title, Action action);
    // A custom button with the picture and the bar-button backgrounds: its fitting size widened by 16 and
    // the picture's height plus 11.
    static rt::Ref<ui::Button> buttonWithImageTargetAction(const gfx::ImageRef& image, Action action);
    // Version 5 on: a skinned item (or, forced, one whose custom view is buttonWithTitleTargetAction);
    // before: a plain item.
    static rt::Ref<ui::BarButtonItem> createBarButtonItemWithTitleStyleTargetActionForceCustomView(
        const std::string& title, ui::BarButtonItemStyle style, Action action, bool forceCustomView);
    static rt::Ref<ui::BarButtonItem> createBarButtonItemWithTitleStyleTargetAction(const std::string& title,
                                                                                   ui::BarButtonItemStyle style,
                                                                                   Action action);
    static rt::Ref<ui::BarButtonItem> createBarButtonItemWithSystemItemTargetAction(ui::BarButtonSystemItem system,
                                                                                   Action action);

    // The bar-button pictures for the default bar metrics (version 5 on).
    void customInitialization();
    // A custom button is selected exactly for the "done" style.
    void setStyle(ui::BarButtonItemStyle style) override;

protected:
    ZMBarButtonItem() = default;
};

// The bar-button pictures on a custom button: normal, highlighted and selected, disabled.
void applyBarButtonBackgrounds(ui::Button& button);

}  // namespace zm
