/*
 * Duplicates butterfly and activity records through their copy constructors and marks each
 * duplicate as copied, leaving the source untouched. For a butterfly entity, copy() hands out the
 * full duplicate behind a preview pointer, while copyEntity() keeps the entity type.
 */
#include "ar/game/data/FVEntities.h"

namespace zm::ar {

std::shared_ptr<FVButterflyPreview> FVButterflyPreview::copy() const {
    auto copied = std::make_shared<FVButterflyPreview>(*this);
    copied->setIsCopied(true);
    return copied;
}

std::shared_ptr<FVButterflyPreview> FVButterflyEntity::copy() const { return copyEntity(); }

std::shared_ptr<FVButterflyEntity> FVButterflyEntity::copyEntity() const {
    auto copied = std::make_shared<FVButterflyEntity>(*this);
    copied->setIsCopied(true);
    return copied;
}

std::shared_ptr<FVActivityEntity> FVActivityEntity::copy() const {
    auto copied = std::make_shared<FVActivityEntity>(*this);
    copied->setIsCopied(true);
    return copied;
}

std::shared_ptr<FVActivityPreview> FVActivityPreview::copy() const {
    auto copied = std::make_shared<FVActivityPreview>(*this);
    copied->setIsCopied(true);
    return copied;
}

}  // namespace zm::ar
