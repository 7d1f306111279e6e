#pragma once
// The new time lottery's picker (type 14, 84 draws a day). It keeps its own offset to the server clock and
// counts to a target that is the last buy time of the issue on sale, a provisional point checked against
// the server at 180 seconds left, a short wait for the next issue, or, after the day's last issue or past
// 23:15, the 00:05 presale time (fetching again every full minute while it waits, a minute apart at least).

#include "lottery/betting/IssuePicker.h"

#include <limits>

namespace zm::lottery {

class issuePickerJXSSC : public issuePickerBase {
public:
    issuePickerJXSSC() : issuePickerBase(lotterytype::kJXSSC) {}
    ~issuePickerJXSSC() override;

    void handleOkCallBack(const Ref<Issues>& answer) override;
    void startCountDownTimer() override {}
    void stopCountDownTimer() override;
    void stopWork() override;
    std::optional<std::string> CountDownStr() override;

    void resetMemVariables();
    void onCountDownTime();
    double curServerDate() const;
    static bool isLastIssue(const std::string& issueName);
    static bool isFirstIssue(const std::string& issueName);
    std::string getRemainTimeText(long long seconds) const;
    void startCountDownFromRemainTime(long long seconds);

    double targetTime() const { return m_targetTime; }
    int mistiming() const { return m_mistiming; }
    bool isOpen() const { return m_isOpen; }
    bool isNeedCorrect() const { return m_isNeedCorrect; }
    bool isPostStopTime() const { return m_isPostStopTime; }
    double preSaleTime() const { return m_preSaleTime; }
    double stopTime() const { return m_stopTime; }

private:
    long long secondsLeft() const;
    void applyIssue(const Ref<IssueInfo>& issue);
    // Asks the service for the issue on sale, noting when on the phone's clock.
    void askAgain();

    std::shared_ptr<fnd::Timer> m_countDownTimer;
    double m_targetTime = 0;
    int m_mistiming = 0;
    bool m_isOpen = false;
    bool m_isHadPickIssue = false;
    bool m_isNeedCorrect = false;
    bool m_isPostStopTime = false;
    double m_stopTime = 0;
    bool m_isPostPresaleTime = false;
    double m_preSaleTime = 0;
    double m_askedAt = -std::numeric_limits<double>::infinity();  // the phone's clock at the picker's last own ask
};

}  // namespace zm::lottery
