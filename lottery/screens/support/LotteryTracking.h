#pragma once
// What the lottery screens record through the page tracker: pages entered and left, controls clicked and
// items selected, with the fixed page and item names of each lottery type, rule page and hall entry. Each
// operation answers the record it made, or none when its table has no name for the argument.

#include "core/ZMUserTrack.h"

#include <optional>
#include <string>

namespace zm::lottery {

using TrackRecord = std::optional<ZMUserTrack::Record>;

TrackRecord CPTrackPageEnter(const std::string& page);
TrackRecord CPTrackPageLeave(const std::string& page);
TrackRecord CPCtrlClicked(const std::string& control);
TrackRecord CPItemSelected(const std::string& item);

TrackRecord CPTrackPageEnterOfStakelistWithLotteryType(int lotteryType);
TrackRecord CPTrackPageLeaveOfStakelistWithLotteryType(int lotteryType);
TrackRecord CPTrackPageEnterOfNoticeDetailWithLotteryType(int lotteryType);
TrackRecord CPTrackPageLeaveOfNoticeDetailWithLotteryType(int lotteryType);
TrackRecord CPTrackPageEnterOfChooseBallWithLotteryType(int lotteryType);
TrackRecord CPTrackPageLeaveOfChooseBallWithLotteryType(int lotteryType);
// By the path of the page's address (a rule or licence page); none for no address.
TrackRecord CPTrackPageEnterWithRequest(const std::optional<std::string>& url);
TrackRecord CPTrackPageLeaveWithRequest(const std::optional<std::string>& url);
TrackRecord CPItemSelectedInLotteryHallWithLotteryType(int lotteryTypeOrEntry);
TrackRecord CPItemSelectedInHemaiHallWithLotteryType(int lotteryType);

// The names behind them.
enum class LotteryPageKind { StakeList, NoticeDetail, ChooseBall };
std::optional<std::string> lotteryPageName(int lotteryType, LotteryPageKind kind);
std::optional<std::string> rulePageNameForPath(const std::string& path);
std::optional<std::string> lotteryHallItemName(int lotteryTypeOrEntry);
std::optional<std::string> hemaiHallItemName(int lotteryType);

}  // namespace zm::lottery
