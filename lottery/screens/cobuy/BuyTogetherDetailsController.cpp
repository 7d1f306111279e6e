/*
 * Shows one joint purchase plan and lets the user pick a number of shares and pay for them. The
 * detail request is sent when the view loads, and its answer fills the header, the scrolling body
 * and the share bar and enables payment. The text field holds the chosen number: the slider writes
 * into it, and the price text and the payment read it back. The plan shared through CoBuyJoin
 * brings the identifiers and an earlier share count in, and carries the final count out to the
 * order. While the field is edited, the share bar is lifted onto the keyboard and put back
 * afterwards.
 */
#include "lottery/screens/cobuy/BuyTogetherDetailsController.h"

#include "lottery/screens/cobuy/CPChooseBallAndTeamDetailController.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/OrderCreation.h"

#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/StringFormat.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace zm::lottery {
namespace {

constexpr double kPayBarHeight = 50;
// The share bar copies the 50 high frame of the pay bar and moves up only 40, so its lowest 10
// points lie behind the pay bar.
constexpr double kShareBarLift = 40;

rt::Ref<ui::Label> rowLabel(std::uint32_t colour, const gfx::Color& shadow, gfx::TextAlignment alignment) {
    auto label = ui::Label::create();
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(colorFromRGB(colour));
    label->setShadowColor(shadow);
    label->setShadowOffset({0, 1});
    label->setTextAlignment(alignment);
    // Zero removes the line limit, so long texts wrap and resetDetailViewSize can measure their
    // real height.
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

// --- the body ---

rt::Ref<DetailView> DetailView::create(gfx::Rect frame) {
    auto view = ui::makeRef<DetailView>(frame);
    view->build();
    return view;
}

DetailView::DetailView(gfx::Rect frame) : ui::View(frame) {}

// Creates the labels and the button without positions, except for the background, whose height is
// still 0. setDicData must run before anything is laid out.
void DetailView::build() {
    setBackgroundColor(gfx::Color::clear());
    m_viewScoll = ui::ScrollView::create(bounds());
    m_viewScoll->setShowsVerticalScrollIndicator(false);
    addSubview(m_viewScoll);
    m_background = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_background_corporateDetail", 10, 10));
    m_background->setFrame({0, 10, bounds().width(), 0});
    m_viewScoll->addSubview(m_background);
    // These titles are shown in this order from top to bottom and are also the keys of both label
    // maps, so a changed text here must be changed in setDicData too.
    m_arrayKey = {"方案标题", "合买宣言", "方案状态", "总份数", "中奖佣金", "保底份数", "选号详情"};
    for (const auto& key : m_arrayKey) {
        auto title = rowLabel(0x8D8D8D, gfx::Color::whiteColor().withAlpha(0.75), gfx::TextAlignment::Right);
        title->setText(key);
        m_dicTiltelabel[key] = title;
        m_viewScoll->addSubview(title);
        // The last title gets no value label, because the button stands in its place.
        if (key == m_arrayKey.back())
            continue;
        auto value = rowLabel(kValueColour, gfx::Color::whiteColor(), gfx::TextAlignment::Left);
        m_diclabel[key] = value;
        m_viewScoll->addSubview(value);
    }
    m_showLotteryNumberBtn = buttonWithTitleColor(colorFromRGB(0x411F1D), gfx::Color::whiteColor(), gfx::Font::systemFont(15));
    m_showLotteryNumberBtn->setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_normal", 5, 5),
                                               ui::ControlStateNormal);
    m_showLotteryNumberBtn->setBackgroundImage(lotteryImage("lottery_button_selectMatch_highlight"), ui::ControlStateHighlighted);
    m_viewScoll->addSubview(m_showLotteryNumberBtn);
}

// Looks the title up without inserting it. The last title has no value label and gives null, which
// resetDetailViewSize relies on.
rt::Ref<ui::Label> DetailView::valueLabel(const std::string& title) const {
    const auto found = m_diclabel.find(title);
    return found == m_diclabel.end() ? nullptr : found->second;
}

// Needs a detail whose general part is present. Texts and the button's state are set first and the
// layout comes last, because it measures both.
void DetailView::setDicData(const BuyToghterDetails& detail) {
    const buyTogetherGeneral& plan = *detail.general;
    m_diclabel["方案标题"]->setText(detail.title);
    m_diclabel["合买宣言"]->setText(detail.detailDescription);
    m_diclabel["方案状态"]->setText(plan.unitedStatus);
    m_diclabel["方案状态"]->setTextColor(colorFromRGB(detail.isFull ? kFullColour : kValueColour));
    m_diclabel["总份数"]->setText(fnd::stringWithFormat("%d", plan.totalShare));
    // The doubled percent sign prints one, so 5 becomes "5.00%".
    m_diclabel["中奖佣金"]->setText(fnd::stringWithFormat("%0.2f%%", detail.profitPct));
    m_diclabel["保底份数"]->setText(fnd::stringWithFormat("%d", plan.reserveShare));
    showLotteryNumber(mayShowPlan(detail.isOwner, detail.joinerFlag, detail.open), detail.isRelOpen);
    resetDetailViewSize();
}

// The owner may look whatever the setting is, a joiner when open is 0 or 1, and others only when
// it is 1. With open 0 a joiner gets true and a stranger false; with open 2 both get false.
bool DetailView::mayShowPlan(bool isOwner, bool joinerFlag, int open) {
    return isOwner || (joinerFlag && (open == 0 || open == 1)) || open == 1;
}

// Uses the one button both as a link to the numbers and, when they may not be seen, as plain text
// without a background. isRelOpen only chooses the wording of the refusal; it gives no access.
void DetailView::showLotteryNumber(bool mayShow, bool isRelOpen) {
    auto& button = *m_showLotteryNumberBtn;
    button.setEnabled(mayShow);
    if (mayShow) {
        button.setTitle(kShowPlan, ui::ControlStateNormal);
        button.setTitleColor(colorFromRGB(0x411F1D), ui::ControlStateNormal);
        button.setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_normal", 5, 5), ui::ControlStateNormal);
    } else {
        button.setTitle(isRelOpen ? kRelativelySecret : kSecret, ui::ControlStateNormal);
        button.setTitleColor(colorFromRGB(kValueColour), ui::ControlStateNormal);
        // The button is disabled in this branch, so the colour is needed for that state as well.
        button.setTitleColor(colorFromRGB(kValueColour), ui::ControlStateDisabled);
        button.setBackgroundImage(nullptr, ui::ControlStateNormal);
    }
}

// Stacks the rows from y = 20 with gaps of 10. With seven rows 18 high, y ends at 20 + 7 * 28 =
// 216. The enabled button then starts at 186 and ends at 216, and the background, which begins at
// 10, ends at 226.
void DetailView::resetDetailViewSize() {
    double y = 20;
    for (const auto& key : m_arrayKey) {
        auto& title = *m_dicTiltelabel[key];
        const double titleHeight = title.sizeThatFits({72, 0}).height;
        title.setFrame({10, y, 72, titleHeight});
        double grow = titleHeight;
        if (auto value = valueLabel(key)) {
            const double valueHeight = value->sizeThatFits({180, 0}).height;
            value->setFrame({95, y, 180, valueHeight});
            // An empty value keeps the title's height, so the row does not collapse onto the next
            // one.
            if (!value->text().empty())
                grow = valueHeight;
        }
        y += grow + 10;
    }
    auto& button = *m_showLotteryNumberBtn;
    // An enabled button has a fixed size; the refusal text is measured, so showLotteryNumber must
    // have set title and state before.
    const gfx::Size size = button.isEnabled() ? gfx::Size{90, 30} : button.titleLabel()->sizeThatFits({0, 0});
    button.setFrame({95, y - 30, size.width, size.height});
    const double height = y + size.height - 30;
    m_background->setFrame({0, 10, bounds().width(), height});
    // The content is kept at least 10 points taller than the scroll view, so even a short plan can
    // be scrolled a little.
    m_viewScoll->setContentSize({bounds().width(), std::max(height + 10, m_viewScoll->bounds().height() + 10)});
}

// --- the screen ---

rt::Ref<BuyTogetherDetailsController> BuyTogetherDetailsController::create() {
    // The join helper is given a Ref to the screen, which exists only after construction, so it is
    // made here and not in the constructor.
    auto detail = ui::makeRef<BuyTogetherDetailsController>();
    CoBuyJoin::Terms terms;
    terms.lotteryType = [] { return BettingInfo::sharedBettingInfo().lotteryType(); };
    // A weak reference, because the screen owns the join helper that keeps this function; a strong
    // one would form a cycle. The type reads as 0 until the detail has arrived.
    terms.dbType = [w = rt::Weak<BuyTogetherDetailsController>(detail)] {
        auto d = w.lock();
        return d && d->m_detailDatas ? d->m_detailDatas->dbType : 0;
    };
    terms.hidesOverlayFirst = true;
    detail->m_join = CoBuyJoin::create(detail, std::move(terms));
    return detail;
}

// Registers the login and user-info callbacks under their names, so that they can be called by
// selector.
void BuyTogetherDetailsController::describeClass(rt::ClassDescription<BuyTogetherDetailsController>& d) {
    d.method("loginSuccess", &BuyTogetherDetailsController::loginSuccess);
    d.method("loginCancel", &BuyTogetherDetailsController::loginCancel);
    d.method("loginFailed", &BuyTogetherDetailsController::loginFailed);
    d.method("UserInfoEditedSuccess", &BuyTogetherDetailsController::UserInfoEditedSuccess);
    d.method("UserInfoEditedCancel", &BuyTogetherDetailsController::UserInfoEditedCancel);
}

BuyTogetherDetailsController::BuyTogetherDetailsController() { setHidesBottomBarWhenPushed(true); }

// The dimming cover lies in the window, not in this screen's view, so it would stay visible if it
// were not removed here. The checks are needed because the cover is made only when a keyboard
// first shows, and the done button only in viewDidLoad.
BuyTogetherDetailsController::~BuyTogetherDetailsController() {
    stopObservingKeyboard();
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    if (m_blockView)
        m_blockView->removeFromSuperview();
    if (m_doneButton)
        m_doneButton->remove();
}

rt::Ref<BuyTogetherDetailsController> BuyTogetherDetailsController::selfRef() {
    return std::static_pointer_cast<BuyTogetherDetailsController>(self());
}

// Bars and done button are built before the request is sent, because its answer writes into them.
void BuyTogetherDetailsController::viewDidLoad() {
    auto self = selfRef();
    loadNavBackground(*this);
    setNavTitle(*this, std::string(kTitle));
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string(kBackTitle), weakAction(self, &BuyTogetherDetailsController::goBack)));
    view()->setBackgroundColor(gfx::Color::patternImage(lotteryImage("lottery_backgound_common")));

    m_viewDetail = DetailView::create({15, 75, ui::Screen::bounds().width() - 30, ui::Screen::bounds().height() - 230});
    // Stays hidden until loadDataFinished has texts to show.
    m_viewDetail->setHidden(true);
    m_viewDetail->showLotteryNumberBtn()->addAction([action = weakAction(self, &BuyTogetherDetailsController::showPlan)](ui::Control&) { action(); },
                                                     ui::ControlEventTouchUpInside);
    view()->addSubview(m_viewDetail);
    buildBars();
    m_doneButton.emplace(weakAction(self, &BuyTogetherDetailsController::endEditing));
    getDetailData();
}

// Builds the pay bar and, above it, the share bar with slider, number field and the label for the
// shares left. The contents of the share bar get their frames later, in layOutShareBar, since they
// depend on the label's text.
void BuyTogetherDetailsController::buildBars() {
    auto self = selfRef();
    const gfx::Rect bounds = view()->bounds();
    m_bottomBar = ZMBottomBar::create({0, bounds.height() - kPayBarHeight, bounds.width(), kPayBarHeight});
    m_bottomBar->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleWidth);
    auto pay = buttonWithTitleColor(colorFromRGB(0xF13E26), gfx::Color::whiteColor(), gfx::Font::systemFont(17));
    pay->setTitle(kPay, ui::ControlStateNormal);
    pay->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_normal", 5, 0), ui::ControlStateNormal);
    pay->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_highlight", 5, 0), ui::ControlStateHighlighted);
    pay->setTitleEdgeInsets({1, 1, 1, 1});
    pay->addAction([action = weakAction(self, &BuyTogetherDetailsController::goBetting)](ui::Control&) { action(); },
                   ui::ControlEventTouchUpInside);
    // Nothing to pay for until the detail has arrived.
    pay->setEnabled(false);
    m_bottomBar->setRightBtnItemWithSize(pay, {50, 35});
    // This Ref shares ownership with the screen but points at its ZMBettingHelper part, so the bar
    // sees only that interface and no second reference count is created.
    m_bottomBar->setTheDelegate(rt::Ref<ZMBettingHelper>(self, static_cast<ZMBettingHelper*>(self.get())));

    gfx::Rect shareFrame = m_bottomBar->frame();
    shareFrame.origin.y -= kShareBarLift;
    m_optionView = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_background_input_frame", 3, 3));
    m_optionView->setFrame(shareFrame);
    m_optionView->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleWidth);
    m_optionView->setUserInteractionEnabled(true);
    m_optionView->setHidden(true);
    m_slider = ui::Slider::create();
    m_slider->setThumbImage(lotteryImage("lottery_slide_thumb"), ui::ControlStateNormal);
    auto minimumTrack = lotteryImage("lottery_slide_maximumTrackImage");
    // The picture is tested first, because a missing one cannot be asked for its stretchable form.
    m_slider->setMinimumTrackImage(minimumTrack ? minimumTrack->stretchableImage(6, 3) : nullptr, ui::ControlStateNormal);
    auto maximumTrack = lotteryImage("lottery_slide_minimumTrackImage");
    m_slider->setMaximumTrackImage(maximumTrack ? maximumTrack->stretchableImage(34, 3) : nullptr, ui::ControlStateNormal);
    // Reports values while the thumb is still moving, so number and price follow the finger.
    m_slider->setContinuous(true);
    m_slider->addAction([action = weakAction(self, &BuyTogetherDetailsController::sliderMoved)](ui::Control&) { action(); },
                        ui::ControlEventValueChanged);
    m_optionView->addSubview(m_slider);
    m_inputFeild = ui::TextField::create();
    m_inputFeild->setBackground(lotteryStretchableImage("lottery_background_input_roundFrame", 9, 0));
    m_inputFeild->setKeyboardType(ui::KeyboardType::NumberPad);
    m_inputFeild->setTextAlignment(gfx::TextAlignment::Center);
    m_inputFeild->setFont(gfx::Font::systemFont(15));
    // The screen owns the field, so the field is given only a weak reference back.
    m_inputFeild->setDelegate(rt::Weak<ui::TextFieldDelegate>(std::static_pointer_cast<ui::TextFieldDelegate>(self)));
    m_optionView->addSubview(m_inputFeild);
    m_totalCaseNum = ui::Label::create();
    m_totalCaseNum->setBackgroundColor(gfx::Color::clear());
    m_totalCaseNum->setTextColor(colorFromRGB(0x686868));
    m_totalCaseNum->setShadowColor(gfx::Color::whiteColor());
    m_totalCaseNum->setShadowOffset({0, 1});
    m_totalCaseNum->setFont(gfx::Font::systemFont(15));
    m_optionView->addSubview(m_totalCaseNum);
    // The pay bar is added second and therefore covers the lower edge of the share bar.
    view()->addSubview(m_optionView);
    view()->addSubview(m_bottomBar);
}

void BuyTogetherDetailsController::viewDidAppear(bool) { (void)CPTrackPageEnter(kPageName); }

void BuyTogetherDetailsController::viewDidDisappear(bool) { (void)CPTrackPageLeave(kPageName); }

// Builds the request from the shared plan, the current bet and the logged-in user. The plan must
// therefore be filled in before this screen is opened.
void BuyTogetherDetailsController::getDetailData() {
    const BettingInfo& bet = BettingInfo::sharedBettingInfo();
    const CPCooperateBettingInfo& share = CoBuyJoin::plan();
    auto req = std::make_shared<ReguestBuyTogetherDetails>();
    req->db_type = std::to_string(share.dbType);
    req->user_id = std::to_string(ZMLoginUser::sharedInstance().caipiaoUserId());
    req->order_id = std::to_string(share.unitedId);
    req->lottery_type = std::to_string(bet.lotteryType());
    // Without a known issue for this lottery the request goes out with no issue set.
    if (auto issue = CPIssuePickerManager::sharedIssueManager().issueInfoForLotteryType(bet.lotteryType()))
        req->issue_id = issue->issueID;
    showLoadingViewWithText(*this, kLoading);
    // Both callbacks hold the screen weakly, so a pending request does not keep a closed screen
    // alive.
    auto w = rt::Weak<BuyTogetherDetailsController>(selfRef());
    m_currencyOperation = HttpEngine::httpEnging()->GetBuyTogetherDetail(
        req,
        [w](Ref<BuyToghterDetails> detail) {
            auto self = w.lock();
            if (!self)
                return;
            // The operation has finished, so it is dropped; otherwise the destructor would cancel
            // it later.
            self->m_currencyOperation.reset();
            // An answer without a detail leaves the body hidden and the pay button disabled.
            if (detail) {
                self->m_detailDatas = detail;
                self->loadDataFinished();
            }
            hideLoadingView();
        },
        [w](const LotteryError& error) {
            error.showAlertWithDefMsg(std::string(kDetailFailed));
            if (auto self = w.lock())
                self->m_currencyOperation.reset();
            hideLoadingView();
        });
}

// Runs its building part once; a later load reuses the header and only gives it new data. The
// parts fill the height of 78: 65 for the content, 5 for the strip and 8 for the paper edge.
void BuyTogetherDetailsController::buildHeader() {
    if (m_titleView)
        return;
    m_titleView = ui::View::create({0, 0, 320, 78});
    m_titleView->setBackgroundColor(gfx::Color::clear());
    m_header = LotteryCooperateHallCellContentView::create({0, 0, 320, 65});
    m_titleView->addSubview(m_header);
    auto strip = ui::View::create({0, 65, 320, 5});
    strip->setBackgroundColor(gfx::Color::whiteColor().withAlpha(0.6));
    m_titleView->addSubview(strip);
    auto edge = ui::ImageView::createWithImage(lotteryImage("lottery_paperUp_hemai"));
    edge->setFrame({0, 70, 320, 8});
    m_titleView->addSubview(edge);
    view()->addSubview(m_titleView);
}

// Moves the answer into the views and brings the shared plan into line with it. The field's text
// is set before the pay bar is updated and the label's before layOutShareBar measures it, so the
// order matters.
void BuyTogetherDetailsController::loadDataFinished() {
    if (!m_detailDatas)
        return;
    CPCooperateBettingInfo& share = CoBuyJoin::plan();
    buyTogetherGeneral& plan = *m_detailDatas->general;
    // This rate is taken from the shared plan and must be in place before the header reads it.
    plan.unitedRoi = share.uniteRoi;
    buildHeader();
    m_header->setData(plan, -1);
    m_viewDetail->setDicData(*m_detailDatas);

    m_totalCase = plan.remainShare;
    // A count kept from before may exceed what is left: 10 wanted with 4 remaining becomes 4, and
    // with none remaining 0.
    share.stackCount = std::min(share.stackCount, m_totalCase);
    m_slider->setMaximumValue(m_totalCase);
    m_totalCaseNum->setText(fnd::stringWithFormat(" /%d份", m_totalCase));
    // The fee is held in hundredths of a yuan, so 250 stands for 2.50.
    share.univalence = plan.perFee / 100;
    if (share.stackCount != 0) {
        m_inputFeild->setText(fnd::stringWithFormat("%d", share.stackCount));
    } else if (m_totalCase >= 2) {
        m_inputFeild->setText("1");
        m_slider->setMinimumValue(1);
    } else if (m_totalCase == 1) {
        m_inputFeild->setText("1");
        // With one share left the maximum is 1 too, so a minimum of 0.9 keeps the range from being
        // empty. sliderMoved rounds, so each value in it still gives 1.
        m_slider->setMinimumValue(0.9);
    } else {
        m_inputFeild->setText("0");
        m_slider->setMinimumValue(0);
    }
    // Shows the same number as the field: the kept count, else 1 if a share is left, else 0.
    m_slider->setValue(share.stackCount != 0 ? share.stackCount : m_totalCase >= 1 ? 1 : 0, true);

    m_viewDetail->setHidden(false);
    m_optionView->setHidden(false);
    m_bottomBar->rightBtn()->setEnabled(true);
    m_bottomBar->updateContent();
    layOutShareBar();
}

// Places the parts from right to left, each from the frame of the one before. With a bar 320 wide
// and a label of 50, the label starts at 260, the field, equally wide, at 210, and the slider runs
// from 10 to 200.
void BuyTogetherDetailsController::layOutShareBar() {
    const gfx::Rect bar = m_optionView->bounds();
    const gfx::Size label = m_totalCaseNum->sizeThatFits({0, 0});
    // The centre is moved up by 3, as the lower edge of this bar lies behind the pay bar, and cut
    // to a whole point.
    const double y = std::trunc((bar.height() - label.height) / 2 - 3);
    m_totalCaseNum->setFrame({bar.width() - 10 - label.width, y, label.width, label.height});
    m_inputFeild->setFrame({m_totalCaseNum->frame().x() - label.width, y, label.width, label.height});
    m_slider->setFrame({10, std::trunc((bar.height() - 30) / 2 - 3), m_inputFeild->frame().x() - 10 - 10, 30});
}

// Parses the text through ShareFieldEdit, the type the typing check also uses, so both read a
// number in the same way.
int BuyTogetherDetailsController::fieldValue() const { return ShareFieldEdit{true, m_inputFeild->text()}.value(); }

// Writes the price line for the pay bar. Three shares at a fee of 250 read "3注 x 2.50元 = 7.50元";
// before the detail is there the fee counts as 0.
bool BuyTogetherDetailsController::resetLabelContent(ColouredRunSink& label) {
    const double perFee = m_detailDatas ? m_detailDatas->general->perFee : 0;
    // Runs are appended, so the old ones must go first or the line would grow with each update.
    label.clearAttributedString();
    label.addLabelText(fnd::stringWithFormat("%d注 ", fieldValue()), 0x8D8D8D, 15);
    label.addLabelText(fnd::stringWithFormat("x %0.2f元 =", perFee / 100), 0x8D8D8D, 15);
    label.addLabelText(fnd::stringWithFormat(" %0.2f", fieldValue() * perFee / 100), 0xFF5000, 15);
    label.addLabelText("元", 0x8D8D8D, 15);
    return true;
}

void BuyTogetherDetailsController::sliderMoved() {
    // Rounds to the nearest whole share, so 2.4 gives 2 and 2.6 gives 3.
    m_inputFeild->setText(fnd::stringWithFormat("%d", static_cast<int>(std::lround(m_slider->value()))));
    m_bottomBar->updateContent();
}

// Asked before the field changes. An accepted edit is applied by the field itself, and the slider
// follows in either case. The price is not updated here but when editing ends.
std::optional<bool> BuyTogetherDetailsController::textFieldShouldChangeCharactersInRangeReplacementString(
    ui::TextField& field, ui::TextRange range, const std::string& text) {
    const ShareFieldEdit edit = shareFieldEdit(field.text(), range, text, m_totalCase);
    // A refused edit may still come with a different text; since the field will not apply the
    // typing, that text has to be written here.
    if (!edit.accept && edit.text != field.text())
        field.setText(edit.text);  // capped at the shares left
    m_slider->setValue(edit.value(), true);
    return edit.accept;
}

// Checks in turn that there is a detail, that a number was entered and that shares are left. The
// first message needs shares to be left, so a full plan, whose field shows 0, gets the message
// that it is full.
void BuyTogetherDetailsController::goBetting() {
    if (!m_detailDatas)
        return;
    if (fieldValue() <= 0 && m_totalCase > 0) {
        showAlert(kNoShares);
        return;
    }
    if (m_totalCase <= 0) {
        showAlert(kPlanFull);
        return;
    }
    endEditing();
    (void)CPCtrlClicked("Button-LotteryGoBetting");
    // createOrder takes no count, so the number must be in the shared plan before the call.
    CoBuyJoin::plan().stackCount = fieldValue();
    m_join->createOrder();
}

// Opens the numbers in a navigation controller of their own, presented over this screen. The
// button leading here is enabled only when mayShowPlan allows it.
void BuyTogetherDetailsController::showPlan() {
    (void)CPCtrlClicked("Button-LotterySeeMoreDetail");
    auto page = CPChooseBallAndTeamDetailController::create();
    auto navigation = ui::NavigationController::createWithRootViewController(page);
    navigation->navigationBar()->setTintColor(colorFromRGB(0xFE8600));
    presentViewController(navigation, true);
}

// Clears the shared count and price, since the plan outlives this screen and loadDataFinished
// would offer the old count for the next plan opened.
void BuyTogetherDetailsController::goBack() {
    CPCooperateBettingInfo& share = CoBuyJoin::plan();
    share.stackCount = 0;
    share.univalence = 0;
    if (auto* navigation = navigationController()) {
        const auto& stack = navigation->viewControllers();
        const auto me = std::find(stack.begin(), stack.end(), self());
        // The neighbour below is looked up while this screen is still on the stack. The test
        // against begin keeps me - 1 inside it, and the selector is sent only to a screen that
        // answers it.
        if (me != stack.end() && me != stack.begin() && (*(me - 1))->respondsToSelector("setNeedRefresh:"))
            (*(me - 1))->performSelector("setNeedRefresh:", fnd::Value(false));
    }
    goBackAction(*this);
}

// Shared by the done button, a tap on the cover and goBetting. Giving up the focus ends the
// editing, which refreshes the price and lowers the bar.
void BuyTogetherDetailsController::endEditing() {
    if (m_inputFeild && m_inputFeild->isFirstResponder())
        m_inputFeild->resignFirstResponder();
}

// --- keyboard ---

void BuyTogetherDetailsController::textFieldDidBeginEditing(ui::TextField&) {
    // Drops earlier registrations first, so that a second start of editing does not make each
    // notification arrive twice.
    stopObservingKeyboard();
    auto self = selfRef();
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Registers one method for one notification. The screen is held weakly, because the handles
    // are kept in the screen itself.
    const auto observe = [&](const char* name, void (BuyTogetherDetailsController::*method)(const fnd::Notification&)) {
        m_keyboardObservers.push_back(center.addObserver(std::weak_ptr<void>(self), name, nullptr,
                                                         [w = rt::Weak<BuyTogetherDetailsController>(self), method](const fnd::Notification& n) {
                                                             if (auto s = w.lock())
                                                                 ((*s).*method)(n);
                                                         }));
    };
    observe(ui::kKeyboardWillShowNotification, &BuyTogetherDetailsController::keyboardWillShow);
    observe(ui::kKeyboardWillHideNotification, &BuyTogetherDetailsController::keyboardWillHide);
    // A keyboard already on screen may announce nothing new, so the handler is called by hand with
    // the current frame.
    if (ui::Keyboard::isVisible())
        keyboardWillShow(fnd::Notification{ui::kKeyboardWillShowNotification, nullptr,
                                           fnd::Value::dictionary({{ui::kKeyboardFrameEndUserInfoKey, ui::valueWithRect(ui::Keyboard::frame())}}), {}});
}

// The observers are removed before the keyboard's own notice can be relied on, so the bar is
// lowered by a direct call. The empty notification is enough, as the handler does not read it.
void BuyTogetherDetailsController::textFieldDidEndEditing(ui::TextField&) {
    m_bottomBar->updateContent();
    stopObservingKeyboard();
    keyboardWillHide({});
}

// Does nothing when none are registered, so the destructor can call it whether or not the field
// was ever edited.
void BuyTogetherDetailsController::stopObservingKeyboard() {
    for (const auto& handle : m_keyboardObservers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_keyboardObservers.clear();
}

void BuyTogetherDetailsController::keyboardWillShow(const fnd::Notification& notification) {
    auto window = ui::Application::sharedApplication().keyWindow();
    // A cover already in the window means the bar is lifted. Going on would store the lifted frame
    // as the resting one, and the bar would never come down again.
    if (!window || (m_blockView && m_blockView->superview()))
        return;
    const gfx::Rect keyboard = ui::rectFromValue(notification.userInfo[ui::kKeyboardFrameEndUserInfoKey]);
    // The cover lies in the window and uses the keyboard's frame as it is; the bar lies in this
    // view and needs the converted value.
    const double keyboardTop = view()->convertRectFromView(keyboard, nullptr).y();
    m_optionFrame = m_optionView->frame();
    // Made on the first showing and reused later; a tap on it ends the editing.
    if (!m_blockView) {
        m_blockView = ui::View::create();
        m_blockView->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
        m_tapGestureRecognizer = ui::TapGestureRecognizer::create();
        m_tapGestureRecognizer->addAction([w = rt::Weak<BuyTogetherDetailsController>(selfRef())](ui::GestureRecognizer&) {
            if (auto s = w.lock())
                s->endEditing();
        });
        m_blockView->addGestureRecognizer(m_tapGestureRecognizer);
    }
    // The cover dims what lies above the share bar, which sits on the keyboard.
    m_blockView->setFrame({0, 0, window->bounds().width(), keyboard.y() - m_optionFrame.height() + 5});
    window->addSubview(m_blockView);
    gfx::Rect lifted = m_optionFrame;
    // The bar reaches 5 points below the keyboard's top edge. With the top at 264 and a bar 50
    // high it starts at 264 + 5 - 50 = 219, where the cover ends if view and window share their
    // origin.
    lifted.origin.y = keyboardTop + 5 - lifted.height();
    const double duration = notification.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].realValue();
    // The done button is laid out only when the bar has finished moving.
    ui::Animation::animateWithDuration(duration, [bar = m_optionView, lifted] { bar->setFrame(lifted); },
                                       [w = rt::Weak<BuyTogetherDetailsController>(selfRef())](bool) {
                                           if (auto s = w.lock())
                                               s->m_doneButton->lay();
                                       });
    // Puts the share bar above the pay bar, which otherwise lies in front of it.
    view()->bringSubviewToFront(m_optionView);
}

// Without a cover the bar was not lifted and m_optionFrame may hold nothing yet, so restoring it
// would spoil the layout. The same check makes a second call harmless.
void BuyTogetherDetailsController::keyboardWillHide(const fnd::Notification&) {
    if (!m_blockView || !m_blockView->superview())
        return;
    m_blockView->removeFromSuperview();
    m_optionView->setFrame(m_optionFrame);
    m_doneButton->remove();
}

}  // namespace zm::lottery
