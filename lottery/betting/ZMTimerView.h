#pragma once
// The countdown bar at the top of the betting screen of the lotteries that draw many times a day. The
// issue picker writes its texts into it; it can also run a countdown of its own.

#include "lottery/betting/IssuePicker.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace zm::lottery {

class ZMTimerViewDelegate {
public:
    virtual ~ZMTimerViewDelegate() = default;
    virtual void zmTimerViewTimerOver() {}
};

class ZMTimerView : public ui::View, public issuePickerObserver {
public:
    friend struct ui::Access;
    static constexpr double kShadowHeight = 10;

    static Ref<ZMTimerView> create(gfx::Rect frame) { return ui::makeRef<ZMTimerView>(frame); }
    ~ZMTimerView() override;
    std::string className() const override { return "ZMTimerView"; }

    const Ref<ui::Label>& timeLabel() const { return m_timeLabel; }
    void setDelegate(Weak<ZMTimerViewDelegate> delegate) { m_delegate = std::move(delegate); }
    long long timeInterval() const { return m_timeInterval; }

    // issuePickerObserver
    void setIssueState(int state) override;
    void setBettingPagePromptText(const std::string& text) override;

    void startTimerWithTimeInterval(long long seconds);
    void stop();
    void stopTimer();
    // One tick of the own countdown.
    void handleTimer();

protected:
    explicit ZMTimerView(gfx::Rect frame);

private:
    void resetTimeLabelByTimeInterval();

    Ref<ui::Label> m_timeLabel;
    Weak<ZMTimerViewDelegate> m_delegate;
    std::shared_ptr<fnd::Timer> m_timer;
    long long m_timeInterval = 0;
    std::optional<double> m_endTime;
};

}  // namespace zm::lottery
