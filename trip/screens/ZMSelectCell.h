#pragma once
// The two value rows of the flight screens: a titled value with a disclosure arrow (the filter screen and
// the search home) and the date row with a calendar icon (the search home). Both turn their value white
// while selected or highlighted.

#include "platform/ui/TableViewCell.h"

namespace zm {

class ZMSelectCell : public ui::TableViewCell {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMSelectCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMSelectCell"; }

    const ui::Ref<ui::Label>& label() const { return m_label; }
    // The title turns white with the value only when this is set.
    bool highlightTextWhenSelected() const { return m_highlightText; }
    void setHighlightTextWhenSelected(bool highlight);
    double labelXCenter() const { return m_labelXCenter; }
    void setLabelXCenter(double x);

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

  protected:
    ZMSelectCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

  private:
    void updateColours();
    ui::Ref<ui::Label> m_label;
    bool m_highlightText = false;
    double m_labelXCenter = 190;
};

class ZMDateSelectCell : public ui::TableViewCell {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMDateSelectCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMDateSelectCell"; }

    const ui::Ref<ui::Label>& label() const { return m_label; }
    const ui::Ref<ui::ImageView>& calendarIcon() const { return m_icon; }
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

  protected:
    ZMDateSelectCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

  private:
    void updateColours();
    ui::Ref<ui::Label> m_label;
    ui::Ref<ui::ImageView> m_icon;
};

}  // namespace zm
