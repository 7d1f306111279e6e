/*
 * Draws the centred price line above a trade and lets a table row's value be copied. The price
 * view makes its labels once, and setTrade fills them and lays them out anew. For copying,
 * showCopyMenuForRow makes the cell first responder and opens the shared menu over it; choosing
 * the item calls the cell's copy, which gives up that role and puts the text on the pasteboard.
 * The first responder is recorded in the window, so a cell outside a window cannot take it.
 */
#include "shopping/checkout/orders/TradeDetailViews.h"

#include "shopping/checkout/orders/TradeCells.h"

#include "models/ZMTrade.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace zm {

// --- TradeDetailPriceView ---

ui::Ref<TradeDetailPriceView> TradeDetailPriceView::create(gfx::Rect frame) {
    // The labels are added after makeRef returns, when the view is already owned by a reference.
    auto view = ui::makeRef<TradeDetailPriceView>(frame);
    view->build();
    return view;
}

void TradeDetailPriceView::build() {
    const auto label = [this](const gfx::Font& font, const gfx::Color& color) {
        auto made = ui::Label::create();
        made->setFont(font);
        made->setTextColor(color);
        made->setBackgroundColor(gfx::Color::clear());
        addSubview(made);
        return made;
    };
    m_title = label(gfx::Font::systemFont(16), gfx::Color::black());
    m_title->setText("总价: ");
    m_price = label(gfx::Font::systemFont(16), gfx::Color::rgb255(255, 80, 0));
    m_shipping = label(gfx::Font::systemFont(14), gfx::Color::gray());
}

void TradeDetailPriceView::setTrade(rt::Ref<ZMTrade> trade) {
    m_trade = std::move(trade);
    // Without a trade the labels keep their former text.
    if (!m_trade)
        return;
    m_price->setText(tradePriceText(*m_trade));
    m_shipping->setText(tradeShippingText(*m_trade));
    // Hidden when empty, so that layoutSubviews leaves it out of the centring.
    m_shipping->setHidden(m_shipping->text().empty());
    setNeedsLayout();
    // Laid out at once as well, because the label widths depend on the new texts.
    layoutSubviews();
}

void TradeDetailPriceView::layoutSubviews() {
    ui::View::layoutSubviews();
    std::vector<ui::Label*> shown;
    double width = 0;
    // The first pass measures the visible labels and adds up their widths; positions have to wait
    // until the total is known.
    for (ui::Label* label : {m_title.get(), m_price.get(), m_shipping.get()}) {
        if (label->isHidden())
            continue;
        const gfx::Size size = gfx::sizeWithFont(label->text(), label->font());
        label->setFrame({0, 0, size.width, size.height});
        shown.push_back(label);
        width += size.width;
    }
    // The group is centred as a whole: with 320 of width and labels of 40, 60 and 80, x starts at
    // (320 - 180) / 2 = 70, then moves to 110 and 170. Rounding down keeps the origins on whole
    // points.
    double x = std::floor((bounds().width() - width) / 2);
    const double middle = std::floor(bounds().height() / 2);
    for (ui::Label* label : shown) {
        const double height = label->frame().height();
        label->setFrame({x, std::floor(middle - height / 2), label->frame().width(), height});
        x += label->frame().width();
    }
}

// --- ZMSupportCopyTableViewCell ---

ui::Ref<ZMSupportCopyTableViewCell> ZMSupportCopyTableViewCell::create(ui::TableViewCellStyle style,
                                                                     std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMSupportCopyTableViewCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    return cell;
}

bool ZMSupportCopyTableViewCell::becomeFirstResponder() {
    auto* shownIn = window();
    return shownIn && shownIn->handFirstResponderTo(shared_from_this());
}

bool ZMSupportCopyTableViewCell::resignFirstResponder() {
    // Clears the window's entry just when it is this cell, so another view's role is not taken
    // away.
    if (auto* shownIn = window(); shownIn && shownIn->firstResponderView().get() == this)
        shownIn->setFirstResponderView(nullptr);
    return true;
}

bool ZMSupportCopyTableViewCell::isFirstResponder() const {
    auto* shownIn = window();
    return shownIn && shownIn->firstResponderView().get() == this;
}

// Limits the menu to copying while this cell is first responder.
bool ZMSupportCopyTableViewCell::canPerformAction(const std::string& action, ui::Responder*) const {
    return action == "copy:";
}

void ZMSupportCopyTableViewCell::performAction(const std::string& action, ui::Responder*) {
    if (action == "copy:")
        copy();
}

std::optional<std::string> ZMSupportCopyTableViewCell::textToBeCopied() const {
    for (const auto& subview : contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview);
            label && label != textLabel() && !label->text().empty())
            return label->text();
    return std::nullopt;
}

void ZMSupportCopyTableViewCell::copy() {
    // The role is given up even when there is nothing to copy; in that case the pasteboard keeps
    // its content.
    resignFirstResponder();
    const auto text = textToBeCopied();
    if (text && !text->empty())
        ui::Pasteboard::generalPasteboard().setString(*text);
}

void showCopyMenuForRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Yields null when the row has no cell at the moment or its cell is of another type; no menu
    // opens then.
    auto cell = std::dynamic_pointer_cast<ZMSupportCopyTableViewCell>(table.cellForRowAtIndexPath(path));
    if (!cell)
        return;
    (void)cell->becomeFirstResponder();
    auto& menu = ui::MenuController::sharedMenuController();
    // The menu is shared and can outlive the cell, so its closure holds the cell weakly.
    menu.setMenuItems({{ZMSupportCopyTableViewCell::kCopyTitle, [weak = ui::Weak<ZMSupportCopyTableViewCell>(cell)] {
                           if (auto shown = weak.lock())
                               shown->copy();
                       }}});
    // The cell's frame is given in the table's coordinates, so the table is the view to pass.
    menu.setTargetRectInView(cell->frame(), std::static_pointer_cast<ui::View>(table.shared_from_this()));
    menu.setMenuVisible(true, true);
}

}  // namespace zm
