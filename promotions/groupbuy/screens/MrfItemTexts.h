#pragma once
// The texts the group-buy views and screen make from an item: prices in yuan, the countdown of a sale and
// the text of a share.

#include <cstdint>
#include <string>

namespace zm {

class ZMMrfItem;

// "￥%0.2f" of a price in fen.
std::string mrfYuan(std::int64_t fen);

// The time left, as "%02d" hours, minutes and seconds: until the sale opens before its start, else until
// its end (never below zero).
struct MrfCountdown {
    std::string hours;
    std::string minutes;
    std::string seconds;
    bool started = false;  // now is at or after the start
};
MrfCountdown mrfCountdown(const ZMMrfItem& item, double now);

// The item's name for a share: whole below 60 UTF-16 units, else its first 56 followed by "...".
std::string mrfShareName(const std::string& name);
// "这个#米拉斐团购#宝贝不错: <name> <web page> (分享自 @祖玛罗Apple客户端)", the page on the web item host.
std::string mrfShareText(const ZMMrfItem& item);

}  // namespace zm
