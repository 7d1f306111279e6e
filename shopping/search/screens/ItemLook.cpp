/*
 * Pure helpers that turn an item model into what a view shows, its price texts and its picture
 * address, and that wrap a list's queue into a sender for picture requests.
 */
#include "shopping/search/screens/ItemLook.h"

#include "models/ZMItemPromotion.h"
#include "models/ZMWapItem.h"
#include "shopping/search/DroppableNetworkQueue.h"
#include "shopping/search/ShoppingShell.h"

namespace zm {

gfx::Color itemPriceColor() { return gfx::Color::rgba(1, 80 / 255.0, 0); }

ItemPrices itemPrices(const ZMWapItem& item) {
    const auto& promotion = item.itemPromotion();
    const bool promoted = item.isInLimitPromotion() == "true" || (promotion && promotion->hasPricePromotion());
    if (!promoted)
        return {item.price(), std::nullopt};
    // A priceWithRate of "80" on a price of "100" gives 80 with 100 struck through, whatever the
    // promotion's price range holds.
    if (!item.priceWithRate().empty())
        return {item.priceWithRate(), item.price()};
    if (promotion) {
        const auto range = promotion->priceRange();
        if (!range.empty())
            return {range.front(), item.price()};
    }
    return {item.price(), std::nullopt};
}

std::string itemPictureAddress(const ZMWapItem& item, int normalSize, int retinaSize) {
    const std::string picture = item.pic_url();
    return picture.empty() ? picture : ShoppingShell::current().fullPathForPicUrl(picture, normalSize, retinaSize);
}

PictureRequestSender droppingSender(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    if (!queue)
        return {};
    // The sender holds the queue weakly, so keeping a sender does not keep the queue alive. Once
    // the queue is gone, a request is dropped here and its handlers are not called.
    return [weak = std::weak_ptr<DroppableNetworkQueue>(queue)](net::HttpRequest request, net::HttpHandlers handlers,
                                                                 net::HttpCaller caller) {
        if (auto alive = weak.lock())
            alive->addOperation({std::move(request), std::move(handlers), std::move(caller), {}});
    };
}

}  // namespace zm
