#pragma once
// The top-up screen's option lists: display titles with wire values (a list without values uses its
// titles as values), and the built-in lists (phone amounts, operators, provinces, QQ products with their
// face values), built once per process.

#include <optional>
#include <string>
#include <vector>

namespace zm {

struct RechargeOptionList {
    std::vector<std::string> titles;
    std::vector<std::string> values;  // empty: the titles are the values

    const std::vector<std::string>& wireValues() const { return values.empty() ? titles : values; }
    std::optional<std::size_t> indexOfValue(const std::string& value) const;
    // The title of a value found among the values; none for a value that is not there.
    std::optional<std::string> titleInData(const std::string& value) const;
    bool empty() const { return titles.empty(); }
};

// Face values as titles ("10元") and values ("10").
RechargeOptionList faceValueList(const std::vector<std::string>& faceValues);

inline constexpr const char* kDefaultPhoneAmount = "50";
inline constexpr const char* kPleaseChooseText = "请选择";
inline constexpr const char* kAlertOkText = "确定";

const RechargeOptionList& phoneAmounts();
const RechargeOptionList& phoneOperators();
const RechargeOptionList& phoneProvinces();
const RechargeOptionList& qqTypes();
// The face values of a QQ product id; none for an unknown id.
const RechargeOptionList* qqAmountsForType(const std::string& typeId);

}  // namespace zm
