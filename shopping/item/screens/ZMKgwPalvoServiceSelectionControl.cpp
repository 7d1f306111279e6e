/*
 * Shows an item's extra services as one row of buttons per service group and reports what the
 * buyer picked. createViews gives a button to each unit that has a title, and getSelectedServices
 * later runs the same filter over the same groups to turn button indexes back into units. The
 * price sum and the id string are both built from that result. Row i must therefore stay matched
 * to group i, and button j to the group's j-th titled unit.
 */
#include "shopping/item/screens/ZMKgwPalvoServiceSelectionControl.h"

#include "shopping/item/ZMKgwItemDetailModel_v3.h"
#include "shopping/item/screens/SkuMutiSelectControl.h"

#include "platform/foundation/StringUtils.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <cstdio>

namespace zm {

namespace {

std::optional<std::string> nameIn(const fnd::Value& map, const std::string& id) {
    const fnd::Value* name = map.isDictionary() ? map.find(id) : nullptr;
    if (!name || !name->isString())
        return std::nullopt;
    return name->stringValue();
}

// Counts matches that do not overlap, so "aa" is found twice in "aaaa". `part` must not be empty,
// or the search would never move on.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

ui::Ref<ZMKgwPalvoServiceSelectionControl> ZMKgwPalvoServiceSelectionControl::initWithFrameItemDetailSelectSku(
    gfx::Rect frame, rt::Ref<ZMKgwItemDetailModel_v3> model, rt::Ref<ZMKgwItemSku_v3> sku) {
    auto control = ui::makeRef<ZMKgwPalvoServiceSelectionControl>(frame);
    control->m_itemDetailModel = std::move(model);
    control->m_selectedSku = std::move(sku);
    // Comes after both fields are set, since the groups are read from them, and outside the
    // constructor, since createViews calls shared_from_this, which needs an owned object.
    control->createViews();
    return control;
}

const ZMKgwServiceGroups& ZMKgwPalvoServiceSelectionControl::serviceGroups() const {
    // Static, so the reference returned when no SKU is selected stays valid.
    static const ZMKgwServiceGroups kNone;
    const auto& model = m_itemDetailModel;
    if (model && !model->isSkuItem() && model->mallInfo() && model->mallInfo()->hasService() == "true")
        return model->serviceUnits();
    return m_selectedSku ? m_selectedSku->serviceUnits() : kNone;
}

// Joins the service name, the option name and the price; one name is enough, and with neither
// there is no title and so no button. A price of "1500" shows as "￥15.00", an empty one as "0",
// and a zero price on a unit marked free as the gift text.
std::optional<std::string> ZMKgwPalvoServiceSelectionControl::titleForUnit(const ZMKgwServiceUnit& unit) const {
    const auto& mall = m_itemDetailModel ? m_itemDetailModel->mallInfo() : nullptr;
    const auto service = mall ? nameIn(mall->serIdMap(), unit.serId()) : std::nullopt;
    const auto option = mall ? nameIn(mall->uniqIdMap(), unit.uniqId()) : std::nullopt;
    std::string price = "0";
    if (!unit.price().empty()) {
        const double yuan = fnd::Value(unit.price()).realValue() / 100.0;
        if (unit.isServiceFree() && yuan == 0) {
            price = kGiftText;
        } else {
            char text[48];
            std::snprintf(text, sizeof text, "￥%.2f", yuan);
            price = text;
        }
    }
    if (service && option)
        return *service + *option + price;
    if (service || option)
        return (service ? *service : *option) + price;
    return std::nullopt;
}

std::vector<rt::Ref<ZMKgwServiceUnit>> ZMKgwPalvoServiceSelectionControl::unitsWithButtons(
    const std::vector<rt::Ref<ZMKgwServiceUnit>>& group) const {
    std::vector<rt::Ref<ZMKgwServiceUnit>> units;
    for (const auto& unit : group)
        if (unit && titleForUnit(*unit))
            units.push_back(unit);
    return units;
}

void ZMKgwPalvoServiceSelectionControl::createViews() {
    auto title = ui::Label::create({0, 10, 300, 20});
    title->setText("服务:");
    title->setFont(gfx::Font::boldSystemFont(14));
    title->setTextColor(gfx::Color::white(0.4));
    title->setBackgroundColor(gfx::Color::clear());
    addSubview(title);
    m_serverArray.clear();
    double y = 30;
    // Weak, because the control owns its rows and the rows hold this action; a strong reference
    // would keep them all alive in a circle.
    ui::Weak<ZMKgwPalvoServiceSelectionControl> weak =
        std::static_pointer_cast<ZMKgwPalvoServiceSelectionControl>(shared_from_this());
    for (const auto& group : serviceGroups()) {
        std::vector<std::string> titles;
        bool multi = false;
        for (const auto& unit : unitsWithButtons(group)) {
            titles.push_back(*titleForUnit(*unit));
            // A single unit marked multi makes the whole row multiple choice.
            multi = multi || unit->multi() == "true";
        }
        ui::Ref<SkuPropSelectControl> row;
        ui::Ref<SkuMutiSelectControl> several;
        if (multi) {
            several = SkuMutiSelectControl::initWithItems(titles);
            several->setOneButtonOneLine(true);
            // The same object under its base type: `several` stays set only for the calls that a
            // multiple-choice row needs.
            row = several;
        } else {
            row = SkuPropSelectControl::initWithItems(titles);
        }
        row->addAction(
            [weak](ui::Control& sender) {
                if (auto control = weak.lock())
                    control->controlValueChanged(sender);
            },
            ui::ControlEventValueChanged);
        row->setFrame({0, y + 5, 300, 10});
        addSubview(row);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            // A title holding the gift text exactly once is selected from the start. Its
            // highlighting is turned off in a multiple-choice row, but in a single-choice row only
            // when it is the sole button.
            if (occurrences(titles[i], kGiftText) != 1)
                continue;
            const int index = static_cast<int>(i);
            if (several) {
                several->setSelectedIndex(index);
                several->setHlightEnabledForIndex(false, index);
            } else {
                row->setSelectedIndex(index);
                if (titles.size() == 1)
                    row->setHlightEnabledForIndex(false, index);
            }
        }
        row->layoutSubviews();
        row->sizeToFit();
        // Stored even for a group without titles, so that the rows keep the same indexes as the
        // groups.
        m_serverArray.push_back(row);
        // A row at y 35 that comes out 30.5 high gives floor(65.5) + 5 = 70, so the next row
        // starts at 75.
        y = std::floor(row->frame().y() + row->frame().height()) + 5;
    }
    setFrame({10, 0, 300, y + 10});
}

void ZMKgwPalvoServiceSelectionControl::controlValueChanged(ui::Control&) {
    // Keeps the control alive until the call returns, even if a handler drops the last other
    // reference to it.
    auto protector = shared_from_this();
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

std::vector<rt::Ref<ZMKgwServiceUnit>> ZMKgwPalvoServiceSelectionControl::getSelectedServices() const {
    std::vector<rt::Ref<ZMKgwServiceUnit>> chosen;
    const auto& groups = serviceGroups();
    for (std::size_t i = 0; i < m_serverArray.size() && i < groups.size(); ++i) {
        const auto units = unitsWithButtons(groups[i]);
        if (auto* several = dynamic_cast<SkuMutiSelectControl*>(m_serverArray[i].get())) {
            for (std::size_t j = 0; j < units.size(); ++j)
                if (several->isButtonSelectedByindex(static_cast<unsigned>(j)))
                    chosen.push_back(units[j]);
            continue;
        }
        const int index = m_serverArray[i]->selectedIndex();
        // An index outside the titled units, such as a negative one, adds nothing for this group.
        if (index >= 0 && static_cast<std::size_t>(index) < units.size())
            chosen.push_back(units[static_cast<std::size_t>(index)]);
    }
    return chosen;
}

double ZMKgwPalvoServiceSelectionControl::getDoubleSerVicePrices() const {
    double sum = 0;
    // Prices are in hundredths: "1500" and "250" add up to 17.5.
    for (const auto& unit : getSelectedServices())
        sum += fnd::Value(unit->price()).realValue() / 100.0;
    return sum;
}

std::string ZMKgwPalvoServiceSelectionControl::getServerIds() const {
    std::vector<std::string> ids;
    // Service 12 without an option and service 15 with option 3 give "12|0-15|3".
    for (const auto& unit : getSelectedServices())
        ids.push_back(unit->serId() + "|" + (unit->uniqId().empty() ? "0" : unit->uniqId()));
    return fnd::componentsJoinedByString(ids, "-");
}

}  // namespace zm
