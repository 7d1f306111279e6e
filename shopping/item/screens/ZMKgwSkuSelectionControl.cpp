/*
 * Turns the in-stock SKUs of an item into lookup keys and drives the rows of value buttons from
 * them. Creation indexes the SKUs first and builds the rows second, because the rows keep only
 * values found in the index. When a row changes, the choices of all rows are joined into one
 * string, which is looked up once as a full SKU path and then, with one entry swapped at a time,
 * as a partial choice that decides which buttons stay enabled. Rows, titles and the model's
 * properties share one index, so their order must not diverge.
 */
#include "shopping/item/screens/ZMKgwSkuSelectionControl.h"

#include "shopping/item/ZMKgwItemDetailModel_v3.h"

#include "platform/foundation/StringUtils.h"
#include "shell/common/SkuPropSelectControl.h"

#include <algorithm>

namespace zm {

namespace {

// The static empty list gives the returned reference something lasting to point at when there is
// no model or no SKU info.
const std::vector<rt::Ref<ZMKgwItemProperty>>& skuProperties(const ZMKgwItemDetailModel_v3* model) {
    static const std::vector<rt::Ref<ZMKgwItemProperty>> kNone;
    return model && model->skuInfo() ? model->skuInfo()->props() : kNone;
}

}  // namespace

ui::Ref<ZMKgwSkuSelectionControl> ZMKgwSkuSelectionControl::initWithFrameItemDetail(gfx::Rect frame,
                                                                                   rt::Ref<ZMKgwItemDetailModel_v3> model) {
    auto control = ui::makeRef<ZMKgwSkuSelectionControl>(frame);
    control->m_itemDetailModel = std::move(model);
    control->processSkuData();
    control->createSkuPropertyValueControl();
    return control;
}

// Safe to repeat, as the three indexes are emptied first; without SKU info they stay empty, and
// the rows then offer no values.
void ZMKgwSkuSelectionControl::processSkuData() {
    m_validSkuMap.clear();
    m_validPropertyValueComboMap.clear();
    m_validSinglePropertyValueMap.clear();
    if (!m_itemDetailModel || !m_itemDetailModel->skuInfo())
        return;
    for (const auto& sku : m_itemDetailModel->skuInfo()->skus()) {
        if (!sku || sku->quantityCount() <= 0)
            continue;
        const auto pairs = fnd::componentsSeparatedByString(sku->ppath(), ";");
        if (pairs.size() > kMaxPathPairs)
            continue;
        // The path is the key, so of two stocked SKUs with the same path the later one wins.
        m_validSkuMap[sku->ppath()] = sku;
        m_validSinglePropertyValueMap.insert(pairs.begin(), pairs.end());
        const std::size_t n = pairs.size();
        // Each mask picks the pairs to keep, and the others stay as empty entries so that
        // positions are preserved. The path "1:2;3:4" gives "1:2;", ";3:4" and "1:2;3:4". Mask 0,
        // the choice of nothing, is left out. Eight pairs, the limit, make 255 keys for one SKU.
        for (std::size_t mask = 1; mask < (std::size_t{1} << n); ++mask) {
            std::vector<std::string> entries(n);
            for (std::size_t j = 0; j < n; ++j)
                if (mask & (std::size_t{1} << j))
                    entries[j] = pairs[j];
            m_validPropertyValueComboMap.insert(fnd::componentsJoinedByString(entries, ";"));
        }
    }
}

// Both indexes must be in range; the value is not null because building the rows dropped null
// values.
std::string ZMKgwSkuSelectionControl::pairOf(std::size_t property, std::size_t value) const {
    const auto& props = skuProperties(m_itemDetailModel.get());
    const auto& prop = props[property];
    return prop->propId() + ":" + prop->values()[value]->valueId();
}

void ZMKgwSkuSelectionControl::createSkuPropertyValueControl() {
    const auto& props = skuProperties(m_itemDetailModel.get());
    // The reduced list is written back into the model's property, so that a button's index is also
    // the index of its value in pairOf. Filtering for display alone would make the two disagree.
    for (const auto& prop : props) {
        std::vector<rt::Ref<ZMKgwItemPropertyValue>> offered;
        for (const auto& value : prop->values())
            if (value && m_validSinglePropertyValueMap.contains(prop->propId() + ":" + value->valueId()))
                offered.push_back(value);
        prop->setValues(std::move(offered));
    }
    const double width = bounds().width();
    for (const auto& prop : props) {
        auto label = ui::Label::create({0, 0, width, 20});
        label->setText("选择" + prop->propName() + ":");
        label->setFont(gfx::Font::boldSystemFont(14));
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextColor(gfx::Color::white(0.4));
        addSubview(label);
        m_propertyLabels.push_back(label);

        std::vector<std::string> titles;
        for (const auto& value : prop->values())
            titles.push_back(value->displayName());
        auto row = SkuPropSelectControl::initWithItems({});
        row->setFrame({0, 0, width, 30});
        row->setItems(titles);
        row->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
        // The row keeps the action and this control keeps the row, so a strong reference here
        // would form a cycle.
        ui::Weak<ZMKgwSkuSelectionControl> weak = std::static_pointer_cast<ZMKgwSkuSelectionControl>(shared_from_this());
        row->addAction(
            [weak](ui::Control& sender) {
                if (auto control = weak.lock())
                    control->controlValueChanged(&sender);
            },
            ui::ControlEventValueChanged);
        // A property with a single value left needs no decision, so it starts out chosen.
        if (titles.size() == 1)
            row->setSelectedIndex(0);
        addSubview(row);
        m_propertyValueSegments.push_back(row);
    }
}

// An unchosen row still contributes its empty entry: with only the second of two rows set to
// "3:4", the joined text is ";3:4", the form in which the partial keys are stored.
std::vector<std::string> ZMKgwSkuSelectionControl::currentEntries() const {
    std::vector<std::string> entries(m_propertyValueSegments.size());
    for (std::size_t i = 0; i < m_propertyValueSegments.size(); ++i) {
        const int chosen = m_propertyValueSegments[i]->selectedIndex();
        if (chosen >= 0)
            entries[i] = pairOf(i, static_cast<std::size_t>(chosen));
    }
    return entries;
}

void ZMKgwSkuSelectionControl::controlValueChanged(ui::Control* changed) {
    // A listener may drop the last outside reference during the event, and the loop below still
    // uses the members.
    auto protector = shared_from_this();
    std::vector<std::string> entries = currentEntries();
    // A match needs the path to list its pairs in property order. An incomplete choice contains an
    // empty entry and normally finds nothing, which makes the named SKU null.
    const auto found = m_validSkuMap.find(fnd::componentsJoinedByString(entries, ";"));
    rt::Ref<ZMKgwItemSku_v3> sku = found == m_validSkuMap.end() ? nullptr : found->second;
    if (sku != m_selectedSku) {
        // Stored before the event goes out, so that listeners reading selectedSku get the new one.
        m_selectedSku = sku;
        sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
    for (std::size_t i = 0; i < m_propertyValueSegments.size(); ++i) {
        auto& row = *m_propertyValueSegments[i];
        // The changed row's buttons depend only on the other rows' choices, which have not moved.
        // A null argument matches no row, so all rows are refreshed.
        if (&row == changed)
            continue;
        const std::string kept = entries[i];
        for (unsigned j = 0; j < row.numberOfSegments(); ++j) {
            // Each value is tried in place of the row's own choice: with "1:2" chosen in the first
            // row, the second row's "3:5" is enabled only if "1:2;3:5" is a key.
            entries[i] = pairOf(i, j);
            row.setEnabledForIndex(m_validPropertyValueComboMap.contains(fnd::componentsJoinedByString(entries, ";")),
                                   static_cast<int>(j));
        }
        // The real choice must be back before the next row is tested against it.
        entries[i] = kept;
    }
}

void ZMKgwSkuSelectionControl::layoutSubviews() {
    ui::Control::layoutSubviews();
    const double width = bounds().width();
    double y = 0;
    for (std::size_t i = 0; i < m_propertyValueSegments.size(); ++i) {
        m_propertyLabels[i]->setFrame({0, y, width, 20});
        auto& row = *m_propertyValueSegments[i];
        // The row gets the full width and ample height before it is fitted, and the fitted height
        // places what follows. A first row 30 high sits at 24 to 54, and the next title starts at
        // 64.
        row.setFrame({0, 0, width, 9999});
        row.layoutSubviews();
        row.sizeToFit();
        const double height = row.frame().height();
        row.setFrame({0, y + 24, width, height});
        y = y + 24 + height + 10;
    }
}

void ZMKgwSkuSelectionControl::sizeToFit() {
    layoutSubviews();
    if (m_propertyValueSegments.empty())
        return;
    gfx::Rect frame = this->frame();
    // Ends at the last row's bottom edge, without the gap of 10 that layout adds after a row; the
    // frames are current only because layout has just run.
    frame.size.height = m_propertyValueSegments.back()->frame().maxY();
    setFrame(frame);
}

std::vector<std::string> ZMKgwSkuSelectionControl::unselectedPropertieNames() const {
    std::vector<std::string> names;
    const auto& props = skuProperties(m_itemDetailModel.get());
    for (std::size_t i = 0; i < m_propertyValueSegments.size(); ++i)
        if (m_propertyValueSegments[i]->selectedIndex() < 0)
            names.push_back(props[i]->propName());
    return names;
}

}  // namespace zm
