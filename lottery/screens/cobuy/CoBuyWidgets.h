#pragma once
// Pieces both co-buy screens with a share field use: the typing rule of the field, the amount text and what a
// pay without shares answers; the Done key laid over the number pad's empty key while the field edits is the
// module's NumberPadDoneKey.

#include "lottery/screens/common/UIFactories.h"

#include "platform/foundation/StringUtils.h"

#include <string>

namespace zm::lottery {

// What a share field does with one change: whether the change itself goes in, and the field's text
// afterwards (the capped count when the change asked for more than max).
struct ShareFieldEdit {
    bool accept = false;
    std::string text;
    int value() const;
};
// Digits only, no leading "0"; a count above max sets the field to max instead.
ShareFieldEdit shareFieldEdit(const std::string& current, fnd::TextRange range, const std::string& replacement,
                              int max);
// A pay with no shares chosen, and a pay for a plan without shares left.
inline constexpr const char* kChooseSharesText = "请输入认购份数";
inline constexpr const char* kNoSharesLeftText = "该合买已经满员，请选择其他合买方案";

// count x price (fen a share), in yuan: "%0.2f元".
std::string shareAmountText(int count, double perFee);

}  // namespace zm::lottery
