#pragma once
// What gives the confirmation's sections their look: the section objects (a shop's trade with its totals,
// the items that cannot be bought), their header views, the fold arrow, the item rows, the per-order row
// "选择配送及服务" that folds an order's service rows, and ZMTableViewController, the table screen that
// keeps the edited row above the keyboard. Main thread only.

#include "shopping/checkout/confirm/OrderFormCells.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewController.h"

#include <optional>
#include <string>

namespace ui {
class Button;
class URLImageView;
}  // namespace ui

namespace zm {

class KGWBuildOrderResultItemInfo;
class KGWBuildOrderResultInvalidItemInfo;
class KGWBuildOrderResultTradeInfo;
class KGWBuildOrderResutlOrderInfo;
class UIDeleteLineLabel;
class ZMCreateTradeItemInfo;

// A section of the confirmation: a header title, and what the header shows beside it.
class ZMOrderSection : public rt::Object {
public:
    static rt::Ref<ZMOrderSection> sectionWithHeaderTitle(std::string title);
    std::string headerTitle;

protected:
    ZMOrderSection() = default;
};

// One shop's trade: its title and, on the right, its count and total.
class ZMTradeTableSection : public ZMOrderSection {
public:
    static rt::Ref<ZMTradeTableSection> sectionWithHeaderTitle(std::string title, std::string rightTitle);
    std::string rightTitle;
    rt::Ref<KGWBuildOrderResultTradeInfo> tradeInfo;
    bool isExpanded = false;
    bool canExpand = false;

protected:
    ZMTradeTableSection() = default;
};

// The items that cannot be bought.
class ZMInvalidTradeSection : public ZMOrderSection {
public:
    static rt::Ref<ZMInvalidTradeSection> sectionWithHeaderTitle(std::string title);
    bool isExpanded = false;

protected:
    ZMInvalidTradeSection() = default;
};

// Grey 249 at 0.9, a bold title on the left and an orange right title.
class ZMBuildOrderSectionHeaderView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMBuildOrderSectionHeaderView> initWithTitle(const std::string& title,
                                                              const std::string& rightTitle = {});
    std::string className() const override { return "ZMBuildOrderSectionHeaderView"; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& rightLabel() const { return m_rightLabel; }
    void layoutSubviews() override;

protected:
    ZMBuildOrderSectionHeaderView() : ui::View({0, 0, 320, 30}) {}
    void build(const std::string& title, const std::string& rightTitle);

private:
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_rightLabel;
};

// The fold arrow: "expanded_icon.png" when folded out, "un_expanded_icon.png" when folded in.
class ZMExpandImageView : public ui::ImageView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMExpandImageView> create(gfx::Rect frame);
    std::string className() const override { return "ZMExpandImageView"; }
    bool isExpanded() const { return m_expanded; }
    void setIsExpanded(bool expanded);

protected:
    explicit ZMExpandImageView(gfx::Rect frame) : ui::ImageView(frame) {}

private:
    bool m_expanded = false;
};

// A header with a fold arrow and a button over it; no section uses it (headers do not fold).
class ZMExpansiveSectionHeaderView : public ZMBuildOrderSectionHeaderView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMExpansiveSectionHeaderView> initWithTitle(const std::string& title, const std::string& rightTitle,
                                                              std::function<void(bool expanded)> onToggle);
    std::string className() const override { return "ZMExpansiveSectionHeaderView"; }
    const ui::Ref<ZMExpandImageView>& arrow() const { return m_arrow; }
    const ui::Ref<ui::Button>& button() const { return m_button; }
    void layoutSubviews() override;

protected:
    ZMExpansiveSectionHeaderView() = default;

private:
    ui::Ref<ZMExpandImageView> m_arrow;
    ui::Ref<ui::Button> m_button;
    std::function<void(bool)> m_onToggle;
};

// The row "选择配送及服务" under an order.
class ZMOrderExtInfoTitleItem : public ui::TableItem {
public:
    static constexpr const char* kTitle = "选择配送及服务";
    static rt::Ref<ZMOrderExtInfoTitleItem> itemWithOrderInfo(rt::Ref<KGWBuildOrderResutlOrderInfo> order);
    std::string cellIdentifier() const override { return "ZMOrderExtInfoTitleItemCell"; }
    rt::Ref<ui::TableItemCell> makeCell() const override;
    double rowHeight(double) const override { return 40; }
    rt::Ref<KGWBuildOrderResutlOrderInfo> orderInfo;
    bool isExpanded = false;
    gfx::Color seprateColor = ZMColorStyleSheet::colorOfWhite238();

protected:
    ZMOrderExtInfoTitleItem() = default;
};

class ZMOrderExtInfoTitleItemCell : public ZMLinedTableItemCell {
public:
    friend struct ui::Access;
    static rt::Ref<ZMOrderExtInfoTitleItemCell> create(std::string identifier);
    std::string className() const override { return "ZMOrderExtInfoTitleItemCell"; }
    const ui::Ref<ZMExpandImageView>& arrow() const { return m_arrow; }
    const ui::Ref<ui::Button>& expandButton() const { return m_button; }
    void setObject(const rt::Ref<ui::TableItem>& item) override;
    // Flips the arrow at once and asks the delegate to fold the order.
    void expandButtonClicked();

protected:
    explicit ZMOrderExtInfoTitleItemCell(std::string identifier)
        : ZMLinedTableItemCell(ui::TableViewCellStyle::Default, std::move(identifier)) {}

private:
    void build();
    ui::Ref<ZMExpandImageView> m_arrow;
    ui::Ref<ui::Button> m_button;
};

// An item row: picture, title, two small lines, prices and quantity.
class ZMBuildOrderItemInfoItem : public ui::TableItem {
public:
    static constexpr const char* kDefaultPicture = "picture_holder_100x100.png";
    static rt::Ref<ZMBuildOrderItemInfoItem> itemWithBuildOrderResultInfo(rt::Ref<KGWBuildOrderResultItemInfo> item);
    static rt::Ref<ZMBuildOrderItemInfoItem> itemwithBuildOrderResultInvalidInfo(
        rt::Ref<KGWBuildOrderResultInvalidItemInfo> item);
    static rt::Ref<ZMBuildOrderItemInfoItem> itemWithCreateTradeInfo(rt::Ref<ZMCreateTradeItemInfo> item);
    // The picture address sized for 100 points (170 where retina pictures are shown).
    static std::string sizedPicture(const std::string& url);
    std::string cellIdentifier() const override { return "ZMBuildOrderItemInfoItemCell"; }
    rt::Ref<ui::TableItemCell> makeCell() const override;
    double rowHeight(double) const override { return 70; }

    rt::Ref<rt::Object> connectedObj;
    std::string imageUrl;
    std::string title;
    std::string subTitle1;
    std::string subTitle2;
    std::string deletedPrice;
    std::string price;
    std::string quantity;
    bool isExpanded = false;
    bool canExpand = false;

protected:
    ZMBuildOrderItemInfoItem() = default;
};

class ZMBuildOrderItemInfoItemCell : public ZMLinedTableItemCell {
public:
    friend struct ui::Access;
    static rt::Ref<ZMBuildOrderItemInfoItemCell> create(std::string identifier);
    std::string className() const override { return "ZMBuildOrderItemInfoItemCell"; }
    const ui::Ref<ui::URLImageView>& picture() const { return m_picture; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& subTitle1Label() const { return m_subTitle1; }
    const ui::Ref<ui::Label>& subTitle2Label() const { return m_subTitle2; }
    const ui::Ref<UIDeleteLineLabel>& deletedPriceLabel() const { return m_deletedPrice; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_price; }
    const ui::Ref<ui::Label>& quantityLabel() const { return m_quantity; }
    const ui::Ref<ZMExpandImageView>& arrow() const { return m_arrow; }
    const ui::Ref<ui::Button>& expandButton() const { return m_button; }
    // The grey cover of an item that cannot be bought (made on first need).
    const ui::Ref<ui::View>& coverView() const { return m_cover; }
    void setObject(const rt::Ref<ui::TableItem>& item) override;
    void expandButtonClicked();

protected:
    explicit ZMBuildOrderItemInfoItemCell(std::string identifier)
        : ZMLinedTableItemCell(ui::TableViewCellStyle::Default, std::move(identifier)) {}

private:
    void build();
    ui::Ref<ui::URLImageView> m_picture;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_subTitle1;
    ui::Ref<ui::Label> m_subTitle2;
    ui::Ref<UIDeleteLineLabel> m_deletedPrice;
    ui::Ref<ui::Label> m_price;
    ui::Ref<ui::Label> m_quantity;
    ui::Ref<ZMExpandImageView> m_arrow;
    ui::Ref<ui::Button> m_button;
    ui::Ref<ui::View> m_cover;
};

// A table screen that turns only upright and keeps the edited row in view above the keyboard.
class ZMTableViewController : public ui::TableViewController {
public:
    friend struct ui::Access;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override {
        return orientation == ui::InterfaceOrientation::Portrait;
    }
    // Where the edited row is scrolled to: the bottom of the visible area.
    virtual ui::TableViewScrollPosition fistResponderScorllPosition() const { return ui::TableViewScrollPosition::Bottom; }

protected:
    explicit ZMTableViewController(ui::TableViewStyle style) : ui::TableViewController(style) {}
    void keyboardWillAppear(bool animated, const gfx::Rect& bounds) override;
    void keyboardWillDisappear(bool animated, const gfx::Rect& bounds) override;

private:
    // The first responder of the key window when it lies inside this screen's view.
    ui::Ref<ui::View> firstResponderInView();
    // How far the keyboard reaches over the table's bottom.
    double keyboardOverlap(const gfx::Rect& keyboard);
    // The table's height before the keyboard shrank it.
    std::optional<double> m_heightBeforeKeyboard;
};

}  // namespace zm
