#include "trip/screens/ZMFlightOrderConfirmViewController.h"

#include "core/PaymentHandOff.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/NavigationController.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightFillOrderViewController.h"
#include "trip/screens/ZMFlightOrderViewController.h"
#include "trip/service/ZMFlightManager.h"
#include "trip/service/ZMUtility.h"

#include <array>
#include <cstdio>

namespace zm {
namespace {

constexpr double kPostage = 10;
constexpr double kConfirmTextLimit = 10000;

std::string yuan(double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", amount);
    return text;
}

std::string shownText(const TripText& value) { return value.value_or(""); }

double number(const rt::Ref<ZMTicketPrice>& price, TripNumber ZMTicketPrice::*field) {
    return price ? (*price.*field).doubleValue() : 0;
}

std::string numberText(const rt::Ref<ZMTicketPrice>& price, TripNumber ZMTicketPrice::*field) {
    return price ? (*price.*field).stringValue() : "0";
}

double textHeight(const std::string& value) {
    if (value.empty())
        return 0;
    return gfx::sizeWithFontConstrainedToSize(value, gfx::Font::systemFont(14), {200, kConfirmTextLimit},
                                              gfx::LineBreakMode::WordWrap)
        .height;
}

void replaceAll(std::string& value, const std::string& from, const std::string& to) {
    for (auto at = value.find(from); at != std::string::npos; at = value.find(from, at + to.size()))
        value.replace(at, from.size(), to);
}

std::vector<std::string> splitIds(std::string ids) {
    std::vector<std::string> list;
    for (auto& id : fnd::componentsSeparatedByString(ids, ","))
        if (!id.empty())
            list.push_back(id);
    return list;
}

}  // namespace

bool ZMFlightOrderConfirmViewController::isUnpaidOrderCode(const std::string& code) {
    static constexpr std::array<const char*, 5> codes = {
        "isp.remote-service-error:HAVE_SAME_UNPAY_ORDERS", "isv.invalid-parameter:DUPLICATEORDER",
        "isp.remote-service-error:HAVE_SOME_UNPAY_ORDERS", "isp.remote-service-error:unpay_same_order",
        "isp.remote-service-error:unpay_order_number_toomuch"};
    for (const char* known : codes)
        if (code == known)
            return true;
    return false;
}

ui::Ref<ui::Label> ZMFlightOrderConfirmViewController::getLabelWithframe(const gfx::Rect& frame) {
    auto label = getLabelWithTextColor(gfx::Color::darkGray(), gfx::Font::systemFont(14), frame);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

void ZMFlightOrderConfirmViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    (void)ZMUserTrack::trackPageEnter(ZMTrackPage(kTrackPage));
    setTitle("确认订单");
    if (!m_form)
        m_form = ZMFlightOrderForm::shareZMFlightOrderForm();
    if (!m_form->flight)
        m_form->flight = std::make_shared<ZMFlight>();
    loadTotalPrice();
    m_table = ui::TableView::create({0, 0, 320, view()->bounds().height() - 44}, ui::TableViewStyle::Grouped);
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_table->setTableFooterView(loadmyFootView());
    view()->addSubview(m_table);
}

void ZMFlightOrderConfirmViewController::loadTotalPrice() {
    m_adultPrice.reset();
    m_childPrice.reset();
    for (const auto& price : m_prices)
        (price->type.intValue() == 0 ? m_adultPrice : m_childPrice) = price;
    m_adultNum = m_childNum = 0;
    m_adultTotalPrice = m_childTotalPrice = m_oldAdultTotalPrice = m_oldChildTotalPrice = 0;
    const double listed = m_form->flight->priceDiscount.doubleValue();
    auto sum = [](const rt::Ref<ZMTicketPrice>& p) {
        return number(p, &ZMTicketPrice::price) + number(p, &ZMTicketPrice::fees) + number(p, &ZMTicketPrice::taxes);
    };
    for (const auto& passenger : m_form->departPassengers) {
        if (auto type = ZMUtility::passengerType(shownText(passenger->birthday), shownText(m_form->departDate)))
            passenger->passengerType = fnd::Value(*type);
        if (passenger->passengerType.intValue() == 0) {
            ++m_adultNum;
            m_adultTotalPrice += sum(m_adultPrice);
            m_oldAdultTotalPrice +=
                listed + number(m_adultPrice, &ZMTicketPrice::fees) + number(m_adultPrice, &ZMTicketPrice::taxes);
        } else {
            ++m_childNum;
            m_childTotalPrice += sum(m_childPrice);
            m_oldChildTotalPrice = m_childTotalPrice;
        }
    }
    m_totalPrice = m_adultTotalPrice + m_childTotalPrice +
                   (ZMFlightFillOrderViewController::receiptWanted() ? kPostage : 0);
    m_oldTotalPrice = m_oldAdultTotalPrice + m_oldChildTotalPrice;
}

ui::Ref<ui::View> ZMFlightOrderConfirmViewController::loadmyFootView() {
    setFootTitle(m_form->flight->payType == 2 ? "立即申请" : "确认付款");
    setFootBtnType(2);
    setFootButtonClickSelector(selector(&ZMFlightOrderConfirmViewController::orderConfirm));
    auto foot = loadFootView();
    for (const auto& child : foot->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(child))
            m_submitButton = button;
    return foot;
}

// --- the rows ---

std::optional<double> ZMFlightOrderConfirmViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath& path) {
    switch (path.row) {
    case 0:
        return 40.0 + (m_adultNum > 0 ? 20 : 0) + (m_childNum > 0 ? 20 : 0);
    case 1:
    case 5:
        return 30;
    case 2:
        return 70;
    case 3:
        return rulesRowHeight();
    default:
        return 20.0 * static_cast<double>(m_form->departPassengers.size()) + 10;
    }
}

double ZMFlightOrderConfirmViewController::rulesRowHeight() const {
    return textHeight(shownText(m_form->flight->specialInstruction)) + textHeight(shownText(m_form->flight->tuigaiqian)) + 15;
}

ui::Ref<ui::TableViewCell> ZMFlightOrderConfirmViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                             const ui::IndexPath& path) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, {});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = *cell->contentView();
    const ZMFlight& f = *m_form->flight;
    const gfx::Font font = gfx::Font::systemFont(14);
    auto line = [&](const gfx::Rect& frame, const std::string& value, ui::TextAlignment alignment) {
        auto label = getLabelWithframe(frame);
        label->setFont(font);
        label->setTextAlignment(alignment);
        label->setText(value);
        content.addSubview(label);
        return label;
    };
    auto search = ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
    switch (path.row) {
    case 0:
        fillTotalRow(content);
        break;
    case 1:
        line({10, 5, 280, 20},
             search->departCityName() + "-" + search->arriveCityName() + "  " + shownText(f.airlineName) + shownText(f.flightName),
             ui::TextAlignment::Left);
        break;
    case 2: {
        const std::pair<std::string, std::string> rows[] = {
            {"出发日期", search->departDates()},
            {"起        飞", shownText(f.departTime) + " " + shownText(f.departAirportName)},
            {"到        达", shownText(f.arriveTime) + " " + shownText(f.arriveAirportName)}};
        double y = 5;
        for (const auto& [title, value] : rows) {
            line({10, y, 70, 20}, title, ui::TextAlignment::Left);
            line({90, y, 200, 20}, value, ui::TextAlignment::Left);
            y += 20;
        }
        break;
    }
    case 3:
        fillRulesRow(content);
        break;
    case 4: {
        line({10, 10, 70, 20}, "登机人", ui::TextAlignment::Left);
        double y = 10;
        for (const auto& passenger : m_form->departPassengers) {
            line({90, y, 200, 20}, shownText(passenger->passengerName) + "(" + shownText(passenger->certificateId) + ")",
                 ui::TextAlignment::Left);
            y += 20;
        }
        break;
    }
    default:
        line({10, 5, 70, 20}, "联系人", ui::TextAlignment::Left);
        line({90, 5, 200, 20}, shownText(m_form->departContactName) + "(" + shownText(m_form->departContactPhone) + ")",
             ui::TextAlignment::Left);
        break;
    }
    return cell;
}

void ZMFlightOrderConfirmViewController::fillTotalRow(ui::View& content) {
    const bool changed = number(m_adultPrice, &ZMTicketPrice::price) != m_form->flight->priceDiscount.doubleValue();
    m_priceTotalLabel = triplook::label({10, 8, 150, 26}, gfx::Font::boldSystemFont(21), triplook::orange());
    m_oldPriceLabel = UILabelStrikeThrough::create({160, 12, 150, 20});
    m_oldPriceLabel->setBackgroundColor(gfx::Color::clear());
    m_oldPriceLabel->setFont(gfx::Font::systemFont(12));
    m_oldPriceLabel->setTextColor(triplook::grey(76));
    if (changed) {
        m_priceTotalLabel->setFont(gfx::Font::boldSystemFont(14));
        m_priceTotalLabel->setText("票价变更:¥" + yuan(m_totalPrice));
        m_oldPriceLabel->setIsWithStrikeThrough(true);
        m_oldPriceLabel->setText("原价:¥" + yuan(m_oldTotalPrice));
    } else {
        m_priceTotalLabel->setText("¥" + yuan(m_totalPrice));
        if (ZMFlightFillOrderViewController::receiptWanted())
            m_oldPriceLabel->setText("(含发票快递费10元)");
    }
    content.addSubview(m_priceTotalLabel);
    content.addSubview(m_oldPriceLabel);

    double y = 40;
    auto fareLine = [&](const std::string& caption, const std::string& detail) {
        auto title = triplook::label({10, y, 40, 16}, gfx::Font::systemFont(12), triplook::grey(76));
        title->setText(caption);
        content.addSubview(title);
        auto value = triplook::label({50, y, 250, 16}, gfx::Font::systemFont(12), gfx::Color::red());
        value->setText(detail);
        content.addSubview(value);
        y += 20;
    };
    auto count = [](int n) { return n == 1 ? std::string() : "x" + std::to_string(n); };
    if (m_adultNum > 0)
        fareLine("成人", "(含机票¥" + numberText(m_adultPrice, &ZMTicketPrice::price) + "+机建¥" +
                             numberText(m_adultPrice, &ZMTicketPrice::fees) + "+燃油¥" +
                             numberText(m_adultPrice, &ZMTicketPrice::taxes) + ")" + count(m_adultNum));
    if (m_childNum > 0)
        fareLine("儿童", "(含机票¥" + numberText(m_childPrice, &ZMTicketPrice::price) + "+燃油¥" +
                             numberText(m_childPrice, &ZMTicketPrice::taxes) + ")" + count(m_childNum));
}

void ZMFlightOrderConfirmViewController::fillRulesRow(ui::View& content) const {
    const ZMFlight& f = *m_form->flight;
    const double hS = textHeight(shownText(f.specialInstruction)), hT = textHeight(shownText(f.tuigaiqian));
    auto add = [&](const gfx::Rect& frame, const std::string& value) {
        auto label = getLabelWithframe(frame);
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setNumberOfLines(0);
        label->setText(value);
        content.addSubview(label);
    };
    add({10, 5, 80, 20}, shownText(f.specialTitle));
    add({90, 5, 200, hS}, shownText(f.specialInstruction));
    add({10, 5 + hS, 80, 20}, "退改签");
    add({90, 5 + hS, 200, hT}, shownText(f.tuigaiqian));
}

// --- submitting ---

std::string ZMFlightOrderConfirmViewController::trafficAddressOf(const ZMShippingAddress& address) {
    std::string street = address.addressDetail();
    replaceAll(street, "-", " ");
    return address.province() + "-" + address.city() + "-" + address.area() + "-" + street;
}

void ZMFlightOrderConfirmViewController::orderConfirm() {
    // One submission at a time: a second tap while one runs sends nothing.
    if (m_submitting)
        return;
    if (ZMFlightFillOrderViewController::receiptWanted() && m_selectedAddress) {
        m_form->trafficAddress = trafficAddressOf(*m_selectedAddress);
        if (!m_selectedAddress->deliverId().empty())
            m_form->trafficAddressId = m_selectedAddress->deliverId();
        m_form->trafficPhone = m_selectedAddress->mobile();
        m_form->trafficReceiver = m_selectedAddress->fullName();
        m_form->trafficPostCode = m_selectedAddress->divisionCode();
    }
    m_submitting = true;
    if (m_submitButton)
        m_submitButton->setEnabled(false);
    addProgressingView(*this);
    ZMFlightManager::confirmOrder(*m_form, flightDelegate());
}

void ZMFlightOrderConfirmViewController::endSubmission() {
    m_submitting = false;
    if (m_submitButton)
        m_submitButton->setEnabled(true);
    removeProgressingView(*this);
}

void ZMFlightOrderConfirmViewController::loginSuccess() { orderConfirm(); }

bool ZMFlightOrderConfirmViewController::handleTicketOrderConfirm(const fnd::Value& answer) {
    endSubmission();
    if (answer["status"].stringValue() != "ok")
        return true;
    m_tradesNo = answer["results"]["ostrino_ids"].stringValue();
    replaceAll(m_tradesNo, ";", ",");
    if (!m_tradesNo.empty() || m_form->flight->payType != 2) {
        payOrder();
        return true;
    }
    showAlertWithTitle(kApplyingTitle, selfAs<ui::AlertViewDelegate>(this),
                       "亲！您的订单已经生成了，商家开始为您申请座位。收到商家通知后请到“我的订单-机票订单”中完成付款，"
                       "申请期间一小时内请保持手机畅通！",
                       std::string("我知道了"), std::string("查看订单"), kOrderListAlertTag);
    return true;
}

void ZMFlightOrderConfirmViewController::payOrder() { (void)handOffPayment(splitIds(m_tradesNo), self()); }

bool ZMFlightOrderConfirmViewController::requestError(const std::string& text) {
    endSubmission();
    return ZMTripBaseViewController::requestError(text);
}

void ZMFlightOrderConfirmViewController::requestNoNetworkError() {
    endSubmission();
    ZMTripBaseViewController::requestNoNetworkError();
}

bool ZMFlightOrderConfirmViewController::requestErrorDic(const fnd::Dictionary& error) {
    endSubmission();
    auto value = [&](const char* key) {
        const fnd::Value* found = error.find(key);
        return found ? found->stringValue() : std::string();
    };
    if (isUnpaidOrderCode(value("errorCode")))
        showAlertWithTitle(value("errorTitle"), selfAs<ui::AlertViewDelegate>(this), value("errorMsg"),
                           std::string("取消"), std::string(kAlertOkTitle), kOrderListAlertTag);
    else
        showAlertWithTitle(value("errorTitle"), value("errorMsg"));
    return true;
}

void ZMFlightOrderConfirmViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() != kOrderListAlertTag || index != 1 || !navigationController())
        return;
    auto orders = ZMFlightOrderViewController::create();
    orders->setIsFromTrip(true);
    navigationController()->pushViewController(orders, true);
}

}  // namespace zm
