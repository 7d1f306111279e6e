/*
 * Turns an item's SKUs into rows of choices and works out which values still lead to a SKU.
 * processSkus() notes the property order and enters a SKU's partial combinations in m_skuExistMap;
 * createSkuCells() then builds a row per property list. A change in a row runs
 * refreshSegmentState(), which spells the choice as a key, looks it up, switches values on or off
 * and keeps m_currentSku for checkSkuSelection(). The lookup needs rows, m_pidArr and keys in the
 * same property order.
 */
#include "shopping/item/screens/ZMSkuSelectControl.h"

#include "models/ZMPropList.h"
#include "models/ZMPropValue.h"
#include "models/ZMSku.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/AlertView.h"
#include "shell/common/SkuPropSelectControl.h"

#include <algorithm>

namespace zm {

ui::Ref<ZMSkuSelectControl> ZMSkuSelectControl::initWithFrameAuction(gfx::Rect frame, rt::Ref<ZMWapItem> auction) {
    auto control = ui::makeRef<ZMSkuSelectControl>(frame);
    // The item comes first, as both steps read it; processSkus() must be done before the rows are
    // built, since their first refresh looks up its maps.
    control->m_auction = std::move(auction);
    control->processSkus();
    control->createSkuCells();
    return control;
}

void ZMSkuSelectControl::processSkus() {
    if (!m_auction || m_auction->skus().empty())
        return;
    bool first = true;
    for (const auto& sku : m_auction->skus()) {
        if (!sku)
            continue;
        const auto parts = fnd::componentsSeparatedByString(sku->properties(), ";");
        // The first SKU present sets the property order: "1:10;2:20" gives the pids "1" and "2".
        if (first) {
            for (const std::string& part : parts) {
                const std::string pid = part.substr(0, part.find(':'));
                m_pidArr.push_back(pid);
                m_vidArrMap[pid];
            }
            first = false;
        }
        // A SKU over the limit leaves no keys, yet its pids may already stand in m_pidArr, so the
        // alert can still name the properties.
        if (parts.size() > kMaxProperties) {
            m_tooManyProperties = true;
            continue;
        }
        setSkuExist(parts);
        m_skusMap[sku->properties()] = sku;
    }
    processSkuNames();
}

void ZMSkuSelectControl::processSkuNames() {
    const auto lists = m_auction->skuPropsList();
    if (!lists)
        return;
    for (const auto& list : *lists) {
        const std::string pid = std::to_string(list->pid());
        m_pidNameMap[pid] = list->name();
        // The vids go in the order of props(), the same order createSkuCellForPropList() uses for
        // the titles, so a selected index finds its vid.
        for (const auto& value : list->props())
            m_vidArrMap[pid].push_back(std::to_string(value->vid()));
    }
}

void ZMSkuSelectControl::setSkuExist(const std::vector<std::string>& parts) {
    const std::size_t n = std::min(parts.size(), kMaxProperties);
    // Each bit of mask takes one part in or leaves it out. "1:10" and "2:20" give "1:10;", "2:20;"
    // and "1:10;2:20;"; four parts give 15 keys. Starting at 1 leaves out the empty key.
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
        std::string key;
        for (std::size_t i = 0; i < n; ++i)
            if (mask & (1u << i))
                key += parts[i] + ";";
        m_skuExistMap.insert(key);
    }
}

void ZMSkuSelectControl::createSkuCells() {
    const auto lists = m_auction ? m_auction->skuPropsList() : std::nullopt;
    if (!lists || lists->empty() || m_tooManyProperties)
        return;
    for (std::size_t i = 0; i < lists->size(); ++i)
        createSkuCellForPropList(i);
    // Comes after the loop because a refresh returns at once while rows and pids differ in number.
    refreshSegmentState(nullptr);
    layoutSubviews();
}

void ZMSkuSelectControl::createSkuCellForPropList(std::size_t index) {
    const auto lists = m_auction->skuPropsList();
    const rt::Ref<ZMPropList> list = (*lists)[index];
    const double width = bounds().width();
    auto label = ui::Label::create({0, 0, width, 20});
    label->setText("选择" + list->name());
    label->setFont(gfx::Font::boldSystemFont(16));
    addSubview(label);
    m_skuLabels.push_back(label);
    auto row = SkuPropSelectControl::initWithItems({});
    addSubview(row);
    m_segmentArr.push_back(row);
    row->setFrame({0, 0, width, 30});
    row->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    // The row is owned by this control and keeps the action, so a strong reference here would form
    // a cycle and neither would be freed.
    const ui::Weak<ZMSkuSelectControl> weak = std::static_pointer_cast<ZMSkuSelectControl>(shared_from_this());
    row->addAction(
        [weak](ui::Control& sender) {
            if (auto self = weak.lock())
                self->refreshSegmentState(static_cast<const SkuPropSelectControl*>(&sender));
        },
        ui::ControlEventValueChanged);
    std::vector<std::string> titles;
    for (const auto& value : list->props())
        titles.push_back(value->prop_name());
    row->setItems(titles);
    if (titles.size() == 1)
        row->setSelectedIndex(0);
}

std::string ZMSkuSelectControl::element(std::size_t row, int value) const {
    // With pid "1" and vids "10" and "11", value 1 gives "1:11;". An index past the vids gives ""
    // as well; row itself isn't checked and must be below m_pidArr.size().
    if (value < 0)
        return {};
    const auto found = m_vidArrMap.find(m_pidArr[row]);
    if (found == m_vidArrMap.end() || static_cast<std::size_t>(value) >= found->second.size())
        return {};
    return m_pidArr[row] + ":" + found->second[static_cast<std::size_t>(value)] + ";";
}

void ZMSkuSelectControl::refreshSegmentState(const SkuPropSelectControl* sender) {
    if (m_pidArr.size() != m_segmentArr.size())
        return;
    // A value-changed handler may drop the last reference to this control in the middle of the
    // loop; this keeps it alive until the return.
    auto protector = shared_from_this();
    const std::size_t rows = m_segmentArr.size();
    std::vector<std::string> elements;
    for (std::size_t i = 0; i < rows; ++i)
        elements.push_back(element(i, m_segmentArr[i]->selectedIndex()));
    const auto changed = std::find_if(m_segmentArr.begin(), m_segmentArr.end(),
                                      [&](const ui::Ref<SkuPropSelectControl>& row) { return row.get() == sender; });
    const std::size_t changedRow = changed == m_segmentArr.end() ? rows : static_cast<std::size_t>(changed - m_segmentArr.begin());
    for (std::size_t j = 0; j < rows; ++j) {
        SkuPropSelectControl& row = *m_segmentArr[j];
        std::vector<int> candidates;
        // A value is judged with the choices of the other rows, so a change in this row alters
        // nothing for its own other values; just the selected one is tried, to find the SKU.
        if (j == changedRow) {
            if (row.selectedIndex() >= 0)
                candidates.push_back(row.selectedIndex());
        } else {
            for (unsigned k = 0; k < row.numberOfSegments(); ++k)
                candidates.push_back(static_cast<int>(k));
        }
        // Counts the chosen rows from the first to row j. It reaches m_pidArr.size() at the last
        // row alone, with a choice in each row, so the SKU is settled once in a pass.
        const auto chosenUpTo = static_cast<std::size_t>(
            std::count_if(m_segmentArr.begin(), m_segmentArr.begin() + static_cast<std::ptrdiff_t>(j + 1),
                          [](const ui::Ref<SkuPropSelectControl>& r) { return r->selectedIndex() >= 0; }));
        for (int candidate : candidates) {
            std::vector<std::string> tried = elements;
            tried[j] = element(j, candidate);
            std::string key;
            for (const std::string& part : tried)
                key += part;
            bool enabled = m_skuExistMap.contains(key);
            if (enabled && !key.empty()) {
                // m_skusMap is keyed without the last semicolon: "1:10;2:20;" is looked up as
                // "1:10;2:20". A partial choice that matches no SKU there stays enabled without a
                // look at stock.
                const auto sku = m_skusMap.find(key.substr(0, key.size() - 1));
                if (sku != m_skusMap.end()) {
                    enabled = sku->second->quantity() != 0;
                    if (chosenUpTo == m_pidArr.size() && candidate == row.selectedIndex() && sku->second != m_currentSku) {
                        m_currentSku = sku->second;
                        sendActionsForControlEvents(ui::ControlEventValueChanged);
                    }
                }
            }
            row.setEnabledForIndex(enabled, candidate);
        }
    }
    const bool complete = std::all_of(m_segmentArr.begin(), m_segmentArr.end(),
                                      [](const ui::Ref<SkuPropSelectControl>& r) { return r->selectedIndex() >= 0; });
    if (!complete) {
        m_currentSku.reset();
        sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
}

void ZMSkuSelectControl::layoutSubviews() {
    ui::Control::layoutSubviews();
    const double width = bounds().width();
    double y = 0;
    for (std::size_t i = 0; i < m_segmentArr.size(); ++i) {
        m_skuLabels[i]->setFrame({0, y, width, 20});
        SkuPropSelectControl& row = *m_segmentArr[i];
        // The row gets a height of 9999 to lay itself out in, then keeps the height sizeToFit()
        // leaves. A first row 40 high runs from 24 to 64, and the next label starts at 74.
        row.setFrame({0, 0, width, 9999});
        row.layoutSubviews();
        row.sizeToFit();
        row.setFrame({0, y + 24, width, row.frame().height()});
        y = row.frame().maxY() + 10;
    }
}

void ZMSkuSelectControl::sizeToFit() {
    // Lays out first so that the last row's bottom is current. Without rows the frame is kept.
    layoutSubviews();
    if (m_segmentArr.empty())
        return;
    gfx::Rect frame = this->frame();
    frame.size.height = m_segmentArr.back()->frame().maxY();
    setFrame(frame);
}

std::vector<std::string> ZMSkuSelectControl::unselectedPropertyNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m_pidArr.size(); ++i) {
        const bool chosen = i < m_segmentArr.size() && m_segmentArr[i]->selectedIndex() >= 0;
        const auto name = m_pidNameMap.find(m_pidArr[i]);
        if (!chosen && name != m_pidNameMap.end())
            names.push_back(name->second);
    }
    return names;
}

bool ZMSkuSelectControl::checkSkuSelection() {
    const auto lists = m_auction ? m_auction->skuPropsList() : std::nullopt;
    // An item without property lists has nothing to choose and passes.
    if (!m_tooManyProperties && (!lists || lists->empty() || m_currentSku))
        return true;
    std::string title = "请选择";
    for (const std::string& name : unselectedPropertyNames())
        title += name + ",";
    if (title.ends_with(","))
        title.pop_back();
    ui::AlertView::create(title, "", {}, "确定")->show();
    return false;
}

}  // namespace zm
