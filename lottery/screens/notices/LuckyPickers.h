#pragma once
// Bottom-sheet pickers with a "取消" / "完成" bar that slide up from the bottom edge over a dimmed screen:
// ZMLuckyDatePickerView around a date picker and ZMLuckyPickerView around a row picker. The owner adds
// one to a full-screen view, keeps it hidden and shows it with setHidden(false); the bar's buttons reach
// the owner through ZMPickerViewDelegate. LuckyPickerDataSource holds the fixed row lists of a
// lucky-number picker.

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PickerView.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

class ZMLuckyPanelView;

// The bar's buttons; an owner that leaves one out is not told of it.
class ZMPickerViewDelegate {
public:
    virtual ~ZMPickerViewDelegate() = default;
    virtual void leftButtonClicked(ZMLuckyPanelView&) {}
    virtual void rightButtonClicked(ZMLuckyPanelView&) {}
};
using ZMLuckyDatePickerViewDelegate = ZMPickerViewDelegate;

// What both pickers share: the dimming layer, the sliding panel with its bar, and showing and hiding.
class ZMLuckyPanelView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kPanelHeight = 250;
    static constexpr double kBarHeight = 40;
    static constexpr double kSlideDuration = 0.2;
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kDoneTitle = "完成";

    rt::Ref<ZMPickerViewDelegate> barDelegate() const { return m_barDelegate.lock(); }
    void setBarDelegate(rt::Weak<ZMPickerViewDelegate> delegate) { m_barDelegate = std::move(delegate); }
    // Shows at once and slides the panel up, or slides it down and hides when it has arrived.
    void setHidden(bool hidden);
    void layoutSubviews() override;

    const rt::Ref<ui::View>& aboveView() const { return m_aboveView; }
    const rt::Ref<ui::View>& belowView() const { return m_belowView; }
    const rt::Ref<ui::ImageView>& buttonView() const { return m_buttonView; }
    const rt::Ref<ui::Button>& leftButton() const { return m_leftButton; }
    const rt::Ref<ui::Button>& rightButton() const { return m_rightButton; }
    gfx::Point offestPoint() const { return m_offestPoint; }

protected:
    ZMLuckyPanelView();
    // Builds the layers around the picker, which sits 40 points below the panel's top.
    void buildAround(const rt::Ref<ui::View>& picker, double panelHeight, bool dimmerTakesTouches);

private:
    rt::Weak<ZMPickerViewDelegate> m_barDelegate;
    rt::Ref<ui::View> m_aboveView;
    rt::Ref<ui::View> m_belowView;
    rt::Ref<ui::ImageView> m_buttonView;
    rt::Ref<ui::Button> m_leftButton;
    rt::Ref<ui::Button> m_rightButton;
    gfx::Point m_offestPoint;
};

class ZMLuckyDatePickerView : public ZMLuckyPanelView {
public:
    friend struct ui::Access;
    static rt::Ref<ZMLuckyDatePickerView> create();
    std::string className() const override { return "ZMLuckyDatePickerView"; }

    void setDelegate(rt::Weak<ZMLuckyDatePickerViewDelegate> delegate) { setBarDelegate(std::move(delegate)); }
    // Seconds since 1970.
    double date() const { return m_pickerView->date(); }
    void setDatePickerMode(ui::DatePickerMode mode);
    void setLocale(fnd::Locale locale) { m_locale = std::move(locale); }
    const fnd::Locale& locale() const { return m_locale; }
    void setTimeZone(fnd::TimeZone zone) { m_timeZone = std::move(zone); }
    const fnd::TimeZone& timeZone() const { return m_timeZone; }
    void setMinimumDate(std::optional<double> date) { m_pickerView->setMinimumDate(date); }
    void setMaximumDate(std::optional<double> date) { m_pickerView->setMaximumDate(date); }
    const rt::Ref<ui::DatePicker>& pickerView() const { return m_pickerView; }

protected:
    ZMLuckyDatePickerView();

private:
    rt::Ref<ui::DatePicker> m_pickerView;
    fnd::Locale m_locale = fnd::Locale::currentLocale();
    fnd::TimeZone m_timeZone = fnd::TimeZone::systemTimeZone();
};

class ZMLuckyPickerView : public ZMLuckyPanelView {
public:
    friend struct ui::Access;
    static rt::Ref<ZMLuckyPickerView> create();
    std::string className() const override { return "ZMLuckyPickerView"; }

    void setDelegate(rt::Weak<ui::PickerViewDelegate> delegate) { m_pickerView->setDelegate(std::move(delegate)); }
    // Kept by the view.
    void setDataSource(rt::Ref<ui::PickerViewDataSource> source);
    void reloadAllComponents() { m_pickerView->reloadAllComponents(); }
    void selectRowInComponent(std::size_t row, std::size_t component, bool animated) {
        m_pickerView->selectRowInComponent(row, component, animated);
    }
    std::optional<std::size_t> selectedRowInComponent(std::size_t component) const;
    const rt::Ref<ui::PickerView>& pickerView() const { return m_pickerView; }

protected:
    ZMLuckyPickerView();

private:
    rt::Ref<ui::PickerView> m_pickerView;
    rt::Ref<ui::PickerViewDataSource> m_dataSource;
};

// One component of fixed rows chosen by style: 0 signs and birthdays, 1 lotteries, 2 numbers of stakes;
// each style keeps its own selected row.
class LuckyPickerDataSource : public ui::PickerViewDataSource {
public:
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    const std::vector<std::string>& rows() const;
    std::size_t selectedIndex() const;
    void setSelectedIndex(std::size_t index);

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t) override { return rows().size(); }

private:
    std::size_t styleIndex() const;

    int m_style = 0;
    std::size_t m_selected[3] = {0, 0, 0};
};

}  // namespace zm::lottery
