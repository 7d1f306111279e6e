#pragma once
// The delivery-area choice of the buy page. SkuAreaSelectColtrol is the area row's button in the look of
// the choice buttons, as wide as its title. ZMPalvoinfoView is the picker over the navigation view: a
// province column and a city column (the province itself when it has no cities) under a "完成" bar, over
// a full-size catcher whose tap hides the view without a change. "完成" tells the delegate the button
// text ("至:<province>   <city>") and the area id, asks the item detail model to change the area, and
// hides the view; a choice that does not read back hides the view and changes nothing.

#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

#include <string>

namespace zm {

class ZMKgwArea;
class ZMKgwItemDetailModel_v3;

class SkuAreaSelectColtrol : public ui::Button {
public:
    friend struct ui::Access;
    static ui::Ref<SkuAreaSelectColtrol> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "SkuAreaSelectColtrol"; }
    // Title width in the system font of size 12 plus 35, at least 50; origin and height stay.
    void sizeToFit();

protected:
    explicit SkuAreaSelectColtrol(gfx::Rect frame) : ui::Button(frame) {}
};

// What the picker tells the buy page.
class ZMPalvoinfoViewDelegate {
public:
    virtual ~ZMPalvoinfoViewDelegate() = default;
    virtual void setSelectedCity(const std::string& text) = 0;
    virtual void setSelectedCityId(const std::string& areaId) = 0;
};

class ZMPalvoinfoView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    friend struct ui::Access;
    static ui::Ref<ZMPalvoinfoView> init();
    std::string className() const override { return "ZMPalvoinfoView"; }

    const rt::Ref<ZMKgwItemDetailModel_v3>& itemDetailModel() const { return m_itemDetailModel; }
    void setItemDetailModel(rt::Ref<ZMKgwItemDetailModel_v3> model) { m_itemDetailModel = std::move(model); }
    void setDelegate(ui::Weak<ZMPalvoinfoViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::PickerView>& cityPickView() const { return m_cityPickView; }

    void setupSubviews();
    void hidePalvoView();
    void finished();

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    std::size_t pickerViewNumberOfRowsInComponent(ui::PickerView& picker, std::size_t component) override;
    std::optional<double> pickerViewWidthForComponent(ui::PickerView&, std::size_t) override { return 150; }
    std::optional<double> pickerViewRowHeightForComponent(ui::PickerView&, std::size_t) override { return 40; }
    std::optional<std::string> pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t, std::size_t) override {
        return std::string(" ");
    }
    ui::Ref<ui::View> pickerViewViewForRowForComponentReusingView(ui::PickerView& picker, std::size_t row,
                                                                  std::size_t component, const ui::Ref<ui::View>&) override;
    void pickerViewDidSelectRowInComponent(ui::PickerView& picker, std::size_t row, std::size_t component) override;

protected:
    ZMPalvoinfoView() : ui::View(gfx::Rect{}) {}

private:
    const std::vector<rt::Ref<ZMKgwArea>>& provinces() const;
    // The province chosen in the first column; none when the row reads nothing.
    const ZMKgwArea* chosenProvince();

    rt::Ref<ZMKgwItemDetailModel_v3> m_itemDetailModel;
    ui::Weak<ZMPalvoinfoViewDelegate> m_delegate;
    ui::Ref<ui::PickerView> m_cityPickView;
};

}  // namespace zm
