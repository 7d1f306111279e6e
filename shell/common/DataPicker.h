#pragma once
// A sheet that slides up from the bottom of a host view with a one-column wheel of texts and a black
// toolbar with Done, over a dimmed background. Done or a tap on the dimmed area (cancel) closes it; then
// its delegate is told through its selector (default "dataPickerViewDismissed:") with the sheet as the
// argument, when the delegate answers that selector, and reads the chosen index and the cancel flag.

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace zm {

class ZMDataPickerView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    friend struct ui::Access;
    static constexpr std::size_t kNoSelection = std::numeric_limits<std::size_t>::max();
    static constexpr double kHideDuration = 0.3;
    static ui::Ref<ZMDataPickerView> create(gfx::Rect frame = {});
    // The frame (0, 0, 320, 480) with the titles and the caller's values.
    static ui::Ref<ZMDataPickerView> create(std::vector<std::string> titles, std::vector<fnd::Value> values);
    std::string className() const override { return "ZMDataPickerView"; }
    ~ZMDataPickerView() override;

    const std::vector<std::string>& titles() const { return m_titles; }
    void setTitles(std::vector<std::string> titles) { m_titles = std::move(titles); }
    const std::vector<fnd::Value>& values() const { return m_values; }
    void setValues(std::vector<fnd::Value> values) { m_values = std::move(values); }
    void setDelegate(std::weak_ptr<rt::Object> delegate) { m_delegate = std::move(delegate); }
    const std::string& selector() const { return m_selector; }
    void setSelector(std::string selector) { m_selector = std::move(selector); }
    std::size_t selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(std::size_t index) { m_selectedIndex = index; }
    bool isCanceled() const { return m_isCanceled; }
    const fnd::Dictionary& userInfo() const { return m_userInfo; }
    void setUserInfo(fnd::Dictionary info) { m_userInfo = std::move(info); }

    const ui::Ref<ui::PickerView>& picker() const { return m_picker; }
    const ui::Ref<ui::Toolbar>& toolbar() const { return m_toolbar; }
    const ui::Ref<ui::Button>& backgroundButton() const { return m_backButton; }

    void showInView(const ui::Ref<ui::View>& host, bool animated);
    void hidePicker(bool animated);
    void backButtonClicked();
    void doneButtonClicked();
    // Places the parts for the shown or the hidden state.
    void setPickerLayout(bool shown);

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t) override { return m_titles.size(); }
    std::optional<std::string> pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t row,
                                                                 std::size_t) override;

protected:
    explicit ZMDataPickerView(gfx::Rect frame);

private:
    void loadView();

    ui::Ref<ui::PickerView> m_picker;
    ui::Ref<ui::Toolbar> m_toolbar;
    ui::Ref<ui::Button> m_backButton;
    std::vector<std::string> m_titles;
    std::vector<fnd::Value> m_values;
    std::weak_ptr<rt::Object> m_delegate;
    std::string m_selector = "dataPickerViewDismissed:";
    std::size_t m_selectedIndex = kNoSelection;
    bool m_isCanceled = false;
    fnd::Dictionary m_userInfo;
};

}  // namespace zm
