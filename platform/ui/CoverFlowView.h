#pragma once
// Covers in perspective, flicked sideways: the selected cover faces the viewer in the middle, its
// neighbours stand smaller and dimmer on both sides. A data source supplies each cover when it first comes
// within three of the selected one (it may answer later through setImageForIndex) and a default cover for
// those not supplied yet. A flick to the left selects the next cover, to the right the previous one; a tap
// on a side cover selects it.

#include "platform/ui/View.h"

#include <vector>

namespace ui {

class CoverFlowView;

class CoverFlowViewDataSource {
public:
    virtual ~CoverFlowViewDataSource() = default;
    // Asks for cover i; the answer goes to setImageForIndex, now or later.
    virtual void coverFlowViewRequestImageAtIndex(CoverFlowView& view, int index) = 0;
    virtual gfx::ImageRef coverFlowViewDefaultImage(CoverFlowView&) { return nullptr; }
    virtual void coverFlowViewSelectionDidChange(CoverFlowView&, int) {}
};

class CoverFlowView : public View {
public:
    friend struct ui::Access;
    static constexpr int kRequestReach = 3;
    static constexpr double kSideScale = 0.7;
    static constexpr double kSideSpacing = 50;
    static Ref<CoverFlowView> create(gfx::Rect frame) { return makeRef<CoverFlowView>(frame); }
    std::string className() const override { return "CoverFlowView"; }

    void setDataSource(Weak<CoverFlowViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    int numberOfImages() const { return static_cast<int>(m_images.size()); }
    // Forgets every cover and asks again for those near the selection.
    void setNumberOfImages(int count);
    // Nothing for an index outside the covers.
    void setImageForIndex(gfx::ImageRef image, int index);
    // The cover shown at index: its picture, else the default cover.
    gfx::ImageRef imageAtIndex(int index) const;
    int selectedIndex() const { return m_selectedIndex; }
    // Clamped to the covers; tells the data source of a change.
    void setSelectedIndex(int index);
    gfx::Size coverSize() const { return m_coverSize; }
    void setCoverSize(gfx::Size size);
    // Where cover i is drawn now.
    gfx::Rect frameOfCover(int index) const;

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit CoverFlowView(gfx::Rect frame) : View(frame) {}

private:
    void requestNearSelection();

    std::vector<gfx::ImageRef> m_images;
    std::vector<bool> m_requested;
    int m_selectedIndex = 0;
    gfx::Size m_coverSize{160, 160};
    gfx::Point m_touchStart;
    Weak<CoverFlowViewDataSource> m_dataSource;
};

}  // namespace ui
