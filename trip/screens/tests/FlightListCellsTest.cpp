/*
 * Checks the layout and colours of the table cells of the flight list and of the choice and date
 * rows, without any screen or table around them. A cell is created, given texts and hidden flags,
 * and then laid out with layoutIfNeeded before its frames are read, since the positions depend on
 * which badges are shown and how wide the fare text is. Colours are checked by pressing,
 * highlighting or selecting a cell and then releasing it.
 */
#include "TripScreenTestSupport.h"

#include "platform/graphics/TextMetrics.h"
#include "trip/screens/ZMCabinInfoCell.h"
#include "trip/screens/ZMFlightInfoCell.h"
#include "trip/screens/ZMSelectCell.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

// Resting colours, written out as numbers, that the labels must return to after a press or
// highlight.
const gfx::Color kBlue = gfx::Color::rgba(0.22, 0.56, 0.78);
const gfx::Color kOrange = gfx::Color::rgba(1, 0.4, 0);

using FlightListCellsTest = TripScreenTest;

TEST_F(FlightListCellsTest, FlightHeaderPacksItsBadgesAndLowersThePriceWithoutThem) {
    struct Case {
        bool less, stop, share;
        double priceTop;
        std::vector<double> badgeXs;  // of the shown badges, in the order 少量, 经停, 共享
    };
    // Shown badges are packed from x 180 in steps of 35, and a hidden one leaves no gap: with 少量
    // hidden, 经停 takes 180 and 共享 215. As soon as one badge is shown, the price rises from 30 to
    // 22.5 to make room below it.
    const Case cases[] = {
        {false, false, false, 30, {}},       {false, false, true, 22.5, {180}},
        {true, false, true, 22.5, {180, 215}}, {false, true, true, 22.5, {180, 215}},
        {true, true, true, 22.5, {180, 215, 250}}, {true, false, false, 22.5, {180}},
    };
    for (const auto& c : cases) {
        auto cell = zm::ZMFlightInfoCell::create(ui::TableViewCellStyle::Default, "Flight");
        cell->pricelbl()->setText("¥880");
        cell->lessBtn()->setHidden(!c.less);
        cell->isStopBtn()->setHidden(!c.stop);
        cell->shareBtn()->setHidden(!c.share);
        cell->layoutIfNeeded();
        // "¥" and three digits of the bold 18-point face, 0.556 em each: 40.03, measured as 41.
        ASSERT_EQ(gfx::sizeWithFont("¥880", gfx::Font::boldSystemFont(18)).width, 41);
        EXPECT_EQ(cell->pricelbl()->frame(), (gfx::Rect{180, c.priceTop, 60, 20}));
        // The discount follows the measured text and not the price label's frame: it starts at
        // 221, although that frame reaches to 240.
        EXPECT_EQ(cell->discountlbl()->frame(), (gfx::Rect{180 + 41, c.priceTop + 2, 64, 15}));  // after the fare
        std::vector<double> xs;
        for (const auto& badge : {cell->lessBtn(), cell->isStopBtn(), cell->shareBtn()}) {
            if (badge->isHidden())
                continue;
            xs.push_back(badge->frame().x());
            EXPECT_EQ(badge->frame().y(), 50);
        }
        EXPECT_EQ(xs, c.badgeXs) << c.less << c.stop << c.share;
    }
}

TEST_F(FlightListCellsTest, FlightHeaderPressTurnsTextsWhiteAndBack) {
    auto cell = zm::ZMFlightInfoCell::create(ui::TableViewCellStyle::Default, "Flight");
    EXPECT_EQ(cell->frame().size, (gfx::Size{320, 80}));
    EXPECT_FALSE(cell->clipsToBounds()) << "the shadows show outside the row";
    // The shadow ends exactly at the row's top edge, so a clipping cell would hide it entirely.
    EXPECT_EQ(cell->topShadow()->frame(), (gfx::Rect{0, -7, 320, 7}));
    EXPECT_EQ(cell->arrivetimelbl()->textColor(), kBlue);
    EXPECT_EQ(cell->lessBtn()->currentTitle(), "少量");
    cell->transBtn()->sendActionsForControlEvents(ui::ControlEventTouchDown);
    for (const auto& label : {cell->airlinelbl(), cell->departtimelbl(), cell->pricelbl(), cell->airportlbl()})
        EXPECT_EQ(label->textColor(), gfx::Color::whiteColor());
    // A cancelled touch must restore the colours just as a release does, or a row would stay white
    // once scrolling takes the touch over.
    cell->transBtn()->sendActionsForControlEvents(ui::ControlEventTouchCancel);
    EXPECT_EQ(cell->departtimelbl()->textColor(), kBlue);
    EXPECT_EQ(cell->pricelbl()->textColor(), kOrange);
    // The arrival time is blue at creation but grey after the first press, so the two states must
    // not be expected to match.
    EXPECT_EQ(cell->arrivetimelbl()->textColor(), gfx::Color::white(0.3)) << "no longer its colour at creation";
    EXPECT_EQ(cell->airportlbl()->textColor(), gfx::Color::black());
}

TEST_F(FlightListCellsTest, OfferRowMovesItsClassBadgeAndSellerName) {
    struct Case {
        bool less, flagship;
        double cabinX;
        gfx::Rect agent;
    };
    // The 少量 badge pushes the class badge right by 35, from 180 to 215. The flagship mark moves
    // the seller's name from 10 to 50 and narrows it from 145 to 105, so its right edge stays at
    // 155.
    const Case cases[] = {{false, false, 180, {10, 8, 145, 16}}, {true, false, 215, {10, 8, 145, 16}},
                          {true, true, 215, {50, 10, 105, 16}}};
    for (const auto& c : cases) {
        auto cell = zm::ZMCabinInfoCell::create(ui::TableViewCellStyle::Default, "Cabin");
        cell->price()->setText("¥880");
        cell->lessTickets()->setHidden(!c.less);
        cell->shipFlag()->setHidden(!c.flagship);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->discount()->frame(), (gfx::Rect{180 + 41, 8, 55, 20}));  // right after the fare
        EXPECT_EQ(cell->cabinType()->frame(), (gfx::Rect{c.cabinX, 29, 45, 15}));
        EXPECT_EQ(cell->agentName()->frame(), c.agent);
    }
    // A four-digit fare with a full-price discount beside a payment title: the two move left, so the
    // discount's text ends before the button.
    {
        auto wide = zm::ZMCabinInfoCell::create(ui::TableViewCellStyle::Default, "Cabin");
        wide->price()->setText("¥2400");
        wide->discount()->setText("(10.0折)");
        wide->buyButton()->setTitle("在线支付", ui::ControlStateNormal);
        wide->layoutIfNeeded();
        const double discountEnd =
            wide->discount()->frame().x() + gfx::widthOfText("(10.0折)", wide->discount()->font());
        // At least 4 points stay free before the button. The tiny allowance absorbs floating-point
        // rounding.
        EXPECT_LE(discountEnd, wide->buyButton()->frame().x() - 4 + 1e-9);
        EXPECT_LT(wide->price()->frame().x(), 180);
        EXPECT_EQ(wide->discount()->frame().x(), wide->price()->frame().maxX());
    }
    auto cell = zm::ZMCabinInfoCell::create(ui::TableViewCellStyle::Default, "Cabin");
    EXPECT_EQ(cell->shipFlag()->text(), "[旗舰]");
    EXPECT_TRUE(cell->shipFlag()->isHidden());
    EXPECT_EQ(cell->buyButton()->currentTitle(), "购买");
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    const auto& parts = cell->contentView()->subviews();
    // Subviews are kept from back to front, so a lower position means further behind. The order
    // surface has to lie behind the buy button, or it would take the button's taps.
    const auto at = [&](const ui::Ref<ui::View>& part) { return std::find(parts.begin(), parts.end(), part) - parts.begin(); };
    EXPECT_LT(at(cell->orderBtn()), at(cell->price())) << "the order surface lies under the texts";
    EXPECT_LT(at(cell->orderBtn()), at(cell->buyButton()));
}

TEST_F(FlightListCellsTest, SelectAndDateRowsHighlightTheirTexts) {
    auto select = zm::ZMSelectCell::create(ui::TableViewCellStyle::Default, "Cell");
    select->setFrame({0, 0, 320, 64});
    select->textLabel()->setText("起飞时段");
    select->label()->setText("全天");
    select->layoutIfNeeded();
    // One 18-point line (21.6) centred in 64 points, rounded up; centred at 190.
    const double line = gfx::Font::systemFont(18).lineHeight();
    EXPECT_EQ(select->label()->frame(), (gfx::Rect{100, 22, 180, line}));
    select->setLabelXCenter(200);
    select->layoutIfNeeded();
    // The setter gives the centre, so x is 200 - 180 / 2 = 110. The new position shows once the
    // cell has been laid out again.
    EXPECT_EQ(select->label()->frame().x(), 110);
    EXPECT_EQ(select->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);

    select->setHighlighted(true);
    EXPECT_EQ(select->label()->textColor(), kBlue) << "without the flag the texts keep their colours";
    // The highlight is taken off before the flag is turned on, so the loop starts from a cell in
    // its resting state.
    select->setHighlighted(false);
    select->setHighlightTextWhenSelected(true);
    for (bool lit : {true, false}) {
        select->setSelected(lit);
        EXPECT_EQ(select->label()->textColor(), lit ? gfx::Color::whiteColor() : kBlue);
        EXPECT_EQ(select->textLabel()->textColor(), lit ? gfx::Color::whiteColor() : gfx::Color::white(0.3));
    }
    // With the flag on, highlighting alone turns the text white too. The cell was deselected at
    // the end of the loop, so the colour cannot come from selection.
    select->setHighlighted(true);
    EXPECT_EQ(select->textLabel()->textColor(), gfx::Color::whiteColor());

    auto date = zm::ZMDateSelectCell::create(ui::TableViewCellStyle::Default, "Date");
    EXPECT_EQ(date->label()->frame(), (gfx::Rect{97, 11, 180, 24}));
    EXPECT_EQ(date->calendarIcon()->frame(), (gfx::Rect{280, 14, 18.5, 18.5}));
    EXPECT_TRUE(date->calendarIcon()->image());
    // The date row needs no flag: highlighting and selecting each turn its text white on their
    // own.
    date->setHighlighted(true);
    EXPECT_EQ(date->label()->textColor(), gfx::Color::whiteColor());
    date->setHighlighted(false);
    EXPECT_EQ(date->label()->textColor(), kBlue);
    date->setSelected(true);
    EXPECT_EQ(date->label()->textColor(), gfx::Color::whiteColor());
}

}  // namespace
}  // namespace tripscreentest
