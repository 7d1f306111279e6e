#pragma once
// The SKU choice of the buy page: one title and one row of value buttons per SKU property, offering only
// values that some SKU with stock has, disabling values that cannot be combined with the values chosen in
// the other rows, and naming the SKU that a complete choice identifies. Value-changed is sent when, and
// only when, the named SKU changes. A choice is written as one entry per property joined by ";" (the
// "pid:vid" pair of a chosen value, "" for a row without one), so a complete choice reads as a SKU's path.
// Paths of more than kMaxPathPairs pairs are skipped: every sub-choice of a path is kept as a key.

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zm {

class SkuPropSelectControl;
class ZMKgwItemDetailModel_v3;
class ZMKgwItemSku_v3;

class ZMKgwSkuSelectionControl : public ui::Control {
public:
    friend struct ui::Access;
    static constexpr std::size_t kMaxPathPairs = 8;

    static ui::Ref<ZMKgwSkuSelectionControl> initWithFrameItemDetail(gfx::Rect frame,
                                                                     rt::Ref<ZMKgwItemDetailModel_v3> model);
    std::string className() const override { return "ZMKgwSkuSelectionControl"; }

    // Recomputes the named SKU and the enabled values after a row changed (nil: after creation).
    void controlValueChanged(ui::Control* changed);
    void processSkuData();
    void createSkuPropertyValueControl();
    void layoutSubviews() override;
    void sizeToFit();
    // The names of the properties whose row has no chosen value, in row order.
    std::vector<std::string> unselectedPropertieNames() const;

    const rt::Ref<ZMKgwItemDetailModel_v3>& itemDetailModel() const { return m_itemDetailModel; }
    void setItemDetailModel(rt::Ref<ZMKgwItemDetailModel_v3> model) { m_itemDetailModel = std::move(model); }
    const rt::Ref<ZMKgwItemSku_v3>& selectedSku() const { return m_selectedSku; }
    void setSelectedSku(rt::Ref<ZMKgwItemSku_v3> sku) { m_selectedSku = std::move(sku); }
    const std::map<std::string, rt::Ref<ZMKgwItemSku_v3>>& validSkuMap() const { return m_validSkuMap; }
    const std::set<std::string>& validPropertyValueComboMap() const { return m_validPropertyValueComboMap; }
    const std::vector<ui::Ref<ui::Label>>& propertyLabels() const { return m_propertyLabels; }
    const std::vector<ui::Ref<SkuPropSelectControl>>& propertyValueSegments() const { return m_propertyValueSegments; }

protected:
    explicit ZMKgwSkuSelectionControl(gfx::Rect frame) : ui::Control(frame) {}

private:
    // The entries of the current choice, one per property.
    std::vector<std::string> currentEntries() const;
    std::string pairOf(std::size_t property, std::size_t value) const;

    rt::Ref<ZMKgwItemDetailModel_v3> m_itemDetailModel;
    rt::Ref<ZMKgwItemSku_v3> m_selectedSku;
    std::map<std::string, rt::Ref<ZMKgwItemSku_v3>> m_validSkuMap;
    std::set<std::string> m_validPropertyValueComboMap;
    std::set<std::string> m_validSinglePropertyValueMap;
    std::vector<ui::Ref<ui::Label>> m_propertyLabels;
    std::vector<ui::Ref<SkuPropSelectControl>> m_propertyValueSegments;
};

}  // namespace zm
