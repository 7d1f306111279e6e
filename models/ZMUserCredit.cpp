/*
 * Turns a credit score into a grade, a grade into a picture name and rating counts into a
 * fraction. The steps are independent: gradeImage passes on the stored level, not a grade worked
 * out from the score.
 */
#include "models/ZMUserCredit.h"

#include "platform/foundation/StringFormat.h"

#include <algorithm>
#include <iterator>

namespace zm {
namespace {

// Must stay ascending for the binary search. The 19 entries give grades 1 to 20.
constexpr int kGradeThresholds[] = {4,     11,    91,     151,    251,    501,     1001,    2001,    5001,   10001,
                                    20001, 50001, 100001, 200001, 500001, 1000001, 2000001, 5000001, 10000001};

}  // namespace

// A score equal to a threshold counts as reached: 3 gives grade 1, 4 gives grade 2.
int ZMUserCredit::gradeOfScore(int score) {
    // The thresholds ascend, so those reached are a leading run.
    auto reached = std::upper_bound(std::begin(kGradeThresholds), std::end(kGradeThresholds), score);
    return 1 + static_cast<int>(std::distance(std::begin(kGradeThresholds), reached));
}

std::string ZMUserCredit::gradeImageIsBuyer(int grade, bool isBuyer) {
    grade = std::max(grade, 0);
    // Multiples of five close their group instead of opening the next: 10 gives group 2, count 5,
    // while 11 gives group 3, count 1. Grade 0 is kept out and gives group 1, count 0.
    const bool full = grade > 4 && grade % 5 == 0;
    const int group = grade / 5 + (full ? 0 : 1);
    const int count = full ? 5 : grade % 5;
    return fnd::stringWithFormat("%@-%d-%d", isBuyer ? "buyer" : "seller", group, count);
}

float ZMUserCredit::goodScoreRadio() const {
    if (m_total_num == 0)
        return 0.0f;
    // Both counts are converted first, since an integer division would cut 3 of 4 down to 0.
    return static_cast<float>(m_good_num) / static_cast<float>(m_total_num);
}

}  // namespace zm
