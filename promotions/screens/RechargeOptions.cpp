/*
 * Supplies the choices of the top-up screen and translates between what is displayed and what is
 * sent. Titles and values are separate vectors matched by position, so an index found in one is
 * used in the other. The built-in lists are function-local statics, made on first call and handed
 * out by reference or pointer; callers do not own them.
 */
#include "promotions/screens/RechargeOptions.h"

#include <algorithm>
#include <map>

namespace zm {

// Answers the first match; for the phone amounts, "50" gives index 3.
std::optional<std::size_t> RechargeOptionList::indexOfValue(const std::string& value) const {
    const auto& all = wireValues();
    const auto found = std::find(all.begin(), all.end(), value);
    if (found == all.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - all.begin());
}

std::optional<std::string> RechargeOptionList::titleInData(const std::string& value) const {
    const auto index = indexOfValue(value);
    // The index comes from the values, so it is checked against the titles in case that vector is
    // shorter.
    if (!index || *index >= titles.size())
        return std::nullopt;
    return titles[*index];
}

RechargeOptionList faceValueList(const std::vector<std::string>& faceValues) {
    RechargeOptionList list;
    for (const std::string& value : faceValues) {
        list.titles.push_back(value + "元");
        list.values.push_back(value);
    }
    return list;
}

const RechargeOptionList& phoneAmounts() {
    static const RechargeOptionList list = faceValueList({"10", "20", "30", "50", "100", "200"});
    return list;
}

const RechargeOptionList& phoneOperators() {
    static const RechargeOptionList list{{"中国移动", "中国联通", "中国电信CMDA"}, {"150401", "150402", "50011814"}};
    return list;
}

// Both vectors hold 34 entries, but their source rows do not line up: twelve names against eleven
// ids. 青海, the twelfth name, therefore pairs with "30504" at the start of the second id row.
// Insert or remove in both at the same position.
const RechargeOptionList& phoneProvinces() {
    static const RechargeOptionList list{
        {"北京", "天津", "内蒙古", "黑龙江", "吉林", "辽宁", "河北", "河南", "山东", "山西", "陕西", "青海",
         "甘肃", "新疆", "西藏", "宁夏", "重庆", "四川", "安徽", "上海", "浙江", "江苏", "江西", "湖北",
         "湖南", "云南", "贵州", "广东", "广西", "福建", "台湾", "香港", "澳门", "海南"},
        {"29400", "29428", "30495", "30496", "30497", "30498", "30499", "30500", "30501", "30502", "30503",
         "30504", "30505", "30506", "27009", "30507", "29404", "30508", "30509", "29423", "30510", "30511",
         "30512", "30513", "30514", "30515", "30516", "30517", "30518", "30519", "27368", "27369", "29121",
         "30520"}};
    return list;
}

namespace {

// One product with its id and face values; the type list and the amounts per type are both derived
// from this table, so they cannot drift apart.
struct QQProduct {
    const char* title;
    const char* id;
    std::vector<std::string> faceValues;
};

const std::vector<QQProduct>& qqProducts() {
    static const std::vector<QQProduct> products{
        {"Q币", "50005462", {"1", "5", "10", "15", "30", "60", "120"}},
        {"QQ会员", "-25", {"10", "30", "60", "120"}},
        {"QQ红钻", "-26", {"10", "30"}},
        {"QQ黄钻", "-27", {"10", "30", "60", "100"}},
        {"QQ蓝钻", "-28", {"10", "30"}},
        {"QQ紫钻", "-29", {"10", "30"}},
        {"QQ粉钻", "-30", {"10", "30"}},
        {"QQ黑钻", "-59", {"10", "30", "60", "100"}},
        {"QQ交友", "-31", {"10", "30"}},
        {"QQ音乐绿钻", "-32", {"10", "30"}},
    };
    return products;
}

}  // namespace

const RechargeOptionList& qqTypes() {
    static const RechargeOptionList list = [] {
        RechargeOptionList made;
        for (const QQProduct& product : qqProducts()) {
            made.titles.emplace_back(product.title);
            made.values.emplace_back(product.id);
        }
        return made;
    }();
    return list;
}

// The amounts are keyed by product id, so "-26" gives 10元 and 30元. The pointer leads into the
// static map and stays valid after the call.
const RechargeOptionList* qqAmountsForType(const std::string& typeId) {
    static const std::map<std::string, RechargeOptionList> amounts = [] {
        std::map<std::string, RechargeOptionList> made;
        for (const QQProduct& product : qqProducts())
            made.emplace(product.id, faceValueList(product.faceValues));
        return made;
    }();
    const auto found = amounts.find(typeId);
    return found == amounts.end() ? nullptr : &found->second;
}

}  // namespace zm
