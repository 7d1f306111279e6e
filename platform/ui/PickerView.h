#pragma once
// A spinning picker: components of rows with titles or views, and a selected row per component.
// The rows around each selected row are on screen: the delegate's view for a row (handed a view of a
// row that went off screen to reuse), else a label with the row's title.

#include "platform/ui/View.h"

#include <map>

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
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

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
    // The delegate's title for a row ("" when it gives none).
    std::string titleForRowForComponent(std::size_t row, std::size_t component);
    // The view on screen for a row (the delegate's, or a label with the title); none when off screen.
    Ref<View> viewForRowForComponent(std::size_t row, std::size_t component);
    gfx::Size rowSizeForComponent(std::size_t component);
    // A person spins a component to row: selected, then the delegate hears it.
    void userSelectRowInComponent(std::size_t row, std::size_t component);

    void layoutSubviews() override;
    // A tap on a row on screen spins its component to that row.
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    // The wheels turn inside the picker: rows beyond its edges do not show.
    explicit PickerView(gfx::Rect frame) : View(frame) { setClipsToBounds(true); }

private:
    // The left edge of the first component: columns narrower together than the picker stand in its middle.
    double firstComponentX();
    struct RowView {
        Ref<View> view;
        bool fromDelegate = false;  // the delegate's views are kept for reuse, the title labels are not
    };

    void ensureLoaded();
    // Takes the component's row views off screen (the delegate's into the reuse pool).
    void putAwayRowViews(std::size_t component);

    Weak<PickerViewDataSource> m_dataSource;
    Weak<PickerViewDelegate> m_delegate;
    bool m_showsSelectionIndicator = false;
    bool m_loaded = false;
    std::vector<std::size_t> m_rowCounts;
    std::vector<int> m_selected;
    std::vector<std::map<std::size_t, RowView>> m_rowViews;  // per component, by row
    std::vector<std::vector<Ref<View>>> m_reusableViews;     // per component
};

}  // namespace ui
