#pragma once
// The order detail's price header (total, price and shipping side by side, centred) and the table cell
// whose value can be copied through the edit menu (the detail and the logistics page use it).

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <optional>
#include <string>

namespace zm {

class ZMTrade;

class TradeDetailPriceView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<TradeDetailPriceView> create(gfx::Rect frame);
    std::string className() const override { return "TradeDetailPriceView"; }

    const rt::Ref<ZMTrade>& trade() const { return m_trade; }
    void setTrade(rt::Ref<ZMTrade> trade);
    const ui::Ref<ui::Label>& titleLabel() const { return m_title; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_price; }
    const ui::Ref<ui::Label>& shippingLabel() const { return m_shipping; }
    void layoutSubviews() override;

protected:
    explicit TradeDetailPriceView(gfx::Rect frame) : ui::View(frame) {}

private:
    void build();

    rt::Ref<ZMTrade> m_trade;
    ui::Ref<ui::Label> m_title;
    ui::Ref<ui::Label> m_price;
    ui::Ref<ui::Label> m_shipping;
};

class ZMSupportCopyTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kCopyTitle = "复制";
    static ui::Ref<ZMSupportCopyTableViewCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMSupportCopyTableViewCell"; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;
    bool canPerformAction(const std::string& action, ui::Responder* sender) const override;
    void performAction(const std::string& action, ui::Responder* sender) override;
    // The text of the first label of the content view that is not the cell's own text label and shows a
    // text (the value label of the detail, the detail label of the logistics page).
    std::optional<std::string> textToBeCopied() const;
    // Resigns; a text that is not empty goes to the general pasteboard.
    void copy();

protected:
    ZMSupportCopyTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}
};

// Deselects the row, makes its cell first responder and shows the edit menu with the copy command alone
// over the cell's frame in the table.
void showCopyMenuForRow(ui::TableView& table, const ui::IndexPath& path);

}  // namespace zm
