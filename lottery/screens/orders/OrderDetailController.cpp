/*
 * Shows one order as a grouped table and carries out its payment. The table has no sections until
 * getOrderDetail has stored m_orderDetail; after that it has three, for the facts, the drawn
 * numbers and the bet lines. Lottery type, amounts and status come from m_orderInfo, while
 * creation time, drawn numbers and sub-orders come from m_orderDetail. Row height and cell content
 * both start from betLineText and isBetLineType, so a change to one must be matched in the other.
 * payOrder fetches a pay id and hands it to CPPayUtilities, and a successful
 * CPOstrinoTradeFinished loads the detail again.
 */
#include "lottery/screens/orders/OrderDetailController.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/orders/OrderScreenSupport.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/CPPayUtilities.h"

#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace zm::lottery {
namespace {

constexpr const char* kPlainIdentifier = "OrderDetailPlain";
constexpr const char* kBetLineIdentifier = "OrderDetailBetLine";
constexpr int kColouredLabelTag = 1510;
constexpr double kRowHeight = 44;
constexpr int kFontSize = 17;

// The result has at least one piece, so callers may read element 0 unchecked: empty text gives one
// empty piece. Neighbouring or trailing marks give empty pieces too, and "01 02|07" split at '|'
// gives "01 02" and "07".
std::vector<std::string> splitAt(const std::string& text, char mark) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(mark, start)) != std::string::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of "倍" would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// The order must not be null, since the table methods read its lotteryType without a check.
rt::Ref<OrderDetailController> OrderDetailController::createWithOrderInfo(Ref<OrderInfo> order) {
    return ui::makeRef<OrderDetailController>(std::move(order));
}

void OrderDetailController::describeClass(rt::ClassDescription<OrderDetailController>& d) {
    d.method("CPOstrinoTradeFinished:", &OrderDetailController::CPOstrinoTradeFinished);
}

void OrderDetailController::viewDidAppear(bool) { (void)CPTrackPageEnter(kPageName); }

void OrderDetailController::getOrderDetail() {
    auto w = rt::Weak<OrderDetailController>(std::static_pointer_cast<OrderDetailController>(self()));
    // The callback holds the screen weakly, so a reply that arrives after the screen is gone is
    // dropped instead of keeping it alive.
    loadOrderDetail([w](const Ref<OrderInfo>& detail) {
        if (auto s = w.lock())
            s->m_orderDetail = detail;
    });
}

void OrderDetailController::payOrder(const Ref<OrderInfo>& order) {
    if (!order)
        return;
    showLoadingViewWithText(*this, kOrderLoadingText);
    auto w = rt::Weak<OrderDetailController>(std::static_pointer_cast<OrderDetailController>(self()));
    // The operation is kept while the pay id is being fetched, and both callbacks clear it before
    // they hide the overlay and go on. The overlay is gone by the time the payment or the alert
    // appears. If the screen no longer exists, neither callback does anything.
    keepOperation(HttpEngine::httpEnging()->GetLotteryQueryOrderpayid(
        orderpayidReqFromOrder(*order),
        [w](Ref<OrderPayInfo> payInfo) {
            if (auto s = w.lock()) {
                s->keepOperation(nullptr);
                hideLoadingView();
                (void)CPPayUtilities::sharedInstance().payTrade(payInfo);
            }
        },
        [w](const LotteryError& error) {
            if (auto s = w.lock()) {
                s->keepOperation(nullptr);
                hideLoadingView();
                error.showAlertWithDefMsg(std::string(kOrderPayFailed));
            }
        }));
}

void OrderDetailController::CPOstrinoTradeFinished(bool succeeded) {
    if (!succeeded)
        return;
    // This changes the shared order object itself, so other holders of the same Ref see it as paid
    // before the new detail arrives.
    m_orderInfo->isNeedPay = 0;
    getOrderDetail();
}

bool OrderDetailController::isBetLineType(int lotteryType, bool withType22) {
    switch (lotteryType) {
        case 1: case 2: case 6: case 7: case 8: case 11: case 12: case 13: case 14: case 15: case 17: case 18:
            return true;
        case 22:
            return withType22;
        default:
            return false;
    }
}

// Gives the row height for a bet line wrapped at 280 points. A text height whose whole part is 21
// to 41 gets the standard 44; others get 22 points of padding, so 60 becomes 82 and empty text
// becomes 22.
double OrderDetailController::lineHeightWithString(const std::string& text) {
    // No text measures nothing, not one empty line.
    const double h = text.empty() ? 0 : gfx::sizeWithFontConstrainedToSize(text, gfx::Font::systemFont(kFontSize), {280, 0},
                                                        gfx::LineBreakMode::WordWrap)
                         .height;
    const int whole = static_cast<int>(h);
    return whole >= 21 && whole <= 41 ? kRowHeight : h + 22;
}

rt::Ref<CPAttributedLabel> OrderDetailController::colouredLine(const std::string& drawn, const std::string& betLine,
                                                                bool joinedToken) {
    // The frame is sized from the same text and width as the table row, so the label and its row
    // stay equally high.
    auto label = CPAttributedLabel::create({10, 0, 280, lineHeightWithString(betLine)});
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(0);
    const auto parts = splitAt(drawn, '|');
    const std::string front = parts[0];
    const std::string back = parts.size() > 1 ? parts[1] : std::string();
    const std::size_t colon = betLine.find(':');
    const std::string lowerLine = lowered(betLine);
    const auto tokens = splitAt(betLine, ' ');
    std::size_t p = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (i > 0) {
            label->addLabelText(" ", 0xFFFFFF, kFontSize);
            ++p;
        }
        // p is the byte offset where this token starts, counting the single spaces removed by the
        // split. Searching from there finds this occurrence, not an equal number earlier in the
        // line.
        const std::size_t at = lowerLine.find(lowered(token), std::min(p, lowerLine.size()));
        p += token.size();
        const bool beforeColon = at != std::string::npos && (colon == std::string::npos || at < colon);
        // Tokens from the first colon onwards are compared with the back numbers. A line without a
        // colon counts wholly as front.
        if (!beforeColon) {
            label->addLabelText(token, contains(back, token) ? kBackHit : 0x000000, kFontSize);
            continue;
        }
        const std::size_t joint = token.find(':');
        // A token can straddle the colon. With joinedToken, "01 02:03 2倍" has its colon at 5 and
        // "02:03" starts at 3, so "02" is checked against the front and "03" against the back.
        // Without joinedToken the token is compared whole with the front numbers.
        if (!joinedToken || joint == std::string::npos) {
            label->addLabelText(token, contains(front, token) ? kFrontHit : 0x000000, kFontSize);
            continue;
        }
        const std::string frontPiece = token.substr(0, joint);
        const std::string backPiece = token.substr(joint + 1);
        label->addLabelText(frontPiece, contains(front, frontPiece) ? kFrontHit : 0x000000, kFontSize);
        label->addLabelText(":", 0x000000, kFontSize);
        label->addLabelText(backPiece, contains(back, backPiece) ? kBackHit : 0x000000, kFontSize);
    }
    return label;
}

rt::Ref<CPAttributedLabel> OrderDetailController::labelSSQWithStr(const std::string& drawn, const std::string& betLine) {
    return colouredLine(drawn, betLine, true);
}

rt::Ref<CPAttributedLabel> OrderDetailController::labelDLTWithStr(const std::string& drawn, const std::string& betLine) {
    return colouredLine(drawn, betLine, false);
}

// Reads one long long and then requires the end of the text. "12", "-5" and " 12" pass; "", "12a",
// "12 " and a number too large for long long fail.
bool OrderDetailController::isPureInt(const std::string& text) {
    std::istringstream in(text);
    long long value = 0;
    if (!(in >> value))
        return false;
    return in.peek() == std::char_traits<char>::eof();
}

std::string OrderDetailController::headerText(std::size_t section) const {
    switch (section) {
        case 0: return "订单详情";
        case 1: return "开奖号码";
        default:
            return m_orderDetail && m_orderDetail->subOrders && !m_orderDetail->subOrders->empty() ? "投注内容" : "";
    }
}

std::optional<std::size_t> OrderDetailController::numberOfSectionsInTableView(ui::TableView&) {
    return m_orderDetail ? 3 : 0;
}

std::size_t OrderDetailController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (!m_orderDetail)
        return 0;
    switch (section) {
        case 0: return 5;
        case 1: return 1;
        default:
            // Type 22 is left out here, so it gets one row, but the height and cell methods count
            // it as a bet-line type and fill that row with the first sub-order.
            if (!isBetLineType(m_orderInfo->lotteryType, false))
                return 1;
            return m_orderDetail->subOrders ? m_orderDetail->subOrders->size() : 0;
    }
}

std::string OrderDetailController::betLineText(std::size_t row) const {
    // The row check matters for type 22, whose single row is there even when there are no
    // sub-orders; it then shows empty text.
    if (!m_orderDetail || !m_orderDetail->subOrders || row >= m_orderDetail->subOrders->size())
        return {};
    const auto& line = (*m_orderDetail->subOrders)[row];
    // The space makes the multiple a token of its own when colouredLine splits the line: numbers
    // "01 02:03" with multi 2 give "01 02:03 2倍".
    return fnd::stringWithFormat("%@ %d倍", line->numbers, line->multi);
}

std::optional<double> OrderDetailController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section == 2 && isBetLineType(m_orderInfo->lotteryType, true))
        return lineHeightWithString(betLineText(path.row));
    return kRowHeight;
}

rt::Ref<ui::TableViewCell> OrderDetailController::plainCell(ui::TableView& table, const char* identifier) {
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
        cell->textLabel()->setFont(gfx::Font::systemFont(kFontSize));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // A reused cell may still carry the coloured label of an earlier row and a hidden text label.
    // Both are undone here, or old numbers would show under or over the new text.
    if (auto old = cell->contentView()->viewWithTag(kColouredLabelTag))
        old->removeFromSuperview();
    cell->textLabel()->setHidden(false);
    return cell;
}

rt::Ref<ui::TableViewCell> OrderDetailController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const int type = m_orderInfo->lotteryType;
    const bool betLines = isBetLineType(type, true);
    if (path.section == 0) {
        auto cell = normalCell(table);
        switch (path.row) {
            case 0: cell->setName("订单号", m_orderInfo->orderId); break;
            case 1: cell->setName("下单时间", m_orderDetail ? m_orderDetail->createTime : std::string()); break;
            case 2:
                // The amount appears in red when the detail reports a win, even if it is 0.00, or
                // when winMoney is above 0.001. That small threshold keeps a rounding remainder
                // from counting as a win.
                if ((m_orderDetail && m_orderDetail->winStatus == 1) || m_orderInfo->winMoney > 0.001)
                    cell->setName("中奖金额", fnd::stringWithFormat("%.2f 元", m_orderInfo->winMoney), true);
                else
                    cell->setName("中奖金额", "--");
                break;
            case 3: cell->setName("投注金额", fnd::stringWithFormat("%.2f 元", m_orderInfo->fee)); break;
            case 4: cell->setName("订单状态", m_orderInfo->orderStatusStr); break;
            default: cell->setName("", ""); break;
        }
        return cell;
    }
    const std::string drawn = m_orderDetail ? m_orderDetail->luckyNumber : std::string();
    if (path.section == 1) {
        auto cell = plainCell(table, kPlainIdentifier);
        // Without the hasLuckyNumber flag, a drawn text of one character or less counts as not
        // drawn yet.
        if (!betLines)
            cell->textLabel()->setText(kUnsupported);
        else if ((m_orderDetail && m_orderDetail->hasLuckyNumber == 1) || drawn.size() > 1)
            cell->textLabel()->setText(drawn);
        else
            cell->textLabel()->setText(kNotDrawn);
        return cell;
    }
    if (!betLines) {
        auto cell = plainCell(table, kPlainIdentifier);
        cell->textLabel()->setText(kUnsupported);
        return cell;
    }
    auto cell = plainCell(table, kBetLineIdentifier);
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    const std::string line = betLineText(path.row);
    cell->textLabel()->setText(line);
    // Only these two types are coloured, and only once there are drawn numbers to compare with.
    // The coloured label then takes the place of the plain text, and its tag lets plainCell find
    // and remove it on reuse.
    if ((type == 1 || type == 8) && drawn.size() > 1) {
        auto label = type == 1 ? labelSSQWithStr(drawn, line) : labelDLTWithStr(drawn, line);
        label->setTag(kColouredLabelTag);
        cell->textLabel()->setHidden(true);
        cell->contentView()->addSubview(label);
    }
    return cell;
}

}  // namespace zm::lottery
