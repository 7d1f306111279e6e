#pragma once
// The issues and draws of the sandbox's lottery service, computed from a clock in China time (UTC+8):
// the daily lotteries close at 20:00 and draw at 20:30; type 14 sells 84 issues a day, one every ten
// minutes from 10:00 to midnight; type 15 sells 78, one every ten minutes from 09:00 to 22:00. Winning
// numbers are made from the lottery type and the issue name, in the text layout of each type.

#include "platform/foundation/Value.h"

#include <string>

namespace zm::sandbox {

// What the issues answer says of one lottery type, for every sandbox of the process until reset: its
// issue on sale as usual, closed ("issue_overdue"), suspended ("stop_sale"), failed ("get_issue_fail"), or
// on sale with the draw today or tomorrow in the process's time zone.
enum class LotteryIssueScenario { Normal, Closed, Suspended, Failed, DrawsToday, DrawsTomorrow };
void setLotteryIssueScenario(int lotteryType, LotteryIssueScenario scenario);
// While set, the issues request is refused with "system_error".
void setLotteryIssuesRefused(bool refused);
bool lotteryIssuesRefused();
// While above 0, each issues request is answered that many seconds late (a client's loading state stays
// on screen long enough to be seen).
void setLotteryIssuesDelay(double seconds);
double lotteryIssuesDelay();
// How many past draws a lottery type has (100 unless set): "multi_awards" pages through that many, and a type
// with none is left out of the "awards" answer.
void setLotteryHistoryLength(int lotteryType, int draws);
// While set, the newest draw of the type is at that time ("yyyy-MM-dd HH:mm:ss") in both draw answers.
void setLotteryNewestDrawTime(int lotteryType, const std::string& time);
// While set, requests of that path ("/api/lottery/awards", ...) are refused with "system_error".
void setLotteryRequestRefused(const std::string& path, bool refused);
bool lotteryRequestRefused(const std::string& path);
// While above 0, requests of that path are answered that many seconds late.
void setLotteryRequestDelay(const std::string& path, double seconds);
double lotteryRequestDelay(const std::string& path);
// The match results of a sale day ("yyyyMMdd") from a results fixture: its "today" days when the day is
// today in China time, none for a later day, else its "other" days. Each day entry's "daysBefore" counts
// back from that day, whose date and weekday become the day's "matchsTimes" and the head of its matches'
// numbers (yyyyMMdd, weekday 1-7, three digits).
fnd::Value matchAwardsAnswer(const fnd::Value& fixture, const std::string& day, double now);
// The issue results of a single-match or win-lose pass fixture ("issues", each with its "matchInfoList"):
// every issue, and the matches of the asked issue id, or of the first issue when none is asked. The fixture is
// written around its "day": the issues' sale days and match days move by the days from it to today in China.
fnd::Value issueAwardsAnswer(const fnd::Value& fixture, const std::string& issueId, double now);
// Forgets every scenario and switch above.
void resetLotteryIssueScenarios();

// A moment as the service writes its times: "yyyy-MM-dd HH:mm:ss" in China time.
std::string lotteryTimeText(double secondsSince1970);

// "results" of the issues answer: the current issue of each type of "1:8:..." and the issues after it.
fnd::Value issuesAnswer(const std::string& lotteryTypes, double now);
// "results" of the latest-draws answer.
fnd::Value awardsAnswer(const std::string& lotteryTypes, double now);
// "results" of one page of a type's past draws (100 in all).
fnd::Value multiAwardsAnswer(int lotteryType, int page, int rowsPerPage, double now);

}  // namespace zm::sandbox
