#pragma once
// A styled button a page document may name for a view item: its picture stands above its title. The
// picture is the style's part "image" (Styles.h PartStyle): the part's first image style gives the
// picture's size and fitting, its first box style the margins framing it; the style after the part
// measures the title's line below. Documents may set "isVertical" false to put the picture left of the
// title.

#include "platform/ui/StyledViews.h"
#include "platform/ui/Styles.h"

namespace zm {

class ZMLauncherButton : public ui::StyledButton {
public:
    friend struct ui::Access;
    static ui::Ref<ZMLauncherButton> create(gfx::Rect frame = {}) { return ui::makeRef<ZMLauncherButton>(frame); }
    static void describeClass(rt::ClassDescription<ZMLauncherButton>& d);
    std::string className() const override { return "ZMLauncherButton"; }

    bool isVertical() const { return m_vertical; }
    void setVertical(bool vertical);

    // The picture, its margins and (vertically) the title's line below; the offered size without a style.
    gfx::Size sizeThatFits(gfx::Size offered) const override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    // Where the picture is drawn, fitted by the image style's content mode; zero without a style, an image
    // part or a picture for the current state.
    gfx::Rect rectForImage() const;

protected:
    explicit ZMLauncherButton(gfx::Rect frame) : ui::StyledButton(frame) {}

private:
    // The image part of the current state's style, with the measures it gives.
    struct ImagePart {
        const ui::Style* chain = nullptr;
        const ui::ImageStyle* image = nullptr;
        gfx::Size pictureSize;
        gfx::EdgeInsets margin;
    };
    ImagePart imagePart(const ui::Style& style) const;

    bool m_vertical = true;
};

}  // namespace zm
