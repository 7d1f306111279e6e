/*
 * Slides a picker and a toolbar up from the bottom of a host view over a dimmed background and
 * tells a delegate when the sheet closes. A touch on the background and the Done button both end
 * in hidePicker; m_isCanceled tells them apart. The chosen row is kept in m_selectedIndex, so the
 * next showInView starts from it. An animated hide removes the sheet later through the main loop,
 * and showing it again first cancels that removal.
 */
#include "shell/common/DataPicker.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ScrollView.h"

namespace zm {

namespace {
// hidePicker posts the removal under this name and showInView cancels it by the same name, so both
// must use this constant.
constexpr const char* kPickerRemovalCall = "ZMDataPickerView.remove";
}  // namespace

ui::Ref<ZMDataPickerView> ZMDataPickerView::create(gfx::Rect frame) {
    auto sheet = ui::makeRef<ZMDataPickerView>(frame);
    // Not done in the constructor, because loadView needs shared_from_this, which works only once
    // a Ref owns the sheet.
    sheet->loadView();
    return sheet;
}

ui::Ref<ZMDataPickerView> ZMDataPickerView::create(std::vector<std::string> titles, std::vector<fnd::Value> values) {
    auto sheet = ui::makeRef<ZMDataPickerView>(gfx::Rect{0, 0, 320, 480});
    sheet->m_titles = std::move(titles);
    sheet->m_values = std::move(values);
    sheet->loadView();
    return sheet;
}

ZMDataPickerView::ZMDataPickerView(gfx::Rect frame) : ui::View(frame) {}

ZMDataPickerView::~ZMDataPickerView() { fnd::MainLoop::main().cancelDelayed(this); }

void ZMDataPickerView::loadView() {
    setClipsToBounds(true);
    m_backButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_backButton->setFrame(bounds());
    m_backButton->setBackgroundColor(gfx::Color::clear());
    m_backButton->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The handlers hold the sheet weakly: it owns the button and the toolbar, so a strong
    // reference would form a cycle and keep it alive.
    ui::Weak<ui::View> weak = weak_from_this();
    m_backButton->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<ZMDataPickerView>(weak.lock()))
                self->backButtonClicked();
        },
        ui::ControlEventTouchDown);
    // Added first so that it lies beneath the picker and toolbar, whose touches then don't count
    // as a cancel.
    addSubview(m_backButton);

    m_picker = ui::PickerView::create({0, 264, 320, 216});
    m_picker->setShowsSelectionIndicator(true);
    auto self = std::static_pointer_cast<ZMDataPickerView>(shared_from_this());
    m_picker->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(self));
    m_picker->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(self));
    addSubview(m_picker);

    m_toolbar = ui::Toolbar::create({0, 220, 320, 44});
    m_toolbar->setBarStyle(ui::BarStyle::BlackTranslucent);
    auto done = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Done);
    done->setAction([weak](ui::BarButtonItem&) {
        if (auto sheet = std::static_pointer_cast<ZMDataPickerView>(weak.lock()))
            sheet->doneButtonClicked();
    });
    m_toolbar->setItems({ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FlexibleSpace), done});
    addSubview(m_toolbar);
}

std::optional<std::string> ZMDataPickerView::pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t row,
                                                                               std::size_t) {
    if (row >= m_titles.size())
        return std::nullopt;
    return m_titles[row];
}

// The toolbar stays directly above the picker in both states, so they slide as one. At a height of
// 480 they stand at 220 and 264 when shown, and at 480 and 524 when hidden, where the sheet's
// clipping conceals them.
void ZMDataPickerView::setPickerLayout(bool shown) {
    const double w = bounds().width(), h = bounds().height();
    if (shown) {
        setBackgroundColor(gfx::Color::black().withAlpha(0.5));
        m_picker->setFrame({0, h - 216, w, 216});
        m_toolbar->setFrame({0, h - 260, w, 44});
    } else {
        setBackgroundColor(gfx::Color::clear());
        m_picker->setFrame({0, h + 44, w, 216});
        m_toolbar->setFrame({0, h, w, 44});
    }
}

void ZMDataPickerView::showInView(const ui::Ref<ui::View>& host, bool animated) {
    if (!host)
        return;
    // A hide still waiting to finish would otherwise remove the sheet just after it is shown
    // again.
    fnd::MainLoop::main().cancelDelayed(this, kPickerRemovalCall);
    m_picker->reloadAllComponents();
    if (m_selectedIndex < m_titles.size())
        m_picker->selectRowInComponent(m_selectedIndex, 0, false);
    setFrame(host->bounds());
    // The sheet covers only the host's present bounds, so scrolling would move it away with the
    // content. hidePicker turns scrolling on again.
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(host.get()))
        scroll->setScrollEnabled(false);
    auto keep = shared_from_this();
    if (animated) {
        // Puts the parts below the edge first, which gives the animation its starting position.
        setPickerLayout(false);
        host->addSubview(keep);
        ui::Animation::beginAnimations("ZMDataPickerView.show");
        setPickerLayout(true);
        ui::Animation::commitAnimations();
    } else {
        host->addSubview(keep);
        setPickerLayout(true);
    }
    m_isCanceled = false;
}

void ZMDataPickerView::hidePicker(bool animated) {
    // Both are taken before any removal: afterwards superview() no longer gives the host, and the
    // host's reference may have been the last one to the sheet.
    auto host = superview();
    auto keep = shared_from_this();
    if (animated) {
        ui::Animation::animateWithDuration(kHideDuration, [this] { setPickerLayout(false); });
        ui::Weak<ui::View> weak = keep;
        fnd::MainLoop::main().postAfter(
            kHideDuration,
            [weak] {
                if (auto sheet = weak.lock())
                    sheet->removeFromSuperview();
            },
            this, kPickerRemovalCall);
    } else {
        removeFromSuperview();
    }
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(host.get()))
        scroll->setScrollEnabled(true);
    const int row = m_picker->selectedRowInComponent(0);
    // Stored before the delegate is called, so it can read the choice from the sheet it receives.
    // With animation, that call comes before the sheet has left its host.
    m_selectedIndex = row < 0 ? kNoSelection : static_cast<std::size_t>(row);
    auto delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector(m_selector)) {
        const std::string selector = m_selector;
        fnd::MainLoop::main().performOnMainAndWait(
            [&] { delegate->performSelector(selector, fnd::Value(std::static_pointer_cast<rt::Object>(keep))); });
    }
}

void ZMDataPickerView::backButtonClicked() {
    // Must be set before hidePicker, which calls the delegate before it returns. showInView clears
    // it for the next use.
    m_isCanceled = true;
    hidePicker(true);
}

void ZMDataPickerView::doneButtonClicked() { hidePicker(true); }

}  // namespace zm
