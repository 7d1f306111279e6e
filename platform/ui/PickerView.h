#pragma once
// A spinning picker: components of rows with titles or views, and a selected row per component.

#include "platform/ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual std::size_t numberOfComponentsInPickerView(PickerView&) = 0;
    virtual std::size_t pickerViewNumberOfRowsInComponent(PickerView&, std::size_t component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, std::size_t, std::size_t) {
        return std::nullopt;
    }
    virtual Ref<View> pickerViewViewForRowForComponentReusingView(PickerView&, std::size_t, std::size_t,
                                                                  const Ref<View>&) {
        return nullptr;
    }
    virtual std::optional<double> pickerViewWidthForComponent(PickerView&, std::size_t) { return std::nullopt; }
    virtual std::optional<double> pickerViewRowHeightForComponent(PickerView&, std::size_t) { return std::nullopt; }
    virtual void pickerViewDidSelectRowInComponent(PickerView&, std::size_t, std::size_t) {}
};

class PickerView : public View {
public:
    friend struct ui::Access;
    static constexpr double kDefaultRowHeight = 44;
    static Ref<PickerView> create(gfx::Rect frame = {0, 0, 320, 216}) { return makeRef<PickerView>(frame); }
    std::string className() const override { return "PickerView"; }

    void setDataSource(Weak<PickerViewDataSource> source) { m_dataSource = std::move(source); }
    void setDelegate(Weak<PickerViewDelegate> delegate) { m_delegate = std::move(delegate); }
    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows) { m_showsSelectionIndicator = shows; }

    std::size_t numberOfComponents();
    std::size_t numberOfRowsInComponent(std::size_t component);
    void reloadAllComponents();
    void reloadComponent(std::size_t component);
    // -1 when the component has no rows.
    int selectedRowInComponent(std::size_t component);
    void selectRowInComponent(std::size_t row, std::size_t component, bool animated);
    // The title shown for a row ("" when the delegate gives a view or nothing).
    std::string titleForRowForComponent(std::size_t row, std::size_t component);
    gfx::Size rowSizeForComponent(std::size_t component);
    // A person spins a component to row: selected, then the delegate hears it.
    void userSelectRowInComponent(std::size_t row, std::size_t component);

protected:
    explicit PickerView(gfx::Rect frame) : View(frame) {}

private:
    void ensureLoaded();

    Weak<PickerViewDataSource> m_dataSource;
    Weak<PickerViewDelegate> m_delegate;
    bool m_showsSelectionIndicator = false;
    bool m_loaded = false;
    std::vector<std::size_t> m_rowCounts;
    std::vector<int> m_selected;
};

}  // namespace ui
