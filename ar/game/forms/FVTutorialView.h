#pragma once
// The game's two tutorial pages side by side in a paging scroll view that does not bounce; screens taller
// than 480 points get the tall pictures. The game shows it once and attaches its tap to the second page.

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <string>
#include <utility>

namespace zm::ar {

class FVTutorialView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<FVTutorialView> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "FVTutorialView"; }

    // The picture names of the two pages for a frame of that height.
    static std::pair<std::string, std::string> pictureNames(double height);

    const ui::Ref<ui::ImageView>& tutorial1() const { return m_tutorial1; }
    const ui::Ref<ui::ImageView>& tutorial2() const { return m_tutorial2; }
    const ui::Ref<ui::ScrollView>& pages() const { return m_pages; }

protected:
    explicit FVTutorialView(gfx::Rect frame) : ui::View(frame) {}

private:
    void pre_render();

    ui::Ref<ui::ScrollView> m_pages;
    ui::Ref<ui::ImageView> m_tutorial1;
    ui::Ref<ui::ImageView> m_tutorial2;
};

}  // namespace zm::ar
