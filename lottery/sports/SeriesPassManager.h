#pragma once
// The series passes the sports bet offers for its current picks and the user's choice among them: M串1
// passes from the table's smallest M up to the number of picked matches (capped by the table), and for
// football the other passes of each offered M. The choice has two layers, the one being edited in the pass
// pop-up (isSelected) and the committed one (isCommitSelected).

#include "lottery/service/MatchModels.h"
#include "lottery/sports/SeriesPass.h"

#include <string>
#include <vector>

namespace zm::lottery {

using MatchList = std::vector<Ref<CPFootballMatch>>;

class CPSeriesPassManager {
public:
    static constexpr int kFreeList = 0;
    static constexpr int kMultiList = 1;

    std::vector<Ref<CPSeriesPass>>& freeSeriesPassArray() { return m_freeSeriesPassArray; }
    const std::vector<Ref<CPSeriesPass>>& freeSeriesPassArray() const { return m_freeSeriesPassArray; }
    void setFreeSeriesPassArray(std::vector<Ref<CPSeriesPass>> passes) { m_freeSeriesPassArray = std::move(passes); }
    std::vector<Ref<CPSeriesPass>>& multiSeriesPassArray() { return m_multiSeriesPassArray; }
    const std::vector<Ref<CPSeriesPass>>& multiSeriesPassArray() const { return m_multiSeriesPassArray; }
    void setMultiSeriesPassArray(std::vector<Ref<CPSeriesPass>> passes) { m_multiSeriesPassArray = std::move(passes); }
    // Free passes first, then the multi passes.
    std::vector<Ref<CPSeriesPass>> allSeriesPasses() const;
    void clear();

    // The largest offered M; 0 when nothing is offered.
    int curMatchsCount() const;
    // Over the selected passes: the smallest M (100 when none), the largest M (0 when none), the fewest
    // paying hits (10 when none).
    int curMinM() const;
    int curMaxM() const;
    int curMinHitMatchCount() const;
    // Whether any offered pass, selected or not, pays with these bankers and hit bankers.
    bool isValidRewardWithCourages(int courages, int hitedCourages) const;

    // Grows or shrinks the offered passes to the picked matches and marks those the bankers forbid.
    void updateSeriesPassArrayWithSelectedMatchs(const MatchList& matches);
    void addSeriesPassToMatchCount(int n);
    void removeSeriesPassToMatchCount(int n);
    static int calCourageCountFromSelectedMatchs(const MatchList& matches);
    // The stakes of the selected passes for the picks of these matches.
    StakeCount computeStakeCountFromSelectedMatchs(const MatchList& matches) const;

    // List 0 the free passes, 1 the multi passes; null for anything else.
    Ref<CPSeriesPass> getSeriesPassAtArrayIndex(int list, int index) const;
    // The pass's stakes for these picks, negative when the pass is not selected; 0 for no such pass.
    StakeCount getSeriesPassStakeCountAtArrayIndex(int list, int index, const MatchList& matches) const;

    void clearEditedSeriesPass();
    void commitEditedSeriesPass();

    // "2*1^3*1^3*4"; empty when nothing is selected.
    std::string getPassBetStr() const;
    // "2串1,3串4"; "过关方式" and eight blanks when nothing is selected.
    std::string selectSeriesPassArraytoString() const;
    int selectSeriesPassCount() const;

private:
    std::vector<Ref<CPSeriesPass>> selectedPasses() const;

    std::vector<Ref<CPSeriesPass>> m_freeSeriesPassArray;
    std::vector<Ref<CPSeriesPass>> m_multiSeriesPassArray;
};

}  // namespace zm::lottery
