#pragma once
// The segmented bar over the item and shop lists (sort orders, the item/shop switch): equal segments drawn
// as labels over a background picture, the selected one over a second picture, optionally with a mark under
// it and a sort-direction arrow inside it. Every touch selects its segment and sends the value-changed
// event, a touch on the selected segment too, so that the owner can turn a sort direction round.

#include "platform/graphics/Font.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

namespace zm {

class GrayedSegmentedControl : public ui::Control {
public:
    friend struct ui::Access;
    static ui::Ref<GrayedSegmentedControl> create();
    // 10 points a title wide until the owner frames it.
    static ui::Ref<GrayedSegmentedControl> createWithItems(std::vector<std::string> items);
    std::string className() const override { return "GrayedSegmentedControl"; }

    const std::vector<std::string>& items() const { return m_items; }
    void setItems(std::vector<std::string> items);
    int numberOfSegments() const { return static_cast<int>(m_items.size()); }
    void setTitleForSegmentAtIndex(const std::string& title, int index);
    int selectedSegmentIndex() const { return m_selectedSegmentIndex; }
    // Sends no event; a negative index selects none.
    void setSelectedSegmentIndex(int index);
    // 0: labels with borders; 1: labels without (a bare row of texts).
    int type() const { return m_type; }
    void setType(int type);
    int frameType() const { return m_frameType; }
    // 0: a rounded frame, else a plain one (the mark and arrow views are made here, so their flags go first).
    void setFrameType(int type);
    bool needSelectedSymbol() const { return m_needSelectedSymbol; }
    void setNeedSelectedSymbol(bool need);
    bool needSelectedSign() const { return m_needSelectedSign; }
    void setNeedSelectedSign(bool need);
    // The arrow points down for a descending order.
    void setSelectedSignDesend(bool descending);
    const std::string& selectedBackgroundImage() const { return m_selectedBackgroundImage; }
    void setSelectedBackgroundImage(const std::string& name);
    const std::string& normalBackgroundImage() const { return m_normalBackgroundImage; }
    void setNormalBackgroundImage(const std::string& name);
    void refreshTextColor();

    const gfx::Font& normalLabelFont() const { return m_normalLabelFont; }
    void setNormalLabelFont(const gfx::Font& font) { m_normalLabelFont = font; }
    const gfx::Font& selectedLabelFont() const { return m_selectedLabelFont; }
    void setSelectedLabelFont(const gfx::Font& font) { m_selectedLabelFont = font; }
    void setNormalShadowOffset(gfx::Size offset) { m_normalShadowOffset = offset; }
    void setSelectedShadowOffset(gfx::Size offset) { m_selectedShadowOffset = offset; }
    void setNormalTextColor(const gfx::Color& color) { m_normalTextColor = color; }
    void setSelectedTextColor(const gfx::Color& color) { m_selectedTextColor = color; }
    void setSelectedBorderColor(const gfx::Color& color) { m_selectedBorderColor = color; }
    void setSelectedBorderWidth(double width) { m_selectedBorderWidth = width; }

    const std::vector<ui::Ref<ui::Label>>& labels() const { return m_labels; }
    const ui::Ref<ui::ImageView>& backgroundView() const { return m_backgroundView; }
    const ui::Ref<ui::ImageView>& selectedView() const { return m_selectedView; }
    const ui::Ref<ui::ImageView>& selectedSymbolView() const { return m_selectedSymbolView; }
    const ui::Ref<ui::ImageView>& selectedSignView() const { return m_selectedSignView; }
    // W / n rounded up.
    double segmentWidth() const;

    void layoutSubviews() override;
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>&, const ui::Event&) override {}
    void touchesEnded(const std::vector<ui::Touch>&, const ui::Event&) override {}
    void touchesCancelled(const std::vector<ui::Touch>&, const ui::Event&) override {}

protected:
    GrayedSegmentedControl();
    bool hasSelection() const;

private:
    // The frame, background and selection pictures; a bare row of texts goes without them.
    void setup();
    double labelBorderWidth() const { return m_type == 1 ? 0 : 1; }

    int m_selectedSegmentIndex = -1;
    std::vector<std::string> m_items;
    std::vector<ui::Ref<ui::Label>> m_labels;
    ui::Ref<ui::ImageView> m_backgroundView;
    ui::Ref<ui::ImageView> m_selectedView;
    int m_type = 0;
    int m_frameType = 0;
    gfx::Font m_normalLabelFont = gfx::Font::systemFont(14);
    gfx::Font m_selectedLabelFont = gfx::Font::systemFont(14);
    gfx::Color m_normalTextColor = gfx::Color::white(80 / 255.0);
    gfx::Color m_selectedTextColor = gfx::Color::whiteColor();
    gfx::Color m_normalShadowColor = gfx::Color::whiteColor();
    gfx::Color m_selectedShadowColor = gfx::Color::white(91 / 255.0);
    gfx::Size m_normalShadowOffset{0, 1};
    gfx::Size m_selectedShadowOffset{0, -1};
    ui::Ref<ui::ImageView> m_selectedSymbolView;
    bool m_needSelectedSymbol = false;
    ui::Ref<ui::ImageView> m_selectedSignView;
    bool m_needSelectedSign = false;
    std::string m_selectedBackgroundImage = "ZMItemList_orderBackgroundSelected";
    std::string m_normalBackgroundImage = "ZMItemList_orderBackground";
    gfx::Color m_selectedBorderColor = gfx::Color::rgb255(207, 207, 209);
    double m_selectedBorderWidth = 1;
};

}  // namespace zm
