/*
 * Draws the rows of the co-buy hall: a plan summary, the table row that holds it, and a row for
 * buying shares of a plan. Plan data enters through setData, which fills the labels; the summary
 * is then laid out again, because its positions follow the width of the text. The buying row
 * writes the chosen count and the plan's ids into the shared bet and posts a notification, leaving
 * the order to whoever listens. While its field is being edited it also follows the keyboard, and
 * the table shift and window cover made then must be undone again.
 */
#include "lottery/screens/cobuy/CoBuyHallCells.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/service/OrderCreation.h"

#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace zm::lottery {
namespace {

// Built once and shared by the summary, the strip below it and the buying row, so that they look
// like one sheet of paper.
const gfx::Color& paperWhite() {
    static const gfx::Color white = gfx::Color::whiteColor().withAlpha(0.6);
    return white;
}

rt::Ref<ui::Label> plainLabel(const gfx::Font& font, std::uint32_t colour) {
    auto label = ui::Label::create();
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    label->setTextColor(colorFromRGB(colour));
    return label;
}

// Measures the label as it is now, so it has to run again after a change of text or font.
void placeAtFittingSize(ui::Label& label, gfx::Point origin) {
    const gfx::Size size = label.sizeThatFits({0, 0});
    label.setFrame({origin.x, origin.y, size.width, size.height});
}

}  // namespace

// --- the plan drawing ---

rt::Ref<LotteryCooperateHallCellContentView> LotteryCooperateHallCellContentView::create(gfx::Rect frame) {
    auto view = ui::makeRef<LotteryCooperateHallCellContentView>(frame);
    view->build();
    return view;
}

LotteryCooperateHallCellContentView::LotteryCooperateHallCellContentView(gfx::Rect frame) : ui::View(frame) {}

void LotteryCooperateHallCellContentView::build() {
    setBackgroundColor(paperWhite());
    m_joinProressLabel = plainLabel(gfx::Font::fontWithName("Arial-BoldMT", 48), 0xFFB61C);
    m_joinProressLabel->setTextAlignment(gfx::TextAlignment::Right);
    m_percent = plainLabel(gfx::Font::boldSystemFont(15), 0xFFB61C);
    m_percent->setText("%");
    m_initiator = plainLabel(gfx::Font::systemFont(12), kGreyColour);
    m_initiator->setShadowColor(gfx::Color::whiteColor().withAlpha(0.75));
    m_initiator->setShadowOffset({0, 1});
    m_schemeTotalMoneyLabel = plainLabel(gfx::Font::systemFont(15), 0x000000);
    m_schemeTotalMoneyLabel->setTag(kTotalTag);
    m_moneyPerPortion = plainLabel(gfx::Font::systemFont(15), 0x000000);
    m_moneyPerPortion->setTag(kPerShareTag);
    m_returnRate = plainLabel(gfx::Font::systemFont(15), 0x000000);
    m_returnRate->setTag(kRoiTag);
    // values() reads the three members assigned just above, so this loop cannot move up.
    for (const auto& value : values()) {
        value->setShadowColor(gfx::Color::whiteColor());
        value->setShadowOffset({0, 1});
    }
    // The order has to match values(): total amount, amount per share, return rate. layoutSubviews
    // pairs captions and values by index.
    for (const char* caption : {"方案总额", "每份金额", "返奖率"}) {
        auto label = plainLabel(gfx::Font::boldSystemFont(12), 0x686868);
        label->setText(caption);
        m_captions.push_back(label);
    }
    m_baodiBackImage = ui::ImageView::createWithImage(lotteryImage("lottery_baodi"));
    m_baodiBackImage->setFrame({0, 0, 15, 41});
    m_baodiView = plainLabel(gfx::Font::systemFont(10), 0xFFFFFF);
    m_baodiView->setFrame({1, 16, 14, 10});
    // Zero lifts the limit on the number of lines.
    m_baodiView->setNumberOfLines(0);
    m_baodiView->setTextAlignment(gfx::TextAlignment::Center);
    m_baodiBackImage->addSubview(m_baodiView);
    m_dingView = ui::ImageView::createWithImage(lotteryImage("lottery_ding"));
    m_dingView->setFrame({0, 0, 15, 16});
    for (const auto& view : std::vector<rt::Ref<ui::View>>{m_joinProressLabel, m_percent, m_initiator, m_schemeTotalMoneyLabel,
                                                            m_moneyPerPortion, m_returnRate, m_baodiBackImage, m_dingView})
        addSubview(view);
    for (const auto& caption : m_captions)
        addSubview(caption);
}

std::vector<rt::Ref<ui::Label>> LotteryCooperateHallCellContentView::values() const {
    return {m_schemeTotalMoneyLabel, m_moneyPerPortion, m_returnRate};
}

// Gives the guaranteed part in percent, without the sign. 150 of 1000 shares gives "15"; 25 of
// 1000 gives "2.5". Anything below 0.1 is raised to "0.1", so 1 of 5000 does not read as zero, and
// a total of 0 avoids the division and ends there too.
std::string LotteryCooperateHallCellContentView::guaranteeText(int reserveShare, int totalShare) {
    const double percent = totalShare > 0 ? 100.0 * reserveShare / totalShare : 0;
    if (percent >= 10)
        return fnd::stringWithFormat("%0.0f", percent);
    return fnd::stringWithFormat("%2.1f", std::max(percent, 0.1));
}

// Caps the text so that it fits its column: 125.4 becomes "125%", while 999 and more become the
// fixed text. The doubled percent sign in the format prints a single one.
std::string LotteryCooperateHallCellContentView::roiText(double unitedRoi) {
    return unitedRoi < 999 ? fnd::stringWithFormat("%0.0f%%", unitedRoi) : std::string(">999%");
}

// Returns the colour of the number and that of the percent sign, which differ only from 80 up.
// Each lower bound belongs to its own band, so 60 takes the second pair and 59 the third. Above
// 100 there is no pair, and the caller leaves the colours as they are.
std::optional<std::pair<std::uint32_t, std::uint32_t>> LotteryCooperateHallCellContentView::progressColours(int progress) {
    if (progress > 100)
        return std::nullopt;
    if (progress >= 80)
        return std::pair<std::uint32_t, std::uint32_t>{0xB00000, 0xA30D0D};
    if (progress >= 60)
        return std::pair<std::uint32_t, std::uint32_t>{0xD72617, 0xD72617};
    if (progress >= 40)
        return std::pair<std::uint32_t, std::uint32_t>{0xF56108, 0xF56108};
    if (progress >= 20)
        return std::pair<std::uint32_t, std::uint32_t>{0xFF9600, 0xFF9600};
    return std::pair<std::uint32_t, std::uint32_t>{0xFFB61C, 0xFFB61C};
}

void LotteryCooperateHallCellContentView::setData(const buyTogetherGeneral& plan, int orderType) {
    // Rounded down, so an unfinished plan never reads as 100: 99.9 shows 99. The colour is chosen
    // from the same whole number, so text and band agree.
    const int progress = static_cast<int>(std::floor(plan.process));
    m_joinProressLabel->setText(fnd::stringWithFormat("%d", progress));
    if (const auto colours = progressColours(progress)) {
        m_joinProressLabel->setTextColor(colorFromRGB(colours->first));
        m_percent->setTextColor(colorFromRGB(colours->second));
    }
    m_initiator->setText("发起人:" + plan.creator);
    // Fees are in hundredths of a yuan. The total is shown in whole yuan and the division drops
    // the rest, so 1250 reads 12元; the share price below keeps two decimals.
    m_schemeTotalMoneyLabel->setText(fnd::stringWithFormat("%d元", plan.totalFee / 100));
    m_moneyPerPortion->setText(fnd::stringWithFormat("%0.2f元", plan.perFee / 100));
    m_returnRate->setText(roiText(plan.unitedRoi));
    // Turns the list's sort order into the tag of the matching value label, so that the sorted
    // column can be highlighted; other orders highlight none.
    switch (orderType) {
        case kSortByTotalFee: m_currentSelectedIndex = kTotalTag; break;
        case kSortByPerFee: m_currentSelectedIndex = kPerShareTag; break;
        case kSortByRoi: m_currentSelectedIndex = kRoiTag; break;
        default: m_currentSelectedIndex = kNoColumn; break;
    }
    m_baodiBackImage->setHidden(plan.reserveShare < 1);
    m_baodiView->setText(guaranteeText(plan.reserveShare, plan.totalShare));
    m_dingView->setHidden(plan.recommFlag == 0);
    // Has to follow the switch, because it compares each label's tag with m_currentSelectedIndex.
    resetTextGray(false);
    // The new texts have other widths, and everything to the right of the number is placed from
    // the one before it.
    setNeedsLayout();
}

// Grey wins over the highlight of the sorted column; passing false brings the highlight back,
// since the selected index is kept.
void LotteryCooperateHallCellContentView::resetTextGray(bool grey) {
    m_initiator->setTextColor(colorFromRGB(kGreyColour));
    for (const auto& value : values()) {
        const bool sorted = value->tag() == m_currentSelectedIndex;
        value->setTextColor(colorFromRGB(grey ? kGreyColour : sorted ? kSortedColour : 0x000000));
    }
}

void LotteryCooperateHallCellContentView::layoutSubviews() {
    const double height = bounds().height();
    gfx::Size number = m_joinProressLabel->sizeThatFits({0, 0});
    // A single digit gets the width of two zeros. The label is right-aligned, so the digit stays
    // next to the percent sign, and the columns start about where they do for a two-digit number.
    if (m_joinProressLabel->text().size() == 1) {
        auto zero = plainLabel(m_joinProressLabel->font(), 0);
        zero->setText("0");
        number.width = 2 * zero->sizeThatFits({0, 0}).width;
    }
    // Truncated to whole points so that the text is not placed on a fraction. With a height of 60
    // and a number 58 high this gives 1 + 9 = 10.
    const double top = std::trunc((height - number.height) / 2 + 9);
    m_joinProressLabel->setFrame({15, top, number.width, number.height});
    placeAtFittingSize(*m_percent, {m_joinProressLabel->frame().maxX(), top + 30});
    placeAtFittingSize(*m_initiator, {m_percent->frame().maxX() + 5, 7});
    const double x = m_initiator->frame().x();
    const auto shown = values();
    // The columns are 78 points apart, counted from the initiator's left edge, so a wider progress
    // number moves all of them together.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        placeAtFittingSize(*shown[i], {x + 78.0 * static_cast<double>(i), m_initiator->frame().y() + 17});
        placeAtFittingSize(*m_captions[i], {x + 78.0 * static_cast<double>(i), 47});
    }
    if (!m_dingView->isHidden()) {
        // The 58 is the height of both marks stacked: 16 for the upper one, a gap of 1 and 41 for
        // the lower one. A view 60 high gives y = 2, with the lower mark at 19.
        const double y = std::trunc((height - 58) / 2 + 1);
        m_dingView->setFrame({0, y, 15, 16});
        m_baodiBackImage->setFrame({0, y + 17, 15, 41});
    } else {
        m_baodiBackImage->setFrame({0, std::trunc((height - 36) / 2), 15, 41});
    }
}

// --- the plan row ---

rt::Ref<LotteryCooperateHallCell> LotteryCooperateHallCell::create() {
    auto cell = ui::makeRef<LotteryCooperateHallCell>();
    cell->setUp();
    cell->build();
    return cell;
}

LotteryCooperateHallCell::LotteryCooperateHallCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

void LotteryCooperateHallCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    const auto& content = contentView();
    content->setBackgroundColor(gfx::Color::clear());
    // Leaves the last 3 points of the row free for either m_backView or the paper edge; setExpand
    // shows one of the two.
    m_mainView = LotteryCooperateHallCellContentView::create({0, 0, 320, kHeight - 3});
    content->addSubview(m_mainView);
    m_goBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_goBtn->setFrame({295, (kHeight - 30) / 2, 25, 30});
    m_goBtn->setImage(lotteryImage("lottery_button_arrowedDetail_normal"));
    m_goBtn->setImage(lotteryImage("lottery_button_arrowedDetail_highlight"), ui::ControlStateHighlighted);
    m_goBtn->setAccessibilityLabel("方案详情");
    content->addSubview(m_goBtn);
    m_backView = ui::View::create({0, kHeight - 3, 320, 3});
    m_backView->setBackgroundColor(paperWhite());
    content->addSubview(m_backView);
    m_downImageView = ui::ImageView::createWithImage(lotteryImage("lottery_paperUp_hemai"));
    // Starts 3 points above the row's end and is 8 high, so it reaches 5 points past kHeight.
    m_downImageView->setFrame({0, kHeight - 3, 320, 8});
    m_downImageView->setHidden(true);
    content->addSubview(m_downImageView);
    auto line = lotteryImage("lottery_seqline_horizontal_hemaiCell");
    // The image may be absent, so it is tested before it is stretched.
    m_sepLine = ui::ImageView::createWithImage(line ? line->stretchableImage(1, 0) : nullptr);
    m_sepLine->setFrame({0, 0, 320, 2});
    content->addSubview(m_sepLine);
}

// Opening, and closing without animation, switch the edge at once. An animated close keeps the
// paper edge for kCloseDelay before the plain strip comes back.
void LotteryCooperateHallCell::setExpand(bool expand, bool animated) {
    m_isExpand = expand;
    if (expand || !animated) {
        m_downImageView->setHidden(!expand);
        m_backView->setHidden(expand);
        return;
    }
    fnd::MainLoop::main().postAfter(kCloseDelay, [w = rt::Weak<LotteryCooperateHallCell>(
                                                      std::static_pointer_cast<LotteryCooperateHallCell>(shared_from_this()))] {
        auto cell = w.lock();
        // The row may have been opened again during the delay; the newer state wins and the late
        // callback changes nothing.
        if (!cell || cell->m_isExpand)
            return;
        cell->m_downImageView->setHidden(true);
        cell->m_backView->setHidden(false);
    });
}

// --- the join row ---

rt::Ref<LotteryCooperateHallAddtionCell> LotteryCooperateHallAddtionCell::create() {
    auto cell = ui::makeRef<LotteryCooperateHallAddtionCell>();
    cell->setUp();
    cell->build();
    return cell;
}

LotteryCooperateHallAddtionCell::LotteryCooperateHallAddtionCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

// The cover sits in the window and not in this row, so it would outlive the row and keep catching
// taps unless it is removed here.
LotteryCooperateHallAddtionCell::~LotteryCooperateHallAddtionCell() {
    stopObservingKeyboard();
    if (m_blockView)
        m_blockView->removeFromSuperview();
    if (m_doneButton)
        m_doneButton->remove();
}

void LotteryCooperateHallAddtionCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    const auto& content = contentView();
    content->setBackgroundColor(gfx::Color::clear());
    // The paper stops 8 points short of the row's end, where m_upImageView draws the lower edge;
    // the controls are centred on the paper, not on the row.
    auto paper = ui::View::create({0, 0, 320, kHeight - 8});
    paper->setBackgroundColor(paperWhite());
    content->addSubview(paper);
    const double y = (kHeight - 8 - 30) / 2;
    // Needs an owning reference to exist already, which is why this is done in build() and not in
    // the constructor.
    auto self = std::static_pointer_cast<LotteryCooperateHallAddtionCell>(shared_from_this());

    m_inputField = ui::TextField::create({10, y, 80, 30});
    m_inputField->setBackground(lotteryStretchableImage("lottery_background_input_roundFrame", 9, 0));
    m_inputField->setFont(gfx::Font::systemFont(15));
    m_inputField->setTextAlignment(gfx::TextAlignment::Center);
    m_inputField->setKeyboardType(ui::KeyboardType::NumberPad);
    m_inputField->setDelegate(rt::Weak<ui::TextFieldDelegate>(std::static_pointer_cast<ui::TextFieldDelegate>(self)));
    content->addSubview(m_inputField);

    m_getAllBtn = buttonWithTitleColor(colorFromRGB(0x411F1D), gfx::Color::whiteColor(), gfx::Font::systemFont(15));
    // The field ends at 90 and this button begins at 85. It is added later, so it covers the last
    // 5 points of the field.
    m_getAllBtn->setFrame({85, y, 55, 30});
    m_getAllBtn->setTitle("全包", ui::ControlStateNormal);
    m_getAllBtn->setBackgroundImage(lotteryImage("lottery_button_quanbao_normal"), ui::ControlStateNormal);
    m_getAllBtn->setBackgroundImage(lotteryImage("lottery_button_quanbao_highlight"), ui::ControlStateHighlighted);
    // Bound weakly: the row owns the button, so an action that owned the row would form a cycle.
    m_getAllBtn->addAction([action = weakAction(self, &LotteryCooperateHallAddtionCell::getAll)](ui::Control&) { action(); },
                          ui::ControlEventTouchUpInside);
    content->addSubview(m_getAllBtn);

    m_gongWord = plainLabel(gfx::Font::systemFont(12), 0x8D8D8D);
    m_gongWord->setFrame({150, y, 80, 30});
    m_gongWord->setText("共");
    content->addSubview(m_gongWord);
    m_totalMoney = plainLabel(gfx::Font::systemFont(12), 0xFF5500);
    m_totalMoney->setFrame({167, y, 80, 30});
    m_totalMoney->setText("0元");
    content->addSubview(m_totalMoney);

    m_goBetting = buttonWithTitleColor(colorFromRGB(0xF13E26), gfx::Color::whiteColor(), gfx::Font::systemFont(15));
    m_goBetting->setFrame({320 - 10 - 75, y, 75, 30});
    m_goBetting->setTitle("立即付款", ui::ControlStateNormal);
    m_goBetting->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_normal", 7, 20), ui::ControlStateNormal);
    m_goBetting->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_highlight", 7, 20), ui::ControlStateHighlighted);
    m_goBetting->addAction([action = weakAction(self, &LotteryCooperateHallAddtionCell::goBetting)](ui::Control&) { action(); },
                          ui::ControlEventTouchUpInside);
    content->addSubview(m_goBetting);

    m_upImageView = ui::ImageView::createWithImage(lotteryImage("lottery_paperBottom_hemai"));
    m_upImageView->setFrame({0, kHeight - 8, 320, 8});
    content->addSubview(m_upImageView);

    m_doneButton.emplace(weakAction(self, &LotteryCooperateHallAddtionCell::endEditing));
}

// Also serves a reused row. A null plan is stored and the old texts stay, but typing, buying and
// taking all shares then do nothing, as each tests m_data.
void LotteryCooperateHallAddtionCell::setData(const rt::Ref<buyTogetherGeneral>& plan) {
    m_data = plan;
    if (!plan)
        return;
    m_inputField->setPlaceholder(fnd::stringWithFormat(" 剩%d份", plan->remainShare));
    // A count of -1 means that no number has been chosen for this plan yet, which is different
    // from 0: the field is left empty so that its placeholder with the remaining shares can be
    // seen.
    if (plan->willBuyStackCount == -1) {
        m_inputField->setText("");
        m_totalMoney->setText("0元");
    } else {
        setSelectStackCount(plan->willBuyStackCount);
    }
}

// Updates the field, the amount and the plan together. The plan object is shared, so the count is
// there again when setData next shows this plan.
void LotteryCooperateHallAddtionCell::setSelectStackCount(int count) {
    if (!m_data)
        return;
    m_inputField->setText(fnd::stringWithFormat("%d", count));
    m_totalMoney->setText(shareAmountText(count, m_data->perFee));
    m_data->willBuyStackCount = count;
}

void LotteryCooperateHallAddtionCell::getAll() {
    if (m_data)
        setSelectStackCount(m_data->remainShare);
}

// Checks the input, copies the plan and the count into the shared bet and announces it. A refusal
// returns before anything in the shared bet is changed.
void LotteryCooperateHallAddtionCell::goBetting() {
    if (!m_data)
        return;
    // A full plan offers no shares: say so rather than ask for a count.
    if (m_data->remainShare <= 0) {
        showAlert(kPlanFull);
        return;
    }
    if (m_inputField->text().empty()) {
        showAlert(kNoShares);
        return;
    }
    endEditing();
    CPCooperateBettingInfo& share = BettingInfo::sharedBettingInfo().cooperateBettingInfo();
    // Uses the same conversion as the amount shown during typing, so the count ordered and the
    // amount on screen agree.
    share.stackCount = ShareFieldEdit{true, m_inputField->text()}.value();
    share.issueID = m_data->issueId;
    share.unitedId = m_data->unitedId;
    // The chosen numbers page later sends this value along as its db_type.
    share.dbType = m_data->isMysql ? 1 : 0;
    // Converted to yuan: a fee of 250 gives 2.50.
    share.univalence = m_data->perFee / 100;
    // Posted last, because the notification carries no data and listeners have to find the shared
    // bet complete.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kGoBettingNotification, nullptr);
}

void LotteryCooperateHallAddtionCell::endEditing() {
    if (m_inputField->isFirstResponder())
        m_inputField->resignFirstResponder();
}

// Runs before the field changes, so the new amount is worked out from the proposed edit and not
// from the field. When the edit is refused but yields another text, that text is set here and
// false keeps the typed one from being added on top.
std::optional<bool> LotteryCooperateHallAddtionCell::textFieldShouldChangeCharactersInRangeReplacementString(
    ui::TextField& field, ui::TextRange range, const std::string& text) {
    if (!m_data)
        return false;
    const ShareFieldEdit edit = shareFieldEdit(field.text(), range, text, m_data->remainShare);
    if (!edit.accept && edit.text != field.text())
        field.setText(edit.text);  // capped at the shares left
    m_totalMoney->setText(shareAmountText(edit.value(), m_data->perFee));
    return edit.accept;
}

void LotteryCooperateHallAddtionCell::textFieldDidBeginEditing(ui::TextField&) {
    // Clears earlier observers, so a second start of editing does not register the handlers twice.
    stopObservingKeyboard();
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto self = std::static_pointer_cast<LotteryCooperateHallAddtionCell>(shared_from_this());
    // Registered only for the time of editing, so a keyboard raised for another field does not
    // scroll this table.
    const auto observe = [&](const char* name, void (LotteryCooperateHallAddtionCell::*method)(const fnd::Notification&)) {
        m_keyboardObservers.push_back(center.addObserver(std::weak_ptr<void>(self), name, nullptr,
                                                         [w = rt::Weak<LotteryCooperateHallAddtionCell>(self), method](const fnd::Notification& n) {
                                                             if (auto cell = w.lock())
                                                                 ((*cell).*method)(n);
                                                         }));
    };
    observe(ui::kKeyboardWillShowNotification, &LotteryCooperateHallAddtionCell::keyboardWillShow);
    observe(ui::kKeyboardWillHideNotification, &LotteryCooperateHallAddtionCell::keyboardWillHide);
    // The keyboard may have come up before the editing began.
    if (ui::Keyboard::isVisible())
        keyboardWillShow(fnd::Notification{ui::kKeyboardWillShowNotification, nullptr,
                                           fnd::Value::dictionary({{ui::kKeyboardFrameEndUserInfoKey, ui::valueWithRect(ui::Keyboard::frame())}}), {}});
}

void LotteryCooperateHallAddtionCell::textFieldDidEndEditing(ui::TextField&) { stopObservingKeyboard(); }

void LotteryCooperateHallAddtionCell::stopObservingKeyboard() {
    // Handles are removed before the list is cleared; without them the observers could not be
    // taken out of the centre.
    for (const auto& handle : m_keyboardObservers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_keyboardObservers.clear();
}

// Covers the window so that a tap elsewhere ends the editing, and scrolls the table if the
// keyboard would hide the field. It may run more than once for one keyboard: the cover is added
// only when it has no superview, and the shift is made only while m_offestY is 0.
void LotteryCooperateHallAddtionCell::keyboardWillShow(const fnd::Notification& notification) {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (window && !m_blockView) {
        m_blockView = ui::Button::buttonWithType(ui::ButtonType::Custom);
        m_blockView->setFrame(window->bounds());
        m_blockView->addAction([w = rt::Weak<LotteryCooperateHallAddtionCell>(
                                    std::static_pointer_cast<LotteryCooperateHallAddtionCell>(shared_from_this()))](ui::Control&) {
            if (auto cell = w.lock())
                cell->endEditing();
        }, ui::ControlEventTouchUpInside);
    }
    if (window && m_blockView && !m_blockView->superview())
        window->addSubview(m_blockView);
    if (auto table = m_parentView.lock(); table && m_offestY == 0) {
        // The keyboard's frame and the field's bottom are both converted to the table's
        // coordinates; only there can they be compared and used as a scroll distance.
        const gfx::Rect keyboard = table->convertRectFromView(
            ui::rectFromValue(notification.userInfo[ui::kKeyboardFrameEndUserInfoKey]), nullptr);
        const double fieldBottom = m_inputField->convertRectToView(m_inputField->bounds(), table.get()).maxY();
        // Keeps 10 points between field and keyboard. With the field's bottom at 300 and the
        // keyboard at 264, the shift is 300 - 264 + 10 = 46; with the keyboard at 310 or lower
        // nothing moves.
        if (keyboard.y() < fieldBottom + 10) {
            m_offestY = fieldBottom - keyboard.y() + 10;
            const gfx::Point offset = table->contentOffset();
            table->setContentOffset({offset.x, offset.y + m_offestY}, true);
        }
    }
    m_doneButton->lay();
}

void LotteryCooperateHallAddtionCell::keyboardWillHide(const fnd::Notification&) {
    // Takes back exactly the stored shift from the present offset, so scrolling done by the user
    // in the meantime is kept.
    if (auto table = m_parentView.lock(); table && m_offestY != 0) {
        const gfx::Point offset = table->contentOffset();
        table->setContentOffset({offset.x, offset.y - m_offestY}, true);
    }
    // Back to 0, which is what allows the next keyboard to shift the table again.
    m_offestY = 0;
    // The cover is only taken off the window; the object is kept and put back for the next
    // keyboard.
    if (m_blockView)
        m_blockView->removeFromSuperview();
    m_doneButton->remove();
}

}  // namespace zm::lottery
