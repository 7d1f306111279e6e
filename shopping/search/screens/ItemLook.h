#pragma once
// What the item views and result rows share: the price colour, the price-promotion rule, the sized picture
// address of an item, and picture requests sent through a list's dropping queue.

#include "shell/common/PictureViews.h"

#include "platform/graphics/Color.h"

#include <memory>
#include <optional>
#include <string>

namespace zm {

class DroppableNetworkQueue;
class ZMWapItem;

// Orange red.
gfx::Color itemPriceColor();

// The price to show and, with a price promotion, the original price to strike through. A promotion runs
// when isInLimitPromotion is "true" or the item's promotions hold a price promotion; its price is a
// non-empty priceWithRate, else the first of the promotion's price range. A promotion without either
// price shows the price alone.
struct ItemPrices {
    std::string price;
    std::optional<std::string> originalPrice;
};
ItemPrices itemPrices(const ZMWapItem& item);

// The item's picture with the size suffix for the screen's density (none for an item without picture).
std::string itemPictureAddress(const ZMWapItem& item, int normalSize, int retinaSize);

// Picture requests handed to the queue while it lives (held and dropped while it is suspended).
PictureRequestSender droppingSender(const std::shared_ptr<DroppableNetworkQueue>& queue);

}  // namespace zm
