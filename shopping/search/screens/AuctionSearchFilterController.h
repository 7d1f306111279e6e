#pragma once
// The filter page of the results' popover ("筛选"): the sort row (pushes the sort order page), two switches
// (mall items, free shipping; item search only) and the price range in a two-sided field; "完成" applies
// them to the request and tells the owner. Also the two-sided price field and the stand-alone price page.

#include "shopping/search/screens/AuctionFilterBaseController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

#include <string>
#include <vector>

namespace zm {

// Low and high bound side by side on a white rounded field.
class ZMPriceTextField : public ui::View {
public:
    friend struct ui::Access;
    enum Side { kLow = 0, kHigh = 1 };
    static ui::Ref<ZMPriceTextField> initWithFrame(gfx::Rect frame);
    std::string className() const override { return "ZMPriceTextField"; }
    const ui::Ref<ui::TextField>& leftTextField() const { return m_leftTextField; }
    const ui::Ref<ui::TextField>& rightTextField() const { return m_rightTextField; }
    const ui::Ref<ui::View>& segmentView() const { return m_segmentView; }
    // Both sides reading "0" afterwards are both emptied (the placeholders show).
    void setValueForSide(const std::string& value, int side);
    std::string valueOfSide(int side) const;
    bool resignFirstResponder() override;

protected:
    explicit ZMPriceTextField(gfx::Rect frame) : ui::View(frame) {}
    void build();

private:
    ui::Ref<ui::TextField> m_leftTextField;
    ui::Ref<ui::TextField> m_rightTextField;
    ui::Ref<ui::View> m_segmentView;
};

class AuctionSearchFilterController : public AuctionFilterBaseController {
public:
    friend struct ui::Access;
    enum FilterType { kItemSearchFilter = 0, kShopFilter = 1 };
    enum SwitchTag { kMallSwitchTag = 1002, kFreeShippingSwitchTag = 1004 };

    static ui::Ref<AuctionSearchFilterController> initWithFilterTypeStyle(int type, ui::TableViewStyle style);

    int filterType() const { return m_filterType; }
    const std::vector<std::string>& filters() const { return m_filters; }
    const ui::Ref<ZMPriceTextField>& priceTextField() const { return m_priceTextField; }
    bool isMall() const { return m_isMall; }
    bool isFreeShipping() const { return m_isFreeShipping; }

    bool isDefaultSetting() const override;
    void finishFilterSetting() override;
    // This page's rows, or the sort page's when that is on top; 0 below another page.
    double heightOfControllerView() override;
    void switchValueChanged(ui::Control& control);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_filters.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    AuctionSearchFilterController(int type, ui::TableViewStyle style);

private:
    ui::Ref<ui::TableViewCell> switchCell(ui::TableView& table, const std::string& title, int tag, const char* key);

    std::vector<std::string> m_filters;
    int m_filterType = kItemSearchFilter;
    ui::Ref<ZMPriceTextField> m_priceTextField;
    bool m_isMall = false;
    bool m_isFreeShipping = false;
};

// The stand-alone price page: "最低价格" and "最高价格" fields; leaving the page keeps them as pending bounds
// (a high bound not above the low one becomes the low one).
class AuctionPriceFilterController : public AuctionFilterBaseController,
                                     public ui::TextFieldDelegate,
                                     public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    enum FieldTag { kStartPriceTag = 1001, kEndPriceTag = 1002 };
    static ui::Ref<AuctionPriceFilterController> initWithStyle(ui::TableViewStyle style);

    const ui::Ref<ui::TextField>& startPriceField() const { return m_startPriceField; }
    const ui::Ref<ui::TextField>& endPriceField() const { return m_endPriceField; }
    // The alert of a refused return key, while it shows.
    const ui::Ref<ui::AlertView>& alert() const { return m_alert; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 2; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override { m_alert.reset(); }

protected:
    explicit AuctionPriceFilterController(ui::TableViewStyle style) : AuctionFilterBaseController(style) {}

private:
    ui::Ref<ui::TextField> createPriceField(int tag, const char* key);
    void saveFields();

    ui::Ref<ui::TextField> m_startPriceField;
    ui::Ref<ui::TextField> m_endPriceField;
    ui::Ref<ui::AlertView> m_alert;
};

}  // namespace zm
