/*
 * Turns the answer to a join into objects: the key is unescaped into a new offer, and a new
 * promotion carries that offer.
 */
#include "models/ZMMrfJoinResult.h"

#include "models/ZMItemPromotion.h"
#include "platform/foundation/PercentEscaping.h"

namespace zm {

rt::Ref<ZMItemPromotion> ZMMrfJoinResult::itemPromotionObject() const {
    auto offer = ZMModel::model<ZMItemMrfPromotion>();
    offer->setMrfKey(fnd::percentUnescape(m_key).value_or(std::string()));
    auto promotion = ZMModel::model<ZMItemPromotion>();
    promotion->setMrf_prom(offer);
    return promotion;
}

}  // namespace zm
