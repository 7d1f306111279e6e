/*
 * Computes sums, lookups and edits over cart lists, groups and lines, and keeps the process's one
 * selection of lines. Nothing is cached: prices and quantities are read from the models' texts at
 * each call, so a changed price shows in the next sum. List functions build on the group
 * functions, and these on the line functions. Selecting, deselecting and the selected sums all go
 * through the same static list, whichever cart list the lines came from.
 */
#include "shopping/checkout/cart/ZMCartBagHelper.h"

#include "shopping/checkout/cart/ZMCartBagList.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <limits>

namespace zm {
namespace {

// The one selection of the process; main thread only.
std::optional<ZMCartBagHelper::Lines>& selection() {
    // No value means nothing was selected since the start or the last clearSelectItems; an empty
    // vector means a selection that was emptied. Callers of seletedItems can tell the two apart.
    static std::optional<ZMCartBagHelper::Lines> lines;
    return lines;
}

// Compares addresses, so a newly parsed line with the same cart id does not count as the held one.
bool contains(const ZMCartBagHelper::Lines& lines, const ZMCartBagListItem* line) {
    return std::any_of(lines.begin(), lines.end(), [line](const auto& held) { return held.get() == line; });
}

// The room left is compared before adding, because the unsigned sum itself would wrap. With sum
// 4294967290 and more 10 the room is 5, so the result stays at 4294967295.
std::uint32_t addClamped(std::uint32_t sum, std::uint32_t more) {
    return more > std::numeric_limits<std::uint32_t>::max() - sum ? std::numeric_limits<std::uint32_t>::max()
                                                                   : sum + more;
}

}  // namespace

std::uint32_t ZMCartBagHelper::quantityFromText(const std::string& text) {
    // Parsed as 64 bits and clamped before the cast, so "-3" becomes 0 and "5000000000" becomes
    // 4294967295 instead of a wrapped value.
    const std::int64_t value = fnd::prefixInteger(text);
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint32_t>::max()));
}

double ZMCartBagHelper::priceFromText(const std::string& text) { return fnd::prefixDouble(text); }

// --- a list ---

rt::Ref<ZMCartBagListItem> ZMCartBagHelper::cartBagItemWithCartId(const std::string& cartId, const ZMCartBagList& list) {
    // A line without its hidden part reports an empty cart id, so an empty id given here matches
    // such a line.
    auto findIn = [&cartId](const ZMCartBagValidGroupItem& group) -> rt::Ref<ZMCartBagListItem> {
        for (const auto& line : group.ItemList()) {
            if (line && line->cartId() == cartId)
                return line;
        }
        return nullptr;
    };
    for (const auto& group : list.validGroupList()) {
        if (group) {
            if (auto line = findIn(*group))
                return line;
        }
    }
    return list.invalidGroup() ? findIn(*list.invalidGroup()) : nullptr;
}

void ZMCartBagHelper::deleteCartBagItemWithCartId(const std::string& cartId, ZMCartBagList& list) {
    // The selection holds its lines strongly, so without this the removed line would still count
    // in the selected sums. It happens even if the list has no such line.
    deSelectItemWithCartId(cartId);
    // Works on a copy of the lines and returns no value when the id is absent. That keeps "not
    // found, try the next group" apart from "found, and the group is now empty".
    auto without = [&cartId](const ZMCartBagValidGroupItem& group) {
        Lines lines = group.ItemList();
        auto found = std::find_if(lines.begin(), lines.end(), [&](const auto& line) { return line && line->cartId() == cartId; });
        if (found == lines.end())
            return std::optional<Lines>();
        lines.erase(found);
        return std::optional<Lines>(std::move(lines));
    };
    // This is a copy of the list's group references. A shortened group is changed through its
    // shared object, so the copy has to be written back only when a group is dropped.
    auto groups = list.validGroupList();
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        if (!*group)
            continue;
        if (auto lines = without(**group)) {
            (*group)->setItemList(std::move(*lines));
            if ((*group)->ItemList().empty()) {
                // Erasing invalidates the loop's iterator, which is fine only because the function
                // returns before using it again.
                groups.erase(group);
                list.setValidGroupList(std::move(groups));
            }
            return;
        }
    }
    // Reached only when no valid group held the id; one call removes at most one line.
    if (const auto& invalid = list.invalidGroup()) {
        if (auto lines = without(*invalid)) {
            invalid->setItemList(std::move(*lines));
            if (invalid->ItemList().empty())
                list.setInvalidGroup(nullptr);
        }
    }
}

void ZMCartBagHelper::updateCartBagListWithUpdateInfo(const ZMCartBagUpdateInfo& info, ZMCartBagList& list) {
    rt::Ref<ZMCartBagValidGroupItem> chosen;
    for (const auto& group : list.validGroupList()) {
        if (group && group->groupInfo() && group->groupInfo()->groupId() == info.groupId()) {
            chosen = group;
            break;
        }
    }
    // An answer for no valid group is the invalid group's, without comparing ids.
    if (!chosen)
        chosen = list.invalidGroup();
    // Neither a matching valid group nor an invalid group exists, so the answer has nowhere to go
    // and is dropped.
    if (!chosen)
        return;
    if (chosen->groupInfo())
        chosen->groupInfo()->setGroupPromotionInfo(info.groupPromotionInfo());
    for (const auto& entry : info.itemList()) {
        if (!entry)
            continue;
        // There is no break after a match, so each line of the group with this cart id gets the
        // new prices.
        for (const auto& line : chosen->ItemList()) {
            if (!line || line->cartId() != entry->cartId())
                continue;
            // A line parsed without a price gets an empty price model first, so that the four
            // texts below have a place to be stored.
            if (!line->price())
                line->setPrice(ZMModel::model<ZMCartBagItemPrice>());
            const auto& price = line->price();
            // The texts are copied as they are, even empty ones. An empty tprice then counts as 0
            // in the sums.
            price->setOriginalPrice(entry->originalPrice());
            price->setUnitPrice(entry->unitPrice());
            price->setTprice(entry->tprice());
            price->setDescendPrice(entry->descendPrice());
        }
    }
}

// Lines are used without a null check because selectItem refuses null ones. The sum covers the
// whole selection, including lines whose list is gone.
double ZMCartBagHelper::totalPriceofSelectedItems() {
    double sum = 0;
    if (const auto& lines = selection()) {
        for (const auto& line : *lines)
            sum += itemTotalPriceInListItem(*line);
    }
    return sum;
}

// Adds to the selection without clearing it first, and leaves the invalid group out.
void ZMCartBagHelper::selectAllItemInCartBagList(const ZMCartBagList& list) {
    for (const auto& group : list.validGroupList()) {
        if (group)
            selectAllItemsInGroupItem(*group);
    }
}

void ZMCartBagHelper::deselectAllItemInCartBagList() {
    if (auto& lines = selection())
        lines->clear();
}

std::uint32_t ZMCartBagHelper::totalQuantyOfValidItemsInCartBagList(const ZMCartBagList& list) {
    std::uint32_t sum = 0;
    for (const auto& group : list.validGroupList())
        sum = addClamped(sum, group ? totalQuantityInGroupItem(*group) : 0);
    return sum;
}

std::uint32_t ZMCartBagHelper::totalQuantyOfInvalidItemsInCartBagList(const ZMCartBagList& list) {
    return list.invalidGroup() ? totalQuantityInGroupItem(*list.invalidGroup()) : 0;
}

std::uint32_t ZMCartBagHelper::totalValidItemsCountInCartBagList(const ZMCartBagList& list) {
    // Counts lines, not units: a line with quantity 6 adds 1 here and 6 in
    // totalQuantyOfValidItemsInCartBagList.
    std::size_t count = 0;
    for (const auto& group : list.validGroupList())
        count += group ? group->ItemList().size() : 0;
    return static_cast<std::uint32_t>(count);
}

double ZMCartBagHelper::totalPriceInCartBagList(const ZMCartBagList& list) {
    double sum = 0;
    for (const auto& group : list.validGroupList())
        sum += group ? totalPriceInGroupItem(*group) : 0.0;
    return sum;
}

// --- a group ---

std::uint32_t ZMCartBagHelper::totalQuantityInGroupItem(const ZMCartBagValidGroupItem& group) {
    std::uint32_t sum = 0;
    for (const auto& line : group.ItemList())
        sum = addClamped(sum, line ? line->quantity() : 0);
    return sum;
}

bool ZMCartBagHelper::hasItemWithCartId(const std::string& cartId, const ZMCartBagValidGroupItem& group) {
    const auto& lines = group.ItemList();
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line && line->cartId() == cartId; });
}

std::vector<std::string> ZMCartBagHelper::relatedCartIdsInGroupItem(const ZMCartBagValidGroupItem& group) {
    std::vector<std::string> ids;
    for (const auto& line : group.ItemList()) {
        if (line)
            ids.push_back(line->cartId());
    }
    return ids;
}

double ZMCartBagHelper::totalPriceInGroupItem(const ZMCartBagValidGroupItem& group) {
    double sum = 0;
    for (const auto& line : group.ItemList())
        sum += line ? itemTotalPriceInListItem(*line) : 0.0;
    return sum;
}

void ZMCartBagHelper::selectAllItemsInGroupItem(const ZMCartBagValidGroupItem& group) {
    for (const auto& line : group.ItemList())
        selectItem(line);
}

void ZMCartBagHelper::deselectAllItemsInGroupItem(const ZMCartBagValidGroupItem& group) {
    for (const auto& line : group.ItemList())
        deSelectItem(line);
}

bool ZMCartBagHelper::isAllItemsSelectedInGroupItem(const ZMCartBagValidGroupItem& group) {
    const auto& lines = group.ItemList();
    // A null entry is reported as not selected, so a group containing one never counts as fully
    // selected.
    return std::all_of(lines.begin(), lines.end(), [](const auto& line) { return isItemSeleted(line.get()); });
}

// --- a line and its add-ons ---

double ZMCartBagHelper::itemTotalPriceInListItem(const ZMCartBagListItem& line) {
    // With tprice "20.00", quantity 2 and add-ons of 5 in all, the result is 20 + 5 * 2 = 30. A
    // line without a price model still counts its add-ons.
    const double tprice = line.price() ? priceFromText(line.price()->tprice()) : 0.0;
    return tprice + afterSalePriceInListItem(line) * line.quantity();
}

double ZMCartBagHelper::afterSalePriceInListItem(const ZMCartBagListItem& line) {
    return afterSaleTotalPriceInAddtionContent(line.additionalDisplayPart().get());
}

std::optional<std::string> ZMCartBagHelper::afterSaleStringInListItem(const ZMCartBagListItem& line) {
    return afterSaleStringInAddtionContent(line.additionalDisplayPart().get());
}

std::optional<std::vector<std::vector<std::string>>> ZMCartBagHelper::afterSaleItemsInAddtionContent(
    const ZMCartBagItemDisplayPartAdd* part) {
    if (!part)
        return std::nullopt;
    const fnd::Value* text = part->addtionDictionary().find(ZMCartBagItemDisplayPartAdd::kAfterSaleLabel);
    if (!text || !text->isString())
        return std::nullopt;
    std::vector<std::vector<std::string>> entries;
    // Entries are split at ASCII commas and each entry at the full-width colon, so "A：5,B：3" gives
    // {A, 5} and {B, 3}. An ASCII colon does not split.
    for (const std::string& piece : fnd::componentsSeparatedByString(text->stringValue(), ","))
        entries.push_back(fnd::componentsSeparatedByString(piece, "："));
    return entries;
}

// Looks only for the key. A value that is not a text gives true here, yet
// afterSaleItemsInAddtionContent returns none for it.
bool ZMCartBagHelper::hasAfterSaleInAddtionContent(const ZMCartBagItemDisplayPartAdd* part) {
    return part && part->addtionDictionary().contains(ZMCartBagItemDisplayPartAdd::kAfterSaleLabel);
}

std::optional<std::string> ZMCartBagHelper::afterSaleStringInAddtionContent(const ZMCartBagItemDisplayPartAdd* part) {
    auto entries = afterSaleItemsInAddtionContent(part);
    if (!entries || entries->empty())
        return std::nullopt;
    std::vector<std::string> names;
    // Keeps the part before the colon: "A：5,B：3" becomes "A,B".
    for (const auto& entry : *entries)
        names.push_back(entry.empty() ? std::string() : entry[0]);
    return fnd::componentsJoinedByString(names, ",");
}

double ZMCartBagHelper::afterSaleTotalPriceInAddtionContent(const ZMCartBagItemDisplayPartAdd* part) {
    double sum = 0;
    if (auto entries = afterSaleItemsInAddtionContent(part)) {
        // An entry without a second part adds nothing, so "A：5,B" sums to 5.
        for (const auto& entry : *entries)
            sum += entry.size() > 1 ? priceFromText(entry[1]) : 0.0;
    }
    return sum;
}

// --- the selection ---

void ZMCartBagHelper::clearSelectItems() { selection().reset(); }

void ZMCartBagHelper::selectItem(const rt::Ref<ZMCartBagListItem>& line) {
    if (!line)
        return;
    auto& lines = selection();
    if (!lines)
        lines.emplace();
    // Keeps each line in the selection at most once, so the sums cannot count it twice.
    if (!contains(*lines, line.get()))
        lines->push_back(line);
}

void ZMCartBagHelper::deSelectItem(const rt::Ref<ZMCartBagListItem>& line) {
    auto& lines = selection();
    if (!lines || !line)
        return;
    // Matches the object itself; an equal cart id on another line object is not enough.
    std::erase_if(*lines, [&](const auto& held) { return held == line; });
}

void ZMCartBagHelper::deSelectItemWithCartId(const std::string& cartId) {
    auto& lines = selection();
    if (!lines)
        return;
    // Goes by id, so it also finds a line from an earlier parse. Only the first match in selection
    // order is removed.
    auto found = std::find_if(lines->begin(), lines->end(), [&](const auto& line) { return line->cartId() == cartId; });
    if (found != lines->end())
        lines->erase(found);
}

bool ZMCartBagHelper::isItemSeleted(const ZMCartBagListItem* line) {
    const auto& lines = selection();
    return line && lines && contains(*lines, line);
}

// Returns the live selection, not a copy. Selecting or deselecting while looping over it would
// invalidate the loop's iterators.
const std::optional<ZMCartBagHelper::Lines>& ZMCartBagHelper::seletedItems() { return selection(); }

std::uint32_t ZMCartBagHelper::selectedItemsQuantity() {
    std::uint32_t sum = 0;
    if (const auto& lines = selection()) {
        for (const auto& line : *lines)
            sum = addClamped(sum, line->quantity());
    }
    return sum;
}

}  // namespace zm
