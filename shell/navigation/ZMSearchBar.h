#pragma once
// The search bar of the city list, the home search and the suggestions: the cancel button's title
// colour, title shadow colour and background picture can be set per control state, also before the bar
// has made its cancel button (they are applied when it is added), and the bar's background can be
// replaced by a picture.

#include "platform/ui/ImageView.h"
#include "platform/ui/SearchBar.h"

#include <map>
#include <optional>
#include <string>

namespace zm {

class ZMSearchBar : public ui::SearchBar {
public:
    friend struct ui::Access;
    static rt::Ref<ZMSearchBar> create(gfx::Rect frame = {0, 0, 320, 44});
    std::string className() const override { return "ZMSearchBar"; }

    // The bar's cancel button; none while the bar has none.
    rt::Ref<ui::Button> getCancelButton() const { return cancelButton(); }

    // A value of none removes the state's entry; the table is applied at once.
    void setCancelButtonTitleColorForState(std::optional<gfx::Color> color, unsigned state);
    void setCancelButtonTitleShadowColorForState(std::optional<gfx::Color> color, unsigned state);
    void setCancelButtonBackgroundImageForState(gfx::ImageRef image, unsigned state);
    void setCancelButtonTitleColorStates();
    void setCancelButtonTitleShadowColorStates();
    void setCancelButtonBackgroundImageStates();

    // A picture view at the back of the bar, covering it and growing with it.
    void setBackgroundImage(gfx::ImageRef image);
    const rt::Ref<ui::ImageView>& backgroundImageView() const { return m_backgroundView; }

protected:
    explicit ZMSearchBar(gfx::Rect frame) : ui::SearchBar(frame) {}
    void cancelButtonWillBeAdded(ui::Button& button) override;

private:
    void applyTitleColors(ui::Button& button) const;
    void applyTitleShadowColors(ui::Button& button) const;
    void applyBackgroundImages(ui::Button& button) const;

    // Keyed by the state's decimal text.
    std::map<std::string, gfx::Color> m_cancelButtonTitleColorStates;
    std::map<std::string, gfx::Color> m_cancelButtonTitleShadowColorStates;
    std::map<std::string, gfx::ImageRef> m_cancelButtonBackgroundImageStates;
    rt::Ref<ui::ImageView> m_backgroundView;
};

}  // namespace zm
