/*
 * Puts a header with month title and weekday names above a TarvGridView and keeps both on the same
 * month. This view and the grid share one TarvLogic, so a change of month alters or replaces the
 * logic first, then refreshes the title and the grid from it. Month steps are passed on to the
 * delegate, which decides what to do.
 */
#include "trip/screens/TarvView.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/LocaleCalendar.h"

#include <cmath>

namespace zm {

namespace {

ui::Ref<ui::Label> tarvHeaderLabel(const gfx::Rect& frame, double fontSize) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::boldSystemFont(fontSize));
    label->setTextColor(gfx::Color::rgb255(76, 76, 76));
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

}  // namespace

ui::Ref<TarvView> TarvView::create(const gfx::Rect& frame, ui::Weak<TarvViewDelegate> delegate,
                                   std::shared_ptr<TarvLogic> logic) {
    auto view = ui::makeRef<TarvView>(frame);
    view->build(std::move(delegate), std::move(logic));
    return view;
}

void TarvView::build(ui::Weak<TarvViewDelegate> delegate, std::shared_ptr<TarvLogic> logic) {
    // Copied before the original is moved into the grid, which reports to that same delegate
    // directly and not through this view.
    m_delegate = delegate;
    setAutoresizesSubviews(true);
    setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    const double width = bounds().width();

    auto header = ui::View::create({0, 0, width, kHeaderHeight});
    header->setBackgroundColor(gfx::Color::rgb255(233, 233, 232));
    m_headerTitleLabel = tarvHeaderLabel({width / 2 - 100, 3, 200, 17}, 22);
    header->addSubview(m_headerTitleLabel);
    const auto symbols = fnd::shortWeekdaySymbols(fnd::Locale::currentLocale());
    const int first = fnd::firstWeekday(fnd::Locale::currentLocale());
    int i = 0;
    // One label for each tile width that begins inside the view: a width of 320 gives seven, the
    // last at x 276.
    for (double x = 0; x < width; x += TarvTileView::kTileSize, ++i) {
        auto day = tarvHeaderLabel({x, 30, TarvTileView::kTileSize, 17}, 10);
        // The first weekday counts from 1 and the symbols from 0. With a first weekday of 2,
        // column 0 takes index 1 and column 6 wraps to index 0.
        day->setText(symbols.size() == 7 ? symbols[static_cast<std::size_t>((first - 1 + i) % 7)] : std::string());
        header->addSubview(day);
    }
    addSubview(header);

    auto content = ui::View::create({0, kHeaderHeight, width, bounds().height() - kHeaderHeight});
    content->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    m_gridView = TarvGridView::create({0, 0, width, 0}, logic, std::move(delegate));
    // The grid starts with no height and takes that of its front month, which exists only once the
    // grid is created.
    m_gridView->setFrame({0, 0, TarvGridView::kGridWidth, m_gridView->frontMonthView()->frame().height()});
    content->addSubview(m_gridView);
    addSubview(content);
    m_logic = std::move(logic);
    setHeaderTitleText(m_logic->selectedMonthNameAndYear());
}

// Fitting the label changes its width, so it is centred anew. Rounding down keeps it on a whole
// point: in 320 points a label 133 wide goes from 93.5 to 93.
void TarvView::setHeaderTitleText(const std::string& text) {
    m_headerTitleLabel->setText(text);
    m_headerTitleLabel->sizeToFit();
    const gfx::Rect f = m_headerTitleLabel->frame();
    m_headerTitleLabel->setFrame({std::floor(bounds().width() / 2 - f.width() / 2), f.y(), f.width(), f.height()});
}

void TarvView::setLogic(std::shared_ptr<TarvLogic> logic) {
    m_logic = std::move(logic);
    setHeaderTitleText(m_logic->selectedMonthNameAndYear());
    m_gridView->setLogic(m_logic);
}

// Changes the shared logic in place, so the grid needs only to be told to show it again.
void TarvView::moveToMonthForDate(fnd::Date date) {
    m_logic->moveToMonthForDate(date);
    setHeaderTitleText(m_logic->selectedMonthNameAndYear());
    m_gridView->jumpToSelectedMonth();
}

// A request during a slide is dropped, not queued.
void TarvView::showPreviousMonth() {
    if (m_gridView->transitioning())
        return;
    if (auto delegate = m_delegate.lock())
        delegate->showPreviousMonth();
}

void TarvView::showFollowingMonth() {
    if (m_gridView->transitioning())
        return;
    if (auto delegate = m_delegate.lock())
        delegate->showFollowingMonth();
}

}  // namespace zm
