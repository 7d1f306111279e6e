/*
 * Fills the cart's models from JSON dictionaries and answers questions about them. Plain fields
 * are listed by key in describeClass, while groups, lines and lists build their nested models in
 * setFromDictionary. Sums, lookups and selection calls are mostly passed on to ZMCartBagHelper, so
 * lists, groups and lines all work on the one selection kept there. Parsing a list therefore also
 * replaces that selection: its groups are read first, then resetSelection decides what starts out
 * selected.
 */
#include "shopping/checkout/cart/ZMCartBagList.h"

#include "shopping/checkout/cart/ZMCartBagHelper.h"

#include "platform/foundation/StringUtils.h"

namespace zm {
namespace {

template <class T>
rt::Ref<T> modelOrNull(const fnd::Value& json) {
    // A missing part, or one that is not a dictionary, becomes null instead of an empty model.
    // That is why the accessors below check their part before reading it.
    return json.isDictionary() ? ZMModel::modelWithJSON<T>(json) : nullptr;
}

}  // namespace

// --- group info and groups ---

void ZMCartBagValidItemInfomation::describeClass(rt::ClassDescription<ZMCartBagValidItemInfomation>& d) {
    using I = ZMCartBagValidItemInfomation;
    d.add("groupTitle", &I::m_groupTitle)
        .add("groupId", &I::m_groupId)
        .add("groupPromotionInfo", &I::m_groupPromotionInfo)
        .add("groupType", &I::m_groupType)
        .add("groupDesc", &I::m_groupDesc);
}

// Describes nothing, because itemList and groupInfo are read by setFromDictionary below.
void ZMCartBagValidGroupItem::describeClass(rt::ClassDescription<ZMCartBagValidGroupItem>&) {}

void ZMCartBagValidGroupItem::setFromDictionary(const fnd::Dictionary& json) {
    ZMModel::setFromDictionary(json);
    m_ItemList = modelArrayWithJSON<ZMCartBagListItem>(json["itemList"]);
    m_groupInfo = modelOrNull<ZMCartBagValidItemInfomation>(json["groupInfo"]);
    // The selection belongs to the whole process, so parsing even a single group drops whatever
    // was selected, from any list.
    ZMCartBagHelper::clearSelectItems();
}

std::uint32_t ZMCartBagValidGroupItem::totalQuantity() const { return ZMCartBagHelper::totalQuantityInGroupItem(*this); }
double ZMCartBagValidGroupItem::totalPrice() const { return ZMCartBagHelper::totalPriceInGroupItem(*this); }
// Depends on the descriptions alone; a group with only a title or a groupPromotionInfo has no
// activity.
bool ZMCartBagValidGroupItem::hasActivity() const { return m_groupInfo && !m_groupInfo->groupDesc().empty(); }
bool ZMCartBagValidGroupItem::hasItemWithCartId(const std::string& cartId) const {
    return ZMCartBagHelper::hasItemWithCartId(cartId, *this);
}
std::vector<std::string> ZMCartBagValidGroupItem::relatedCartIds() const {
    return ZMCartBagHelper::relatedCartIdsInGroupItem(*this);
}
void ZMCartBagValidGroupItem::selectAllItems() const { ZMCartBagHelper::selectAllItemsInGroupItem(*this); }
void ZMCartBagValidGroupItem::deselectAllItems() const { ZMCartBagHelper::deselectAllItemsInGroupItem(*this); }
bool ZMCartBagValidGroupItem::isAllSelected() const { return ZMCartBagHelper::isAllItemsSelectedInGroupItem(*this); }
// Empty without group info, so callers cannot tell that case from an id that is itself empty.
std::string ZMCartBagValidGroupItem::groupId() const { return m_groupInfo ? m_groupInfo->groupId() : std::string(); }

// --- the parts of a line ---

void ZMCartBagItemDisplayPart::describeClass(rt::ClassDescription<ZMCartBagItemDisplayPart>& d) {
    using P = ZMCartBagItemDisplayPart;
    d.add("title", &P::m_title).add("pic", &P::m_pic).add("quantity", &P::m_quantity).add("skuInfo", &P::m_skuInfo);
}

// Splits at ASCII commas, then at the full-width colon: "Colour：Red,Size：L" gives Colour = Red and
// Size = L. A piece without the colon is skipped, and in "A：B：C" the third part is ignored.
fnd::Dictionary ZMCartBagItemDisplayPart::skuDictionary() const {
    fnd::Dictionary pairs;
    for (const std::string& piece : fnd::componentsSeparatedByString(m_skuInfo, ",")) {
        const auto parts = fnd::componentsSeparatedByString(piece, "：");
        if (parts.size() >= 2)
            pairs.set(parts[0], fnd::Value(parts[1]));
    }
    return pairs;
}

void ZMCartBagItemPrice::describeClass(rt::ClassDescription<ZMCartBagItemPrice>& d) {
    using P = ZMCartBagItemPrice;
    d.add("originalPrice", &P::m_originalPrice)
        .add("unitPrice", &P::m_unitPrice)
        .add("descendPrice", &P::m_descendPrice)
        .add("tprice", &P::m_tprice);
}

// The cartId here is what lookups, deletion and price answers use to find a line.
void ZMCartBagItemHidenPart::describeClass(rt::ClassDescription<ZMCartBagItemHidenPart>& d) {
    using P = ZMCartBagItemHidenPart;
    d.add("cartId", &P::m_cartId).add("itemId", &P::m_itemId).add("skuId", &P::m_skuId).add("maxQuantity", &P::m_maxQuantity);
}

void ZMCartBagItemShop::describeClass(rt::ClassDescription<ZMCartBagItemShop>& d) {
    d.add("sellerId", &ZMCartBagItemShop::m_sellerId).add("shopName", &ZMCartBagItemShop::m_shopName);
}

void ZMCartBagItemDisplayPartAdd::describeClass(rt::ClassDescription<ZMCartBagItemDisplayPartAdd>& d) {
    d.add("addtionDictionary", &ZMCartBagItemDisplayPartAdd::m_addtionDictionary);
}

// Keeps the whole dictionary as received instead of picking out fields. The helper and
// invalidString look up their labels in it later, so a new label needs no new field.
void ZMCartBagItemDisplayPartAdd::setFromDictionary(const fnd::Dictionary& json) { m_addtionDictionary = fnd::Value(json); }

bool ZMCartBagItemDisplayPartAdd::hasAfterSale() const { return ZMCartBagHelper::hasAfterSaleInAddtionContent(this); }
std::optional<std::vector<std::vector<std::string>>> ZMCartBagItemDisplayPartAdd::afterSalesArray() const {
    return ZMCartBagHelper::afterSaleItemsInAddtionContent(this);
}
std::optional<std::string> ZMCartBagItemDisplayPartAdd::afterSaleString() const {
    return ZMCartBagHelper::afterSaleStringInAddtionContent(this);
}
double ZMCartBagItemDisplayPartAdd::afterSaleTotalPrice() const {
    return ZMCartBagHelper::afterSaleTotalPriceInAddtionContent(this);
}
std::optional<std::string> ZMCartBagItemDisplayPartAdd::invalidString() const {
    const fnd::Value* reason = m_addtionDictionary.find(kInvalidReasonLabel);
    // A missing reason and a JSON null are treated alike, both giving none.
    if (!reason || reason->isNull())
        return std::nullopt;
    return reason->stringValue();
}

// --- a line ---

void ZMCartBagListItem::describeClass(rt::ClassDescription<ZMCartBagListItem>& d) {
    using L = ZMCartBagListItem;
    d.add("itemDisplayPart", &L::m_itemDisplayPart)
        .add("price", &L::m_price)
        .add("itemHiddenPart", &L::m_itemHiddenPart)
        .add("shop", &L::m_shop)
        .add("additionalDisplayPart", &L::m_additionalDisplayPart);
}

// Sets all five described parts itself and does not call the base version. A part absent from the
// new dictionary becomes null, even if an earlier parse had filled it.
void ZMCartBagListItem::setFromDictionary(const fnd::Dictionary& json) {
    m_itemDisplayPart = modelOrNull<ZMCartBagItemDisplayPart>(json["itemDisplayPart"]);
    m_price = modelOrNull<ZMCartBagItemPrice>(json["price"]);
    m_itemHiddenPart = modelOrNull<ZMCartBagItemHidenPart>(json["itemHiddenPart"]);
    m_shop = modelOrNull<ZMCartBagItemShop>(json["shop"]);
    m_additionalDisplayPart = modelOrNull<ZMCartBagItemDisplayPartAdd>(json["additionalDisplayPart"]);
}

double ZMCartBagListItem::itemTotalPrice() const { return ZMCartBagHelper::itemTotalPriceInListItem(*this); }
// Reads unitPrice, and itemOriginPrice reads originalPrice. Neither enters itemTotalPrice, which
// starts from tprice.
double ZMCartBagListItem::itemPromotionPrice() const {
    return m_price ? ZMCartBagHelper::priceFromText(m_price->unitPrice()) : 0.0;
}
double ZMCartBagListItem::itemOriginPrice() const {
    return m_price ? ZMCartBagHelper::priceFromText(m_price->originalPrice()) : 0.0;
}
double ZMCartBagListItem::afterSalePrice() const { return ZMCartBagHelper::afterSalePriceInListItem(*this); }
std::string ZMCartBagListItem::skuString() const { return m_itemDisplayPart ? m_itemDisplayPart->skuInfo() : std::string(); }
std::optional<std::string> ZMCartBagListItem::afterSaleString() const {
    return ZMCartBagHelper::afterSaleStringInListItem(*this);
}
std::string ZMCartBagListItem::titleString() const { return m_itemDisplayPart ? m_itemDisplayPart->title() : std::string(); }
// None means the line has no shop part; a shop with an empty name gives an empty text.
std::optional<std::string> ZMCartBagListItem::sellerNick() const {
    return m_shop ? std::optional<std::string>(m_shop->shopName()) : std::nullopt;
}
std::string ZMCartBagListItem::cartId() const { return m_itemHiddenPart ? m_itemHiddenPart->cartId() : std::string(); }
// The quantity arrives as text and is parsed at each call. Without a display part it is 0, which
// also takes the add-ons out of itemTotalPrice.
std::uint32_t ZMCartBagListItem::quantity() const {
    return m_itemDisplayPart ? ZMCartBagHelper::quantityFromText(m_itemDisplayPart->quantity()) : 0;
}
bool ZMCartBagListItem::isSelected() const { return ZMCartBagHelper::isItemSeleted(this); }
void ZMCartBagListItem::setSelectd() {
    // shared_from_this needs a line already owned by a shared reference, so this must not be
    // called on a line built on the stack or from within its constructor. The cast restores the
    // line's own type.
    ZMCartBagHelper::selectItem(std::static_pointer_cast<ZMCartBagListItem>(shared_from_this()));
}
void ZMCartBagListItem::setDeseleted() {
    ZMCartBagHelper::deSelectItem(std::static_pointer_cast<ZMCartBagListItem>(shared_from_this()));
}

// --- the list ---

void ZMCartBagList::describeClass(rt::ClassDescription<ZMCartBagList>& d) {
    d.add("orderLimit", &ZMCartBagList::m_orderLimit);
}

// The order matters: each parsed group clears the selection, and resetSelection needs the new
// groups in place to count and select their lines. Selecting any earlier would be undone or would
// pick the old lines.
void ZMCartBagList::setFromDictionary(const fnd::Dictionary& json) {
    ZMModel::setFromDictionary(json);
    m_validGroupList = modelArrayWithJSON<ZMCartBagValidGroupItem>(json["validGroupList"]);
    m_invalidGroup = modelOrNull<ZMCartBagValidGroupItem>(json["invalidGroup"]);
    resetSelection();
}

rt::Ref<ZMCartBagListItem> ZMCartBagList::itemWithCartId(const std::string& cartId) const {
    return ZMCartBagHelper::cartBagItemWithCartId(cartId, *this);
}
// A null answer leaves the list unchanged.
void ZMCartBagList::updateCartBagListWithUpdateInfo(const rt::Ref<ZMCartBagUpdateInfo>& info) {
    if (info)
        ZMCartBagHelper::updateCartBagListWithUpdateInfo(*info, *this);
}
void ZMCartBagList::deleteCartBagItemWithCartId(const std::string& cartId) {
    ZMCartBagHelper::deleteCartBagItemWithCartId(cartId, *this);
}

// Clearing first keeps lines of an earlier list out of the new selection. The unit total is
// clamped at its maximum rather than wrapping, so huge quantities cannot come out as a small
// number and pass the limit.
void ZMCartBagList::resetSelection() {
    ZMCartBagHelper::clearSelectItems();
    // The rule counts units, not lines: one line of 6 stays unselected, five lines of 1 are all selected.
    if (totalQuantyOfValidItems() <= 5)
        selectAllItem();
}

std::uint32_t ZMCartBagList::totalQuantyOfValidItems() const {
    return ZMCartBagHelper::totalQuantyOfValidItemsInCartBagList(*this);
}
std::uint32_t ZMCartBagList::totalQuantyOfInvalidItems() const {
    return ZMCartBagHelper::totalQuantyOfInvalidItemsInCartBagList(*this);
}
// Covers the valid groups only, whether their lines are selected or not.
double ZMCartBagList::totalPrice() const { return ZMCartBagHelper::totalPriceInCartBagList(*this); }
std::uint32_t ZMCartBagList::totalValidItemsCount() const {
    return ZMCartBagHelper::totalValidItemsCountInCartBagList(*this);
}
// Counts the lines of the invalid group, while totalQuantyOfInvalidItems adds up their quantities.
std::uint32_t ZMCartBagList::totalInvalidItemsCount() const {
    return m_invalidGroup ? static_cast<std::uint32_t>(m_invalidGroup->ItemList().size()) : 0;
}
// Does not look at this list: the selection is shared, so any list object gives the same result.
// The same holds for the other selected... accessors below.
double ZMCartBagList::totalPriceofSelectedItems() const { return ZMCartBagHelper::totalPriceofSelectedItems(); }
// Returns a copy of the references, so a caller can deselect lines while looping over it. The
// lines themselves are shared with the selection.
std::optional<std::vector<rt::Ref<ZMCartBagListItem>>> ZMCartBagList::selectedItems() const {
    return ZMCartBagHelper::seletedItems();
}
std::uint32_t ZMCartBagList::selectedItemsCount() const {
    const auto& selection = ZMCartBagHelper::seletedItems();
    return selection ? static_cast<std::uint32_t>(selection->size()) : 0;
}
std::uint32_t ZMCartBagList::selectedItemsQuantity() const { return ZMCartBagHelper::selectedItemsQuantity(); }
// Const because only the shared selection changes, not the list.
void ZMCartBagList::selectAllItem() const { ZMCartBagHelper::selectAllItemInCartBagList(*this); }
// Empties the whole selection, including lines that belong to other lists.
void ZMCartBagList::deselectAllItem() const { ZMCartBagHelper::deselectAllItemInCartBagList(); }

// --- change answers ---

void ZMCartBagUpdateItemInfo::describeClass(rt::ClassDescription<ZMCartBagUpdateItemInfo>& d) {
    using I = ZMCartBagUpdateItemInfo;
    // Carries the same four price texts as ZMCartBagItemPrice; the helper copies them to the lines
    // with this cartId.
    d.add("cartId", &I::m_cartId)
        .add("originalPrice", &I::m_originalPrice)
        .add("unitPrice", &I::m_unitPrice)
        .add("descendPrice", &I::m_descendPrice)
        .add("tprice", &I::m_tprice);
}

void ZMCartBagUpdateInfo::describeClass(rt::ClassDescription<ZMCartBagUpdateInfo>& d) {
    using I = ZMCartBagUpdateInfo;
    // The third argument gives the element class of itemList by name, so it has to match the name
    // that class is registered under.
    d.add("groupId", &I::m_groupId)
        .add("groupPromotionInfo", &I::m_groupPromotionInfo)
        .add("itemList", &I::m_itemList, "ZMCartBagUpdateItemInfo");
}

}  // namespace zm
