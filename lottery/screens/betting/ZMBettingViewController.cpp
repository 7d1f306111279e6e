/*
 * Runs a ball-picking screen on top of a betting helper that supplies the items, the texts and the
 * verdict on the finished line. One of the init methods must run before the view loads: it creates
 * the helper, registers it with the payment utilities and fills the navigation bar, and
 * viewDidLoad builds the rows and bars from that helper. Ball taps, shakes and play-method
 * switches change the helper's state first and then refresh the views from it. Confirming asks the
 * helper to accept the line, then either pushes the stake list or returns to the one below.
 * Callbacks hold the screen weakly, so a late one finds it gone and does nothing.
 */
#include "lottery/screens/betting/ZMBettingViewController.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/hall/WebViewController.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/CPPayUtilities.h"
#include "shell/screens/Colors.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/media/SystemSound.h"
#include "platform/net/HttpRequest.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zm::lottery {
namespace {

constexpr fnd::Logger kBettingLog("lottery.betting");

// Ties a lottery type to the HTML file in the main bundle that explains its rules and to the title
// of the page showing it. A type without a row, such as 7, has no page, and the rules button then
// opens nothing.
struct RulePage {
    int type;
    const char* resource;
    const char* title;
};
constexpr RulePage kRulePages[] = {
    {1, "lottery_rule_ssq", "双色球玩法"},      {8, "lottery_rule_dlt", "超级大乐透玩法"},
    {14, "lottery_rule_jxssc", "新时时彩玩法"}, {2, "lottery_rule_3D", "福彩3D玩法"},
    {15, "lottery_rule_syydj", "十一运夺金玩法"}, {16, "lottery_rule_zqdc", "足球单场"},
    {13, "lottery_rule_qxc", "七星彩玩法"},     {20, "lottery_rule_jclq", "竞彩篮球玩法"},
    {21, "lottery_rule_jczq", "竞彩足球玩法"},
};

bool isPickAndMatch(int type) { return type == 1 || type == 7 || type == 8 || type == 22; }

// At least two of the three axes changed by more than the threshold.
bool isShaking(const motion::Acceleration& last, const motion::Acceleration& now, double threshold) {
    // Each comparison counts as 0 or 1. With a threshold of 0.95, changes of 1.2, 1.0 and 0.1 give
    // 2, a shake, while 1.5, 0.3 and 0.1 give 1, which is not. A change equal to the threshold
    // does not count.
    const int axes = (std::fabs(last.x - now.x) > threshold) + (std::fabs(last.y - now.y) > threshold) +
                     (std::fabs(last.z - now.z) > threshold);
    return axes >= 2;
}

// The player reads WAV and linear-PCM CAF; the mp3 name is looked for first, then the wav we ship.
std::shared_ptr<media::SoundPlayer> readShakeSound() {
    auto path = fnd::Bundle::main().pathForResource(ZMBettingViewController::kShakeSound, "mp3");
    if (!path)
        path = fnd::Bundle::main().pathForResource(ZMBettingViewController::kShakeSound, "wav");
    // Null is an accepted result here and below: loadSound then leaves the player unset, and a
    // shake still draws a line and vibrates without the sound.
    if (!path)
        return nullptr;
    auto bytes = fnd::readFile(*path);
    if (!bytes.ok())
        return nullptr;
    auto player = media::SoundPlayer::create(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!player.ok()) {
        kBettingLog.warning("the shake sound cannot be played: %@", player.error().message);
        return nullptr;
    }
    return *player;
}

}  // namespace

rt::Ref<ZMBettingViewController> ZMBettingViewController::create() { return ui::makeRef<ZMBettingViewController>(); }

// Makes the three set-ups callable by name with a single generic value. The edit entry takes an
// index into the shared bet instead of a stake object, so it has its own adapter.
void ZMBettingViewController::describeClass(rt::ClassDescription<ZMBettingViewController>& d) {
    d.method("initForNormal:", &ZMBettingViewController::initFromValue);
    d.method("initForEditStake:", &ZMBettingViewController::initForEditFromValue);
    d.method("initForManaulAdd:", &ZMBettingViewController::initForManaulAddFromValue);
}

ZMBettingViewController::ZMBettingViewController() { setHidesBottomBarWhenPushed(true); }

// The handler and the timer callback would find a dead weak reference anyway; removing them here
// keeps them from staying registered after the screen is gone.
ZMBettingViewController::~ZMBettingViewController() {
    stopObservingAdjustRect();
    if (m_leaveTimer)
        m_leaveTimer->invalidate();
}

// The static cast holds because the object behind self() is this class. Callbacks turn the result
// into a weak reference, since a strong one kept by a button or panel would keep the screen alive.
rt::Ref<ZMBettingViewController> ZMBettingViewController::selfRef() {
    return std::static_pointer_cast<ZMBettingViewController>(self());
}

// --- modes ---

void ZMBettingViewController::init(int lotteryType, int playMethod) {
    m_lotteryType = lotteryType;
    // Can give null for a type without rules. The screen then stays usable as an empty page with a
    // back button, which is why later methods test the helper before using it.
    m_bettingHelper = BettingCreater::createBettingHelperBase(lotteryType, playMethod);
    if (!m_bettingHelper)
        kBettingLog.warning("no betting rules for lottery type %d", lotteryType);
    CPPayUtilities::sharedInstance().setBettingHelper(m_bettingHelper);
    loadNavigationBar();
}

void ZMBettingViewController::initForNormal(int lotteryType) { init(lotteryType, -1); }

// A null stake returns before init, leaving the screen without a helper.
void ZMBettingViewController::initForEditStake(const rt::Ref<StakeInfoBase>& stake) {
    if (!stake)
        return;
    init(stake->lotteryType(), stake->playMethod());
    // The views do not exist yet, so the line is only kept here; viewDidLoad hands it to the
    // helper once there are rows to show it.
    m_editStake = stake;
    m_returnsToList = true;
    // Must follow init, whose loadNavigationBar has just installed the hall button on the left;
    // the other order would lose the cancel button.
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string("取消"), weakAction(selfRef(), &ZMBettingViewController::cancelEdit)));
}

void ZMBettingViewController::initForEditFromValue(fnd::Value stake) {
    // By name the line is named by its place in the shared bet (the line the stake list edits).
    const auto index = stake.intValue();
    const auto& bet = BettingInfo::sharedBettingInfo();
    // A negative or too large index leaves the screen as it was. With 3 lines, indexes 0 to 2 are
    // accepted and 3 is refused.
    if (index < 0 || static_cast<std::size_t>(index) >= bet.getStakeCount())
        return;
    initForEditStake(bet.getStakeAtIndex(static_cast<std::size_t>(index)));
}

void ZMBettingViewController::initForManaulAdd(int lotteryType) {
    // The previous helper is read before init registers a new one. If it was for type 15 on play
    // method 9, adding another type 15 line starts on 9 too; adding a type 1 line passes -1
    // instead.
    auto last = currentBettingHelper();
    init(lotteryType, last && last->lotteryType() == lotteryType ? last->playMethod() : -1);
    m_isAddManualStake = true;
    m_returnsToList = true;
    // Unlike cancelEdit, this leaves the shared edit index alone, because adding a line never set
    // one in this screen.
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string("取消"), [w = rt::Weak<ui::ViewController>(self())] {
        if (auto s = w.lock())
            goBackAction(*s);
    }));
}

void ZMBettingViewController::loadNavigationBar() {
    loadNavBackground(*this);
    auto me = selfRef();
    // This is the button for a new line; the edit and add set-ups replace it after init. It goes
    // through goLotteryHall so that chosen balls are not dropped without a question.
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string(kHallTitle), weakAction(me, &ZMBettingViewController::goLotteryHall)));
    navigationItem()->setRightBarButtonItem(
        navRightButtonWithTitleImage(std::nullopt, "lottery_button_lotteryGuize", weakAction(me, &ZMBettingViewController::showHelpOfLottery)));
    updateTitle();
}

void ZMBettingViewController::updateTitle() {
    if (m_bettingHelper)
        setNavTitle(*this, m_bettingHelper->lotteryName());
}

// --- building ---

void ZMBettingViewController::viewDidLoad() {
    loadSound();
    const auto& root = view();
    gfx::Rect frame = root->frame();
    // Takes the navigation bar's 44 points off before anything is laid out, since the scroll view
    // and the bottom bar are measured from the root's bounds. A root of 460 becomes 416.
    frame.size.height -= kNavigationBarHeight;
    root->setFrame(frame);
    if (auto pattern = lotteryImage("lottery_backgound_common"))
        root->setBackgroundColor(gfx::Color::patternImage(pattern));
    // Without a helper only the background is shown. The bars and rows stay null, and the refresh
    // methods check for that.
    if (!m_bettingHelper)
        return;
    // Comes before addScrollView because the prompt bar and the rows are placed below the timer's
    // height.
    if (m_bettingHelper->hasTimerBar()) {
        m_timeView = ZMTimerView::create({0, 0, root->bounds().width(), kTimerBarHeight});
        root->addSubview(m_timeView);
    }
    addScrollView();
    addBottomBar();
    m_bettingView->setItemObserver(selfAs<BettingItemObserver>(this));
    // The line is adopted now that rows and bottom bar exist, then released, so that loading the
    // view again does not put the original line back over later changes.
    if (m_editStake) {
        updateWithStake(*m_editStake);
        m_editStake.reset();
    }
    // Must follow addBottomBar, which creates the button with the action for a new line; this
    // swaps both title and action.
    if (m_returnsToList) {
        m_isAddManualStake = false;
        setRightButtonTitle("完成", &ZMBettingViewController::goBackToList);
    }
    auto& manager = CPIssuePickerManager::sharedIssueManager();
    if (m_timeView) {
        // The timer bar lies in the root, not in the scroll view, and was added first. Bringing it
        // forward lets the rows scroll beneath it.
        root->bringSubviewToFront(m_timeView);
        manager.setBettingViewObserver(m_timeView, m_lotteryType);
    } else {
        manager.setBettingViewObserver(nullptr, m_lotteryType);
    }
    setNavWithlotteryType();
}

void ZMBettingViewController::loadSound() {
    // The file is read and decoded on the worker; the player arrives on the main loop while the screen lives.
    fnd::runInBackground(readShakeSound, [w = rt::Weak<ZMBettingViewController>(selfRef())](std::shared_ptr<media::SoundPlayer> player) {
        // Either the screen was left while the file was being read or there is no playable sound;
        // both end here quietly.
        auto s = w.lock();
        if (!s || !player)
            return;
        s->m_shakeSoundPlayer = std::move(player);
        s->m_shakeSoundPlayer->prepareToPlay();
    });
}

double ZMBettingViewController::rowsTop() const {
    const double t = m_timeView ? m_timeView->frame().height() : 0;
    // The prompt bar ends at t + 40. With a 25-point timer bar the rows start at 70, or at 58 for
    // the pick-and-match types, which reaches 7 points above the prompt bar's lower edge. Without
    // a timer bar the values are 45 and 33.
    return t + 45 - (isPickAndMatch(m_lotteryType) ? 12 : 0);
}

void ZMBettingViewController::fitContentSize(double rowsBottom) {
    // The content is never shorter than the scroll view. With a view 372 high, rows ending at
    // 410.7 give 410 and rows ending at 300 give 372.
    const double height = std::max(std::trunc(rowsBottom), m_scrollView->bounds().height());
    m_scrollView->setContentSize({320, height});
}

void ZMBettingViewController::addScrollView() {
    const auto& root = view();
    // The root's height is already reduced when this runs: a root of 416 gives 372. The bottom bar
    // starts at 361 and so covers the last 11 points, which is why addBottomBar brings it to the
    // front.
    m_scrollView = ui::ScrollView::create({0, 0, 320, root->bounds().height() - kNavigationBarHeight});
    m_scrollView->setClipsToBounds(true);
    m_scrollView->setScrollEnabled(true);
    m_scrollView->setBackgroundColor(gfx::Color::clear());
    const double t = m_timeView ? m_timeView->frame().height() : 0;
    // The helper may supply no prompt bar, or an object that is not a view; m_promptBar then stays
    // null and later refreshes skip it.
    if (auto bar = m_bettingHelper->promptViewWithFrame({0, t + 5, 320, 35}))
        if ((m_promptBar = std::dynamic_pointer_cast<ui::View>(bar)))
            m_scrollView->addSubview(m_promptBar);
    m_bettingView = CPBettingView::create();
    // Items and type are set before instantiationSubViews builds the rows from them, and the
    // height is measured only after that. The 100000 stands for unlimited height.
    m_bettingView->setItemArray(m_bettingHelper->bettingItemsArray());
    m_bettingView->setLotteryType(m_lotteryType);
    m_bettingView->instantiationSubViews();
    const double height = m_bettingView->sizeThatFits({320, 100000}).height;
    m_bettingView->setFrame({0, rowsTop(), 325, height});
    m_scrollView->addSubview(m_bettingView);
    root->addSubview(m_scrollView);
    fitContentSize(m_bettingView->frame().maxY() + 3);
}

void ZMBettingViewController::addBottomBar() {
    const auto& root = view();
    const gfx::Rect b = root->bounds();
    m_bottomBar = ZMBottomBar::create({0, b.height() - kBottomBarHeight, b.width(), kBottomBarHeight});
    m_bottomBar->recordTapsAsClicks();
    root->addSubview(m_bottomBar);
    root->bringSubviewToFront(m_bottomBar);
    // The helper, not the screen, is the bar's delegate, so updateContent below must come after
    // this line.
    m_bottomBar->setTheDelegate(m_bettingHelper);

    auto me = selfRef();
    auto clear = ui::Button::buttonWithType(ui::ButtonType::Custom);
    clear->setBackgroundImage(lotteryImage("lottery_button_empty_normal"));
    clear->addAction([w = rt::Weak<ZMBettingViewController>(me)](ui::Control&) {
        if (auto s = w.lock())
            s->resetSelectedStatus();
    }, ui::ControlEventTouchUpInside);
    m_bottomBar->setLeftBtnItemWithSize(clear, {30, 30});

    auto confirm = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The image is stretched in width from a 5-point left cap, so the rounded end keeps its shape
    // on the 50-point button. A missing image leaves the button without that background.
    if (auto normal = lotteryImage("lottery_button_ok_normal"))
        confirm->setBackgroundImage(normal->stretchableImage(5, 0));
    if (auto highlighted = lotteryImage("lottery_button_ok_highlight"))
        confirm->setBackgroundImage(highlighted->stretchableImage(5, 0), ui::ControlStateHighlighted);
    confirm->setTitleColor(gfx::Color::whiteColor());
    confirm->titleLabel()->setFont(gfx::Font::systemFont(17));
    confirm->setTitleShadowColor(colorFromRGB(0x62110A));
    confirm->titleLabel()->setShadowOffset({0, -1});
    confirm->setTitleEdgeInsets({1, 1, 1, 1});
    m_bottomBar->setRightBtnItemWithSize(confirm, {50, 35});
    // Needs the button already placed in the bar, because setRightButtonTitle looks it up there.
    setRightButtonTitle("确定", &ZMBettingViewController::goBetting);
    m_bottomBar->updateContent();
}

void ZMBettingViewController::setRightButtonTitle(const std::string& title, void (ZMBettingViewController::*action)()) {
    const auto& button = m_bottomBar ? m_bottomBar->rightBtn() : nullptr;
    if (!button)
        return;
    button->setTitle(title);
    // Drops the earlier action first. Otherwise, after viewDidLoad switches the button for editing
    // or adding, one tap would run both goBetting and goBackToList and confirm the line twice.
    button->removeTarget(nullptr);
    button->addAction([w = rt::Weak<ZMBettingViewController>(selfRef()), action](ui::Control&) {
        if (auto s = w.lock())
            ((*s).*action)();
    }, ui::ControlEventTouchUpInside);
}

void ZMBettingViewController::setNavWithlotteryType() {
    // The title reacts to taps only when there is a choice; with a single play method it stays
    // plain text.
    if (m_bettingHelper && m_bettingHelper->playMethodCount() >= 2)
        addExtensionWithAction(*this, weakAction(selfRef(), &ZMBettingViewController::middleTitleClick));
}

// --- refreshing ---

void ZMBettingViewController::updateWithStake(const StakeInfoBase& stake) {
    if (!m_bettingHelper)
        return;
    // Compared before adoptStake, which may move the helper to the line's own method. Going from
    // method 9 to a line of method 11 needs new rows; a line of the same method only needs the
    // existing rows refreshed.
    const bool otherMethod = stake.playMethod() != m_bettingHelper->playMethod();
    m_bettingHelper->adoptStake(stake);
    updateBettingArea(otherMethod);
    updateBottomBar();
}

void ZMBettingViewController::updateBettingArea(bool rebuild) {
    if (!m_bettingView)
        return;
    // The cheap path: the rows stay and just show the helper's current choice. The rest is for a
    // changed play method, whose items differ. A betting view exists only if there was a helper,
    // so the helper is not tested again.
    if (!rebuild) {
        m_bettingView->updateShow();
        return;
    }
    m_bettingView->setItemArray(m_bettingHelper->bettingItemsArray());
    m_bettingView->instantiationSubViews();
    m_bettingView->setItemObserver(selfAs<BettingItemObserver>(this));
    updateTitle();
    const gfx::Rect frame = m_bettingView->frame();
    // Origin and width are kept and only the height is measured anew. For rows starting at 70 and
    // 320 high, with the timer bar at y 0, the content then ends at 70 + 320 + 5 = 395.
    m_bettingView->setFrame({frame.origin, {frame.width(), m_bettingView->sizeThatFits({320, 10000}).height}});
    const double timerTop = m_timeView ? m_timeView->frame().y() : 0;
    fitContentSize(m_bettingView->frame().maxY() - timerTop + 5);
}

void ZMBettingViewController::updateBottomBar() {
    if (m_bottomBar)
        m_bottomBar->updateContent();
}

void ZMBettingViewController::bettingItemChanged() {
    // For type 15 on methods 9 and 11 the rows are read again after a ball changes; for the others
    // only the bottom bar follows.
    if (m_lotteryType == 15 && m_bettingHelper && (m_bettingHelper->playMethod() == 9 || m_bettingHelper->playMethod() == 11))
        m_bettingView->updateShow();
    updateBottomBar();
}

void ZMBettingViewController::resetSelectedStatus() {
    (void)CPCtrlClicked("Button-LotteryClearBallButton");
    if (m_bettingView)
        m_bettingView->resetSelectedStatus();
}

// --- leaving ---

void ZMBettingViewController::cancelEdit() {
    // The shared bet outlives this screen, so the index of the line being edited is cleared before
    // leaving.
    BettingInfo::sharedBettingInfo().setEditStakeIndex(-1);
    goBackAction(*this);
}

void ZMBettingViewController::goBetting() {
    (void)CPCtrlClicked("Button-LotteryGoBetting");
    if (!m_bettingHelper)
        return;
    // onBetconfirm both checks the line and hands it over. On refusal the screen stays as it is
    // and shows the helper's reason, so the player can correct the choice.
    if (m_bettingHelper->onBetconfirm())
        goStakelistController();
    else
        showAlertButtonTitle(m_bettingHelper->lastErrorTip(), "确定");
}

void ZMBettingViewController::goBackToList() {
    (void)CPCtrlClicked("Button-LotteryGoBetting");
    if (!m_bettingHelper)
        return;
    if (!m_bettingHelper->onBetconfirm()) {
        showAlertButtonTitle(m_bettingHelper->lastErrorTip(), "确定");
        return;
    }
    auto* navigation = navigationController();
    if (!navigation)
        return;
    const auto& stack = navigation->viewControllers();
    const auto me = std::find(stack.begin(), stack.end(), self());
    // The list is the controller directly below this one in the stack. Testing against begin keeps
    // me - 1 inside the stack when this screen is its root.
    if (me != stack.end() && me != stack.begin()) {
        const auto& list = *(me - 1);
        // Called by name, so this screen needs no knowledge of the list's class; a controller that
        // does not answer to it is skipped. The reload comes before going back, so the list
        // already shows the changed line.
        if (list->respondsToSelector("reloadData"))
            list->performSelector("reloadData");
    }
    goBackAction(*this);
}

void ZMBettingViewController::goStakelistController() {
    auto* navigation = navigationController();
    auto list = makeNamedController(kStakeListClass);
    // The list is created by its class name, which gives null if no such class is registered. The
    // same exit serves a screen outside a navigation controller.
    if (!list || !navigation) {
        kBettingLog.info("%@ is not in this program: nothing opens", std::string(kStakeListClass));
        return;
    }
    navigation->pushViewController(list, true);
    // 0.3 seconds after the push starts, this screen is taken out from under the list, so going
    // back from the list does not land on the old selection. The timer is kept so the destructor
    // can cancel it.
    m_leaveTimer = fnd::MainLoop::main().postAfter(kLeaveDelay, [w = rt::Weak<ZMBettingViewController>(selfRef())] {
        if (auto s = w.lock())
            s->popBettingViewController();
    });
}

void ZMBettingViewController::popBettingViewController() { removeFromUnderTop(*this); }

void ZMBettingViewController::goLotteryHall() {
    // With nothing chosen there is nothing to lose, so it leaves at once; otherwise the alert asks
    // first and alertViewClickedButtonAtIndex does the leaving.
    if (!m_bettingHelper || !m_bettingHelper->isHadSelected()) {
        goBackAction(*this);
        return;
    }
    if (!m_lotteryHallBackAalert)
        m_lotteryHallBackAalert = ui::AlertView::create(kPlainAlertTitle, kLeaveHallMessage, selfAs<ui::AlertViewDelegate>(this),
                                                        std::string("取消"), {"确定"});
    m_lotteryHallBackAalert->show();
}

void ZMBettingViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Index 0 is the cancel button and 1 the confirming one. The alert is matched by identity, so
    // a click in another alert cannot close the screen.
    if (&alert == m_lotteryHallBackAalert.get() && index == 1)
        goBackAction(*this);
}

void ZMBettingViewController::showHelpOfLottery() {
    (void)CPCtrlClicked("Button-LotteryLotteryRuleButton");
    const auto page = std::find_if(std::begin(kRulePages), std::end(kRulePages),
                                   [&](const RulePage& p) { return p.type == m_lotteryType; });
    if (page == std::end(kRulePages))
        return;
    auto path = fnd::Bundle::main().pathForResource(page->resource, "html");
    auto* navigation = navigationController();
    if (!path || !navigation)
        return;
    navigation->pushViewController(WebViewController::createWithRequestURL(net::HttpRequest("file://" + *path), false, page->title),
                                   true);
}

// --- play methods ---

void ZMBettingViewController::middleTitleClick() {
    auto* navigation = navigationController();
    const auto names = m_bettingHelper ? m_bettingHelper->getPlayMethodNames() : std::nullopt;
    // Names can be present only when the helper is, so the test on names also protects the helper
    // call after it.
    if (!navigation || !names || m_bettingHelper->playMethodCount() < 2)
        return;
    auto panel = ButtonGroupView::create({20, 52, 270, 95}, {80, 30});
    panel->addButtonItemWithStringArray(*names);
    panel->setPadding(130);
    panel->addTarget([w = rt::Weak<ZMBettingViewController>(selfRef())](ButtonGroupView& p) {
        if (auto s = w.lock())
            s->buttonGroupSelect(p);
    });
    panel->setDelegate(selfAs<ButtonGroupDelegate>(this));
    if (const auto& title = navigationItem()->titleView())
        title->setClipsToBounds(false);
    // Added to the navigation controller's view, so the panel can lie over the navigation bar and
    // its frame is in that view's coordinates.
    navigation->view()->addSubview(panel);
    // Held weakly: the view hierarchy owns the panel, and this reference empties itself once the
    // panel is gone.
    m_playMethodPanel = panel;
}

void ZMBettingViewController::buttonGroupSelect(ButtonGroupView& panel) {
    // The text needs at most 26 bytes: 14 for the fixed part, 11 for the longest int and the
    // ending zero.
    char click[32];
    std::snprintf(click, sizeof click, "selectIndex = %d", panel.selectIndex());
    (void)CPCtrlClicked(click);
    // An empty result is treated like false: the method did not change, so nothing is rebuilt.
    if (!m_bettingHelper || !m_bettingHelper->switchToPlayMethodWithIndex(panel.selectIndex()).value_or(false))
        return;
    // The cast gives null both for a missing prompt bar and for one of another class. Prompt, rows
    // and bottom bar are all refreshed after the switch, since they read the helper's new method.
    if (auto* bar = dynamic_cast<CPBettingPromptBar*>(m_promptBar.get()))
        m_bettingHelper->refreshPromptBar(bar);
    updateBettingArea(true);
    updateBottomBar();
}

void ZMBettingViewController::btnGroupViewWillDisapper() { rotateArrow(*this); }

void ZMBettingViewController::adjustViewToFitBtnGroup(const fnd::Notification& notification) {
    auto panel = m_playMethodPanel.lock();
    // Only the panel this screen opened is moved; the notification's sender is compared by identity.
    if (!panel || notification.object != panel.get() || !m_scrollView)
        return;
    const int length = panel->scrollLength();
    // Rows and panel move up together: for a length of 40 the scroll offset becomes 40 and a panel
    // centred at y 100 goes to 60. The block holds both views strongly, so they last until it has
    // run.
    ui::Animation::animateWithDuration(0.5, [scroll = m_scrollView, panel, length] {
        scroll->setContentOffset({0, static_cast<double>(length)});
        const gfx::Point c = panel->center();
        panel->setCenter({c.x, c.y - length});
    });
}

// --- appearing ---

void ZMBettingViewController::viewWillAppear(bool) {
    // Appearing twice without disappearing in between would otherwise register two observers, and
    // the panel would be moved twice for one notification.
    stopObservingAdjustRect();
    m_adjustRectObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<void>(self()), kAdjustRectNotification, nullptr,
        [w = rt::Weak<ZMBettingViewController>(selfRef())](const fnd::Notification& n) {
            if (auto s = w.lock())
                s->adjustViewToFitBtnGroup(n);
        });
}

void ZMBettingViewController::viewDidAppear(bool) {
    (void)CPTrackPageEnterOfChooseBallWithLotteryType(m_lotteryType);
    // The accelerometer is shared, so it is claimed when the screen has appeared and given up in
    // viewDidDisappear; shakes elsewhere must not change this line.
    motion::Accelerometer::shared().setDelegate(selfAs<motion::AccelerometerDelegate>(this));
}

void ZMBettingViewController::viewDidDisappear(bool) {
    stopObservingAdjustRect();
    motion::Accelerometer::shared().setDelegate({});
    (void)CPTrackPageLeaveOfChooseBallWithLotteryType(m_lotteryType);
}

void ZMBettingViewController::stopObservingAdjustRect() {
    if (m_adjustRectObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(*m_adjustRectObserver);
    // Clearing the handle makes a repeated call harmless, which matters because appearing,
    // disappearing and the destructor all come through here.
    m_adjustRectObserver.reset();
}

void ZMBettingViewController::viewDidUnload() {
    // The countdown is stopped before its view is released. The helper is kept, so the choice
    // survives and viewDidLoad can build the views again.
    if (m_timeView)
        m_timeView->stop();
    m_bottomBar.reset();
    m_timeView.reset();
    m_scrollView.reset();
    m_promptBar.reset();
    m_bettingView.reset();
}

// --- shake ---

void ZMBettingViewController::accelerometerDidAccelerate(motion::Accelerometer&, const motion::Acceleration& acceleration) {
    // The first sample has nothing to be compared with and is only stored.
    if (!m_lastAcceleration) {
        m_lastAcceleration = acceleration;
        return;
    }
    // One shake draws one line. If two axes jump by more than 0.95, the flag is set and further
    // jumps are ignored. It clears once two neighbouring samples differ by more than 0.2 on at
    // most one axis; changes of 0.5 and 0.4 are too small for a new shake but still keep it set.
    if (!m_histeresisExcited && isShaking(*m_lastAcceleration, acceleration, kShakeThreshold)) {
        (void)CPCtrlClicked("Button-LotteryShakeForChooseBall");
        if (m_shakeSoundPlayer && !m_shakeSoundPlayer->isPlaying())
            m_shakeSoundPlayer->play();
        m_histeresisExcited = true;
        // The random line takes the same path as an edited one, so rows and bottom bar follow it,
        // and the rows are rebuilt if its play method differs. Without a line the choice stays as
        // it was.
        if (m_bettingHelper)
            if (auto line = m_bettingHelper->createRandonStakeFromInstance())
                updateWithStake(*line);
        media::SystemSounds::shared().play(media::kSystemSoundVibrate);
    } else if (m_histeresisExcited && !isShaking(*m_lastAcceleration, acceleration, kCalmThreshold)) {
        m_histeresisExcited = false;
    }
    // Stored after both tests, so each comparison is between neighbouring samples, not against the
    // start of the shake.
    m_lastAcceleration = acceleration;
}

}  // namespace zm::lottery
