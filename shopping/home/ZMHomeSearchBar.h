#pragma once
// The home page's search box, a view item of the home page document (its title view): a background
// picture with the search bar along its bottom 44 points, in the shopping orange.

#include "shell/navigation/ZMSearchBar.h"

#include "platform/ui/ImageView.h"

namespace zm {

class ZMHomeSearchBar : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kSearchBarHeight = 44;
    static constexpr const char* kPlaceholder = "请输入搜索关键字";
    static constexpr const char* kBackgroundPictureURL = "bundle://search_bar_container_background.png";

    static ui::Ref<ZMHomeSearchBar> create(gfx::Rect frame = {0, 0, 320, 44});
    static void describeClass(rt::ClassDescription<ZMHomeSearchBar>& d);
    // Decodes the background picture into the shared URL cache, where a new bar finds it: a launch does
    // it on a thread of its own before the home page shows its first bar.
    static void decodeBackgroundPicture();
    std::string className() const override { return "ZMHomeSearchBar"; }

    // Set while the home page's search is active.
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active) { m_isActive = active; }
    const ui::Ref<ZMSearchBar>& searchBar() const { return m_searchBar; }
    const ui::Ref<ui::ImageView>& backgroundImageView() const { return m_backgroundImageView; }

    void layoutSubviews() override;

protected:
    explicit ZMHomeSearchBar(gfx::Rect frame) : ui::View(frame) {}

private:
    void setUp();

    bool m_isActive = false;
    ui::Ref<ZMSearchBar> m_searchBar;
    ui::Ref<ui::ImageView> m_backgroundImageView;
};

}  // namespace zm
