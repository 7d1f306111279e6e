/*
 * Builds a flight row of constant size once and afterwards changes only colours and the places of
 * the price, discount and badges. The press surface is added first and the other parts lie over
 * it; its touch events run btnDown and btnUp, which recolour the labels. Layout depends on the
 * price text and on which badges are hidden, so whoever fills the row has to ask for a new layout
 * afterwards.
 */
#include "trip/screens/ZMFlightInfoCell.h"

#include "shell/screens/ImageHelpers.h"
#include "trip/screens/TripLook.h"

namespace zm {




// Building is a separate step because build calls shared_from_this, which works only once a shared
// pointer owns the cell and so not in the constructor.
ui::Ref<ZMFlightInfoCell> ZMFlightInfoCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMFlightInfoCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

void ZMFlightInfoCell::build() {
    setFrame({0, 0, 320, kHeight});
    const auto& content = contentView();
    const gfx::Color gray3 = gfx::Color::white(0.3);

    m_transBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_transBtn->setFrame({0, 0, 320, kHeight});
    m_transBtn->setBackgroundImage(imageWithColor(gfx::Color::whiteColor()), ui::ControlStateNormal);
    const gfx::ImageRef pressed = imageWithColor(triplook::blue());
    m_transBtn->setBackgroundImage(pressed, ui::ControlStateHighlighted);
    m_transBtn->setBackgroundImage(pressed, ui::ControlStateSelected);
    const auto self = std::static_pointer_cast<ZMFlightInfoCell>(shared_from_this());
    m_transBtn->addTarget(self, &ZMFlightInfoCell::btnDown, ui::ControlEventTouchDown);
    content->addSubview(m_transBtn);

    // Added after the press surface, so it lies over the right-hand 40 points of it.
    m_menuBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_menuBtn->setFrame({280, 0, 40, kHeight});
    m_menuBtn->setImage(triplook::picture("trip_icon_hidden.png"), ui::ControlStateNormal);
    content->addSubview(m_menuBtn);

    m_logoImageView = ui::ImageView::create({10, 10, 15, 15});
    content->addSubview(m_logoImageView);
    m_airlinelbl = triplook::label({30, 10, 150, 16}, gfx::Font::systemFont(13), gfx::Color::white(0.13));
    m_flightTypelbl = triplook::label({115, 10, 70, 16}, gfx::Font::systemFont(13), gray3);
    m_departtimelbl = triplook::label({10, 30, 50, 20}, gfx::Font::boldSystemFont(16), triplook::blue());
    m_arrivetimelbl = triplook::label({10, 50, 50, 20}, gfx::Font::boldSystemFont(16), triplook::blue());
    // The airports stand clear of the times: "13:30" in bold 16 points is 41 points wide, past the times' 40.
    m_airportlbl = triplook::label({58, 30, 192, 40}, gfx::Font::boldSystemFont(16), gray3);
    m_airportlbl->setNumberOfLines(0);
    m_airportlbl->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    m_pricelbl = triplook::label({180, 22.5, 60, 20}, gfx::Font::boldSystemFont(18), triplook::orange());
    m_discountlbl = triplook::label({240, 24.5, 64, 15}, gfx::Font::systemFont(12), gray3);
    for (const auto& text : texts())
        content->addSubview(text);

    // These places are 35 apart, 30 for the badge and 5 for the gap, the same step layoutSubviews
    // uses when it packs the visible ones.
    m_lessBtn = triplook::badge({180, 50, 30, 15}, "trip_state_red.png", "少量");
    m_isStopBtn = triplook::badge({215, 50, 30, 15}, "trip_state_gray.png", "经停");
    m_shareBtn = triplook::badge({250, 50, 30, 15}, "trip_state_gray.png", "共享");
    for (const auto& badge : {m_lessBtn, m_isStopBtn, m_shareBtn})
        content->addSubview(badge);

    // Both shadows lie outside the row, at -7 to 0 and 80 to 87, so they show only because
    // clipping is turned off below for the cell and its content view.
    m_topShadow = ui::ImageView::createWithImage(triplook::picture("shadow_bottom.png"));
    m_topShadow->setFrame({0, -7, 320, 7});
    m_bottomShadow = ui::ImageView::createWithImage(triplook::picture("shadow_top.png"));
    m_bottomShadow->setFrame({0, kHeight, 320, 7});
    content->addSubview(m_topShadow);
    content->addSubview(m_bottomShadow);
    m_line = triplook::bottomLine(kHeight, bounds().width());
    content->addSubview(m_line);

    // Touch up inside, up outside and cancel all end the press.
    m_transBtn->addTarget(self, &ZMFlightInfoCell::btnUp,
                          ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside | ui::ControlEventTouchCancel);
    setClipsToBounds(false);
    contentView()->setClipsToBounds(false);
    setAccessoryType(ui::TableViewCellAccessoryType::None);
}

// Serves both for adding the labels to the row and for whitening them, so a label left out here
// would neither appear nor change on touch.
std::vector<ui::Ref<ui::Label>> ZMFlightInfoCell::texts() const {
    return {m_airlinelbl, m_flightTypelbl, m_departtimelbl, m_arrivetimelbl, m_airportlbl, m_pricelbl, m_discountlbl};
}

void ZMFlightInfoCell::btnDown(ui::Control&) {
    for (const auto& text : texts())
        text->setTextColor(gfx::Color::whiteColor());
}

// The labels are set one by one because their resting colours differ.
void ZMFlightInfoCell::btnUp(ui::Control&) {
    const gfx::Color gray3 = gfx::Color::white(0.3);
    m_departtimelbl->setTextColor(triplook::blue());
    m_pricelbl->setTextColor(triplook::orange());
    m_arrivetimelbl->setTextColor(gray3);
    m_airlinelbl->setTextColor(gray3);
    m_flightTypelbl->setTextColor(gray3);
    m_airportlbl->setTextColor(gfx::Color::black());
    m_discountlbl->setTextColor(gray3);
}

void ZMFlightInfoCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The discount starts where the price text ends: a price 45 wide puts it at 180 + 45 = 225.
    const double w = triplook::priceWidth(m_pricelbl->text());
    const bool noBadge = m_lessBtn->isHidden() && m_isStopBtn->isHidden() && m_shareBtn->isHidden();
    // Without badges the 20 high price is centred in the 80 high row, from 30 to 50. With badges
    // it moves up to end at 42.5, clear of the badges at 50.
    const double priceTop = noBadge ? 30 : 22.5;
    m_pricelbl->setFrame({180, priceTop, 60, 20});
    m_discountlbl->setFrame({180 + w, priceTop + 2, 64, 15});
    if (noBadge)
        return;
    // Only visible badges take a place: with the first one hidden, the second goes to 180 and the
    // third to 215.
    double x = 180;
    for (const auto& badge : {m_lessBtn, m_isStopBtn, m_shareBtn}) {
        if (badge->isHidden())
            continue;
        badge->setFrame({x, 50, 30, 15});
        x += 35;
    }
}

}  // namespace zm
