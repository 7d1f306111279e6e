#pragma once
// The match-list filter of the sports bet: by handicap, by an odds band and by league (and sport type). The
// filter screen edits it between a backup and a restore. Matches are tested directly; the predicate texts
// describe the same condition for display and logs.

#include "lottery/service/MatchModels.h"

#include <string>
#include <vector>

namespace zm::lottery {

struct CPGamePredicate {
    std::string gameName;
    bool isSelected = false;
};

using PredicateList = std::vector<Ref<CPGamePredicate>>;

class CPMatchFilter {
public:
    // concedeFlag: 0 all, 1 with a handicap, 2 without. proportionFlag: 0 all, 1 an SP below 1.5, 2 an SP
    // from 1.5 to 2.0, 3 an SP above 2.0.
    int concedeFlag() const { return m_concedeFlag; }
    void setConcedeFlag(int flag) { m_concedeFlag = flag; }
    int proportionFlag() const { return m_proportionFlag; }
    void setProportionFlag(int flag) { m_proportionFlag = flag; }
    PredicateList& gamePredicateArray() { return m_gamePredicateArray; }
    const PredicateList& gamePredicateArray() const { return m_gamePredicateArray; }
    PredicateList& sporttypePredicateArray() { return m_sporttypePredicateArray; }
    const PredicateList& sporttypePredicateArray() const { return m_sporttypePredicateArray; }

    // Leagues keep their places and ticks, new ones come ticked at the end, vanished ones go.
    void setGamePredicateArrayWithDayMatchs(const std::vector<Ref<CPDayMatchList>>& days);
    void setSporttypePredicateArrayWithDayMatchs(const std::vector<Ref<CPDayMatchList>>& days);

    bool evaluate(const CPFootballMatch& match) const;

    // "(%@) && (%@) && (%@) && (%@)" of the four parts; names are quoted with '"' and '\' escaped.
    std::string getPredicate() const;
    std::string getConcedePredicateFormat() const;
    std::string getProportionPredicateFormat() const;
    std::string getGamePredicateFormat() const;
    std::string getSporttypePredicateFormat() const;

    void restoreToOriginal();
    void backupFilterOptions();
    void restoreFromBackup();

private:
    int m_concedeFlag = 0;
    int m_proportionFlag = 0;
    PredicateList m_gamePredicateArray;
    PredicateList m_sporttypePredicateArray;
    int m_backConcedeFlag = 0;
    int m_backProportionFlag = 0;
    PredicateList m_backupGamePredicateArray;
    PredicateList m_backupSporttypePredicateArray;
};

}  // namespace zm::lottery
