#pragma once
// The stake list's row: one stake line, its numbers as coloured runs and its stake-count text below,
// with a translucent mask laid over it while the row is swiped to delete.

#include "lottery/screens/common/CPAttributedLabel.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <string>

namespace zm::lottery {

class CPStackCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kReuseIdentifier = "stakeCell";
    static constexpr double kTextWidth = 250;

    static rt::Ref<CPStackCell> create(std::string reuseIdentifier = kReuseIdentifier);
    std::string className() const override { return "CPStackCell"; }

    const rt::Ref<CPAttributedLabel>& mainLabel() const { return m_mainLabel; }
    const rt::Ref<ui::Label>& subLabel() const { return m_subLabel; }
    const rt::Ref<ui::View>& blockView() const { return m_blockView; }
    bool isOnlyOneLine() const { return m_isOnlyOneLine; }
    void setIsOnlyOneLine(bool oneLine);
    const rt::Ref<ui::ImageView>& arrow() const { return m_arrow; }
    const rt::Ref<ui::ImageView>& separator() const { return m_separator; }

    void swipeOn();
    void removeBlockView();
    void layoutSubviews() override;

protected:
    explicit CPStackCell(std::string reuseIdentifier);

private:
    void build();

    rt::Ref<CPAttributedLabel> m_mainLabel;
    rt::Ref<ui::Label> m_subLabel;
    bool m_isOnlyOneLine = false;
    rt::Ref<ui::View> m_blockView;
    rt::Ref<ui::ImageView> m_arrow;
    rt::Ref<ui::ImageView> m_separator;
};

}  // namespace zm::lottery
