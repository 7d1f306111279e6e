#pragma once
// A member's credit as buyer or seller, and the grades that credit scores give. Grade pictures come in
// groups of five: "<buyer|seller>-<group>-<count in the group>".

#include "core/ZMModel.h"

#include <cstdint>
#include <string>

namespace zm {

class ZMUserCredit : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMUserCredit>& d) {
        d.add("level", &ZMUserCredit::m_level)
            .add("score", &ZMUserCredit::m_score)
            .add("total_num", &ZMUserCredit::m_total_num)
            .add("good_num", &ZMUserCredit::m_good_num);
    }

    ZM_PROPERTY(std::int32_t, level, setLevel);  // the grade
    ZM_PROPERTY(std::int32_t, score, setScore);  // the credit score
    ZM_PROPERTY(std::int32_t, total_num, setTotal_num);
    ZM_PROPERTY(std::int32_t, good_num, setGood_num);

    // 1 below 4, then one grade more for each threshold reached, up to 20 from 10000001.
    static int gradeOfScore(int score);
    // The grade picture's name: grade 1 "seller-1-1", 5 "seller-1-5", 6 "seller-2-1", 0 "seller-1-0".
    static std::string gradeImageIsBuyer(int grade, bool isBuyer);
    std::string gradeImage(bool isBuyer) const { return gradeImageIsBuyer(m_level, isBuyer); }
    // The share of good ratings as a fraction (0 without ratings).
    float goodScoreRadio() const;
};

}  // namespace zm
