#pragma once
// The older complete SKU chooser over an item: a title and a choice row per property, enabling only values
// that lead to an existing SKU with stock and naming the SKU once every property has a value (value-changed
// is sent when the SKU changes and whenever the choice is incomplete after a change). SKUs of more than
// four properties are outside it: it then builds no rows and refuses the choice.

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zm {

class SkuPropSelectControl;
class ZMSku;
class ZMWapItem;

class ZMSkuSelectControl : public ui::Control {
public:
    friend struct ui::Access;
    static constexpr std::size_t kMaxProperties = 4;
    static ui::Ref<ZMSkuSelectControl> initWithFrameAuction(gfx::Rect frame, rt::Ref<ZMWapItem> auction);
    std::string className() const override { return "ZMSkuSelectControl"; }

    const rt::Ref<ZMWapItem>& auction() const { return m_auction; }
    const rt::Ref<ZMSku>& currentSku() const { return m_currentSku; }
    // Whether the choice may be used; otherwise an alert names what is missing.
    bool checkSkuSelection();
    const std::vector<ui::Ref<ui::Label>>& skuLabels() const { return m_skuLabels; }
    const std::vector<ui::Ref<SkuPropSelectControl>>& segmentArr() const { return m_segmentArr; }
    const std::set<std::string>& skuExistMap() const { return m_skuExistMap; }

    void processSkus();
    void processSkuNames();
    void setSkuExist(const std::vector<std::string>& parts);
    void createSkuCells();
    void refreshSegmentState(const SkuPropSelectControl* sender);
    void layoutSubviews() override;
    void sizeToFit();

protected:
    explicit ZMSkuSelectControl(gfx::Rect frame) : ui::Control(frame) {}

private:
    void createSkuCellForPropList(std::size_t index);
    // The "pid:vid;" element of a row's value, "" for none.
    std::string element(std::size_t row, int value) const;
    std::vector<std::string> unselectedPropertyNames() const;

    rt::Ref<ZMWapItem> m_auction;
    rt::Ref<ZMSku> m_currentSku;
    std::vector<ui::Ref<ui::Label>> m_skuLabels;
    std::vector<ui::Ref<SkuPropSelectControl>> m_segmentArr;
    std::map<std::string, rt::Ref<ZMSku>> m_skusMap;
    std::vector<std::string> m_pidArr;
    std::map<std::string, std::string> m_pidNameMap;
    std::map<std::string, std::vector<std::string>> m_vidArrMap;
    std::set<std::string> m_skuExistMap;
    bool m_tooManyProperties = false;
};

}  // namespace zm
