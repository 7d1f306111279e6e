#pragma once
// The mall services of the buy page: a block titled "服务:" with one choice row per service group (one
// choice, or several when a unit of the group says "multi"). Seller gifts ("［商家赠送］") start chosen;
// a gift is locked in a several-choice row and in a one-button row. It reports the chosen units, their
// price in yuan and the id string the order or cart entry carries ("serId|uniqId" joined by "-", "0" for
// a missing option id). Rebuilt, not updated, when the SKU changes.

#include "shopping/item/ZMKgwItemDetailUnits.h"

#include "platform/ui/Control.h"

#include <string>
#include <vector>

namespace zm {

class SkuPropSelectControl;
class ZMKgwItemDetailModel_v3;

class ZMKgwPalvoServiceSelectionControl : public ui::Control {
public:
    friend struct ui::Access;
    static constexpr const char* kGiftText = "［商家赠送］";

    static ui::Ref<ZMKgwPalvoServiceSelectionControl> initWithFrameItemDetailSelectSku(
        gfx::Rect frame, rt::Ref<ZMKgwItemDetailModel_v3> model, rt::Ref<ZMKgwItemSku_v3> sku);
    std::string className() const override { return "ZMKgwPalvoServiceSelectionControl"; }

    void createViews();
    void controlValueChanged(ui::Control& row);
    std::vector<rt::Ref<ZMKgwServiceUnit>> getSelectedServices() const;
    double getDoubleSerVicePrices() const;
    std::string getServerIds() const;
    // The button title of a unit; none when neither its service nor its option has a name.
    std::optional<std::string> titleForUnit(const ZMKgwServiceUnit& unit) const;

    const rt::Ref<ZMKgwItemDetailModel_v3>& itemDetailModel() const { return m_itemDetailModel; }
    const rt::Ref<ZMKgwItemSku_v3>& selectedSku() const { return m_selectedSku; }
    const std::vector<ui::Ref<SkuPropSelectControl>>& serverArray() const { return m_serverArray; }

protected:
    explicit ZMKgwPalvoServiceSelectionControl(gfx::Rect frame) : ui::Control(frame) {}

private:
    // The SKU's groups; the item's own for an item without SKUs that has services.
    const ZMKgwServiceGroups& serviceGroups() const;
    // The units of a group that got a button, in button order.
    std::vector<rt::Ref<ZMKgwServiceUnit>> unitsWithButtons(const std::vector<rt::Ref<ZMKgwServiceUnit>>& group) const;

    rt::Ref<ZMKgwItemDetailModel_v3> m_itemDetailModel;
    rt::Ref<ZMKgwItemSku_v3> m_selectedSku;
    std::vector<ui::Ref<SkuPropSelectControl>> m_serverArray;
};

}  // namespace zm
