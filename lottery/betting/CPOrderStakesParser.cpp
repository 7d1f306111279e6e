/*
 * Turns an order's JSON back into bet lines in two passes: every stake string is first decoded
 * into a local list, and only a complete list replaces the lines of the shared bet. The betting
 * helper then takes over the first line's play method.
 */
#include "lottery/betting/CPOrderStakesParser.h"

#include "lottery/betting/BettingHelper.h"
#include "lottery/betting/BettingInfo.h"

#include "platform/foundation/Json.h"

namespace zm::lottery {

CPOrderStakesParser& CPOrderStakesParser::sharedOrderStakesParser() {
    static CPOrderStakesParser parser;
    return parser;
}

bool CPOrderStakesParser::parseOrderStakesFromJson(std::string_view json) {
    const fnd::Value order = fnd::Json::read(json);
    const int type = order.isDictionary() ? int(order["lotteryId"].intValue()) : 0;
    if (!BettingCreater::isSurpportLottery(type) || BettingCreater::isPickspal(type)) return false;

    auto& bet = BettingInfo::sharedBettingInfo();
    // Every string is read before the bet changes, so an unreadable one leaves no half-built bet.
    std::vector<Ref<StakeInfoBase>> lines;
    const std::string stakes = order["stakes"].stringValue();
    std::size_t start = 0;
    while (true) {
        // Text without a separator is a single piece, and a trailing "&" leaves an empty last
        // piece that has to pass the same stake check as the others.
        const std::size_t at = stakes.find('&', start);
        const std::string_view wire = std::string_view(stakes).substr(start, at == std::string::npos ? std::string::npos : at - start);
        auto line = isSurpportStake(type, wire) ? createStakeFromStr(type, wire) : nullptr;
        if (!line) {
            bet.clearStakes();
            bet.resetContentBasedLotteryType(type);
            return false;
        }
        lines.push_back(std::move(line));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    bet.clearStakes();
    for (const auto& line : lines) bet.insertStake(line, bet.getStakeCount());
    // The count is tested after the inserts because index 0 is read next.
    if (auto helper = currentBettingHelper(); helper && bet.getStakeCount() > 0) {
        helper->setPlayMethod(bet.getStakeAtIndex(0)->playMethod());
    }
    return true;
}

}  // namespace zm::lottery
