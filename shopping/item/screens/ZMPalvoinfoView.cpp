/*
 * Sizes the area button and runs the two-column area picker from display to result. The picker
 * asks this view for its rows, which are read from the model's sold areas on demand, and the
 * second column depends on the row selected in the first. Confirming reads both columns back,
 * hands the area to the model first and to the delegate second, then hides the view. Selected rows
 * are checked against the current lists on each read, because nothing here ties the picker's state
 * to the model's.
 */
#include "shopping/item/screens/ZMPalvoinfoView.h"

#include "shopping/item/ZMKgwItemDetailModel_v3.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "shell/common/SkuPropSelectControl.h"

#include <algorithm>

namespace zm {

ui::Ref<SkuAreaSelectColtrol> SkuAreaSelectColtrol::initWithFrame(gfx::Rect frame) {
    auto button = ui::makeRef<SkuAreaSelectColtrol>(frame);
    button->setUp(ui::ButtonType::Custom);
    SkuPropSelectControl::applyButtonLook(*button, false);
    return button;
}

// A title 40 wide gives a button of 75; one 10 wide would give 45 and is raised to 50.
void SkuAreaSelectColtrol::sizeToFit() {
    const double width = gfx::sizeWithFontConstrainedToSize(titleForState(ui::ControlStateNormal),
                                                            gfx::Font::systemFont(12), {10000, 20}, gfx::LineBreakMode::Clip)
                             .width;
    gfx::Rect frame = this->frame();
    frame.size.width = std::max(width + 35, 50.0);
    setFrame(frame);
}

ui::Ref<ZMPalvoinfoView> ZMPalvoinfoView::init() { return ui::makeRef<ZMPalvoinfoView>(); }

// Returns a reference, so the case without a model or mall info needs a list that outlives the
// call.
const std::vector<rt::Ref<ZMKgwArea>>& ZMPalvoinfoView::provinces() const {
    static const std::vector<rt::Ref<ZMKgwArea>> kNone;
    return m_itemDetailModel && m_itemDetailModel->mallInfo() ? m_itemDetailModel->mallInfo()->soldAreas() : kNone;
}

// The view needs its frame beforehand: init starts with an empty one, and the positions here are
// computed from the bounds.
void ZMPalvoinfoView::setupSubviews() {
    // The button and toolbar actions live inside this view's own children, so they hold it weakly
    // to avoid a cycle.
    ui::Weak<ZMPalvoinfoView> weak = std::static_pointer_cast<ZMPalvoinfoView>(shared_from_this());
    auto catcher = ui::Button::buttonWithType(ui::ButtonType::Custom);
    catcher->setFrame(bounds());
    catcher->addAction(
        [weak](ui::Control&) {
            if (auto view = weak.lock())
                view->hidePalvoView();
        },
        ui::ControlEventTouchUpInside);
    // Added first so that the picker and toolbar lie above it and it receives only the taps beside
    // them.
    addSubview(catcher);
    const double height = bounds().height();
    if (!m_cityPickView) {
        m_cityPickView = ui::PickerView::create({0, height - 220, bounds().width(), 220});
        // The height is read back from the picker rather than assumed to be 220, which keeps its
        // bottom edge on the view's bottom edge.
        m_cityPickView->setFrame({0, height - m_cityPickView->frame().height(), bounds().width(),
                                  m_cityPickView->frame().height()});
        m_cityPickView->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
        auto self = std::static_pointer_cast<ZMPalvoinfoView>(shared_from_this());
        m_cityPickView->setDelegate(ui::Ref<ui::PickerViewDelegate>(self));
        m_cityPickView->setDataSource(ui::Ref<ui::PickerViewDataSource>(self));
        m_cityPickView->setHidden(false);
        m_cityPickView->setShowsSelectionIndicator(true);
        addSubview(m_cityPickView);
    }
    // Sits directly on top of the picker: in a view 480 high with a picker of 220, the picker
    // starts at 260 and the bar at 220.
    auto toolbar = ui::Toolbar::create({0, m_cityPickView->frame().y() - 40, 320, 40});
    toolbar->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
    toolbar->setBarStyle(ui::BarStyle::BlackTranslucent);
    auto done = ui::BarButtonItem::createWithTitle("完成", ui::BarButtonItemStyle::Done);
    done->setAction([weak](ui::BarButtonItem&) {
        if (auto view = weak.lock())
            view->finished();
    });
    toolbar->setItems({ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FlexibleSpace), done});
    addSubview(toolbar);
}

// Only hides; the subviews and the model stay in place.
void ZMPalvoinfoView::hidePalvoView() { setHidden(true); }

// The result is a plain pointer into the model's area list, valid only as long as the model keeps
// that area. It is null before the picker exists, when no row is selected or when the row lies
// beyond the list.
const ZMKgwArea* ZMPalvoinfoView::chosenProvince() {
    const int row = m_cityPickView ? m_cityPickView->selectedRowInComponent(0) : -1;
    const auto& all = provinces();
    if (row < 0 || static_cast<std::size_t>(row) >= all.size())
        return nullptr;
    return all[static_cast<std::size_t>(row)].get();
}

void ZMPalvoinfoView::finished() {
    // The delegate might release this view while being told, yet the view is still hidden
    // afterwards.
    auto protector = shared_from_this();
    const ZMKgwArea* province = chosenProvince();
    // A province without cities is itself the chosen area; otherwise the city replaces it, and a
    // city row out of range leaves no area at all.
    const ZMKgwArea* area = province;
    std::string text;
    if (province && !province->areas().empty()) {
        // The picker exists here, since without it no province would have been found.
        const int row = m_cityPickView->selectedRowInComponent(1);
        area = row >= 0 && static_cast<std::size_t>(row) < province->areas().size()
                   ? province->areas()[static_cast<std::size_t>(row)].get()
                   : nullptr;
    }
    if (!area) {
        hidePalvoView();
        return;
    }
    // Text and id are copied before the model is told to change, so the area pointers are not
    // needed after that. A city gives "至:A   B"; a province alone ends in the three spaces.
    text = "至:" + province->name() + "   " + (area != province ? area->name() : std::string());
    const std::string areaId = area->cityId();
    if (m_itemDetailModel)
        m_itemDetailModel->changeArea(areaId);
    if (auto delegate = m_delegate.lock()) {
        delegate->setSelectedCity(text);
        delegate->setSelectedCityId(areaId);
    }
    hidePalvoView();
}

std::size_t ZMPalvoinfoView::pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t component) {
    if (component == 0)
        return provinces().size();
    const ZMKgwArea* province = chosenProvince();
    // The second column has at least one row: the province's own name when it has no cities, or a
    // blank when no province is chosen.
    return province && !province->areas().empty() ? province->areas().size() : 1;
}

// Builds a new label each time and ignores the view offered for reuse. A row that no longer
// matches the lists yields an empty label.
ui::Ref<ui::View> ZMPalvoinfoView::pickerViewViewForRowForComponentReusingView(ui::PickerView& picker, std::size_t row,
                                                                               std::size_t component,
                                                                               const ui::Ref<ui::View>&) {
    const gfx::Size size = picker.rowSizeForComponent(component);
    auto label = ui::Label::create({0, 0, size.width, size.height});
    label->setFont(gfx::Font::systemFont(20));
    label->setTextColor(gfx::Color::black());
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    const auto& all = provinces();
    if (component == 0) {
        if (row < all.size() && all[row])
            label->setText(all[row]->name());
        return label;
    }
    // Must follow the same cases as the row count and the confirmation, so that the name shown is
    // the area that gets reported.
    if (const ZMKgwArea* province = chosenProvince()) {
        if (province->areas().empty())
            label->setText(province->name());
        else if (row < province->areas().size() && province->areas()[row])
            label->setText(province->areas()[row]->name());
    }
    return label;
}

void ZMPalvoinfoView::pickerViewDidSelectRowInComponent(ui::PickerView& picker, std::size_t, std::size_t) {
    // A new province changes the contents and length of the city column, so the columns are read
    // again after a selection.
    picker.reloadAllComponents();
}

}  // namespace zm
