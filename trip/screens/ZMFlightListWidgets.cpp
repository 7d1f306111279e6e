/*
 * Draws a table of routes with tappable fares, a strip that turns a pull past the list's edge into
 * a load request, and a two-button sort bar. A tapped fare goes from its cell straight to the
 * table's delegate as a row and a column. The strip is a state machine fed from outside: scroll
 * events move it between Normal and Pulling, the end of a drag asks the delegate to load and
 * enters Loading, and a finished call returns it to Normal. Failed stands in for Normal when a
 * next page could not be fetched. The sort bar is told which look each button takes.
 */
#include "trip/screens/ZMFlightListWidgets.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringTable.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ImageHelpers.h"
#include "trip/screens/TripLook.h"

#include <cmath>

namespace zm {

namespace {

// Fare column i starts at kFirstSlotX + kSlotWidth * i, so at 116, 184 and 252. The route label
// ends at 116, where the first column begins.
constexpr double kSlotWidth = 68;
constexpr double kFirstSlotX = 116;
constexpr double kArrowTurnDuration = 0.18;

gfx::Color fareColour() { return colorWithRed(255, 102, 0, 1); }
gfx::Color lineColour() { return triplook::grey(204); }

ui::Ref<ui::View> line(const gfx::Rect& frame) {
    auto view = ui::View::create(frame);
    view->setBackgroundColor(lineColour());
    return view;
}

// The fare and date labels carry the same tags in every button of a row, so the search has to
// start at one button and not at the cell. build() puts both labels into each button, which is why
// callers use the result unchecked.
ui::Ref<ui::Label> fareLabel(const ui::Button& button) {
    return std::dynamic_pointer_cast<ui::Label>(const_cast<ui::Button&>(button).viewWithTag(ZMHotFlightCell::kFareLabelTag));
}

ui::Ref<ui::Label> dateLabel(const ui::Button& button) {
    return std::dynamic_pointer_cast<ui::Label>(const_cast<ui::Button&>(button).viewWithTag(ZMHotFlightCell::kDateLabelTag));
}

}  // namespace

// --- ZMHotFlightCell ---

ui::Ref<ZMHotFlightCell> ZMHotFlightCell::create(std::string reuseIdentifier) {
    // Building is a second step after makeRef because build() calls shared_from_this(), which
    // needs an object that a shared pointer already owns.
    auto cell = ui::makeRef<ZMHotFlightCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

void ZMHotFlightCell::build() {
    setFrame({0, 0, 320, kHeight});
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_rowBackground = ui::View::create({0, 0, 320, kHeight});
    m_rowBackground->setBackgroundColor(gfx::Color::clear());
    setBackgroundView(m_rowBackground);
    const auto& content = contentView();
    auto route = triplook::label({10, 0, 106, 50}, gfx::Font::systemFont(16), colorWithRed(76, 76, 73, 1));
    route->setTag(kRouteLabelTag);
    content->addSubview(route);
    // The actions hold the cell weakly: the cell owns its buttons and they keep the actions, so a
    // strong reference would form a cycle and the cell would never be freed.
    auto weak = rt::Weak<ZMHotFlightCell>(std::static_pointer_cast<ZMHotFlightCell>(shared_from_this()));
    // Wraps a cell method as a control action; it does nothing when the cell is gone or the sender
    // is not a button.
    auto send = [weak](void (ZMHotFlightCell::*method)(ui::Button&)) {
        return [weak, method](ui::Control& control) {
            auto cell = weak.lock();
            if (auto* button = dynamic_cast<ui::Button*>(&control); cell && button)
                ((*cell).*method)(*button);
        };
    };
    for (std::size_t i = 0; i < kFareButtons; ++i) {
        const double slot = kFirstSlotX + kSlotWidth * static_cast<double>(i);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // The insets leave room for the divider lines. For column 0 the button covers 116.5 to
        // 183, its own divider lies at 115.5 to 116 and the next one at 183.5 to 184.
        button->setFrame({slot + 0.5, 0.5, kSlotWidth - 1.5, kHeight - 1.5});
        // The tag encodes the column: fareButton() adds the column to kFirstFareButtonTag to find
        // a button, and fareTapped() subtracts it again.
        button->setTag(kFirstFareButtonTag + static_cast<int>(i));
        button->setBackgroundImage(imageWithColor(gfx::Color::clear()), ui::ControlStateNormal);
        button->setBackgroundImage(imageWithColor(triplook::blue()), ui::ControlStateHighlighted);
        auto fare = triplook::label({1, 10, 66, 20}, gfx::Font::boldSystemFont(18), fareColour());
        fare->setTextAlignment(ui::TextAlignment::Center);
        fare->setTag(kFareLabelTag);
        button->addSubview(fare);
        auto date = triplook::label({1, 30, 66, 10}, gfx::Font::systemFont(12), triplook::grey(153));
        date->setTextAlignment(ui::TextAlignment::Center);
        date->setTag(kDateLabelTag);
        button->addSubview(date);
        button->addAction(send(&ZMHotFlightCell::fareDown), ui::ControlEventTouchDown);
        // Every way a touch can end is covered, so the white text set by fareDown() does not stay
        // behind after a drag off the button or a cancelled touch.
        button->addAction(send(&ZMHotFlightCell::fareUp),
                          ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside | ui::ControlEventTouchCancel);
        button->addAction(send(&ZMHotFlightCell::fareTapped), ui::ControlEventTouchUpInside);
        content->addSubview(button);
        content->addSubview(line({slot - 0.5, 0, 0.5, kHeight}));
    }
    content->addSubview(line({0, kHeight - 0.5, 320, 0.5}));
}

ui::Ref<ui::Button> ZMHotFlightCell::fareButton(std::size_t column) const {
    return std::dynamic_pointer_cast<ui::Button>(contentView()->viewWithTag(kFirstFareButtonTag + static_cast<int>(column)));
}

// Fills the row from a route; a null route blanks the title and all fares. Missing city names
// count as empty text, so the dash between them remains.
void ZMHotFlightCell::setHotFlight(rt::Ref<ZMHotFlight> route) {
    m_hotFlight = std::move(route);
    if (auto label = std::dynamic_pointer_cast<ui::Label>(contentView()->viewWithTag(kRouteLabelTag)))
        label->setText(m_hotFlight ? m_hotFlight->departCityName().value_or("") + "-" +
                                         m_hotFlight->arriveCityName().value_or("")
                                   : std::string());
    for (std::size_t i = 0; i < kFareButtons; ++i) {
        auto button = fareButton(i);
        if (!button)
            continue;
        // A column can lack a price in two ways, a price list shorter than the row or a null entry
        // in it; both leave the column blank.
        const bool hasPrice = m_hotFlight && i < m_hotFlight->priceArray.size() && m_hotFlight->priceArray[i];
        std::string fare, day;
        if (hasPrice) {
            const ZMHotFlightPrice& price = *m_hotFlight->priceArray[i];
            fare = "¥" + price.price.stringValue();
            const std::string date = price.departDate.value_or("");
            // Keeps the last five characters, so "2024-05-20" becomes "05-20"; a text of five
            // characters or fewer is shown whole.
            day = date.size() > 5 ? date.substr(date.size() - 5) : date;
        }
        // A reused row keeps no fare of the route it showed before.
        fareLabel(*button)->setText(fare);
        dateLabel(*button)->setText(day);
    }
}

// An empty fare text marks a column without a price. Such a column keeps its text colours on
// touch, and fareUp() applies the same test.
void ZMHotFlightCell::fareDown(ui::Button& button) {
    if (fareLabel(button)->text().empty())
        return;
    fareLabel(button)->setTextColor(gfx::Color::whiteColor());
    dateLabel(button)->setTextColor(gfx::Color::whiteColor());
}

void ZMHotFlightCell::fareUp(ui::Button& button) {
    if (fareLabel(button)->text().empty())
        return;
    fareLabel(button)->setTextColor(fareColour());
    dateLabel(button)->setTextColor(triplook::grey(153));
}

// Reports the row last given by setRowIndex() and the zero-based column. Columns without a fare
// are reported too, as the text is not checked here.
void ZMHotFlightCell::fareTapped(ui::Button& button) {
    if (auto delegate = m_eventDelegate.lock())
        delegate->handleClickAtRowCol(m_rowIndex, button.tag() - kFirstFareButtonTag);
}

// --- ZMHotFlightTableView ---

ui::Ref<ZMHotFlightTableView> ZMHotFlightTableView::create(const gfx::Rect& frame) {
    auto list = ui::makeRef<ZMHotFlightTableView>(frame);
    list->m_infoTableView = ui::TableView::create({0, 0, 320, frame.height()}, ui::TableViewStyle::Plain);
    list->m_infoTableView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    list->m_infoTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    list->m_infoTableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(list));
    list->m_infoTableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(list));
    list->addSubview(list->m_infoTableView);
    return list;
}

// The reload directly follows the swap because cells are filled by indexing m_hotFlightInfo with
// the row, and the table must not go on using the old row count.
void ZMHotFlightTableView::setHotFlightInfo(std::vector<rt::Ref<ZMHotFlight>> routes) {
    m_hotFlightInfo = std::move(routes);
    m_infoTableView->reloadData();
}

ui::Ref<ui::TableViewCell> ZMHotFlightTableView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZMHotFlightCell>(table.dequeueReusableCellWithIdentifier("HotFlightCell"));
    if (!cell)
        cell = ZMHotFlightCell::create("HotFlightCell");
    const auto& route = m_hotFlightInfo[path.row];
    cell->setHotFlight(route);
    // Row number and delegate are set again on each binding, since a reused cell still holds the
    // number of the row it showed before.
    cell->setRowIndex(static_cast<std::int64_t>(path.row));
    cell->setEventDelegate(m_delegate);
    // Even rows are clear and odd rows grey. The highlight for the chosen arrival city replaces
    // either tint, and without a chosen code no row gets it, not even one whose own code is
    // missing.
    gfx::Color tint = path.row % 2 == 0 ? gfx::Color::clear() : triplook::grey(233);
    if (m_highlightedArrivalCode && route && route->arriveCityCode() == m_highlightedArrivalCode)
        tint = colorWithRed(217, 234, 255, 1);
    cell->rowBackground()->setBackgroundColor(tint);
    return cell;
}

// --- TripPulrRefreshTableHeaderView ---

ui::Ref<TripPulrRefreshTableHeaderView> TripPulrRefreshTableHeaderView::create(const gfx::Rect& frame) {
    return create(frame, "blueArrow.png", triplook::grey(76));
}

ui::Ref<TripPulrRefreshTableHeaderView> TripPulrRefreshTableHeaderView::create(const gfx::Rect& frame,
                                                                               const std::string& arrowImageName,
                                                                               const gfx::Color&) {
    auto strip = ui::makeRef<TripPulrRefreshTableHeaderView>(frame);
    strip->build(arrowImageName);
    return strip;
}

void TripPulrRefreshTableHeaderView::build(const std::string& arrowImageName) {
    const double h = bounds().height();
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    setBackgroundColor(gfx::Color::clear());
    m_statusLabel = triplook::label(bounds(), gfx::Font::boldSystemFont(13), triplook::grey(76));
    m_statusLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_statusLabel->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_statusLabel);
    m_arrow = ui::ImageView::create({55, h - 65, 30, 55});
    m_arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_arrow->setImage(triplook::picture(arrowImageName));
    addSubview(m_arrow);
    m_activityView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame({55, h - 38, 20, 20});
    addSubview(m_activityView);
    setState(Normal);
}

// Places the spinner to the left of the centred status text, for a strip 320 wide. A text 100 wide
// starts at 110, so the spinner sits at 80 to 100 with a gap of 10.
void TripPulrRefreshTableHeaderView::layoutSubviews() {
    const double textWidth = gfx::widthOfText(m_statusLabel->text(), gfx::Font::boldSystemFont(13));
    m_activityView->setFrame({(320 - textWidth) / 2 - 30, (bounds().height() - 20) / 2, 20, 20});
}

// Setting the same type again leaves the state alone, so a running load keeps its look. A new type
// is stored before setState() because the texts depend on it.
void TripPulrRefreshTableHeaderView::setPullType(int type) {
    if (type == m_pullType)
        return;
    m_pullType = type;
    setState(Normal);
}

void TripPulrRefreshTableHeaderView::setState(State state) {
    const bool pullUp = m_pullType == kPullUp;
    switch (state) {
    case Pulling:
        m_statusLabel->setText(pullUp ? "松开加载更多..." : fnd::localizedString("松开刷新..."));
        ui::Animation::animateWithDuration(kArrowTurnDuration,
                                           [this] { m_arrow->setTransform(gfx::AffineTransform::rotation(M_PI)); });
        break;
    case Normal:
        if (m_state == Pulling)
            ui::Animation::animateWithDuration(kArrowTurnDuration,
                                               [this] { m_arrow->setTransform(gfx::AffineTransform()); });
        m_statusLabel->setText(pullUp ? "上拉可以加载更多..." : fnd::localizedString("下拉可以刷新..."));
        m_activityView->stopAnimating();
        m_arrow->setHidden(false);
        m_arrow->setTransform(gfx::AffineTransform());
        // Returning to Normal after a load is also the moment when the delegate's update time gets
        // stored.
        refreshLastUpdatedDate();
        break;
    case Loading:
        m_statusLabel->setText(fnd::localizedString("载入中..."));
        m_activityView->startAnimating();
        m_arrow->setHidden(true);
        break;
    // Looks like Normal apart from the text, but stores no update time.
    case Failed:
        if (m_state == Pulling)
            ui::Animation::animateWithDuration(kArrowTurnDuration,
                                               [this] { m_arrow->setTransform(gfx::AffineTransform()); });
        m_statusLabel->setText(ui::PageLoader::kPullUpFailedText);
        m_activityView->stopAnimating();
        m_arrow->setHidden(false);
        m_arrow->setTransform(gfx::AffineTransform());
        break;
    }
    // Assigned after the switch because the cases above compare m_state with the state being left,
    // to turn the arrow back only when coming from Pulling.
    m_state = state;
    // The new text has another width, and layoutSubviews() derives the spinner's position from it.
    setNeedsLayout();
}

// Takes over the pager's failure, for the pull-up type only. During Pulling or Loading just the
// flag is stored, so the gesture or load is not disturbed; the scroll handler reads the flag when
// a pull is eased back.
void TripPulrRefreshTableHeaderView::showPaging(const ui::PageLoader& pager) {
    m_failed = m_pullType == kPullUp && pager.state() == ui::PageLoader::State::Failed;
    if (m_state == Normal || m_state == Failed)
        setState(m_failed ? Failed : Normal);
}

// Stores the delegate's update time in the user defaults; without a delegate or a date the stored
// text stays as it was.
void TripPulrRefreshTableHeaderView::refreshLastUpdatedDate() {
    auto delegate = m_delegate.lock();
    const auto date = delegate ? delegate->pulrRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
    if (!date)
        return;
    // The fixed locale keeps the text independent of the user's language and clock settings: five
    // past three in the afternoon reads "03:05:PM".
    fnd::DateFormatter formatter("MM/dd/yyyy hh:mm:a", fnd::Locale("en_US_POSIX"), fnd::TimeZone::defaultTimeZone());
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    (void)defaults.setObjectForKey("Last Updated: " + formatter.stringFromDate(*date), kLastRefreshKey);
    (void)defaults.synchronize();
}

// No delegate, or a delegate that gives no answer, counts as not loading.
bool TripPulrRefreshTableHeaderView::delegateIsLoading() {
    auto delegate = m_delegate.lock();
    return delegate && delegate->pulrRefreshTableHeaderDataSourceIsLoading(*this).value_or(false);
}

// Has to be called for each scroll event. It changes the look and the inset only; the request
// itself is made when the drag ends.
void TripPulrRefreshTableHeaderView::pulrRefreshScrollViewDidScroll(ui::ScrollView& scrollView) {
    const double offset = scrollView.contentOffset().y;
    const double height = scrollView.frame().height();
    const double content = scrollView.contentSize().height;
    const bool loading = delegateIsLoading();
    if (m_pullType == kPullUp) {
        if (m_state == Loading || loading || !scrollView.isDragging())
            return;
        // The content coordinate at the lower edge of the visible area. With content 1000 high in
        // a frame of 400, an offset of 600 gives 1000, and Pulling starts kPullUpMargin beyond
        // that.
        const double bottom = offset + height;
        if (m_state == Pulling && bottom > content && bottom < content + kPullUpMargin)
            setState(m_failed ? Failed : Normal);
        else if ((m_state == Normal || m_state == Failed) && bottom >= content + kPullUpMargin)
            setState(Pulling);
        return;
    }
    if (m_state == Loading) {
        // While loading, the top inset follows the pull distance up to kLoadingInset: an offset of
        // 0 or more gives 0, so no gap stays above the rows once the list is scrolled down.
        const double inset = std::clamp(-offset, 0.0, kLoadingInset);
        scrollView.setContentInset({inset, 0, 0, 0});
        return;
    }
    // Bounces and scrolling by code do not change the state; only a finger on the list does.
    if (!scrollView.isDragging())
        return;
    if (m_state == Pulling && offset > -kTriggerDistance && offset < 0 && !loading)
        setState(Normal);
    else if (m_state == Normal && offset < -kTriggerDistance && !loading)
        setState(Pulling);
    // Clears an inset left over from a load as soon as the list is dragged outside the Loading
    // state.
    if (scrollView.contentInset().top != 0)
        scrollView.setContentInset({0, 0, 0, 0});
}

// Decides by the offset at release, not by m_state. A load already running ends it at once, so a
// second pull cannot start another request.
void TripPulrRefreshTableHeaderView::pulrRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
    if (delegateIsLoading())
        return;
    const double offset = scrollView.contentOffset().y;
    auto delegate = m_delegate.lock();
    if (m_pullType == kPullUp) {
        if (offset + scrollView.frame().height() > scrollView.contentSize().height + kPullUpMargin) {
            if (delegate)
                delegate->pulrRefreshTableHeaderDidTriggerRefresh(*this);
            setState(Loading);
        }
        return;
    }
    if (offset <= -kTriggerDistance) {
        if (delegate)
            delegate->pulrRefreshTableHeaderDidTriggerRefresh(*this);
        setState(Loading);
        // Holds the list down by kLoadingInset so that the strip stays visible during the load;
        // the finished call below takes the inset away again.
        ui::Animation::animateWithDuration(0.2, [&scrollView] { scrollView.setContentInset({kLoadingInset, 0, 0, 0}); });
    }
}

// The owner calls this when a load ends, whatever its result, or the strip stays in Loading. The
// pull-up type never sets an inset, so it has none to remove. Since the state is Normal
// afterwards, a following showPaging() can switch it to Failed.
void TripPulrRefreshTableHeaderView::pulrRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
    if (m_pullType != kPullUp)
        ui::Animation::animateWithDuration(0.3, [&scrollView] { scrollView.setContentInset({0, 0, 0, 0}); });
    setState(Normal);
}

// --- ZMTripListSegControl ---

ui::Ref<ZMTripListSegControl> ZMTripListSegControl::create(const gfx::Rect& frame) {
    auto bar = ui::makeRef<ZMTripListSegControl>(frame);
    bar->build();
    return bar;
}

void ZMTripListSegControl::build() {
    const double w = bounds().width(), h = bounds().height();
    auto make = [&](const gfx::Rect& frame, const char* title, int tag) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(frame);
        button->setTitle(title, ui::ControlStateNormal);
        button->setTag(tag);
        button->setTitleColor(gfx::Color::black(), ui::ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
        button->setTitleEdgeInsets({0, 2, 0, 0});
        button->setImageEdgeInsets({0, 0, 0, 0});
        button->setAdjustsImageWhenHighlighted(false);
        // Both halves start with the same picture; updateStatus() gives each its own side and
        // look.
        button->setBackgroundImage(triplook::stretchedPicture("trip_leftsegselected.png", 5), ui::ControlStateNormal);
        addSubview(button);
        return button;
    };
    m_priceBtn = make({0, 0, w / 2, h}, "价格", kPriceTag);
    m_timeBtn = make({w / 2, 0, w / 2, h}, "时间", kTimeTag);
}

// Restyles one button and leaves the other untouched, so a change of sort order takes a call for
// each. A look without an arrow removes the earlier picture.
void ZMTripListSegControl::updateStatus(Look type, ui::Button& sender) {
    const char* arrow = type == Ascending ? "trip_statusup.png" : type == Descending ? "trip_statusdown.png" : nullptr;
    sender.setImage(arrow ? triplook::picture(arrow) : nullptr, ui::ControlStateNormal);
    sender.setImageEdgeInsets({0, -8, 0, 0});
    sender.setTitleEdgeInsets({0, 0, 0, 0});
    sender.titleLabel()->setFont(gfx::Font::systemFont(16));
    // The tag tells the side, which selects the background drawn for the left or right end of the
    // bar.
    const bool left = sender.tag() == kPriceTag;
    const char* background = nullptr;
    if (type == Inactive) {
        sender.setTitleColor(triplook::grey(76), ui::ControlStateNormal);
        background = left ? "leftsegnormal.png" : "rightsegnormal.png";
    } else {
        sender.setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
        background = left ? "trip_leftsegselected.png" : "trip_rightsegselected.png";
    }
    sender.setBackgroundImage(triplook::stretchedPicture(background, 5), ui::ControlStateNormal);
}

}  // namespace zm
