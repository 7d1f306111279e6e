#pragma once
// Arithmetic and bookkeeping over the cart models (ZMCartBagList.h), and the one process-wide selection
// of cart lines.
//
// The selection is an ordered list of line objects (identity, not cart id), held strongly: it does not
// exist until the first line is selected and is dropped by clearSelectItems, which every list or group
// parse calls. Selected lines stay alive while selected, even when their list is gone. Main thread only.

#include "platform/runtime/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMCartBagItemDisplayPartAdd;
class ZMCartBagList;
class ZMCartBagListItem;
class ZMCartBagUpdateInfo;
class ZMCartBagValidGroupItem;

class ZMCartBagHelper {
public:
    using Lines = std::vector<rt::Ref<ZMCartBagListItem>>;

    ZMCartBagHelper() = delete;

    // --- a list ---
    // Valid groups in order, then the invalid group; the first line whose cart id is equal wins.
    static rt::Ref<ZMCartBagListItem> cartBagItemWithCartId(const std::string& cartId, const ZMCartBagList& list);
    // Deselects and removes the line; an emptied valid group leaves the list, an emptied invalid group
    // becomes null.
    static void deleteCartBagItemWithCartId(const std::string& cartId, ZMCartBagList& list);
    // The answer's group (by group id, else the invalid group) gets its promotion text and the prices of
    // the lines the answer names.
    static void updateCartBagListWithUpdateInfo(const ZMCartBagUpdateInfo& info, ZMCartBagList& list);
    static double totalPriceofSelectedItems();
    static void selectAllItemInCartBagList(const ZMCartBagList& list);
    // Empties the selection, keeping the list object.
    static void deselectAllItemInCartBagList();
    static std::uint32_t totalQuantyOfValidItemsInCartBagList(const ZMCartBagList& list);
    static std::uint32_t totalQuantyOfInvalidItemsInCartBagList(const ZMCartBagList& list);
    static std::uint32_t totalValidItemsCountInCartBagList(const ZMCartBagList& list);
    static double totalPriceInCartBagList(const ZMCartBagList& list);

    // --- a group ---
    static std::uint32_t totalQuantityInGroupItem(const ZMCartBagValidGroupItem& group);
    static bool hasItemWithCartId(const std::string& cartId, const ZMCartBagValidGroupItem& group);
    static std::vector<std::string> relatedCartIdsInGroupItem(const ZMCartBagValidGroupItem& group);
    static double totalPriceInGroupItem(const ZMCartBagValidGroupItem& group);
    static void selectAllItemsInGroupItem(const ZMCartBagValidGroupItem& group);
    static void deselectAllItemsInGroupItem(const ZMCartBagValidGroupItem& group);
    // Yes for a group without lines.
    static bool isAllItemsSelectedInGroupItem(const ZMCartBagValidGroupItem& group);

    // --- a line and its add-ons ---
    // tprice plus the add-ons' price times the quantity (tprice already covers the quantity).
    static double itemTotalPriceInListItem(const ZMCartBagListItem& line);
    static double afterSalePriceInListItem(const ZMCartBagListItem& line);
    static std::optional<std::string> afterSaleStringInListItem(const ZMCartBagListItem& line);
    static std::optional<std::vector<std::vector<std::string>>> afterSaleItemsInAddtionContent(
        const ZMCartBagItemDisplayPartAdd* part);
    static bool hasAfterSaleInAddtionContent(const ZMCartBagItemDisplayPartAdd* part);
    static std::optional<std::string> afterSaleStringInAddtionContent(const ZMCartBagItemDisplayPartAdd* part);
    static double afterSaleTotalPriceInAddtionContent(const ZMCartBagItemDisplayPartAdd* part);

    // --- the selection ---
    static void clearSelectItems();
    // Creates the selection when missing; appends the line unless it is there.
    static void selectItem(const rt::Ref<ZMCartBagListItem>& line);
    static void deSelectItem(const rt::Ref<ZMCartBagListItem>& line);
    static void deSelectItemWithCartId(const std::string& cartId);
    static bool isItemSeleted(const ZMCartBagListItem* line);
    // In selection order; none before the first selection and after clearSelectItems.
    static const std::optional<Lines>& seletedItems();
    static std::uint32_t selectedItemsQuantity();

    // Numbers from texts: the leading decimal integer (0 below zero, clamped to 32 bits) and the leading
    // decimal number; 0 for a text that does not start with one.
    static std::uint32_t quantityFromText(const std::string& text);
    static double priceFromText(const std::string& text);
};

}  // namespace zm
