/*
 * Keeps the current issue of each lottery and counts down to its closing and to the next start. A
 * picker fetches its own issue, or receives one from the manager's joint request; both ways end in
 * handleOkCallBack or handleErrorCallBack, which update the issue, the timer, the hall row and the
 * betting page. Once the next start is reached, the tick asks for a new issue. m_isIssueGetting
 * keeps a picker from asking twice, and m_isIssueJustGot keeps a fresh but already outdated answer
 * from causing another request at once.
 */
#include "lottery/betting/IssuePicker.h"

#include "lottery/betting/BettingHelper.h"
#include "lottery/betting/IssuePickerJXSSC.h"
#include "lottery/service/AnswerReading.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace zm::lottery {

namespace {

class EngineFetcher : public IssueFetcher {
public:
    Ref<LotteryOperation> fetchIssues(const IssuesReq& req, Completion<Ref<Issues>> onCompletion,
                                      ErrorBlock onError) override {
        return HttpEngine::httpEnging()->GetLotteryIssues(req, std::move(onCompletion), std::move(onError));
    }
};

Ref<IssueFetcher>& fetcher() {
    static Ref<IssueFetcher> installed;
    return installed;
}

// Created on first use, so installing a null fetcher brings the engine-backed one back at the next
// request.
IssueFetcher& currentFetcher() {
    if (!fetcher()) fetcher() = std::make_shared<EngineFetcher>();
    return *fetcher();
}

// Unreadable text becomes 0, the start of 1970, so such a moment counts as long past.
double dateOf(const std::string& text) {
    auto date = reading::serviceDate(text);
    return date ? date->timeIntervalSince1970() : 0;
}

constexpr std::array<int, 12> kHallEntries{1, 8, 20, 16, 21, 15, 14, 2, 13, 81, 82, 83};

// These hall entries have pickers too, but getLotteryTypesString leaves them out of the issue
// request.
bool isHallFunction(int type) { return type >= 81 && type <= 83; }

}  // namespace

void setIssueFetcher(Ref<IssueFetcher> installed) { fetcher() = std::move(installed); }

// --- the base picker

Ref<issuePickerBase> issuePickerBase::create(int lotteryType) {
    if (lotteryType == lotterytype::kSYYDJ) return std::make_shared<issuePickerSYYDJ>();
    if (lotteryType == lotterytype::kJXSSC) return std::make_shared<issuePickerJXSSC>();
    return std::make_shared<issuePickerBase>(lotteryType);
}

issuePickerBase::~issuePickerBase() {
    if (m_timer) m_timer->invalidate();
}

// Shifts the device clock by the issue's mistiming, so that countdowns do not depend on the device
// time alone. Without an issue there is no correction.
double issuePickerBase::serverNow() const { return fnd::now() + (m_issueInfo ? m_issueInfo->mistiming() : 0); }

void issuePickerBase::redrawHallRow() {
    if (auto row = hallCell()) row->setUIWithIssuePicker(*this);
}

// A negative state changes only the prompt text and leaves the observer's issue state as it was.
void issuePickerBase::tellObserver(int state, const std::string& text) {
    if (auto bar = observer()) {
        if (state >= 0) bar->setIssueState(state);
        bar->setBettingPagePromptText(text);
    }
}

std::string issuePickerBase::statusPrompt(int status) {
    switch (status) {
    case 2:
    case 3: return "抱歉，该彩种暂停销售";
    case 4: return "暂无在售彩期";
    case 5:
    case 6: return "获取彩期失败";
    default: return "网络连接失败";
    }
}

// Wraps the single issue as a full answer so that it takes the same path as one the picker fetched
// itself. A null issue without an error changes nothing.
void issuePickerBase::setIssueInfoFromLotteryHall(const Ref<IssueInfo>& issue, const LotteryError& error) {
    if (error.code != 0) return handleErrorCallBack(error);
    if (!issue) return;
    auto answer = std::make_shared<Issues>();
    answer->serverTime = issue->serverTime;
    answer->issueList = std::vector<Ref<IssueInfo>>{issue};
    // Has to be set before the callback, whose first countdown tick would otherwise request again
    // if the next start has already passed.
    m_isIssueJustGot = true;
    handleOkCallBack(answer);
}

void issuePickerBase::pickIssues() {
    if (m_isIssueGetting) return;
    // The callbacks hold the picker weakly, so a request under way does not keep it alive and a
    // late answer to a destroyed picker is dropped.
    Weak<issuePickerBase> weak = weak_from_this();
    m_isIssueGetting = true;
    m_assuesOperation = currentFetcher().fetchIssues(
        IssuesReq{std::to_string(m_lotteryType)},
        [weak](Ref<Issues> answer) {
            if (auto self = weak.lock()) {
                self->m_isIssueJustGot = true;
                self->handleOkCallBack(answer);
            }
        },
        [weak](const LotteryError& error) {
            if (auto self = weak.lock()) self->handleErrorCallBack(error);
        });
    tellObserver(0, kRefreshingText);
    redrawHallRow();
}

// Gives up the request but leaves a running countdown alone. The flag must be cleared here, or
// later pickIssues calls would return at once.
void issuePickerBase::stopWork() {
    if (m_assuesOperation) m_assuesOperation->cancel();
    m_assuesOperation = nullptr;
    m_isIssueGetting = false;
}

bool issuePickerBase::isIssueValid() const {
    if (m_lotteryType >= 81 && m_lotteryType <= 84) return true;
    return m_issueInfo && m_issueInfo->isValid();
}

// Moves the start time forward by whole days to the first one after the last buying moment. With a
// start on Monday 09:00 and last buying on Wednesday 19:30, the quotient is 2.4375, plus 1 and
// floored 3, hence Thursday 09:00. An overdue issue adds a minute.
double issuePickerBase::computeNextStart(double lastBuy, double, double start, int status) const {
    const double days = std::floor((lastBuy - start) / 86400 + 1);
    return start + days * 86400 + (status == kIssueOverdue ? 60 : 0);
}

// Here the next issue follows the draw by seconds, so the last buying and start times play no
// part.
double issuePickerSYYDJ::computeNextStart(double, double draw, double, int status) const {
    return draw + (status == kIssueOverdue ? 15 : 5);
}

// The status is read as it stands now. An issue that turns overdue during the countdown keeps the
// next start worked out while it was normal, without the longer overdue margin.
void issuePickerBase::calculateTimes() {
    if (!m_issueInfo) return;
    m_lastBuyTime = dateOf(m_issueInfo->lastBuyTime);
    m_drawTime = dateOf(m_issueInfo->openAwardTime);
    m_startTime = dateOf(m_issueInfo->startTime);
    m_nextStartTime = computeNextStart(m_lastBuyTime, m_drawTime, m_startTime, m_issueInfo->status);
}

void issuePickerBase::startCountDownTimer() {
    if (BettingCreater::isPickspal(m_lotteryType)) {
        m_isIssueJustGot = false;
        return;
    }
    // The old timer goes first so that a second answer never leaves two timers ticking for one
    // picker.
    stopCountDownTimer();
    calculateTimes();
    // The immediate tick shows the text without a second's delay but also clears the flag.
    // Restoring it lets the first scheduled tick count as just got too, so a next start that
    // passes within that second does not trigger a request.
    const bool justGot = m_isIssueJustGot;
    handleCountDownTimerEvent();
    m_isIssueJustGot = justGot;
    // The tick may have stopped the countdown (its moment already passed): then no timer starts.
    if (m_issueInfo && (m_issueInfo->status == kIssueNormal || m_issueInfo->status == kIssueOverdue) &&
        !(m_issueInfo->status == kIssueOverdue && m_nextStartTime - serverNow() <= 0)) {
        Weak<issuePickerBase> weak = weak_from_this();
        m_timer = fnd::MainLoop::main().scheduleTimer(1.0, true, [weak](fnd::Timer&) {
            if (auto self = weak.lock()) self->handleCountDownTimerEvent();
        });
    }
}

void issuePickerBase::stopCountDownTimer() {
    if (m_timer) m_timer->invalidate();
    m_timer = nullptr;
}

// Runs in two phases. While normal it counts down to the last buying moment, then marks the issue
// overdue and shows no new text in that tick. While overdue it counts down to the next start, then
// stops the timer and asks for the new issue.
void issuePickerBase::handleCountDownTimerEvent() {
    if (!m_issueInfo) return;
    std::optional<std::string> text;
    if (m_issueInfo->status == kIssueNormal) {
        const double left = m_lastBuyTime - serverNow();
        if (left > 0) {
            text = getCountDownStrFromTimeInterval(left, "投注截止：");
        } else {
            // This writes to the issue object itself, so other holders of the same Ref see it as
            // overdue as well.
            m_issueInfo->status = kIssueOverdue;
            redrawHallRow();
        }
    } else if (m_issueInfo->status == kIssueOverdue) {
        const double left = m_nextStartTime - serverNow();
        if (left > 0) {
            text = getCountDownStrFromTimeInterval(left, "距下一期：");
        } else {
            stopCountDownTimer();
            if (!m_isIssueJustGot) pickIssues();
        }
    }
    if (text) {
        if (auto row = hallCell()) row->setCountdowntText(*text);
        if (auto bar = observer()) bar->setBettingPagePromptText(*text);
    }
    m_isIssueJustGot = false;
}

// Fractions of a second are cut off, and the largest non-zero unit picks the format: 90061 seconds
// gives 1天1小时1分1秒 and 75 gives 01分15秒. Below one second only the prefix is left.
std::string issuePickerBase::getCountDownStrFromTimeInterval(double seconds, const std::string& prefix) {
    const long long s = seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long days = s / 86400, hours = s % 86400 / 3600, minutes = s % 3600 / 60, secs = s % 60;
    char buf[96];
    if (s >= 86400) {
        std::snprintf(buf, sizeof buf, "%lld天%lld小时%lld分%lld秒", days, hours, minutes, secs);
    } else if (s >= 3600) {
        std::snprintf(buf, sizeof buf, "%lld小时%lld分%lld秒", hours, minutes, secs);
    } else if (s >= 60) {
        std::snprintf(buf, sizeof buf, "%02lld分%02lld秒", minutes, secs);
    } else if (s >= 1) {
        std::snprintf(buf, sizeof buf, "%02lld秒", secs);
    } else {
        buf[0] = '\0';
    }
    return prefix + buf;
}

// Gives the text a tick would show, but never changes the status or starts a request, so it can be
// called at any time between ticks.
std::optional<std::string> issuePickerBase::CountDownStr() {
    if (!m_issueInfo) return std::nullopt;
    if (m_issueInfo->status == kIssueNormal && m_lastBuyTime - serverNow() > 0) {
        return getCountDownStrFromTimeInterval(m_lastBuyTime - serverNow(), "投注截止：");
    }
    if (m_issueInfo->status == kIssueOverdue && m_nextStartTime - serverNow() > 0) {
        return getCountDownStrFromTimeInterval(m_nextStartTime - serverNow(), "距下一期：");
    }
    return std::nullopt;
}

// The last issue of this picker's type wins. If the answer has none, the previous issue stays and
// its status decides what follows.
void issuePickerBase::handleOkCallBack(const Ref<Issues>& answer) {
    m_isIssueGetting = false;
    m_assuesOperation = nullptr;
    if (answer && answer->issueList) {
        for (const auto& issue : *answer->issueList) {
            if (issue && issue->lotteryType == m_lotteryType) m_issueInfo = issue;
        }
    }
    // With no issue at all, 6 selects the prompt for a failed fetch.
    const int status = m_issueInfo ? m_issueInfo->status : 6;
    if (status == kIssueNormal || status == kIssueOverdue) {
        startCountDownTimer();
    } else {
        stopCountDownTimer();
        tellObserver(-1, statusPrompt(status));
    }
    redrawHallRow();
}

// Drops the old issue, so the countdown has nothing to show until a later request succeeds. Every
// error gives the same network text, whatever its code.
void issuePickerBase::handleErrorCallBack(const LotteryError&) {
    m_isIssueJustGot = true;
    m_issueInfo = nullptr;
    stopCountDownTimer();
    m_isIssueGetting = false;
    m_assuesOperation = nullptr;
    tellObserver(-1, kNetworkFailedText);
    redrawHallRow();
}

// Measured from the server time sent with the issue, not from the clock: the value does not shrink
// as time passes, and it is negative if the issue had already closed by then.
double issuePickerBase::getRemainTime() const {
    if (!m_issueInfo) return 0;
    return dateOf(m_issueInfo->lastBuyTime) - dateOf(m_issueInfo->serverTime);
}

// --- the manager

CPIssuePickerManager& CPIssuePickerManager::sharedIssueManager() {
    static CPIssuePickerManager manager;
    return manager;
}

// Pickers are built in the fixed hall order; a stored user order affects only
// m_lotteryTypeOrderList.
CPIssuePickerManager::CPIssuePickerManager() {
    initLotteryOrderList();
    for (int type : kHallEntries) m_pickers.push_back(issuePickerCreater::createIssuePickerBase(type));
}

void CPIssuePickerManager::initLotteryOrderList() {
    m_lotteryTypeOrderList.clear();
    if (auto stored = fnd::UserDefaults::standardUserDefaults().arrayForKey("lotteryOrderList"); stored && !stored->empty()) {
        for (const auto& v : *stored) m_lotteryTypeOrderList.push_back(int(v.intValue()));
        return;
    }
    m_lotteryTypeOrderList.assign(kHallEntries.begin(), kHallEntries.end());
}

void CPIssuePickerManager::removeAllBettingViewObservers() {
    for (auto& p : m_pickers) p->setObserver({});
}

// An issue that allows co-buying counts only while it is on sale; an overdue one drops its type
// from the list.
std::vector<int> CPIssuePickerManager::getSupportCooperateLotterys() const {
    std::vector<int> types;
    for (const auto& p : m_pickers) {
        const auto& issue = p->issueInfo();
        if (issue && issue->isSupportCooperate && issue->status == kIssueNormal) types.push_back(p->lotteryType());
    }
    return types;
}

bool CPIssuePickerManager::isSupportCooperate(int lotteryType) const {
    const auto types = getSupportCooperateLotterys();
    return std::find(types.begin(), types.end(), lotteryType) != types.end();
}

void CPIssuePickerManager::cleanIssueInfos() {
    for (auto& p : m_pickers) p->setIssueInfo(nullptr);
}

void CPIssuePickerManager::stopTimeOfIssuePickers() {
    for (auto& p : m_pickers) {
        // startCountDownTimer never starts a timer for these types, so there is none to stop.
        if (!BettingCreater::isPickspal(p->lotteryType())) p->stopCountDownTimer();
    }
}

// Joins the types with colons, the form the request and setIssueGettingForTypes use. Pickers for
// 1, 81 and 8 give "1:8".
std::string CPIssuePickerManager::getLotteryTypesString() const {
    std::string types;
    for (const auto& p : m_pickers) {
        if (isHallFunction(p->lotteryType())) continue;
        if (!types.empty()) types += ":";
        types += std::to_string(p->lotteryType());
    }
    return types;
}

// Compares whole pieces as text, so "8" does not match type 81, and an empty piece matches no
// picker.
void CPIssuePickerManager::setIssueGettingForTypes(bool on, const std::string& types) {
    std::size_t start = 0;
    while (start <= types.size()) {
        const auto at = types.find(':', start);
        const std::string one = types.substr(start, at == std::string::npos ? std::string::npos : at - start);
        for (auto& p : m_pickers) {
            if (std::to_string(p->lotteryType()) == one) p->setIsIssueGetting(on);
        }
        if (at == std::string::npos) break;
        start = at + 1;
    }
}

void CPIssuePickerManager::finishLoading() {
    if (auto hall = m_hall.lock()) hall->doneLoadingTableViewData();
}

void CPIssuePickerManager::getIssues() {
    const std::string types = getLotteryTypesString();
    if (types.empty()) return finishLoading();
    // Marks the pickers busy for the joint request, so their own pickIssues calls return without
    // sending a second one.
    setIssueGettingForTypes(true, types);
    m_request = currentFetcher().fetchIssues(
        IssuesReq{types},
        [this, types](Ref<Issues> answer) {
            m_request = nullptr;
            m_serverTime = answer ? answer->serverTime : std::string();
            // Cleared for every requested type, because a type absent from the answer gets no
            // callback of its own and would otherwise stay busy.
            setIssueGettingForTypes(false, types);
            updateWithIssueInfos(answer, types, LotteryError{});
            finishLoading();
            fnd::Dictionary info;
            info.set("errorCode", fnd::Value(std::int64_t(0)));
            // Posted last, when the pickers hold the new issues and the hall has finished loading,
            // so listeners can read them straight away.
            fnd::NotificationCenter::defaultCenter().postNotificationName(kIssuesGetSuccess, this, fnd::Value(std::move(info)));
        },
        [this, types](const LotteryError& error) {
            m_request = nullptr;
            setIssueGettingForTypes(false, types);
            updateWithIssueInfos(nullptr, types, error);
            finishLoading();
            fnd::Dictionary info;
            info.set("errorCode", fnd::Value(std::int64_t(error.code)));
            fnd::NotificationCenter::defaultCenter().postNotificationName(kIssuesGetFailed, this, fnd::Value(std::move(info)));
        });
}

void CPIssuePickerManager::updateWithIssueInfos(const Ref<Issues>& answer, const std::string& types,
                                                const LotteryError& error) {
    // A failed request concerns every requested type, so the type string is walked again. On
    // success only types present in the answer are touched.
    if (error.code != 0) {
        std::size_t start = 0;
        while (start <= types.size()) {
            const auto at = types.find(':', start);
            const int type = std::atoi(types.substr(start, at == std::string::npos ? std::string::npos : at - start).c_str());
            if (auto picker = issuePickerForLotteryType(type)) {
                if (BettingCreater::isPickspal(type)) {
                    picker->setIssueInfo(nullptr);
                } else {
                    picker->setIssueInfoFromLotteryHall(nullptr, error);
                }
            }
            if (at == std::string::npos) break;
            start = at + 1;
        }
        return;
    }
    if (!answer || !answer->issueList) return;
    for (const auto& issue : *answer->issueList) {
        if (!issue) continue;
        auto picker = issuePickerForLotteryType(issue->lotteryType);
        if (!picker) continue;
        // These types have no countdown, so the issue is stored directly instead of going through
        // the callback that would start one.
        if (BettingCreater::isPickspal(issue->lotteryType)) {
            picker->setIssueInfo(issue);
        } else {
            picker->setIssueInfoFromLotteryHall(issue, error);
        }
    }
}

// Asks again only if the matches and the picker disagree on whether the issue is valid; when they
// agree, no request is sent.
void CPIssuePickerManager::updatePickspalIssueWithMatchsValid(bool valid, int lotteryType) {
    if (!BettingCreater::isPickspal(lotteryType)) return;
    if (auto picker = issuePickerForLotteryType(lotteryType); picker && picker->isIssueValid() != valid) picker->pickIssues();
}

void CPIssuePickerManager::writeIssue(const Ref<IssueInfo>& issue, int lotteryType) {
    for (auto& p : m_pickers) {
        if (p->lotteryType() == lotteryType) p->setIssueInfo(issue);
    }
}

void CPIssuePickerManager::setHallCellObserver(const Ref<LotteryHallRow>& row, int lotteryType) {
    // A row can be handed over to another type. It is detached from its previous picker first,
    // since that picker's ticks would otherwise keep writing their countdown into it.
    for (auto& p : m_pickers) {
        if (p->hallCell() == row) p->setHallCell({});
    }
    if (auto picker = issuePickerForLotteryType(lotteryType)) {
        picker->setHallCell(row);
        if (row) row->setUIWithIssuePicker(*picker);
    }
}

void CPIssuePickerManager::setBettingViewObserver(const Ref<issuePickerObserver>& observer, int lotteryType) {
    if (auto picker = issuePickerForLotteryType(lotteryType)) picker->setObserver(observer);
}

Ref<issuePickerBase> CPIssuePickerManager::issuePickerForLotteryType(int lotteryType) const {
    for (const auto& p : m_pickers) {
        if (p->lotteryType() == lotteryType) return p;
    }
    return nullptr;
}

Ref<IssueInfo> CPIssuePickerManager::issueInfoForLotteryType(int lotteryType) const {
    auto picker = issuePickerForLotteryType(lotteryType);
    return picker ? picker->issueInfo() : nullptr;
}

// For pickspal types the id is returned whether or not the issue is valid, and nothing if there is
// none. Other types answer "-1" in both cases, a missing issue and an invalid one.
std::optional<std::string> CPIssuePickerManager::readIssueId(int lotteryType) const {
    auto issue = issueInfoForLotteryType(lotteryType);
    if (BettingCreater::isPickspal(lotteryType)) {
        return issue ? std::optional<std::string>(issue->issueID) : std::nullopt;
    }
    auto picker = issuePickerForLotteryType(lotteryType);
    return issue && picker && picker->isIssueValid() ? issue->issueID : std::string("-1");
}

std::optional<std::string> CPIssuePickerManager::readIssueName(int lotteryType) const {
    auto issue = issueInfoForLotteryType(lotteryType);
    return issue ? std::optional<std::string>(issue->issueName) : std::nullopt;
}

std::optional<std::string> CPIssuePickerManager::readTotalAward(int lotteryType) const {
    auto issue = issueInfoForLotteryType(lotteryType);
    return issue ? std::optional<std::string>(issue->totalAward) : std::nullopt;
}

// An empty optional can mean either no issue or an issue that carries no list.
std::optional<std::vector<Ref<PursueIssueInfo>>> CPIssuePickerManager::readPursueIssueList(int lotteryType) const {
    auto issue = issueInfoForLotteryType(lotteryType);
    return issue ? issue->pursueIssueList : std::nullopt;
}

}  // namespace zm::lottery
