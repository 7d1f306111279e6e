#include "lottery/betting/IssuePickerJXSSC.h"

#include "lottery/service/AnswerReading.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"

#include <cmath>
#include <cstdio>

namespace zm::lottery {

namespace {

double issuePickerJXSSCDateOf(const std::string& text) {
    auto date = reading::serviceDate(text);
    return date ? date->timeIntervalSince1970() : 0;
}

// The moment of the given clock time on the service's day of `when`: the sales day, its stop and its presale are
// the service's, whatever zone the device is set to.
double onDayOf(double when, int hour, int minute) {
    const fnd::Calendar calendar = reading::serviceCalendar();
    fnd::DateComponents time = calendar.components(fnd::Date(when));
    time.hour = hour;
    time.minute = minute;
    time.second = 0;
    const auto moment = calendar.dateFromComponents(time);
    return moment ? moment->timeIntervalSince1970() : 0;
}

int hourOf(double when) { return reading::serviceCalendar().components(fnd::Date(when)).hour; }

bool endsWith(const std::string& text, const char* tail) {
    const std::string t = tail;
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

issuePickerJXSSC::~issuePickerJXSSC() {
    if (m_countDownTimer) m_countDownTimer->invalidate();
}

double issuePickerJXSSC::curServerDate() const { return fnd::now() + m_mistiming; }

long long issuePickerJXSSC::secondsLeft() const {
    return static_cast<long long>(std::floor(m_targetTime - curServerDate()));
}

bool issuePickerJXSSC::isLastIssue(const std::string& issueName) { return endsWith(issueName, "84"); }
bool issuePickerJXSSC::isFirstIssue(const std::string& issueName) { return endsWith(issueName, "01"); }

void issuePickerJXSSC::stopCountDownTimer() {
    if (m_countDownTimer) m_countDownTimer->invalidate();
    m_countDownTimer = nullptr;
}

void issuePickerJXSSC::stopWork() {
    issuePickerBase::stopWork();
    stopCountDownTimer();
}

void issuePickerJXSSC::askAgain() {
    if (!isIssueGetting())
        m_askedAt = fnd::now();
    pickIssues();
}

void issuePickerJXSSC::resetMemVariables() {
    stopCountDownTimer();
    m_mistiming = 0;
    m_isOpen = m_isHadPickIssue = m_isNeedCorrect = m_isPostStopTime = m_isPostPresaleTime = false;
}

std::string issuePickerJXSSC::getRemainTimeText(long long t) const {
    char buf[64];
    if (t >= -3599 && t <= 3599) {
        std::snprintf(buf, sizeof buf, "%02lld分%02lld秒", t / 60 % 60, t % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%lld小时%02lld分%02lld秒", t / 3600, t / 60 % 60, t % 60);
    }
    return std::string(m_isOpen ? "投注截止：" : "距下一期：") + buf;
}

void issuePickerJXSSC::startCountDownFromRemainTime(long long seconds) {
    stopCountDownTimer();
    Weak<issuePickerBase> weak = weak_from_this();
    m_countDownTimer = fnd::MainLoop::main().scheduleTimer(1.0, true, [weak](fnd::Timer&) {
        if (auto self = std::static_pointer_cast<issuePickerJXSSC>(weak.lock())) self->onCountDownTime();
    });
    tellObserver(1, getRemainTimeText(seconds));
}

void issuePickerJXSSC::onCountDownTime() {
    const long long left = secondsLeft();
    if (left < 0) {
        resetMemVariables();
        askAgain();
        return;
    }
    const std::string text = getRemainTimeText(left);
    if (auto row = hallCell()) row->setCountdowntText(text);
    tellObserver(1, text);
    // The checks each full minute are for the wait after the stop time, and a minute apart: an issue answered as
    // on sale again (a service whose clock runs behind the phone's) closes at its own last buy time, and the first
    // full minute of the wait after it may be that very second.
    const bool minuteCheck = !m_isOpen && m_isPostStopTime && left % 60 == 0 && fnd::now() - m_askedAt >= 60;
    if ((m_isNeedCorrect && left == 180) || (!m_isOpen && left == 0) || minuteCheck) {
        stopCountDownTimer();
        askAgain();
    } else if (m_isOpen && left == 0) {
        m_isOpen = false;
        m_isPostStopTime = m_issueInfo && isLastIssue(m_issueInfo->issueName);
        m_targetTime = m_isPostStopTime ? m_preSaleTime : curServerDate() + 120;
    }
}

std::optional<std::string> issuePickerJXSSC::CountDownStr() {
    const long long left = secondsLeft();
    if (left < 0) {
        resetMemVariables();
        askAgain();
        return std::nullopt;
    }
    return getRemainTimeText(left);
}

void issuePickerJXSSC::applyIssue(const Ref<IssueInfo>& issue) {
    m_issueInfo = issue;
    CPIssuePickerManager::sharedIssueManager().writeIssue(issue, lotterytype::kJXSSC);
    m_isNeedCorrect = false;

    const double server = issue->serverTime.empty() ? fnd::now() : issuePickerJXSSCDateOf(issue->serverTime);
    m_mistiming = static_cast<int>(std::floor(server - fnd::now()));
    m_stopTime = onDayOf(server, 23, 15);
    m_preSaleTime = onDayOf(server + 86400, 0, 5);
    if (hourOf(server) <= 8) {
        // The small hours belong to the previous sales day.
        m_stopTime -= 86400;
        m_preSaleTime -= 86400;
    }
    m_isPostPresaleTime = server > m_preSaleTime;

    // An issue on sale whose last buy time the service's own clock has already reached (an answer at the turn
    // of an issue) is over: the picker waits for the next one as for an ended issue, rather than asking again
    // at every tick of a countdown that starts at or below zero.
    const bool over = issue->status == kIssueNormal && issuePickerJXSSCDateOf(issue->lastBuyTime) <= server;
    if (issue->status == kIssueNormal && !over) {
        m_isOpen = true;
        m_isPostPresaleTime = isFirstIssue(issue->issueName);
        if (m_isPostPresaleTime) m_isPostStopTime = false;
        const long long z =
            static_cast<long long>(std::floor(issuePickerJXSSCDateOf(issue->lastBuyTime) - server));
        const bool first = !m_isHadPickIssue;
        m_isHadPickIssue = true;
        const long long provisional = first ? 390 : 420;
        if (z >= 600) {
            if (m_isPostPresaleTime) {
                m_targetTime = issuePickerJXSSCDateOf(issue->lastBuyTime);
            } else {
                m_isNeedCorrect = true;
                m_targetTime = curServerDate() + double(provisional);
            }
        } else {
            const double candidate = curServerDate() + double(z);
            const double after = candidate - m_targetTime;
            if (first || after < 0 || after > 15) m_targetTime = candidate;
        }
    } else if (issue->status == kIssueOverdue || over) {
        m_isOpen = false;
        // Past the presale the next issue is due any moment: the usual short wait, not a presale already gone.
        m_isPostStopTime = server > m_stopTime && !m_isPostPresaleTime;
        const bool first = !m_isHadPickIssue;
        m_isHadPickIssue = true;
        m_targetTime = m_isPostStopTime ? m_preSaleTime : curServerDate() + (first ? 120 : 30);
    } else {
        stopCountDownTimer();
        tellObserver(3, statusPrompt(issue->status));
        return;
    }
    startCountDownFromRemainTime(secondsLeft());
}

void issuePickerJXSSC::handleOkCallBack(const Ref<Issues>& answer) {
    m_isIssueGetting = false;
    m_assuesOperation = nullptr;
    if (answer && answer->issueList) {
        for (const auto& issue : *answer->issueList) {
            if (issue && issue->lotteryType == lotterytype::kJXSSC) applyIssue(issue);
        }
    }
    redrawHallRow();
}

}  // namespace zm::lottery
