/*
 * Shows one flight offer as a header and three table rows, and leads from the buy button towards
 * the order form. viewDidLoad derives the notice texts from the flight and builds the header once,
 * so the flight and its rules have to be set before the view loads. The rows are built on request
 * from the same members, and each row's height is worked out apart from its content, so the two
 * calculations must be changed together. A tap on buy runs order, the seat count comes back in
 * handleGetTicketNum, and from there either the order form opens or the sold-out alert leads back
 * to the list.
 */
#include "trip/screens/ZMFlightDetailViewController.h"

#include "core/RYX.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/ScreenHelpers.h"
#include "shell/tabs/NamedScreens.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMFlightManager.h"

#include <cmath>

namespace zm {
namespace {

constexpr const char* kTrackPage = "Page_Flightdetail";
// Taller than any text here can be: the text metrics count lines in whole numbers.
constexpr double kUnlimitedHeight = 100000;

gfx::Color textGrey() { return gfx::Color::rgb255(76, 76, 76); }

// Height of the text wrapped at the given width in the 14-point system font. Empty text gives 0,
// which the layouts below use as the sign that a block is absent.
double textHeight(const std::string& text, double width) {
    if (text.empty())
        return 0;
    return gfx::sizeWithFontConstrainedToSize(text, gfx::Font::systemFont(14), {width, kUnlimitedHeight},
                                              gfx::LineBreakMode::WordWrap)
        .height;
}

std::string text(const TripText& value) { return value.value_or(""); }

// The two parts of a weather text ("晴#12-20℃"); a missing part is empty.
std::pair<std::string, std::string> weatherParts(const std::string& weather) {
    // Only the first '#' splits, so a later one stays in the second part. Text without a '#'
    // counts wholly as the condition.
    const auto mark = weather.find('#');
    if (mark == std::string::npos)
        return {weather, ""};
    return {weather.substr(0, mark), weather.substr(mark + 1)};
}

// A terminal is not shown without an airport name. Dashes standing in for a terminal are stripped
// after joining: "萧山机场" with "--" gives "萧山机场".
std::string airportLine(const TripText& name, const TripText& terminal) {
    if (!name || name->empty())
        return "";
    return ZMFlightDetailViewController::removeFlightNameSpace(*name + text(terminal));
}

ui::Ref<ui::Label> detailLabel(const gfx::Rect& frame, const gfx::Font& font, ui::TextAlignment alignment,
                               const std::string& value) {
    // Starts from the grey, centred base label and overrides font and alignment; the colour stays
    // grey unless the caller changes it.
    auto label = ZMFlightDetailViewController::getLabelWithframe(frame);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setText(value);
    return label;
}

std::string cabinClassName(const TripNumber& cabinClass) {
    switch (cabinClass.intValue()) {
    case 0:
        return "头等舱";
    case 1:
        return "商务舱";
    // Every value other than 0 and 1 is shown as economy class.
    default:
        return "经济舱";
    }
}

}  // namespace

void ZMFlightDetailViewController::describeClass(rt::ClassDescription<ZMFlightDetailViewController>& d) {
    // These strings are what callers opening the screen by name use, so a renamed method must keep
    // its string.
    d.method("initWithFlight:tuigaiqian:", &ZMFlightDetailViewController::initWithFlightTuigaiqian);
    d.method("setFlight:", &ZMFlightDetailViewController::setFlightValue);
    d.method("setTuigaiqian:", &ZMFlightDetailViewController::setTuigaiqianValue);
}

void ZMFlightDetailViewController::setFlightValue(const fnd::Value& flight) {
    // The cast gives null when the value holds no object or one of another type; viewDidLoad then
    // puts an empty flight in its place.
    setFlight(std::dynamic_pointer_cast<ZMFlight>(flight.objectValue()));
}

void ZMFlightDetailViewController::initWithFlightTuigaiqian(const fnd::Value& flight, const fnd::Value& tuigaiqian) {
    setFlightValue(flight);
    setTuigaiqianValue(tuigaiqian);
}

std::string ZMFlightDetailViewController::removeFlightNameSpace(std::string text) {
    // Removes the whole run of dashes at the end and keeps inner ones: "A-B--" becomes "A-B", and
    // "--" becomes empty.
    while (!text.empty() && text.back() == '-')
        text.pop_back();
    return text;
}

ui::Ref<ui::Label> ZMFlightDetailViewController::getLabelWithframe(const gfx::Rect& frame) {
    auto label = getLabelWithTextColor(textGrey(), gfx::Font::systemFont(14), frame);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

void ZMFlightDetailViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    (void)ZMUserTrack::trackPageEnter(ZMTrackPage(kTrackPage));
    setTitle("机票详情");
    // The header and the rows dereference m_flight without checking, so a missing flight becomes
    // an empty one here.
    if (!m_flight)
        m_flight = std::make_shared<ZMFlight>();
    // Cabin type 3 gets the notice that the seller must first apply for the seat. These texts have
    // to be ready before the table receives its data source and delegate, because the row heights
    // are measured from them.
    m_applyText = m_flight->cabinType.intValue() == 3 ? kApplyText : "";
    m_specialInstruction = text(m_flight->specialInstruction);
    // Emptied first so that loading the view again does not list the notice twice.
    m_specialTextArray.clear();
    if (!m_applyText.empty())
        m_specialTextArray.push_back(m_applyText);

    m_detailTableView = ui::TableView::create({0, 0, 320, view()->bounds().height() - 44});
    m_detailTableView->setBackgroundColor(gfx::Color::clear());
    m_detailTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_detailTableView->setTableHeaderView(loadWeatherView());
    m_detailTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_detailTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_detailTableView);
}

// --- the header ---

ui::Ref<ui::View> ZMFlightDetailViewController::loadWeatherView() {
    auto header = ui::View::create({0, 0, 320, 112});
    header->setBackgroundColor(gfx::Color::rgb255(233, 233, 232));
    // Date and city names come from the shared search form, not from the flight, so the line shows
    // what the form holds when the header is built.
    auto form = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    auto top = detailLabel({0, 0, 320, 30.5}, gfx::Font::systemFont(16), ui::TextAlignment::Left,
                           "  " + form->departDates() + " " + form->departCityName() + "-" + form->arriveCityName());
    top->setBackgroundColor(gfx::Color::whiteColor());
    header->addSubview(top);
    header->addSubview(lineWithFrame({0, 30.5, 320, 0.5}));
    auto middle = ui::ImageView::createWithImage(triplook::picture("jipiaodetailmiddle.png"));
    middle->setFrame({151, 31, 18, 81});
    header->addSubview(middle);

    const gfx::Font time = gfx::Font::boldSystemFont(21), mark = gfx::Font::systemFont(12);
    bool compact = false;
    // Draws one end of the route: time, mark, weather and airport. The departure side shows any
    // weather text that is not empty, while the arrival side needs both parts, so a plain "晴"
    // appears for departure but not for arrival.
    auto side = [&](double x, double markX, double weatherWidth, const TripText& clock, const char* word,
                    const TripText& weather, bool bothPartsNeeded, const std::string& airport) {
        header->addSubview(detailLabel({x, 40, 60, 22}, time, ui::TextAlignment::Left, text(clock)));
        auto markLabel = detailLabel({markX, 47, 14, 14}, mark, ui::TextAlignment::Left, word);
        markLabel->setTextColor(gfx::Color::black());
        header->addSubview(markLabel);
        const auto [condition, temperature] = weatherParts(text(weather));
        const bool shown = bothPartsNeeded ? !condition.empty() && !temperature.empty() : !text(weather).empty();
        if (shown)
            header->addSubview(detailLabel({x, 62, weatherWidth, 15}, gfx::Font::boldSystemFont(12),
                                           ui::TextAlignment::Left, condition + " " + temperature));
        const bool noWeather = text(weather).empty();
        compact = compact || noWeather;
        header->addSubview(detailLabel({x, noWeather ? 62.0 : 82.0, 120, 15}, mark, ui::TextAlignment::Left, airport));
    };
    side(10, 64, 140, m_flight->departTime, "起", m_flight->departCityWeather, false,
         airportLine(m_flight->departAirportName, m_flight->departTerminal));
    side(180, 235, 130, m_flight->arriveTime, "降", m_flight->arriveCityWeather, true,
         airportLine(m_flight->arriveAirportName, m_flight->arriveTerminal));

    // Settled only after both sides have run, since either may set compact. The middle picture
    // starts at 31 and is resized to end at the header's lower edge: 31 + 59 = 90, or 31 + 81 =
    // 112.
    const double height = compact ? 90 : 112;
    header->setFrame({0, 0, 320, height});
    middle->setFrame({151, 31, 18, compact ? 59.0 : 81.0});
    header->addSubview(lineWithFrame({0, height - 0.5, 320, 0.5}));
    return header;
}

// --- the rows ---

ui::Ref<ui::TableViewCell> ZMFlightDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& path) {
    // Three rows of their own layout: each is built for its row.
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, {});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::whiteColor());
    auto& content = *cell->contentView();
    content.setBackgroundColor(gfx::Color::whiteColor());
    // The row order here must match the one in tableViewHeightForRowAtIndexPath, or a row gets the
    // height of another.
    if (path.row == 0)
        fillFareRow(content);
    else if (path.row == 1)
        fillFactsRow(content);
    else
        fillSellerRow(content);
    return cell;
}

std::optional<double> ZMFlightDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& path) {
    if (path.row == 0)
        return fareRowHeight();
    if (path.row == 1)
        return factsRowHeight();
    return sellerRowHeight();
}

// The buy button ends at 65 + 40 = 105, within the fixed 120. The notice is the sole entry
// viewDidLoad puts in m_specialTextArray, so adding its height alone is enough.
double ZMFlightDetailViewController::fareRowHeight() const { return 120 + textHeight(m_applyText, 280); }

// Facts start at 10 and step by 20. The fourth ends at 70 + 15 = 85, inside 90; the shared-flight
// fact makes a fifth, ending at 105, inside 110.
double ZMFlightDetailViewController::factsRowHeight() const { return text(m_flight->shareInfo).empty() ? 90 : 110; }

// Must follow the layout in fillSellerRow. The extra space is for the itinerary block: 20 without
// itinerary support, 40 for an isQijian seller with support, and 0 when the block is left out.
// With texts 34 and 51 high and no support, the row is 34 + 15 + 51 + 15 + 20 = 135.
double ZMFlightDetailViewController::sellerRowHeight() const {
    const double extra = !m_flight->isSupport_itinerary ? 20 : m_flight->isQijian ? 40 : 0;
    return textHeight(m_specialInstruction, 200) + 15 + textHeight(m_tuigaiqian, 200) + 15 + extra;
}

void ZMFlightDetailViewController::fillFareRow(ui::View& content) {
    const ZMFlight& f = *m_flight;
    // The total adds the integer values, while the line below prints each part as its own text.
    // Parts of 480, 50 and 70 give "¥600" above "(含机票¥480+机建费¥50+燃油¥70)".
    const auto total = f.priceDiscount.intValue() + f.fees.intValue() + f.taxes.intValue();
    auto totalLabel = detailLabel({120, 20, 80, 22}, gfx::Font::boldSystemFont(22), ui::TextAlignment::Center,
                                  "¥" + std::to_string(total));
    totalLabel->setTextColor(triplook::orange());
    content.addSubview(totalLabel);
    auto parts = detailLabel({0, 40, 320, 15}, gfx::Font::systemFont(12), ui::TextAlignment::Center,
                             "(含机票¥" + f.priceDiscount.stringValue() + "+机建费¥" + f.fees.stringValue() + "+燃油¥" +
                                 f.taxes.stringValue() + ")");
    parts->setTextColor(triplook::orange());
    content.addSubview(parts);

    auto buy = ui::Button::buttonWithType(ui::ButtonType::Custom);
    buy->setFrame({10, 65, 300, 40});
    buy->setBackgroundImage(triplook::stretchedPicture("trip_btn_yellow_normal.png", 20), ui::ControlStateNormal);
    buy->setBackgroundImage(triplook::stretchedPicture("trip_btn_yellow_pressed.png", 20), ui::ControlStateHighlighted);
    // The check covers both a missing and an empty description, so the dereference is reached only
    // when there is a text.
    buy->setTitle(text(f.payTypeDescription).empty() ? "购买" : *f.payTypeDescription, ui::ControlStateNormal);
    buy->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
    buy->setTitleColor(gfx::Color::rgb255(210, 44, 0), ui::ControlStateNormal);
    buy->setTitleShadowColor(gfx::Color::white(1, 0.6), ui::ControlStateNormal);
    buy->titleLabel()->setShadowOffset({0, 1});
    // The tap goes to order, which decides between login and the seat check.
    sendOnTap(*buy, selector(&ZMFlightDetailViewController::order));
    content.addSubview(buy);

    double y = 100;
    for (const std::string& notice : m_specialTextArray) {
        // Measured at 14 points and 200 wide, while the label draws at 12 points and 280 wide, so
        // the wrapped text has room to spare.
        const double h = textHeight(notice, 200);
        auto label = detailLabel({20, y, 280, h}, gfx::Font::systemFont(12), ui::TextAlignment::Left, notice);
        label->setNumberOfLines(0);
        content.addSubview(label);
        y += h;
    }
}

void ZMFlightDetailViewController::fillFactsRow(ui::View& content) const {
    const ZMFlight& f = *m_flight;
    std::vector<std::pair<std::string, std::string>> facts = {
        {"航班号", text(f.flightName)},
        {"航空公司", text(f.airlineName)},
        {"机型", text(f.flightType) + " (" + text(f.flightSize) + ")"},
        {"舱位类型", cabinClassName(f.cabinClass)},
    };
    // The same condition as in factsRowHeight; if one changes without the other, the fifth fact no
    // longer fits its row.
    if (!text(f.shareInfo).empty())
        facts.emplace_back("共享信息", *f.shareInfo);
    double y = 10;
    for (const auto& [title, value] : facts) {
        content.addSubview(detailLabel({10, y, 80, 15}, gfx::Font::systemFont(14), ui::TextAlignment::Right, title));
        // The wider column is picked by comparing the title, so this string must stay equal to the
        // one added above.
        const double width = title == "共享信息" ? 200 : 100;
        content.addSubview(detailLabel({110, y, width, 15}, gfx::Font::systemFont(14), ui::TextAlignment::Left, value));
        y += 20;
    }
}

void ZMFlightDetailViewController::fillSellerRow(ui::View& content) const {
    const ZMFlight& f = *m_flight;
    const gfx::Font font = gfx::Font::systemFont(14);
    auto title = [&](double y, double h, const std::string& value) {
        content.addSubview(detailLabel({10, y, 80, h}, font, ui::TextAlignment::Right, value));
    };
    // Adds a value label that wraps over as many lines as its height allows, and returns it so
    // that the itinerary text can set its own line limit.
    auto value = [&](double x, double y, double w, double h, const std::string& value) {
        auto label = detailLabel({x, y, w, h}, font, ui::TextAlignment::Left, value);
        label->setNumberOfLines(0);
        content.addSubview(label);
        return label;
    };
    // The height of a single line, taken from a word short enough not to wrap at 200.
    const double wordHeight = textHeight("退改签", 200);

    title(0, 20, "代理商");
    double sellerX = 110;
    // The badge pushes the seller name right by its measured width, while the name's right edge
    // stays at 310. A badge 40 wide gives a name at 150 that is 160 wide; without a badge it
    // starts at 110 and is 200 wide.
    if (f.isQijian) {
        const gfx::Font bold = gfx::Font::boldSystemFont(14);
        const gfx::Size badgeSize = gfx::sizeWithFontConstrainedToSize("[旗舰]", bold, {200, kUnlimitedHeight},
                                                                       gfx::LineBreakMode::WordWrap);
        auto badge = detailLabel({110, 0, badgeSize.width, 20}, bold, ui::TextAlignment::Left, "[旗舰]");
        badge->setTextColor(gfx::Color::rgb255(56, 142, 199));
        content.addSubview(badge);
        sellerX += badgeSize.width;
    }
    value(sellerX, 0, 310 - sellerX, 20, text(f.supplyUserName));

    const double hS = textHeight(m_specialInstruction, 200), hT = textHeight(m_tuigaiqian, 200);
    // An absent instruction gives its title and value zero height, so the block takes no room.
    title(20, hS > 0 ? 15 : 0, text(f.specialTitle));
    value(110, 20, 200, hS, m_specialInstruction);

    // Each block starts below the measured height of the one before, rounded down, with a gap of 5
    // only if that one has text. With hS 34 and hT 51 the rules start at 54 + 5 = 59 and the
    // itinerary at 110 + 5 = 115.
    double y = std::floor(hS + 20) + (hS > 0 ? 5 : 0);
    title(y, hT > 0 ? wordHeight : 0, "退改签");
    value(110, y, 200, hT, m_tuigaiqian);

    // The itinerary block is left out only for a seller that supports itineraries and is not
    // isQijian, the same case in which sellerRowHeight adds nothing.
    if (f.isSupport_itinerary && !f.isQijian)
        return;
    y = std::floor(y + hT) + (hT > 0 ? 5 : 0);
    title(y, wordHeight, "行程单");
    // Lack of itinerary support decides the wording first, even for an isQijian seller; the
    // airport-counter text is left for an isQijian seller with support.
    value(110, y, 200, f.isQijian ? 2 * wordHeight : wordHeight,
          !f.isSupport_itinerary ? "此卖家不支持行程单" : "因航空公司规定，如需行程单（发票）请至机场柜台领取。")
        ->setNumberOfLines(2);
}

// --- buying ---

void ZMFlightDetailViewController::order() {
    // Without a login no seats are asked for; the login screen is shown and the method ends.
    if (!RYX::isLoggedIn()) {
        showLogin(self());
        return;
    }
    // Nothing opens here yet: the seat count is delivered later to handleGetTicketNum.
    ZMFlightManager::getTicketNumwithFlight(*m_flight, flightDelegate());
}

bool ZMFlightDetailViewController::handleGetTicketNum(const fnd::Value& cabinNumber) {
    // Taken down before the branch, so the progress view goes away for both outcomes.
    removeProgressingView(*this);
    // Anything that does not read as a positive number counts as sold out.
    if (cabinNumber.intValue() <= 0) {
        // The screen stays until the alert is answered; the tag lets alertViewClickedButtonAtIndex
        // recognise this alert.
        showAlertWithTitle(kAlertDefaultTitle, selfAs<ui::AlertViewDelegate>(this), kSoldOutMessage, std::nullopt,
                           std::string(kAlertOkTitle), kSoldOutAlertTag);
        return true;
    }
    // The order form is a shared object, so it is reset before the screen opens to keep entries
    // from an earlier order out of this one.
    ZMFlightOrderForm::shareZMFlightOrderForm()->resetFlightOrderForm();
    goToOderController();
    return true;
}

void ZMFlightDetailViewController::loginSuccess() { goToOderController(); }

void ZMFlightDetailViewController::goToOderController() {
    // The order screen is created by its class name and receives the flight as a generic object
    // through "setFlight:". If it cannot be made, or this screen is in no navigation controller,
    // nothing is pushed.
    auto form = makeNamedController(kFlightFillOrderClass, "setFlight:",
                                    {fnd::Value(std::static_pointer_cast<rt::Object>(m_flight))});
    if (form && navigationController())
        navigationController()->pushViewController(form, true);
}

void ZMFlightDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Index 0 is the alert's one button; other alerts and other indexes are ignored.
    if (alert.tag() != kSoldOutAlertTag || index != 0)
        return;
    // Posted before the pop, so the request to refresh goes out while this screen is still on the
    // stack.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kRefreshFlightListNotification);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

}  // namespace zm
