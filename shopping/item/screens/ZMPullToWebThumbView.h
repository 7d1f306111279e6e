#pragma once
// The footer that invites a drag up to the item's description: an arrow and "向上拖动查看宝贝描述"; while
// the drag passes its threshold the arrow turns round and the text says "松开查看宝贝描述".

#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace zm {

class ZMPullToWebThumbView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr const char* kPullText = "向上拖动查看宝贝描述";
    static constexpr const char* kReleaseText = "松开查看宝贝描述";
    static constexpr double kFlipDuration = 0.18;
    static ui::Ref<ZMPullToWebThumbView> create(gfx::Rect frame);
    std::string className() const override { return "ZMPullToWebThumbView"; }

    void layoutSubviews() override;
    void setIsPulling(bool pulling);
    const ui::Ref<ui::Label>& textLabel() const { return m_textLabel; }
    const ui::Ref<ui::Layer>& arrowImage() const { return m_arrowImage; }

protected:
    explicit ZMPullToWebThumbView(gfx::Rect frame) : ui::View(frame) {}

private:
    void build();

    ui::Ref<ui::Label> m_textLabel;
    ui::Ref<ui::Layer> m_arrowImage;
};

}  // namespace zm
