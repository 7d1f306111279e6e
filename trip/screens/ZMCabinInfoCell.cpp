/*
 * Builds the subviews of a seller's offer once, then places them anew at each layout. Creation
 * makes the fixed parts and leaves price, discount, agent name and class badge without text for
 * the owner of the cell to fill through the accessors. Layout reads those texts, the button title
 * and the hidden flags, so a change to them moves the views only at the next layout pass.
 */
#include "trip/screens/ZMCabinInfoCell.h"

#include "platform/graphics/TextMetrics.h"
#include "trip/screens/TripLook.h"

#include <algorithm>

namespace zm {

// Set-up runs after construction, on a finished object that already has its reference; making the
// cell another way would leave its subviews null.
ui::Ref<ZMCabinInfoCell> ZMCabinInfoCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMCabinInfoCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

void ZMCabinInfoCell::build() {
    // Set before anything else, because the bottom line further down takes its width from the
    // cell's bounds.
    setFrame({0, 0, 320, kHeight});
    const auto& content = contentView();
    auto background = ui::View::create({0, 0, 320, kHeight});
    background->setBackgroundColor(gfx::Color::rgba(0.914, 0.914, 0.910));
    setBackgroundView(background);

    m_orderBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_orderBtn->setFrame({0, 0, 320, kHeight});
    m_orderBtn->setBackgroundColor(gfx::Color::clear());
    // Added first so that it lies under all the other content. Added later, it would cover the buy
    // button and take its taps.
    content->addSubview(m_orderBtn);

    m_price = triplook::label({180, 8, 55, 20}, gfx::Font::boldSystemFont(18), triplook::orange());
    m_discount = triplook::label({235, 12, 64, 15}, gfx::Font::systemFont(12), gfx::Color::white(0.3));
    m_shipFlag = triplook::label({10, 10, 40, 16}, gfx::Font::boldSystemFont(14), triplook::blue());
    m_shipFlag->setText("[旗舰]");
    // Hidden until the owner of the cell shows it; layout then moves the agent name to its right.
    m_shipFlag->setHidden(true);
    m_agentName = triplook::label({10, 8, 145, 16}, gfx::Font::boldSystemFont(16), gfx::Color::white(0.4));
    for (const auto& text : {m_price, m_discount, m_shipFlag, m_agentName})
        content->addSubview(text);

    m_cabinType = triplook::badge({215, 29, 45, 15}, "trip_state_gray.png", "");
    m_lessTickets = triplook::badge({180, 29, 30, 15}, "trip_state_red.png", "少量");
    content->addSubview(m_cabinType);
    content->addSubview(m_lessTickets);

    m_buyButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_buyButton->setFrame({270, 12, 45, 25});
    m_buyButton->setBackgroundImage(triplook::stretchedPicture("trip_btn_yellow_normal.png", 10),
                                    ui::ControlStateNormal);
    m_buyButton->setBackgroundImage(triplook::stretchedPicture("trip_btn_yellow_pressed.png", 10),
                                    ui::ControlStateHighlighted);
    m_buyButton->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    m_buyButton->setTitleColor(gfx::Color::rgba(0.82, 0.17, 0), ui::ControlStateNormal);
    m_buyButton->setTitleShadowColor(gfx::Color::white(1, 0.6), ui::ControlStateNormal);
    m_buyButton->titleLabel()->setShadowOffset({0, -1});
    m_buyButton->setTitle("购买", ui::ControlStateNormal);
    content->addSubview(m_buyButton);

    const char* services[] = {"trip_xiehuirenzheng.png", "trip_xiaobaofuwu.png", "trip_24xiaoshi.png"};
    for (int i = 0; i < 3; ++i) {
        auto icon = ui::ImageView::createWithImage(triplook::picture(services[i]));
        // The three icons start at 10, 30 and 50, leaving 5 points between them.
        icon->setFrame({10 + 20.0 * i, 29, 15, 15});
        content->addSubview(icon);
    }
    content->addSubview(triplook::bottomLine(kHeight, bounds().width()));
    setAccessoryType(ui::TableViewCellAccessoryType::None);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Takes the button's width first, since the fare is placed back from the button's left edge, then
// the fare, and the discount directly after it.
void ZMCabinInfoCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = triplook::priceWidth(m_price->text());
    // Each text as wide as it needs: a four-digit fare, "[旗舰]" and a payment title like "在线支付".
    const double buyWidth =
        std::max(45.0, gfx::widthOfText(m_buyButton->currentTitle(), m_buyButton->titleLabel()->font()) + 10);
    // The right edge stays at 315. A title 30 points wide keeps the minimum of 45 and starts at
    // 270; one of 56 gets 66 and starts at 249.
    m_buyButton->setFrame({315 - buyWidth, 12, buyWidth, 25});
    // The fare and its discount start at 180 unless they would run under the buy button: "¥2400(10.0折)"
    // beside "在线支付" moves left so the discount ends 4 points before the button.
    const double discountWidth = gfx::widthOfText(m_discount->text(), m_discount->font());
    // With a button 66 wide, a fare of 50 and a discount of 50, this gives 315 - 66 - 4 - 50 - 50
    // = 145. The discount then ends at 245, before the button at 249. A hidden button needs no
    // room, so the fare stays at 180.
    const double priceX = m_buyButton->isHidden() ? 180.0 : std::min(180.0, 315 - buyWidth - 4 - w - discountWidth);
    m_price->setFrame({priceX, 8, w, 20});
    m_discount->setFrame({priceX + w, 8, 55, 20});
    m_shipFlag->setFrame({10, 10, gfx::widthOfText(m_shipFlag->text(), m_shipFlag->font()), 16});
    // The class badge takes the place of the few-tickets badge when that one is hidden, so no gap
    // is left.
    m_cabinType->setFrame({m_lessTickets->isHidden() ? 180.0 : 215.0, 29, 45, 15});
    // Beside the flag the name starts 40 points further right and is 40 narrower, so its right
    // edge stays at 155.
    m_agentName->setFrame(m_shipFlag->isHidden() ? gfx::Rect{10, 8, 145, 16} : gfx::Rect{50, 10, 105, 16});
}

}  // namespace zm
