/*
 * Builds and fills one row of the order list. create makes the cell and its views once; setData
 * then rewrites them for whichever order the row shows, so each of its branches must also undo
 * what an earlier order left behind. An order that needs paying swaps the status label for a
 * button, and a press on it goes to the weakly held list screen. The colours live apart from the
 * data, in applyColours, which runs at the end of building and again whenever the row is selected
 * or highlighted.
 */
#include "lottery/screens/orders/LotteryOrderTableViewCell.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/service/LotteryTypes.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/StringFormat.h"

#include <cmath>

namespace zm::lottery {
namespace {

// The first three colour an unfocused row and give way to white in applyColours. The last one is
// the shadow of the pay title while the button itself is pressed.
constexpr std::uint32_t kTimeGrey = 0x686868;
constexpr std::uint32_t kWinRed = 0xA30D0D;
constexpr std::uint32_t kPayRed = 0xF13E26;
constexpr std::uint32_t kPayShadow = 0x62110A;

// Gives the row's labels their common look, including a white shadow one point below the text. A
// tag of 0 means no tag is set.
rt::Ref<ui::Label> rowLabel(const gfx::Rect& frame, const gfx::Font& font, gfx::TextAlignment alignment, int tag = 0) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(gfx::Color::clear());
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    if (tag)
        label->setTag(tag);
    return label;
}

// "--" counts as no issue, just like an empty name; setData then shows the lottery's name in that
// place.
bool isShownIssue(const std::string& issueName) { return !issueName.empty() && issueName != "--"; }

}  // namespace

// Building is a step of its own because the button's action needs shared_from_this, which cannot
// be used while the constructor is still running.
rt::Ref<LotteryOrderTableViewCell> LotteryOrderTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<LotteryOrderTableViewCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

LotteryOrderTableViewCell::LotteryOrderTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

std::string LotteryOrderTableViewCell::feeText(double fee) {
    // 12.5 has a fraction of 0.5 and becomes "12.50元"; 12 becomes "12元".
    return fee - std::trunc(fee) > 0.01 ? fnd::stringWithFormat("%.2f元", fee) : fnd::stringWithFormat("%.0f元", fee);
}

std::string LotteryOrderTableViewCell::resetWinMoney(float money) {
    std::string amount = fnd::stringWithFormat("%.2f", static_cast<double>(money));
    // The length counts the point and both decimals: 99999.99 has 8 characters and stays whole,
    // while 123456.78 has 9 and becomes "123456...".
    if (amount.size() >= 9)
        amount = amount.substr(0, 6) + "...";
    return "中奖" + amount + "元";
}

void LotteryOrderTableViewCell::build() {
    const auto& content = contentView();
    m_icon = ui::ImageView::create({10, 3, 55, 55});
    m_icon->setTag(150201);
    m_titleName = rowLabel({5, 60, 66, 15}, gfx::Font::boldSystemFont(12), gfx::TextAlignment::Center, 150101);
    m_issue = rowLabel({76, 7, 120, 15}, gfx::Font::systemFont(12), gfx::TextAlignment::Left);
    m_payMoney = rowLabel({76, 31, 100, 15}, gfx::Font::boldSystemFont(15), gfx::TextAlignment::Left, 150202);
    m_labelTime = rowLabel({76, 55, 100, 15}, gfx::Font::systemFont(12), gfx::TextAlignment::Left);
    m_orderDetail = rowLabel({190, 7, 130, 15}, gfx::Font::systemFont(12), gfx::TextAlignment::Left, 150102);
    m_lineView = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_seqline_horizontal_light", 1, 1));
    // Only a starting position; setData moves the line to the bottom of the row.
    m_lineView->setFrame({10, 30, bounds().width(), 2});
    m_winMoney = rowLabel({190, 31, 110, 17}, gfx::Font::boldSystemFont(15), gfx::TextAlignment::Left, 150203);
    m_state = rowLabel({190, 55, 140, 14}, gfx::Font::systemFont(12), gfx::TextAlignment::Left, 150204);

    m_purchaseBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_purchaseBtn->setFrame({190, 43, 55, 25});
    m_purchaseBtn->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_normal", 7, 20), ui::ControlStateNormal);
    m_purchaseBtn->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_highlight", 7, 20), ui::ControlStateHighlighted);
    m_purchaseBtn->setTitle(kPayTitle, ui::ControlStateNormal);
    m_purchaseBtn->setTitle(kPayTitle, ui::ControlStateHighlighted);
    m_purchaseBtn->titleLabel()->setFont(gfx::Font::systemFont(15));
    m_purchaseBtn->titleLabel()->setShadowOffset({0, 1});
    m_purchaseBtn->setTitleShadowColor(colorFromRGB(kPayShadow), ui::ControlStateHighlighted);
    m_purchaseBtn->setTitleEdgeInsets({1, 1, 1, 1});
    // The action holds the row weakly, since the row owns the button and a strong reference would
    // keep both alive for good.
    m_purchaseBtn->addAction(
        [w = rt::Weak<LotteryOrderTableViewCell>(std::static_pointer_cast<LotteryOrderTableViewCell>(shared_from_this()))](ui::Control&) {
            if (auto row = w.lock())
                row->userPressPurchaseBtn();
        },
        ui::ControlEventTouchUpInside);
    m_purchaseBtn->setHidden(true);

    m_triangle = ui::ImageView::createWithImage(lotteryImage("lottery_arrow_right_lotteryhall"));
    m_triangle->setFrame({bounds().width() - 20, 33, 9, 13});
    for (const auto& view : std::initializer_list<rt::Ref<ui::View>>{m_icon, m_titleName, m_issue, m_payMoney, m_labelTime,
                                                                      m_orderDetail, m_lineView, m_winMoney, m_state,
                                                                      m_purchaseBtn, m_triangle})
        content->addSubview(view);
    setSelectedBackgroundView(ui::ImageView::createWithImage(lotteryImage("lottery_cellBg_hall_focus")));
    applyColours(false);
}

void LotteryOrderTableViewCell::setData(const Ref<OrderInfo>& order) {
    if (!order)
        return;
    m_order = order;
    const std::string name = LotteryGlobalMethod::LotteryNameByType(order->lotteryType);
    m_titleName->setText(name);
    m_issue->setText(isShownIssue(order->issueName) ? "第" + order->issueName + "期" : name);
    m_orderDetail->setText(order->showTitle);
    // Keeps the first 16 characters, the length of "yyyy-MM-dd HH:mm". A shorter or empty time is
    // taken whole.
    m_labelTime->setText(order->createTime.substr(0, 16));
    m_icon->setImage(lotteryImage(LotteryGlobalMethod::LotteryLogoByType(order->lotteryType)));
    m_payMoney->setText(feeText(order->fee));
    // Amounts under 0.01 leave the label empty. This has to be set before showButton, which places
    // the button by whether this text is empty.
    m_winMoney->setText(order->winMoney < 0.01 ? std::string() : resetWinMoney(static_cast<float>(order->winMoney)));
    m_state->setText(order->orderSubStatusStr.empty() ? order->orderStatusStr
                                                      : order->orderStatusStr + "(" + order->orderSubStatusStr + ")");
    // The row may last have shown an unpaid order, whose button hid the status, so the status is
    // brought back before the choice below.
    m_state->setHidden(false);
    if (order->isNeedPay != 0) {
        m_tradeNum = order->tradeNum;
        showButton(kPayTitle);
    } else {
        m_purchaseBtn->setHidden(true);
        m_tradeNum.reset();
    }
    m_lineView->setFrame({0, 77, 320, 2});
}

void LotteryOrderTableViewCell::showButton(const std::string& title) {
    m_state->setHidden(true);
    // Under a won amount the button takes the status's line, clear of the amount.
    const gfx::Rect win = m_winMoney->frame();
    // With a won amount the button starts at 31 + 17 + 2 = 50 and ends at 75, just above the line
    // at 77. Without one it starts at 43.
    m_purchaseBtn->setFrame({190, m_winMoney->text().empty() ? 43.0 : win.maxY() + 2, 55, 25});
    m_purchaseBtn->setTitle(title, ui::ControlStateNormal);
    m_purchaseBtn->setTitle(title, ui::ControlStateHighlighted);
    m_purchaseBtn->setHidden(false);
}

// The row is handed over before the order because the list later needs it to find which order was
// paid. Once the list screen is gone, a press does nothing.
void LotteryOrderTableViewCell::userPressPurchaseBtn() {
    auto father = m_father.lock();
    if (!father)
        return;
    father->setPurchaseBtnContianer(std::static_pointer_cast<ui::TableViewCell>(shared_from_this()));
    father->payOrder(m_order);
}

void LotteryOrderTableViewCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    applyColours(selected);
}

// Selection and highlight paint the same colours, each from its own flag, so the later of the two
// calls decides how the row looks.
void LotteryOrderTableViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    applyColours(highlighted);
}

void LotteryOrderTableViewCell::applyColours(bool focused) {
    // The arrow is created after the labels and the button, so once it exists everything painted
    // below exists too. Before that, a call has nothing to paint.
    if (!m_triangle)
        return;
    m_triangle->setImage(lotteryImage(focused ? "lottery_arrow_right_lotteryhall_focus" : "lottery_arrow_right_lotteryhall"));
    // A focused row has white text, so the white shadow is dropped there; the button does the same
    // with a clear shadow colour.
    const std::optional<gfx::Color> shadow = focused ? std::nullopt : std::optional(gfx::Color::whiteColor());
    const auto paint = [&](const rt::Ref<ui::Label>& label, const gfx::Color& colour) {
        label->setTextColor(focused ? gfx::Color::whiteColor() : colour);
        label->setShadowColor(shadow);
    };
    for (const auto& label : {m_titleName, m_issue, m_payMoney, m_orderDetail})
        paint(label, gfx::Color::black());
    paint(m_labelTime, colorFromRGB(kTimeGrey));
    paint(m_winMoney, colorFromRGB(kWinRed));
    paint(m_state, gfx::Color::gray());
    m_purchaseBtn->setTitleColor(focused ? gfx::Color::whiteColor() : colorFromRGB(kPayRed), ui::ControlStateNormal);
    if (focused)
        m_purchaseBtn->setTitleShadowColor(gfx::Color::clear(), ui::ControlStateNormal);
    else
        m_purchaseBtn->setTitleShadowColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
}

}  // namespace zm::lottery
