/*
 * Turns a list of daily fares into a chart with a draggable cursor and a one-row table that
 * follows it. The chart keeps the records that have a fare, computes a point for each and puts the
 * cursor on the cheapest. A touch passes from the cursor view through a weak delegate to the
 * chart, which picks a point, moves the cursor and runs a callback that reloads the row. The row
 * then asks the chart for its current record, and a tap on it searches that day. The records have
 * to be set before the view loads.
 */
#include "trip/screens/ZMFlightTrendViewController.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/TarvDate.h"
#include "trip/screens/TripDays.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMFlightManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zm {

namespace {

// The plot leaves 50 points above the dearest fare and 20 under the cheapest.
constexpr double kTopMargin = 50;
// The 50 above plus the 20 below, so a chart 190 high leaves 120 for the curve. A change to
// kTopMargin needs one here as well.
constexpr double kPlotMargin = 70;
constexpr double kSideMargin = 6;
// Start value in the search for the lowest fare; m_min keeps it when no record has a fare.
constexpr double kNoMinimum = 999999;
// addTimeLabels centres a label by subtracting a literal 15, half of this width, so the two have
// to change together.
constexpr double kTimeLabelWidth = 30;

gfx::Color curveColour() { return colorWithRed(56, 142, 199, 1); }
gfx::Color cursorColour() { return colorWithRed(255, 102, 0, 1); }

// The pattern must take exactly one double. Text beyond 63 characters is cut, as snprintf keeps
// the last byte for the terminator.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}


// A run of the price cell in a font and a colour (the other attributes stay unset).
gfx::TextAttributes trendPriceAttributes(const gfx::Font& font, const gfx::Color& colour) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    attributes.color = colour;
    return attributes;
}
}  // namespace

// --- ZMTrendCursorView ---

ui::Ref<ZMTrendCursorView> ZMTrendCursorView::create(const gfx::Rect& frame) {
    auto cursor = ui::makeRef<ZMTrendCursorView>(frame);
    cursor->setBackgroundColor(gfx::Color::clear());
    cursor->setUserInteractionEnabled(true);
    return cursor;
}

void ZMTrendCursorView::setPos(gfx::Point pos) {
    m_pos = pos;
    setNeedsDisplay();
}

// Reports the first touch in the superview's coordinates, the ones m_ptArray uses. The delegate is
// weak because it is the chart, which itself owns this view.
void ZMTrendCursorView::report(const std::vector<ui::Touch>& touches) {
    auto delegate = m_delegate.lock();
    if (delegate && !touches.empty())
        delegate->positionIsChanged(touches.front().locationInView(superview().get()));
}

void ZMTrendCursorView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    m_onTouch = true;
    report(touches);
    setNeedsDisplay();
}

void ZMTrendCursorView::touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event&) { report(touches); }

void ZMTrendCursorView::touchesEnded(const std::vector<ui::Touch>&, const ui::Event&) {
    m_onTouch = false;
    setNeedsDisplay();
}

// An interrupted touch has to clear m_onTouch too, or the bar at the top would stay on screen.
void ZMTrendCursorView::touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    touchesEnded(touches, event);
}

void ZMTrendCursorView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const double w = bounds().width(), h = bounds().height();
    ctx.setStrokeColor(cursorColour());
    ctx.setLineWidth(2);
    ctx.beginPath();
    ctx.moveTo({m_pos.x, 0});
    ctx.lineTo(m_pos);
    ctx.strokePath();
    ctx.setStrokeColor(triplook::grey(204));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.moveTo({0, 0.5});
    ctx.lineTo({w, 0.5});
    ctx.moveTo({0, h - 0.5});
    ctx.lineTo({w, h - 0.5});
    ctx.strokePath();
    // Centred on y 2 and 4 wide, the bar covers 0 to 4 and so hides the grey top line drawn before
    // it.
    if (m_onTouch) {
        ctx.setStrokeColor(cursorColour());
        ctx.setLineWidth(4);
        ctx.beginPath();
        ctx.moveTo({0, 2});
        ctx.lineTo({w, 2});
        ctx.strokePath();
    }
    ctx.setFillColor(cursorColour());
    ctx.fillEllipse({m_pos.x - 6, m_pos.y - 6, 12, 12});
}

// --- ZMFlightTrendView ---

ui::Ref<ZMFlightTrendView> ZMFlightTrendView::create(const gfx::Rect& frame) {
    auto chart = ui::makeRef<ZMFlightTrendView>(frame);
    chart->setBackgroundColor(gfx::Color::whiteColor());
    return chart;
}

// Higher fares give a smaller y. In a chart 190 high with fares from 400 to 1000 the unit is 120 /
// 600 = 0.2, so 400 lies at 190 - 70 - 0 + 50 = 170, 700 at 110 and 1000 at 50.
double ZMFlightTrendView::yOfValue(double value) const {
    return bounds().height() - kPlotMargin - m_yOffsetUnit * (value - m_min) + kTopMargin;
}

// Null while there are no values. The cursor index counts the days with a fare, not the records
// given to setValues, so it fits m_values and m_ptArray alike.
rt::Ref<ZMHotFlightPrice> ZMFlightTrendView::currentValue() const {
    return m_currentCursor < m_values.size() ? m_values[m_currentCursor] : nullptr;
}

// Works in two passes, because the scale must be known before a point can be placed. Null records
// and fares of 0 count as no fare. Positions come from the bounds at the time of the call, so the
// frame must be set first. A repeated call empties the arrays and reuses the cursor view.
void ZMFlightTrendView::setValues(const std::vector<rt::Ref<ZMHotFlightPrice>>& records) {
    const double w = bounds().width(), plot = bounds().height() - kPlotMargin;
    const std::size_t n = records.size();
    m_values.clear();
    m_ptArray.clear();
    m_currentCursor = 0;
    m_max = 0;
    m_min = kNoMinimum;
    double sum = 0;
    std::size_t withFare = 0;
    for (const auto& record : records) {
        const double p = record ? record->price.realValue() : 0;
        m_max = std::max(m_max, p);
        // A 0 must neither become the lowest fare nor count in the average: 0, 400 and 600 average
        // 500, not 333.
        if (p != 0) {
            m_min = std::min(m_min, p);
            ++withFare;
        }
        sum += p;
    }
    // The step divides by n - 1 and the average by withFare, so both conditions are needed. One
    // fare among several records is enough for a trend with a single point.
    if (n >= 2 && withFare > 0) {
        // 23 records in a chart 320 wide give a step of 308 / 22 = 14.
        m_dx = (w - 2 * kSideMargin) / static_cast<double>(n - 1);
        // With equal fares the difference would be 0, so another divisor is used; value - m_min is
        // then 0 and the curve lies at the bottom of the plot.
        m_yOffsetUnit = m_max == m_min ? plot / (2 * m_max) : plot / (m_max - m_min);
        m_average = sum / static_cast<double>(withFare);
        std::optional<std::size_t> cheapest;
        double x = kSideMargin;
        for (const auto& record : records) {
            const double p = record ? record->price.realValue() : 0;
            if (p != 0) {
                // The first of several equally cheap days wins. The index is that of the point
                // about to be added: fares 0, 500, 400, 400 give 1.
                if (!cheapest && p == m_min)
                    cheapest = m_ptArray.size();
                m_ptArray.push_back({x, yOfValue(p)});
                m_values.push_back(record);
            }
            // Advances for days without a fare as well, so later points keep their place in time
            // and a straight line spans the gap.
            x += m_dx;
        }
        m_currentCursor = cheapest.value_or(0);
    } else {
        m_dx = m_yOffsetUnit = m_average = 0;
    }
    addTextReference();
    if (!m_cursorView) {
        m_cursorView = ZMTrendCursorView::create(bounds());
        // The inner cast goes back to this class first, since the delegate interface is unrelated
        // to ui::View. shared_from_this needs an object already held by a shared pointer, so
        // setValues cannot run in the constructor.
        m_cursorView->setDelegate(std::static_pointer_cast<ZMTrendCursorViewDelegate>(
            std::static_pointer_cast<ZMFlightTrendView>(shared_from_this())));
        addSubview(m_cursorView);
    }
    m_cursorView->setHidden(!hasTrend());
    if (hasTrend())
        moveCursor(m_currentCursor);
    setNeedsDisplay();
}

// Needs the scale from setValues. The old labels leave the view before the vector is cleared, as
// clearing alone would not take them off the screen.
void ZMFlightTrendView::addTextReference() {
    for (const auto& label : m_priceLabels)
        label->removeFromSuperview();
    m_priceLabels.clear();
    const double w = bounds().width();
    if (!hasTrend()) {
        auto none = triplook::label(bounds(), gfx::Font::boldSystemFont(16), triplook::grey(153));
        none->setTextAlignment(ui::TextAlignment::Center);
        none->setText(kNoTrendText);
        addSubview(none);
        m_priceLabels.push_back(none);
        return;
    }
    for (double v : {m_max, m_average, m_min}) {
        // The label is 10 high and ends at the fare's height, so it stands on the dashed line
        // drawRect draws for the same value.
        auto label = triplook::label({0, yOfValue(v) - 10, w - 12, 10}, gfx::Font::systemFont(10), triplook::grey(153));
        label->setTextAlignment(ui::TextAlignment::Right);
        label->setText(format("¥%.0f", v));
        addSubview(label);
        m_priceLabels.push_back(label);
    }
}

// The index must be below m_ptArray.size() and the cursor view must exist. m_currentCursor is set
// before the callback, whose reload reads it through currentValue.
void ZMFlightTrendView::moveCursor(std::size_t index) {
    m_currentCursor = index;
    m_cursorView->setPos(m_ptArray[index]);
    if (m_selectedBlock)
        m_selectedBlock(index);
}

// Takes the first point whose x plus half a step lies right of the touch. With points at 6, 20 and
// 34 and a step of 14, a touch at 15 fails 6 + 7 = 13 and meets 20 + 7 = 27, so index 1 is chosen.
// Half a step or more past the last point nothing matches and the cursor stays.
void ZMFlightTrendView::positionIsChanged(gfx::Point point) {
    for (std::size_t i = 0; i < m_ptArray.size(); ++i) {
        if (m_ptArray[i].x + m_dx / 2 > point.x) {
            moveCursor(i);
            return;
        }
    }
}

void ZMFlightTrendView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const double w = bounds().width(), h = bounds().height();
    // A tile with a zero side would keep the loops from ever advancing, hence the size check.
    if (auto tile = triplook::picture("trip_img_qs_bg.png"); tile && tile->size().width > 0 && tile->size().height > 0) {
        const gfx::Size size = tile->size();
        for (double y = 0; y < h; y += size.height)
            for (double x = 0; x < w; x += size.width)
                ctx.drawImage(tile, {x, y, size.width, size.height});
    }
    if (m_ptArray.empty())
        return;
    const gfx::Point first = m_ptArray.front(), last = m_ptArray.back();
    auto curve = [&] {
        ctx.beginPath();
        ctx.moveTo(first);
        for (std::size_t i = 1; i < m_ptArray.size(); ++i)
            ctx.lineTo(m_ptArray[i]);
        ctx.lineTo({w, last.y});
    };
    curve();
    ctx.setStrokeColor(curveColour());
    ctx.setLineWidth(2);
    ctx.strokePath();

    // Built again for the fill, because the corners added here must not appear in the stroked
    // line.
    curve();
    ctx.lineTo({w, h});
    ctx.lineTo({0, h});
    ctx.lineTo({0, first.y});
    ctx.lineTo({kSideMargin, first.y});
    ctx.setFillColor(colorWithRed(3, 159, 206, 0.3));
    ctx.fillPath();

    for (const auto& point : m_ptArray) {
        if (point.x <= 0 || point.x >= w)
            continue;
        // The ring reaches from radius 3 to 5, and the white disc then covers the curve inside it.
        ctx.setStrokeColor(curveColour());
        ctx.setLineWidth(2);
        ctx.strokeEllipse({point.x - 4, point.y - 4, 8, 8});
        ctx.setFillColor(gfx::Color::whiteColor());
        ctx.fillEllipse({point.x - 3, point.y - 3, 6, 6});
    }

    ctx.saveGState();
    ctx.setLineDash(0, {5, 5});
    ctx.setLineWidth(0.5);
    ctx.setStrokeColor(triplook::grey(204));
    ctx.beginPath();
    for (double v : {m_max, m_average, m_min}) {
        ctx.moveTo({0, yOfValue(v)});
        ctx.lineTo({w - 12, yOfValue(v)});
    }
    ctx.strokePath();
    ctx.restoreGState();
}

// --- ZMFlightTrendViewController ---

void ZMFlightTrendViewController::viewDidLoad() {
    auto form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    auto titleView = ui::View::create({60, 0, 200, 44});
    titleView->setBackgroundColor(gfx::Color::clear());
    auto route = triplook::label({0, 4, 200, 20}, gfx::Font::boldSystemFont(20), gfx::Color::whiteColor());
    route->setTextAlignment(ui::TextAlignment::Center);
    route->setText(form->departCityName() + "-" + form->arriveCityName());
    titleView->addSubview(route);
    auto subtitle = triplook::label({0, 22, 200, 20}, gfx::Font::boldSystemFont(12), gfx::Color::whiteColor());
    subtitle->setTextAlignment(ui::TextAlignment::Center);
    subtitle->setText("未来30日价格趋势");
    titleView->addSubview(subtitle);
    navigationItem()->setTitleView(titleView);

    ZMTripBaseViewController::viewDidLoad();

    m_detailTable = ui::TableView::create({0, 0, 320, 45}, ui::TableViewStyle::Plain);
    m_detailTable->setBounces(false);
    m_detailTable->setBackgroundColor(gfx::Color::clear());
    m_detailTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_detailTable->setRowHeight(45);
    m_detailTable->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_detailTable->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_detailTable);

    m_trendView = ZMFlightTrendView::create({0, 45, 320, 190});
    view()->addSubview(m_trendView);
    // Has to be set before setValues, which already reports the cheapest day. The weak reference
    // keeps the chart from holding the table.
    m_trendView->setSelectedBlock([weak = rt::Weak<ui::TableView>(m_detailTable)](std::size_t) {
        if (auto table = weak.lock())
            table->reloadData();
    });
    m_trendView->setValues(m_priceArray);
    addTimeLabels();
    m_detailTable->reloadData();
}

// Labels every seventh record from the first Monday on. With 29 records, a width of 320 and a
// Monday at index 0, the x values are 0 (clamped from -15), 65, 145, 225 and 290 (clamped from
// 305).
void ZMFlightTrendViewController::addTimeLabels() {
    const gfx::Rect chart = m_trendView->frame();
    auto strip = ui::View::create({chart.x(), chart.maxY(), chart.width(), 20});
    strip->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(strip);
    const std::size_t n = m_priceArray.size();
    std::optional<std::size_t> start;
    for (std::size_t i = 0; i < n && !start; ++i) {
        const auto day = m_priceArray[i] ? tripdays::readDay(m_priceArray[i]->departDate.value_or("")) : std::nullopt;
        if (day && tarv::cc_weekday(*day) == 1)
            start = i;
    }
    // Without a Monday the start is n and the loop does not run; n >= 2 guards the division by n -
    // 1. Steps of 7 hit Mondays as long as the records are consecutive days.
    for (std::size_t i = start.value_or(n); n >= 2 && i < n; i += 7) {
        // Centred on its day, but kept whole inside the strip at both ends: the last Monday can fall on the
        // last day, whose centre is the strip's right edge.
        const double x = std::clamp(chart.width() / static_cast<double>(n - 1) * static_cast<double>(i) - 15, 0.0,
                                    std::max(0.0, chart.width() - kTimeLabelWidth));
        auto label = triplook::label({x, 0, kTimeLabelWidth, 18}, gfx::Font::systemFont(10), triplook::grey(153));
        label->setTextAlignment(ui::TextAlignment::Center);
        const std::string date = m_priceArray[i]->departDate.value_or("");
        // Drops the first five characters, which turns yyyy-mm-dd into mm-dd.
        label->setText(date.size() > 5 ? date.substr(5) : date);
        strip->addSubview(label);
        m_timeLabels.push_back(label);
    }
    auto note = triplook::label({10, strip->frame().y() + 25, 310, 20}, gfx::Font::boldSystemFont(14), triplook::grey(76));
    note->setText("机票价格实时变化，请以实际购票价格为准。");
    view()->addSubview(note);
}

ui::Ref<ui::TableViewCell> ZMFlightTrendViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath&) {
    auto cell = table.dequeueReusableCellWithIdentifier("TrendCell");
    constexpr int kPriceTag = 1;
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "TrendCell");
        cell->setBackgroundView(ui::View::create());
        cell->textLabel()->setFont(gfx::Font::boldSystemFont(16));
        cell->textLabel()->setTextColor(curveColour());
        auto price = ui::AttributedLabel::create({130, 0, 160, 44});
        price->setBackgroundColor(gfx::Color::clear());
        price->setTextAlignment(ui::TextAlignment::Right);
        price->setTag(kPriceTag);
        cell->contentView()->addSubview(price);
    }
    // The table may ask for its row before viewDidLoad has created the chart.
    auto record = m_trendView ? m_trendView->currentValue() : nullptr;
    cell->textLabel()->setText(record ? record->departDate.value_or("") : std::string());
    // Without a day there is nothing to search.
    cell->setAccessoryType(record ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                  : ui::TableViewCellAccessoryType::None);
    if (auto price = std::dynamic_pointer_cast<ui::AttributedLabel>(cell->contentView()->viewWithTag(kPriceTag))) {
        gfx::AttributedString text;
        // Without a record the text stays empty, which also wipes the price left in a reused cell.
        if (record) {
            text.append("¥" + std::to_string(record->price.intValue()),
                        trendPriceAttributes(gfx::Font::systemFont(16), cursorColour()));
            text.append("起", trendPriceAttributes(gfx::Font::systemFont(16), triplook::grey(76)));
            text.append(format("(%.1f折)", record->discount.realValue()), trendPriceAttributes(gfx::Font::systemFont(12), triplook::grey(153)));
        }
        price->setAttributedText(std::move(text));
    }
    return cell;
}

void ZMFlightTrendViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    auto record = m_trendView->currentValue();
    if (!record)
        return;
    // viewDidLoad reads the route from this same shared form, so just the date needs setting
    // before the search.
    auto form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    form->setDepartDates(record->departDate);
    ZMFlightManager::searchTicket(form, flightDelegate());
    table.reloadData();
}

bool ZMFlightTrendViewController::handleFlightSearch(const TripList<ZMFlight>& flights) {
    removeProgressingView(*this);
    openFlightSearchAnswer(*this, flights);
    return true;
}

}  // namespace zm
