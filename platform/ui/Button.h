#pragma once
// A push button: title, title colours, image and background image per state, with a title label and
// an image view laid out inside the content edge insets.

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>

namespace ui {

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
    friend struct ui::Access;
    static Ref<Button> buttonWithType(ButtonType type);
    static Ref<Button> create(gfx::Rect frame = {});
    std::string className() const override { return "Button"; }
    static void describeClass(rt::ClassDescription<Button>& d);
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    std::string displayedText() const override { return currentTitle(); }
    // The label set, else the title, else the name of the picture it shows.
    std::string accessibilityLabel() const override;

    ButtonType buttonType() const { return m_type; }

    // Per-state values fall back to the normal state's.
    void setTitle(std::string title, unsigned state = ControlStateNormal);
    std::string titleForState(unsigned state) const;
    void setTitleColor(const gfx::Color& color, unsigned state = ControlStateNormal);
    std::optional<gfx::Color> titleColorForState(unsigned state) const;
    void setTitleShadowColor(const gfx::Color& color, unsigned state = ControlStateNormal);
    std::optional<gfx::Color> titleShadowColorForState(unsigned state) const;
    void setImage(gfx::ImageRef image, unsigned state = ControlStateNormal);
    gfx::ImageRef imageForState(unsigned state) const;
    void setBackgroundImage(gfx::ImageRef image, unsigned state = ControlStateNormal);
    gfx::ImageRef backgroundImageForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(state()); }
    gfx::ImageRef currentImage() const { return imageForState(state()); }
    gfx::ImageRef currentBackgroundImage() const { return backgroundImageForState(state()); }

    const Ref<Label>& titleLabel() const { return m_titleLabel; }
    const Ref<ImageView>& imageView() const { return m_imageView; }
    gfx::EdgeInsets contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(gfx::EdgeInsets insets);
    // Like the title's, the image's insets move it by half their difference; it keeps its size.
    gfx::EdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(gfx::EdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustsImageWhenHighlighted = adjusts; }
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts) { m_adjustsImageWhenDisabled = adjusts; }
    bool showsTouchWhenHighlighted() const { return m_showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool shows) { m_showsTouchWhenHighlighted = shows; }

    // Image and title side by side, centred within the content insets.
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit Button(gfx::Rect frame);
    void stateDidChange() override;
    void setUp(ButtonType type);

private:
    template <class T>
    static T lookup(const std::map<unsigned, T>& values, unsigned state);
    void refreshContent();

    ButtonType m_type = ButtonType::Custom;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, gfx::Color> m_titleColors;
    std::map<unsigned, gfx::Color> m_shadowColors;
    std::map<unsigned, gfx::ImageRef> m_images;
    std::map<unsigned, gfx::ImageRef> m_backgroundImages;
    Ref<Label> m_titleLabel;
    Ref<ImageView> m_imageView;
    gfx::EdgeInsets m_contentEdgeInsets;
    gfx::EdgeInsets m_titleEdgeInsets;
    gfx::EdgeInsets m_imageEdgeInsets;
    bool m_adjustsImageWhenHighlighted = true;
    bool m_adjustsImageWhenDisabled = true;
    bool m_showsTouchWhenHighlighted = false;
};

}  // namespace ui
