#pragma once
// Issue pickers: each follows the issue on sale of one lottery type, counts down once a second to its last
// buy time and then to the next issue's start, fetches again when that moment comes, and writes the
// countdown into the lottery's hall row and the betting screen's bar. CPIssuePickerManager owns one picker
// per hall entry and fetches all hall lotteries in one request.

#include "lottery/betting/BettingInfo.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/LotteryError.h"
#include "lottery/service/LotteryTypes.h"

#include "platform/foundation/MainLoop.h"
#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

class issuePickerBase;

// The betting screen's countdown bar, as a picker sees it.
class issuePickerObserver {
public:
    virtual ~issuePickerObserver() = default;
    virtual void setIssueState(int) {}
    virtual void setBettingPagePromptText(const std::string&) {}
};

// The hall row of one lottery, and the hall that is told when loading ends (both belong to the screens).
class LotteryHallRow {
public:
    virtual ~LotteryHallRow() = default;
    virtual void setUIWithIssuePicker(issuePickerBase& picker) = 0;
    virtual void setCountdowntText(const std::string& text) = 0;
};

class LotteryHall {
public:
    virtual ~LotteryHall() = default;
    virtual void doneLoadingTableViewData() = 0;
};

// Where issue requests go; the default is the lottery service's engine. Tests install their own.
class IssueFetcher {
public:
    virtual ~IssueFetcher() = default;
    virtual Ref<LotteryOperation> fetchIssues(const IssuesReq& req, Completion<Ref<Issues>> onCompletion,
                                              ErrorBlock onError) = 0;
};
void setIssueFetcher(Ref<IssueFetcher> fetcher);

class issuePickerBase : public std::enable_shared_from_this<issuePickerBase> {
public:
    static constexpr const char* kRefreshingText = "正在刷新彩期！";
    static constexpr const char* kNetworkFailedText = "网络连接不可用，请检查网络!";

    static Ref<issuePickerBase> create(int lotteryType);
    explicit issuePickerBase(int lotteryType) : m_lotteryType(lotteryType) {}
    virtual ~issuePickerBase();

    int lotteryType() const { return m_lotteryType; }
    Ref<issuePickerObserver> observer() const { return m_observer.lock(); }
    void setObserver(Weak<issuePickerObserver> observer) { m_observer = std::move(observer); }
    Ref<LotteryHallRow> hallCell() const { return m_hallCell.lock(); }
    void setHallCell(Weak<LotteryHallRow> row) { m_hallCell = std::move(row); }
    const Ref<IssueInfo>& issueInfo() const { return m_issueInfo; }
    void setIssueInfo(Ref<IssueInfo> issue) { m_issueInfo = std::move(issue); }
    bool isIssueGetting() const { return m_isIssueGetting; }
    void setIsIssueGetting(bool on) { m_isIssueGetting = on; }
    bool isIssueJustGot() const { return m_isIssueJustGot; }
    bool isCountingDown() const { return m_timer != nullptr; }

    // The manager's entry: an error runs the error path, an issue the answer path with that issue alone.
    void setIssueInfoFromLotteryHall(const Ref<IssueInfo>& issue, const LotteryError& error);
    void pickIssues();
    void startWork() { pickIssues(); }
    virtual void stopWork();
    bool isIssueValid() const;

    virtual void startCountDownTimer();
    virtual void stopCountDownTimer();
    void calculateTimes();
    void handleCountDownTimerEvent();
    static std::string getCountDownStrFromTimeInterval(double seconds, const std::string& prefix);
    // The time lottery's picker may refetch while answering.
    virtual std::optional<std::string> CountDownStr();
    virtual void handleOkCallBack(const Ref<Issues>& answer);
    void handleErrorCallBack(const LotteryError& error);
    double getRemainTime() const;

    double nextStartTime() const { return m_nextStartTime; }

protected:
    // Next start of the 11-choose-5 picker differs.
    virtual double computeNextStart(double lastBuy, double draw, double start, int status) const;
    double serverNow() const;
    void redrawHallRow();
    void tellObserver(int state, const std::string& text);
    static std::string statusPrompt(int status);

    int m_lotteryType;
    Weak<issuePickerObserver> m_observer;
    Weak<LotteryHallRow> m_hallCell;
    Ref<LotteryOperation> m_assuesOperation;
    Ref<IssueInfo> m_issueInfo;
    std::shared_ptr<fnd::Timer> m_timer;
    double m_lastBuyTime = 0, m_drawTime = 0, m_startTime = 0, m_nextStartTime = 0;
    bool m_isIssueGetting = false;
    bool m_isIssueJustGot = false;
};

class issuePickerSYYDJ : public issuePickerBase {
public:
    issuePickerSYYDJ() : issuePickerBase(15) {}

protected:
    double computeNextStart(double lastBuy, double draw, double start, int status) const override;
};

// One issue of one lottery with the picker that follows it (kept for the hall's lists; nothing makes one yet).
struct CPIssueItem {
    int lotteryType = -1;
    std::string issue;
    Ref<issuePickerBase> picker;
};

class issuePickerCreater {
public:
    static Ref<issuePickerBase> createIssuePickerBase(int lotteryType) { return issuePickerBase::create(lotteryType); }
};

class CPIssuePickerManager : public CurrentIssueSource {
public:
    static constexpr const char* kIssuesGetSuccess = "IssuesGetSuccess";
    static constexpr const char* kIssuesGetFailed = "IssuesGetFailed";

    static CPIssuePickerManager& sharedIssueManager();
    CPIssuePickerManager();

    const std::vector<Ref<issuePickerBase>>& pickers() const { return m_pickers; }
    const std::vector<int>& lotteryTypeOrderList() const { return m_lotteryTypeOrderList; }
    const std::string& serverTime() const { return m_serverTime; }
    void setLotteryHallController(Weak<LotteryHall> hall) { m_hall = std::move(hall); }

    void removeAllBettingViewObservers();
    std::vector<int> getSupportCooperateLotterys() const;
    void cleanIssueInfos();
    void stopTimeOfIssuePickers();
    void getIssues();
    void updatePickspalIssueWithMatchsValid(bool valid, int lotteryType);
    void writeIssue(const Ref<IssueInfo>& issue, int lotteryType);
    void setHallCellObserver(const Ref<LotteryHallRow>& row, int lotteryType);
    void setBettingViewObserver(const Ref<issuePickerObserver>& observer, int lotteryType);
    Ref<IssueInfo> issueInfoForLotteryType(int lotteryType) const;
    Ref<issuePickerBase> issuePickerForLotteryType(int lotteryType) const;
    // The current issue's id, "-1" for a number lottery without a valid one; none for a sports type
    // without an issue.
    std::optional<std::string> readIssueId(int lotteryType) const;
    std::optional<std::string> readIssueName(int lotteryType) const;
    std::optional<std::string> readTotalAward(int lotteryType) const;
    std::optional<std::vector<Ref<PursueIssueInfo>>> readPursueIssueList(int lotteryType) const;
    void setIssueGettingForTypes(bool on, const std::string& types);
    std::string getLotteryTypesString() const;
    void updateWithIssueInfos(const Ref<Issues>& answer, const std::string& types, const LotteryError& error);
    bool isSupportCooperate(int lotteryType) const;

    // CurrentIssueSource
    Ref<IssueInfo> currentIssue(int lotteryType) const override { return issueInfoForLotteryType(lotteryType); }

private:
    void initLotteryOrderList();
    void finishLoading();

    std::vector<Ref<issuePickerBase>> m_pickers;
    std::vector<int> m_lotteryTypeOrderList;
    Ref<LotteryOperation> m_request;
    Weak<LotteryHall> m_hall;
    std::string m_serverTime;
};

}  // namespace zm::lottery
