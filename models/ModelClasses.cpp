/*
 * Enters the catalogue's models and requests into the runtime class registry, each under a text
 * equal to its C++ name. The work is one straight run of rt::registerClass calls, where the first
 * template argument is the class and the second its superclass. Order matters within a family,
 * while groups that share only the core roots do not depend on each other. The include list is
 * long because each template argument has to be a declared type. To add a class, include the
 * header that declares it and place its row below the row of its superclass.
 */
#include "models/ModelClasses.h"

#include "core/CoreClasses.h"
#include "models/KGWBuildOrderRequest.h"
#include "models/KGWBuildOrderResult.h"
#include "models/KGWCartItemRequests.h"
#include "models/KGWCartOrderRequests.h"
#include "models/KGWCreateTradeRequest.h"
#include "models/KGWItemDetailRequest.h"
#include "models/KGWItemRatesRequest.h"
#include "models/KGWQueryCartListRequest.h"
#include "models/KGWQueryTradeBuyRequest.h"
#include "models/KGWSearchRequest.h"
#include "models/KGWShopItemsRequest.h"
#include "models/KGWShopRateRequest.h"
#include "models/KGWShopSearchRequest.h"
#include "models/KGWSmartNavigationRequest.h"
#include "models/KGWTradeAllPromotionRequest.h"
#include "models/RYXSearchRequest.h"
#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMAlbum.h"
#include "models/ZMAuctionDeliveryItem.h"
#include "models/ZMAuctionDetailItem.h"
#include "models/ZMAuctionTagGroup.h"
#include "models/ZMAuctionTagItem.h"
#include "models/ZMBrandInfo.h"
#include "models/ZMCartItem.h"
#include "models/ZMCategoryDTOItem.h"
#include "models/ZMChargeItem.h"
#include "models/ZMCreateOrderResult.h"
#include "models/ZMCreateTradeData.h"
#include "models/ZMCreateTradeFeature.h"
#include "models/ZMCreateTradeNodeType.h"
#include "models/ZMCreateTradeValidator.h"
#include "models/ZMFavoriteItem.h"
#include "models/ZMGameQQEcard.h"
#include "models/ZMGameSectionInfo.h"
#include "models/ZMGlobalBrand.h"
#include "models/ZMItem.h"
#include "models/ZMItemCat.h"
#include "models/ZMItemCategory.h"
#include "models/ZMItemDirectionalPromotion.h"
#include "models/ZMItemImg.h"
#include "models/ZMItemLimitPromotion.h"
#include "models/ZMItemManjiusongPromotion.h"
#include "models/ZMItemMrfPromotion.h"
#include "models/ZMItemNavCat.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMItemPromotionBase.h"
#include "models/ZMItemPurchaseRuleItem.h"
#include "models/ZMItemSearch.h"
#include "models/ZMKgwShopInfo.h"
#include "models/ZMLocation.h"
#include "models/ZMLogisticsCompany.h"
#include "models/ZMLogisticsTraceSearchResult.h"
#include "models/ZMLoveItem.h"
#include "models/ZMLoveTagGroupItem.h"
#include "models/ZMLoveTagItem.h"
#include "models/ZMMobileEcard.h"
#include "models/ZMMrfGroup.h"
#include "models/ZMMrfItem.h"
#include "models/ZMMrfJoinResult.h"
#include "models/ZMPostage.h"
#include "models/ZMPropList.h"
#include "models/ZMPropValue.h"
#include "models/ZMQRCodeItem.h"
#include "models/ZMRateListRequest.h"
#include "models/ZMRateRecord.h"
#include "models/ZMSecKillItem.h"
#include "models/ZMSellRecordItem.h"
#include "models/ZMShipping.h"
#include "models/ZMShippingAddress.h"
#include "models/ZMShop.h"
#include "models/ZMShopCategory.h"
#include "models/ZMShopRateItem.h"
#include "models/ZMSku.h"
#include "models/ZMTrade.h"
#include "models/ZMUser.h"
#include "models/ZMUserCredit.h"
#include "models/ZMWapItem.h"
#include "models/ZMWapPromotionInfo.h"
#include "models/ZMWapShop.h"
#include "models/ZMWuliuTraceRequest.h"
#include "models/ZMZumCodeDetail.h"
#include "models/ZMMrfUtility.h"

namespace zm::models {

void registerClasses() {
    // Has to stay first: ZMModel, RYXRequest and KGWRequest are named as superclasses further
    // down, but no row of this function registers them.
    core::registerClasses();

    // Items (a superclass before its subclasses).
    rt::registerClass<ZMMrfUtility>("ZMMrfUtility");
    // ZMMrfUtility above is registered without a superclass; from this row to the end of the
    // function each row names one, so a class copied into the list needs its real parent as the
    // second argument.
    rt::registerClass<ZMItem, ZMModel>("ZMItem");
    // This family is three levels deep: ZMFavoriteItem names ZMWapItem, which names ZMItem. Moving
    // one of these rows above its parent would name a superclass that is not registered yet.
    rt::registerClass<ZMWapItem, ZMItem>("ZMWapItem");
    rt::registerClass<ZMFavoriteItem, ZMWapItem>("ZMFavoriteItem");
    // From here to ZMItemSearch the classes hang directly on ZMModel, so their order among
    // themselves is free.
    rt::registerClass<ZMItemImg, ZMModel>("ZMItemImg");
    rt::registerClass<ZMSku, ZMModel>("ZMSku");
    rt::registerClass<ZMLocation, ZMModel>("ZMLocation");
    rt::registerClass<ZMPropList, ZMModel>("ZMPropList");
    rt::registerClass<ZMPropValue, ZMModel>("ZMPropValue");
    rt::registerClass<ZMItemCat, ZMModel>("ZMItemCat");
    rt::registerClass<ZMItemCategory, ZMModel>("ZMItemCategory");
    rt::registerClass<ZMItemSearch, ZMModel>("ZMItemSearch");

    // Shops and members.
    rt::registerClass<ZMShop, ZMModel>("ZMShop");
    // ZMShopScore has no include under its own name; its declaration arrives through another
    // header of the list, so check for such companions before removing an include that seems to
    // serve one class.
    rt::registerClass<ZMShopScore, ZMModel>("ZMShopScore");
    // A ZMShop rather than a plain ZMModel, so this row must stay below the one for ZMShop.
    rt::registerClass<ZMWapShop, ZMShop>("ZMWapShop");
    rt::registerClass<ZMUser, ZMModel>("ZMUser");
    rt::registerClass<ZMUserCredit, ZMModel>("ZMUserCredit");

    // Promotions and group buying.
    rt::registerClass<ZMItemPromotion, ZMModel>("ZMItemPromotion");
    // The parent of the limit, directional, manjiusong and mrf promotions that follow.
    // ZMItemPromotion above has a similar name but is a separate class directly under ZMModel, and
    // none of these rows name it as their parent.
    rt::registerClass<ZMItemPromotionBase, ZMModel>("ZMItemPromotionBase");
    rt::registerClass<ZMItemLimitPromotion, ZMItemPromotionBase>("ZMItemLimitPromotion");
    rt::registerClass<ZMItemDirectionalPromotion, ZMItemPromotionBase>("ZMItemDirectionalPromotion");
    rt::registerClass<ZMItemManjiusongPromotion, ZMItemPromotionBase>("ZMItemManjiusongPromotion");
    rt::registerClass<ZMItemMrfPromotion, ZMItemPromotionBase>("ZMItemMrfPromotion");
    // The promotion family ends above; this row and the three ZMMrf rows after it go back to
    // ZMModel and do not depend on one another.
    rt::registerClass<ZMWapPromotionInfo, ZMModel>("ZMWapPromotionInfo");
    rt::registerClass<ZMMrfItem, ZMModel>("ZMMrfItem");
    rt::registerClass<ZMMrfGroup, ZMModel>("ZMMrfGroup");
    rt::registerClass<ZMMrfJoinResult, ZMModel>("ZMMrfJoinResult");

    // Item-detail parts.
    rt::registerClass<ZMAuctionDetailItem, ZMModel>("ZMAuctionDetailItem");
    rt::registerClass<ZMItemPurchaseRuleItem, ZMModel>("ZMItemPurchaseRuleItem");
    rt::registerClass<ZMAuctionTagItem, ZMModel>("ZMAuctionTagItem");
    // The one class of this group with a parent other than ZMModel: it extends ZMAuctionTagItem
    // and so follows that row directly.
    rt::registerClass<ZMSecKillItem, ZMAuctionTagItem>("ZMSecKillItem");
    rt::registerClass<ZMAuctionTagGroup, ZMModel>("ZMAuctionTagGroup");
    rt::registerClass<ZMAuctionDeliveryItem, ZMModel>("ZMAuctionDeliveryItem");

    // Further small records.
    rt::registerClass<ZMZumCodeDetail, ZMModel>("ZMZumCodeDetail");
    rt::registerClass<ZMCategoryDTOItem, ZMModel>("ZMCategoryDTOItem");
    rt::registerClass<ZMLoveItem, ZMModel>("ZMLoveItem");
    rt::registerClass<ZMLoveTagGroupItem, ZMModel>("ZMLoveTagGroupItem");
    rt::registerClass<ZMLoveTagItem, ZMModel>("ZMLoveTagItem");
    rt::registerClass<ZMRateRecord, ZMModel>("ZMRateRecord");
    rt::registerClass<ZMLogisticsCompany, ZMModel>("ZMLogisticsCompany");

    // Item search, navigation and shop items.
    rt::registerClass<RYXSearchRequest, RYXRequest>("RYXSearchRequest");
    // The search requests form a chain: RYXRequest, RYXSearchRequest, KGWSearchRequest,
    // KGWSmartNavigationRequest. Each link relies on the row above it, so a class inserted between
    // two of them needs its row here and a changed superclass in the row below.
    rt::registerClass<KGWSearchRequest, RYXSearchRequest>("KGWSearchRequest");
    rt::registerClass<KGWSmartNavigationRequest, KGWSearchRequest>("KGWSmartNavigationRequest");
    // Branches off at RYXSearchRequest, not at KGWSearchRequest, although it shares the KGW prefix
    // with the two rows above. The prefix therefore does not tell the parent.
    rt::registerClass<KGWShopItemsRequest, RYXSearchRequest>("KGWShopItemsRequest");
    rt::registerClass<ZMItemNavCat, ZMModel>("ZMItemNavCat");
    rt::registerClass<ZMQRCodeItem, ZMModel>("ZMQRCodeItem");
    rt::registerClass<ZMSellRecordItem, ZMModel>("ZMSellRecordItem");

    // Item detail, reviews, promotions, brands and albums.
    rt::registerClass<KGWItemDetailRequest, KGWRequest>("KGWItemDetailRequest");
    rt::registerClass<KGWItemRatesRequest, KGWRequest>("KGWItemRatesRequest");
    rt::registerClass<KGWTradeAllPromotionRequest, KGWRequest>("KGWTradeAllPromotionRequest");
    // The parent here is RYXRequest, while the three requests above it in this group extend
    // KGWRequest; keep the difference when rows are sorted or copied.
    rt::registerClass<ZMRateListRequest, RYXRequest>("ZMRateListRequest");
    rt::registerClass<ZMAlbum, ZMModel>("ZMAlbum");
    rt::registerClass<ZMGlobalBrand, ZMModel>("ZMGlobalBrand");
    rt::registerClass<ZMBrandInfo, ZMModel>("ZMBrandInfo");

    // Shop search, seller reviews and shop records.
    rt::registerClass<KGWShopSearchRequest, KGWRequest>("KGWShopSearchRequest");
    rt::registerClass<KGWShopRateRequest, KGWRequest>("KGWShopRateRequest");
    // Declared by a header with a different name, as there is no include called after this class.
    // It precedes ZMKgwShopInfo in the list, but both extend ZMModel, so that order is not
    // required.
    rt::registerClass<ZMKgwShopDSRScore, ZMModel>("ZMKgwShopDSRScore");
    rt::registerClass<ZMKgwShopInfo, ZMModel>("ZMKgwShopInfo");
    rt::registerClass<ZMShopRateItem, ZMModel>("ZMShopRateItem");
    rt::registerClass<ZMShopCategory, ZMModel>("ZMShopCategory");

    // Top-up products.
    rt::registerClass<ZMFaceValue, ZMModel>("ZMFaceValue");
    rt::registerClass<ZMChargeItem, ZMModel>("ZMChargeItem");
    rt::registerClass<ZMMobileEcard, ZMModel>("ZMMobileEcard");
    // Like ZMFaceValue above, this class has no include of its own name. The whole top-up group is
    // flat under ZMModel.
    rt::registerClass<ZMGameSkuInfo, ZMModel>("ZMGameSkuInfo");
    rt::registerClass<ZMGameQQEcard, ZMModel>("ZMGameQQEcard");
    rt::registerClass<ZMGameSectionInfo, ZMModel>("ZMGameSectionInfo");

    // Shipping, postage and addresses.
    rt::registerClass<ZMShippingAddress, ZMModel>("ZMShippingAddress");
    rt::registerClass<ZMPostage, ZMModel>("ZMPostage");
    rt::registerClass<ZMPostageMode, ZMModel>("ZMPostageMode");
    rt::registerClass<ZMShipping, ZMModel>("ZMShipping");

    // The order form: validators, features and nodes.
    rt::registerClass<ZMCreateTradeValidator, ZMModel>("ZMCreateTradeValidator");
    // The six validator kinds from here to ZMCreateTradeValidatorTime are siblings under
    // ZMCreateTradeValidator. They may change places with each other but not move above the
    // parent's row. A single include, ZMCreateTradeValidator.h, carries the family's name.
    rt::registerClass<ZMCreateTradeValidatorRequire, ZMCreateTradeValidator>("ZMCreateTradeValidatorRequire");
    rt::registerClass<ZMCreateTradeValidatorCompare, ZMCreateTradeValidator>("ZMCreateTradeValidatorCompare");
    rt::registerClass<ZMCreateTradeValidatorLength, ZMCreateTradeValidator>("ZMCreateTradeValidatorLength");
    rt::registerClass<ZMCreateTradeValidatorRegex, ZMCreateTradeValidator>("ZMCreateTradeValidatorRegex");
    rt::registerClass<ZMCreateTradeValidatorNumber, ZMCreateTradeValidator>("ZMCreateTradeValidatorNumber");
    rt::registerClass<ZMCreateTradeValidatorTime, ZMCreateTradeValidator>("ZMCreateTradeValidatorTime");
    rt::registerClass<ZMCreateTradeFeature, ZMModel>("ZMCreateTradeFeature");
    // The check button, input, label and cell features are siblings under ZMCreateTradeFeature.
    // Node types further down reuse some of these endings, for example ZMCreateTradeNodeTypeInput,
    // yet belong to a different tree.
    rt::registerClass<ZMCreateTradeFeatureCheckButton, ZMCreateTradeFeature>("ZMCreateTradeFeatureCheckButton");
    rt::registerClass<ZMCreateTradeFeatureInput, ZMCreateTradeFeature>("ZMCreateTradeFeatureInput");
    rt::registerClass<ZMCreateTradeFeatureLabel, ZMCreateTradeFeature>("ZMCreateTradeFeatureLabel");
    rt::registerClass<ZMCreateTradeFeatureCell, ZMCreateTradeFeature>("ZMCreateTradeFeatureCell");
    rt::registerClass<ZMCreateTradeNodeType, ZMModel>("ZMCreateTradeNodeType");
    // An inner level of the node tree: the input, cascade, check button, label, hidden and button
    // nodes name this class as their parent, not ZMCreateTradeNodeType. Its row must therefore
    // come before those six.
    rt::registerClass<ZMCreateTradeNodeTypeKeyValue, ZMCreateTradeNodeType>("ZMCreateTradeNodeTypeKeyValue");
    rt::registerClass<ZMCreateTradeNodeTypeInput, ZMCreateTradeNodeTypeKeyValue>("ZMCreateTradeNodeTypeInput");
    rt::registerClass<ZMCreateTradeNodeTypeCascade, ZMCreateTradeNodeTypeKeyValue>("ZMCreateTradeNodeTypeCascade");
    rt::registerClass<ZMCreateTradeNodeTypeCheckButton, ZMCreateTradeNodeTypeKeyValue>(
        "ZMCreateTradeNodeTypeCheckButton");
    rt::registerClass<ZMCreateTradeNodeTypeLabel, ZMCreateTradeNodeTypeKeyValue>("ZMCreateTradeNodeTypeLabel");
    rt::registerClass<ZMCreateTradeNodeTypeHidden, ZMCreateTradeNodeTypeKeyValue>("ZMCreateTradeNodeTypeHidden");
    rt::registerClass<ZMCreateTradeNodeTypeButton, ZMCreateTradeNodeTypeKeyValue>("ZMCreateTradeNodeTypeButton");
    // The second inner level, for nodes that offer choices. The single-choice class extends it,
    // and the select and radio nodes extend the single-choice class in turn, so this branch is the
    // deepest of the tree and its rows have to run from the general to the special.
    rt::registerClass<ZMCreateTradeNodeTypeChoice, ZMCreateTradeNodeType>("ZMCreateTradeNodeTypeChoice");
    rt::registerClass<ZMCreateTradeNodeTypeSingleChoice, ZMCreateTradeNodeTypeChoice>(
        "ZMCreateTradeNodeTypeSingleChoice");
    rt::registerClass<ZMCreateTradeNodeTypeSelect, ZMCreateTradeNodeTypeSingleChoice>("ZMCreateTradeNodeTypeSelect");
    rt::registerClass<ZMCreateTradeNodeTypeRadio, ZMCreateTradeNodeTypeSingleChoice>("ZMCreateTradeNodeTypeRadio");
    // Attached to ZMCreateTradeNodeTypeChoice itself, one level higher than select and radio, so
    // it is not a ZMCreateTradeNodeTypeSingleChoice.
    rt::registerClass<ZMCreateTradeNodeTypeCheckbox, ZMCreateTradeNodeTypeChoice>("ZMCreateTradeNodeTypeCheckbox");
    // A third branch beside the key-value and choice nodes; the image and link nodes below extend
    // it.
    rt::registerClass<ZMCreateTradeNodeTypeUrl, ZMCreateTradeNodeType>("ZMCreateTradeNodeTypeUrl");
    rt::registerClass<ZMCreateTradeNodeTypeImage, ZMCreateTradeNodeTypeUrl>("ZMCreateTradeNodeTypeImage");
    rt::registerClass<ZMCreateTradeNodeTypeLink, ZMCreateTradeNodeTypeUrl>("ZMCreateTradeNodeTypeLink");
    // Directly under ZMCreateTradeNodeType, with no inner level between them.
    rt::registerClass<ZMCreateTradeNodeTypeCell, ZMCreateTradeNodeType>("ZMCreateTradeNodeTypeCell");

    // Building an order.
    rt::registerClass<KGWBuildOrderRequest, KGWRequest>("KGWBuildOrderRequest");
    // The shared parent of the item, order and trade infos and of the whole KGWBuildOrderResult.
    // It is registered ahead of all four, even though the result is the outermost name of the
    // group.
    rt::registerClass<KGWBuildOrderExtInfoHolder, ZMModel>("KGWBuildOrderExtInfoHolder");
    rt::registerClass<KGWBuildOrderResultItemInfo, KGWBuildOrderExtInfoHolder>("KGWBuildOrderResultItemInfo");
    // The spelling "Resutl" is that of the C++ class, and the registered text repeats it.
    // Correcting only the text would make this the one row whose name differs from its class.
    rt::registerClass<KGWBuildOrderResutlOrderInfo, KGWBuildOrderExtInfoHolder>("KGWBuildOrderResutlOrderInfo");
    rt::registerClass<KGWBuildOrderResultTradeInfo, KGWBuildOrderExtInfoHolder>("KGWBuildOrderResultTradeInfo");
    // The two invalid-entry records extend ZMModel and not KGWBuildOrderExtInfoHolder, so code
    // that handles the holder type does not cover them.
    rt::registerClass<KGWBuildOrderResultInvalidItemInfo, ZMModel>("KGWBuildOrderResultInvalidItemInfo");
    rt::registerClass<KGWBuildOrderResultInvalidGroupInfo, ZMModel>("KGWBuildOrderResultInvalidGroupInfo");
    rt::registerClass<KGWBuildOrderResult, KGWBuildOrderExtInfoHolder>("KGWBuildOrderResult");

    // Older order answers, create-order results and bought trades.
    rt::registerClass<ZMKgwPostageModel, ZMModel>("ZMKgwPostageModel");
    rt::registerClass<ZMAddressAndPostageModel, ZMModel>("ZMAddressAndPostageModel");
    rt::registerClass<ZMAddressAndPostageForAuctionModel, ZMModel>("ZMAddressAndPostageForAuctionModel");
    rt::registerClass<ZMCreateTradeItemInfo, ZMModel>("ZMCreateTradeItemInfo");
    rt::registerClass<ZMCreateTradeExtInfo, ZMModel>("ZMCreateTradeExtInfo");
    rt::registerClass<ZMCreateTradeData, ZMModel>("ZMCreateTradeData");
    rt::registerClass<ZMCreateOrderResult, ZMModel>("ZMCreateOrderResult");
    // The only request in this group; the rows around it are records under ZMModel, while this one
    // needs KGWRequest.
    rt::registerClass<KGWQueryTradeBuyRequest, KGWRequest>("KGWQueryTradeBuyRequest");
    rt::registerClass<ZMOrder, ZMModel>("ZMOrder");
    rt::registerClass<ZMTrade, ZMModel>("ZMTrade");
    rt::registerClass<ZMTraceRecord, ZMModel>("ZMTraceRecord");

    // Logistics traces, the partner's trace query, and the older cart and create-trade calls.
    rt::registerClass<ZMTransitStepInfo, ZMModel>("ZMTransitStepInfo");
    rt::registerClass<ZMLogisticsTraceSearchResult, ZMModel>("ZMLogisticsTraceSearchResult");
    // Extends RYXRequest, whereas the cart and create-trade requests below extend KGWRequest.
    rt::registerClass<ZMWuliuTraceRequest, RYXRequest>("ZMWuliuTraceRequest");
    rt::registerClass<ZMCartItem, ZMModel>("ZMCartItem");
    rt::registerClass<ZMCartOrderPostMode, ZMModel>("ZMCartOrderPostMode");
    rt::registerClass<ZMCartOrderItem, ZMModel>("ZMCartOrderItem");
    rt::registerClass<ZMCreateTradeResult, ZMModel>("ZMCreateTradeResult");
    rt::registerClass<KGWCreateTradeRequest, KGWRequest>("KGWCreateTradeRequest");
    // The add, delete and update requests have no includes of their own names, so their
    // declarations come from a header named otherwise. They are siblings under KGWRequest and
    // their order is free.
    rt::registerClass<KGWAddCartRequest, KGWRequest>("KGWAddCartRequest");
    rt::registerClass<KGWDeleteCartItemRequest, KGWRequest>("KGWDeleteCartItemRequest");
    rt::registerClass<KGWUpdateCartItemRequest, KGWRequest>("KGWUpdateCartItemRequest");
    rt::registerClass<KGWQueryCartListRequest, KGWRequest>("KGWQueryCartListRequest");
    rt::registerClass<KGWBuildConfirmOrderInfoRequest, KGWRequest>("KGWBuildConfirmOrderInfoRequest");
    rt::registerClass<KGWCreateCartOrderRequest, KGWRequest>("KGWCreateCartOrderRequest");
}

}  // namespace zm::models
