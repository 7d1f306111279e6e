/*
 * Builds the sliding picker sheets and the row lists behind them. Each create() first makes the
 * view with its picker, then calls buildAround(), which wraps that picker in a dimming layer and a
 * panel parked under the bottom edge. setHidden() moves the panel in and out, using the offset
 * that layoutSubviews() last measured for the parent. Button taps go to the delegate held weakly
 * by the shared base.
 */
#include "lottery/screens/notices/LuckyPickers.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace zm::lottery {
namespace {

// The background is stretched with caps of 5 and 15, so the edges keep their shape at any button
// size; when an image cannot be loaded, that state simply gets no background.
rt::Ref<ui::Button> barButton(const char* title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    for (const auto& [image, state] : {std::pair{"bar_button_bg", ui::ControlStateNormal},
                                       std::pair{"bar_button_bg_highlighted", ui::ControlStateHighlighted}}) {
        auto picture = lotteryImage(image);
        button->setBackgroundImage(picture ? picture->stretchableImage(5, 15) : nullptr, state);
    }
    button->setTitle(title);
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->setTitleColor(colorFromRGB(0xFFECC8));
    button->setTitleShadowColor(colorFromRGB(0x2A0B0D));
    button->titleLabel()->setShadowOffset({0, 1});
    return button;
}

}  // namespace

ZMLuckyPanelView::ZMLuckyPanelView() : ui::View(ui::Screen::bounds()) {}

// Must run once a Ref owns the view, since shared_from_this() does not work inside a constructor.
// The picker keeps its own height and is only moved below the bar.
void ZMLuckyPanelView::buildAround(const rt::Ref<ui::View>& picker, double panelHeight, bool dimmerTakesTouches) {
    const double w = bounds().width();
    setBackgroundColor(gfx::Color::clear());
    m_aboveView = ui::View::create(bounds());
    m_aboveView->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    m_aboveView->setUserInteractionEnabled(dimmerTakesTouches);
    addSubview(m_aboveView);

    // Starts exactly one screen height down, so the first show has somewhere to slide up from.
    m_belowView = ui::View::create({0, ui::Screen::bounds().height(), w, panelHeight});
    picker->setFrame({0, kBarHeight, w, picker->frame().height()});
    m_belowView->addSubview(picker);
    auto bar = lotteryImage("navigationbar_bg");
    m_buttonView = ui::ImageView::create({0, 0, w, kBarHeight});
    if (bar)
        m_buttonView->setBackgroundColor(gfx::Color::patternImage(bar));
    m_buttonView->setUserInteractionEnabled(true);
    m_leftButton = barButton(kCancelTitle);
    m_leftButton->setFrame({10, 5, 45, 30});
    m_rightButton = barButton(kDoneTitle);
    m_rightButton->setFrame({w - 55, 5, 45, 30});
    // The panel owns the buttons and the buttons own their actions, so a strong reference here
    // would form a cycle and the panel would never be freed.
    const auto w_self = rt::Weak<ZMLuckyPanelView>(std::static_pointer_cast<ZMLuckyPanelView>(shared_from_this()));
    m_leftButton->addAction([w_self](ui::Control&) {
        if (auto panel = w_self.lock())
            if (auto delegate = panel->barDelegate())
                delegate->leftButtonClicked(*panel);
    }, ui::ControlEventTouchUpInside);
    m_rightButton->addAction([w_self](ui::Control&) {
        if (auto panel = w_self.lock())
            if (auto delegate = panel->barDelegate())
                delegate->rightButtonClicked(*panel);
    }, ui::ControlEventTouchUpInside);
    m_buttonView->addSubview(m_leftButton);
    m_buttonView->addSubview(m_rightButton);
    m_belowView->addSubview(m_buttonView);
    addSubview(m_belowView);
    // Calls the base directly: the class's own setHidden() would run the slide-out animation on a
    // sheet that has not been shown yet.
    ui::View::setHidden(true);
}

void ZMLuckyPanelView::setHidden(bool hidden) {
    // The sheet covers the view it was added to, which may begin below the status bar.
    if (auto parent = superview()) {
        setFrame(parent->bounds());
        m_aboveView->setFrame(bounds());
    }
    m_aboveView->setHidden(hidden);
    const gfx::Rect screen = bounds();
    const double height = m_belowView->frame().height();
    auto panel = m_belowView;
    if (!hidden) {
        ui::View::setHidden(false);
        // Negating the parent's offset lines the panel up with the window's left edge: a parent
        // starting at x 20 gives the panel x -20. In a view 568 points tall the top stops at 568 -
        // 250 = 318.
        const gfx::Rect shown{-m_offestPoint.x, screen.height() - kPanelHeight, screen.width(), height};
        ui::Animation::animateWithDuration(kSlideDuration, 0, ui::AnimationOptionCurveEaseIn, [panel, shown] { panel->setFrame(shown); });
        return;
    }
    const gfx::Rect below{-m_offestPoint.x, screen.height(), screen.width(), height};
    const auto self = rt::Weak<ZMLuckyPanelView>(std::static_pointer_cast<ZMLuckyPanelView>(shared_from_this()));
    // The view itself is hidden only on completion; hiding it at the start would make the slide
    // invisible. The weak reference lets the sheet be destroyed while the animation is still
    // running.
    ui::Animation::animateWithDuration(kSlideDuration, 0, ui::AnimationOptionCurveEaseIn, [panel, below] { panel->setFrame(below); },
                                       [self](bool) {
                                           if (auto view = self.lock())
                                               view->ui::View::setHidden(true);
                                       });
}

void ZMLuckyPanelView::layoutSubviews() {
    if (auto parent = superview())
        m_offestPoint = parent->convertPointToView({0, 0}, nullptr);
}

// --- date picker ---

rt::Ref<ZMLuckyDatePickerView> ZMLuckyDatePickerView::create() {
    auto view = ui::makeRef<ZMLuckyDatePickerView>();
    view->buildAround(view->m_pickerView, kPanelHeight, true);
    return view;
}

ZMLuckyDatePickerView::ZMLuckyDatePickerView() {
    // 210 points of picker plus the 40 of the bar make up the 250 of kPanelHeight.
    m_pickerView = ui::DatePicker::create({0, 0, ui::Screen::bounds().width(), 210});
    m_pickerView->setDatePickerMode(ui::DatePickerMode::Date);
}

void ZMLuckyDatePickerView::setDatePickerMode(ui::DatePickerMode mode) { m_pickerView->setDatePickerMode(mode); }

// --- row picker ---

rt::Ref<ZMLuckyPickerView> ZMLuckyPickerView::create() {
    auto view = ui::makeRef<ZMLuckyPickerView>();
    // The panel takes its height from the picker's own, and the dimming layer takes no touches
    // here.
    view->buildAround(view->m_pickerView, view->m_pickerView->frame().height() + kBarHeight, false);
    return view;
}

ZMLuckyPickerView::ZMLuckyPickerView() {
    m_pickerView = ui::PickerView::create();
    m_pickerView->setShowsSelectionIndicator(true);
}

void ZMLuckyPickerView::setDataSource(rt::Ref<ui::PickerViewDataSource> source) {
    m_dataSource = std::move(source);
    m_pickerView->setDataSource(m_dataSource);
}

std::optional<std::size_t> ZMLuckyPickerView::selectedRowInComponent(std::size_t component) const {
    // A negative row means nothing is selected and becomes nullopt, so it never turns into a huge
    // unsigned index.
    const int row = m_pickerView->selectedRowInComponent(component);
    return row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
}

// --- lucky-number rows ---

std::size_t LuckyPickerDataSource::styleIndex() const { return static_cast<std::size_t>(std::clamp(m_style, 0, 2)); }

// The style is clamped, so 7 reads the last list and -1 the first. The lists are static, which
// keeps the returned reference valid after the call.
const std::vector<std::string>& LuckyPickerDataSource::rows() const {
    static const std::vector<std::string> kRows[] = {
        {"星座", "生肖", "生日", "姓名"},
        {"双色球", "大乐透"},
        {"1注 ", "2注 ", "3注 ", "4注 ", "5注 ", "6注 ", "7注 ", "8注 ", "9注 ", "10注 "},
    };
    return kRows[styleIndex()];
}

std::size_t LuckyPickerDataSource::selectedIndex() const { return m_selected[styleIndex()]; }

// Writes to the slot of the current style, so set the style first. An index past the list is
// ignored and the old selection stays: style 1 has two rows and refuses 2.
void LuckyPickerDataSource::setSelectedIndex(std::size_t index) {
    if (index < rows().size())
        m_selected[styleIndex()] = index;
}

}  // namespace zm::lottery
