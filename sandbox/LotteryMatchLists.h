#pragma once
// The match-list answers of the sandbox's lottery service, computed per request from the match-list
// fixtures: a match sold in several play types carries the odds of each ("multiSp" for "200", "multiSp201"
// and so on), and the answer gives those of the asked play type (or of "200"). Tests switch, for every
// sandbox of the process until reset, matches left out of the answers, an empty list, and a delay for the
// answers of one play type. The lists are dated from the sandbox's day in China: the fixture's first day is
// today, and every date and issue moves with it.

#include "platform/foundation/Value.h"

#include <string>
#include <vector>

namespace zm::sandbox {

// "results" of a match-list request of that play type ("" when the request names none).
fnd::Value matchListAnswer(const fnd::Value& fixture, const std::string& playType, double now);
// While set, the answers leave out the matches of these ids.
void setMatchListLeftOut(std::vector<std::string> matchIds);
// While set, every match list is answered without days.
void setMatchListEmpty(bool empty);
// While above 0, the answers of that play type come that many seconds late.
void setMatchListDelay(const std::string& playType, double seconds);
double matchListDelay(const std::string& playType);
void resetMatchListSwitches();

}  // namespace zm::sandbox
