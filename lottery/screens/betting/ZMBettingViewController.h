#pragma once
// The number betting screen: rows of balls for one stake line of a number lottery, the issue countdown
// (time lotteries), the prompt bar, the bottom bar (clear, stake and money texts, confirm), the title that
// switches the play method, the rules page and shaking the phone for a random line. The lottery's helper
// holds the rules; the screen lays out what it supplies and hands the finished line to the shared bet,
// then goes on to the stake list. Three modes: a new line (from the hall), editing a line and adding one
// (both from the stake list).

#include "lottery/betting/BettingHelper.h"
#include "lottery/betting/StakeInfo.h"
#include "lottery/betting/ZMTimerView.h"
#include "lottery/screens/betting/CPBettingView.h"
#include "lottery/screens/common/ButtonGroupView.h"
#include "lottery/screens/common/LotteryBars.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/media/SoundPlayer.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class ZMBettingViewController : public ui::ViewController,
                                public motion::AccelerometerDelegate,
                                public ui::AlertViewDelegate,
                                public ButtonGroupDelegate,
                                public BettingItemObserver {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMBettingViewController";
    static constexpr const char* kStakeListClass = "CPStakeListController";
    static constexpr const char* kHallTitle = "购彩大厅";
    static constexpr const char* kLeaveHallMessage = "返回购彩大厅将清空所有选号";
    static constexpr const char* kShakeSound = "lottery_sound_shake";
    static constexpr double kShakeThreshold = 0.95;
    static constexpr double kCalmThreshold = 0.2;
    static constexpr double kLeaveDelay = 0.3;
    static constexpr double kTimerBarHeight = 25;
    static constexpr double kBottomBarHeight = 55;
    static constexpr double kNavigationBarHeight = 44;

    static rt::Ref<ZMBettingViewController> create();
    static void describeClass(rt::ClassDescription<ZMBettingViewController>& d);
    ~ZMBettingViewController() override;

    // The designated set-up: the type's helper (the default play method for -1), registered with the
    // payment hand-off, and the navigation bar.
    void init(int lotteryType, int playMethod);
    void initForNormal(int lotteryType);
    void initForEditStake(const rt::Ref<StakeInfoBase>& stake);
    void initForManaulAdd(int lotteryType);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    void cancelEdit();
    void updateWithStake(const StakeInfoBase& stake);
    void updateBettingArea(bool rebuild);
    void updateBottomBar();
    void updateTitle();
    void resetSelectedStatus();
    void goBetting();
    void goBackToList();
    void goStakelistController();
    void popBettingViewController();
    void goLotteryHall();
    void showHelpOfLottery();
    void middleTitleClick();
    void buttonGroupSelect(ButtonGroupView& panel);
    void adjustViewToFitBtnGroup(const fnd::Notification& notification);

    // BettingItemObserver
    void bettingItemChanged() override;
    // ButtonGroupDelegate
    void btnGroupViewWillDisapper() override;
    // motion::AccelerometerDelegate
    void accelerometerDidAccelerate(motion::Accelerometer& accelerometer, const motion::Acceleration& acceleration) override;
    // ui::AlertViewDelegate
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int lotteryType() const { return m_lotteryType; }
    const rt::Ref<BettingHelperBase>& bettingHelper() const { return m_bettingHelper; }
    const rt::Ref<ZMBottomBar>& bottomBar() const { return m_bottomBar; }
    const rt::Ref<ZMTimerView>& timeView() const { return m_timeView; }
    const rt::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const rt::Ref<ui::View>& promptBar() const { return m_promptBar; }
    const rt::Ref<CPBettingView>& bettingView() const { return m_bettingView; }
    const std::optional<motion::Acceleration>& lastAcceleration() const { return m_lastAcceleration; }
    bool histeresisExcited() const { return m_histeresisExcited; }
    const std::shared_ptr<media::SoundPlayer>& shakeSoundPlayer() const { return m_shakeSoundPlayer; }
    rt::Ref<ButtonGroupView> playMethodPanel() const { return m_playMethodPanel.lock(); }
    // The mode's right button: "确定" for a new line, "完成" when editing or adding.
    bool returnsToList() const { return m_returnsToList; }

protected:
    ZMBettingViewController();

private:
    void initFromValue(fnd::Value type) { initForNormal(static_cast<int>(type.intValue())); }
    void initForEditFromValue(fnd::Value stake);
    void initForManaulAddFromValue(fnd::Value type) { initForManaulAdd(static_cast<int>(type.intValue())); }
    void loadNavigationBar();
    void loadSound();
    void addScrollView();
    void addBottomBar();
    void setNavWithlotteryType();
    void setRightButtonTitle(const std::string& title, void (ZMBettingViewController::*action)());
    // The rows' top: under the prompt bar, 12 points higher for the pick-and-match lotteries.
    double rowsTop() const;
    void fitContentSize(double rowsBottom);
    void stopObservingAdjustRect();
    rt::Ref<ZMBettingViewController> selfRef();

    int m_lotteryType = -1;
    rt::Ref<ZMTimerView> m_timeView;
    rt::Ref<ZMBottomBar> m_bottomBar;
    rt::Ref<ui::ScrollView> m_scrollView;
    rt::Ref<ui::View> m_promptBar;
    rt::Ref<CPBettingView> m_bettingView;
    rt::Ref<BettingHelperBase> m_bettingHelper;
    bool m_histeresisExcited = false;
    std::optional<motion::Acceleration> m_lastAcceleration;
    bool m_isAddManualStake = false;
    rt::Ref<StakeInfoBase> m_editStake;
    rt::Ref<ui::AlertView> m_lotteryHallBackAalert;
    std::shared_ptr<media::SoundPlayer> m_shakeSoundPlayer;
    bool m_returnsToList = false;
    rt::Weak<ButtonGroupView> m_playMethodPanel;
    std::optional<fnd::ObserverHandle> m_adjustRectObserver;
    std::shared_ptr<fnd::Timer> m_leaveTimer;
};

}  // namespace zm::lottery
