#pragma once
// Small shared parts of the application's look: a struck-through price label, a label with insets, a
// button with its picture right of its title, the standard orange and grey buttons, navigation bars
// drawn with a picture, the common background, and the choice of picture sizes on the picture servers.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"

#include <functional>
#include <optional>
#include <string>

namespace zm {

// Draws its text, then (unless notDisplayDeleteline) a 1-point bar in the current fill colour across the
// whole text rectangle at y = ceil(height / 2).
class UIDeleteLineLabel : public ui::Label {
public:
    friend struct ui::Access;
    static ui::Ref<UIDeleteLineLabel> create(gfx::Rect frame = {}) { return ui::makeRef<UIDeleteLineLabel>(frame); }
    std::string className() const override { return "UIDeleteLineLabel"; }
    bool notDisplayDeleteline() const { return m_notDisplayDeleteline; }
    void setNotDisplayDeleteline(bool hide);
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit UIDeleteLineLabel(gfx::Rect frame) : ui::Label(frame) {}

private:
    bool m_notDisplayDeleteline = false;
};

// Draws its text inside edge insets; its fitting size grows by them.
class ZMInsetsLabel : public ui::Label {
public:
    friend struct ui::Access;
    static ui::Ref<ZMInsetsLabel> create(gfx::Rect frame, gfx::EdgeInsets insets);
    static ui::Ref<ZMInsetsLabel> create(gfx::EdgeInsets insets) { return create({}, insets); }
    std::string className() const override { return "ZMInsetsLabel"; }
    gfx::EdgeInsets insets() const { return m_insets; }
    // Does not redraw by itself.
    void setInsets(gfx::EdgeInsets insets) { m_insets = insets; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit ZMInsetsLabel(gfx::Rect frame) : ui::Label(frame) {}

private:
    gfx::EdgeInsets m_insets;
};

// Title and picture as one centred group, the picture directly right of the title.
class ZMImageRightButton : public ui::Button {
public:
    friend struct ui::Access;
    static ui::Ref<ZMImageRightButton> create(gfx::Rect frame = {});
    std::string className() const override { return "ZMImageRightButton"; }
    void layoutSubviews() override;

protected:
    explicit ZMImageRightButton(gfx::Rect frame) : ui::Button(frame) {}
};

// The standard buttons by style number (0-7; any other number is style 1): size, bold title font, orange
// or grey title and the background picture of the style.
ui::Ref<ui::Button> buttonWithZMStyle(int style);
void setButtonZMStyle(ui::Button& button, int style);

// Draws "navigationbar_orange" over its frame in the black bar style, else the plain bar.
class UIOrangeNavigationBar : public ui::NavigationBar {
public:
    friend struct ui::Access;
    static ui::Ref<UIOrangeNavigationBar> create(gfx::Rect frame = {0, 0, 320, 44}) {
        return ui::makeRef<UIOrangeNavigationBar>(frame);
    }
    std::string className() const override { return "UIOrangeNavigationBar"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit UIOrangeNavigationBar(gfx::Rect frame) : ui::NavigationBar(frame) {}
};

// Always draws "navigationbar_blue" over its frame.
class UIQuilloNavigationBar : public ui::NavigationBar {
public:
    friend struct ui::Access;
    static ui::Ref<UIQuilloNavigationBar> create(gfx::Rect frame = {0, 0, 320, 44}) {
        return ui::makeRef<UIQuilloNavigationBar>(frame);
    }
    std::string className() const override { return "UIQuilloNavigationBar"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit UIQuilloNavigationBar(gfx::Rect frame) : ui::NavigationBar(frame) {}
};

// Puts an image view of "orange_tableview_bg" over the view's bounds (flexible size) behind every other
// subview; answers it.
ui::Ref<ui::View> addCommonBackgroundView(ui::View& view);

// Whether the screen and the network call for high-resolution pictures, and the size suffixes of
// picture URLs on the picture servers.
class AppExecEnvHelper {
public:
    static bool isRetinaDisplay();
    // Retina, and reachable through Wi-Fi or the preference to show them on other networks is on.
    static bool isShowRetinaImage();
    // "_<n>x<n>.jpg" with the retina size when isShowRetinaImage, else the normal size.
    static std::string picUrlSuffixForSize(int normalSize, int retinaSize);
    // That suffix for a URL on the picture servers, else "".
    static std::string picUrlSuffixForSize(const std::string& url, int normalSize, int retinaSize);
    // The URL followed by its suffix; none for none.
    static std::optional<std::string> fullPathForPicUrl(const std::optional<std::string>& url, int normalSize,
                                                        int retinaSize);
    // Cut before the first ".jpg_" (else ".png_") and ".jpg" appended; unchanged without either.
    static std::optional<std::string> removePicUrlSizeSuffix(const std::optional<std::string>& url);

    // Tells whether a URL is on the picture servers (the URL router installs its test); without one no
    // URL is.
    using PictureServerTest = std::function<bool(const std::string& url)>;
    static void setPictureServerTest(PictureServerTest test);
};

}  // namespace zm
