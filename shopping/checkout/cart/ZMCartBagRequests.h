#pragma once
// The cart's calls to the mobile API gateway, one request model each: the list and the count (model
// delegates of the toolkit hear of them), and the five changes (an action delegate with start, finished
// and failed selectors hears of them, each selector getting the finished or failed KGWRequest, whose
// data() holds what was sent).
//
// Every result field is set before the callbacks run. The loading models send nothing while their own
// request is in flight; the changing models send on every call. A call whose required arguments are
// missing sends nothing and calls nothing back. The models never change a cart list: the screens apply
// the results with the list's own operations.
//
// Main thread only.

#include "core/ZMModel.h"
#include "core/ZMSDKRequestModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMCartBagList;
class ZMCartBagListItem;
class ZMCartBagUpdateInfo;
class ZMCartBagValidGroupItem;

using ZMCartBagUpdateInfos = std::vector<rt::Ref<ZMCartBagUpdateInfo>>;

// One entry of a batch delete or move: only the fields that are set go out, as a JSON object of texts.
class ZMCartBagBatchInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagBatchInfo>& d);
    const std::vector<std::string>& keys() const override;
    std::string batchInfoString() const;

    ZM_PROPERTY(std::string, groupId, setGroupId);
    ZM_PROPERTY(std::string, cartId, setCartId);
    ZM_PROPERTY(std::string, relatedCartIds, setRelatedCartIds);  // the group's cart ids joined by ","
    ZM_PROPERTY(std::string, itemId, setItemId);
};

// One moved line's outcome ("favList").
class ZMCartBagMoveToFavRetInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCartBagMoveToFavRetInfo>& d);

    ZM_PROPERTY(std::string, itemId, setItemId);
    ZM_PROPERTY(std::string, msg, setMsg);
    ZM_PROPERTY(bool, success, setSuccess, false);
    ZM_PROPERTY(std::string, cartId, setCartId);
};

// "kgw.trade.queryBagList": the cart.
class ZMCartBagListModel : public ZMSDKRequestModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.queryBagList";
    static rt::Ref<ZMCartBagListModel> create() { return ui::makeRef<ZMCartBagListModel>(); }

    void loadCartBagList() { loadCartBagListWithCItems(false); }
    // "filterCItem" "true" for yes, "false" for no.
    void loadCartBagListWithCItems(bool cItems);
    void load(ui::ModelCachePolicy policy, bool more) override;
    void reset() override;
    // Null before the first success, after a failure and after reset.
    const rt::Ref<ZMCartBagList>& cartBagList() const { return m_cartBagList; }

    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;
    void requestDidLoadFailed(rt::Ref<rt::Object> request) override;

protected:
    ZMCartBagListModel() = default;

private:
    rt::Ref<ZMCartBagList> m_cartBagList;
};

// "kgw.trade.queryBagQuantity": the counts of valid and invalid lines (the cart tab's badge).
class ZMCartBagQueryQuantityModel : public ZMSDKRequestModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.queryBagQuantity";
    static rt::Ref<ZMCartBagQueryQuantityModel> create() { return ui::makeRef<ZMCartBagQueryQuantityModel>(); }

    void queryCartBagQuantity() { queryCartBagQuantityWithCItems(true); }
    // The opposite mapping to the list's: "filterCItem" "false" for yes, "true" for no.
    void queryCartBagQuantityWithCItems(bool cItems);
    void load(ui::ModelCachePolicy policy, bool more) override;
    void reset() override;
    std::uint32_t validItemCount() const { return m_validItemCount; }
    std::uint32_t invalidItemCount() const { return m_invalidItemCount; }

    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;
    void requestDidLoadFailed(rt::Ref<rt::Object> request) override;

protected:
    ZMCartBagQueryQuantityModel() = default;

private:
    std::uint32_t m_validItemCount = 0;
    std::uint32_t m_invalidItemCount = 0;
};

// The change answer of one group ("relatedGroup"), kept by the quantity change and the single delete.
class ZMCartBagGroupChangeModel : public ZMSDKActionModel {
public:
    friend struct ui::Access;
    // Null before the first answer, after a failure and after reset.
    const rt::Ref<ZMCartBagUpdateInfo>& updateInfo() const { return m_updateInfo; }
    void reset() override;

    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;
    void requestDidLoadFailed(rt::Ref<rt::Object> request) override;

protected:
    ZMCartBagGroupChangeModel() = default;

private:
    rt::Ref<ZMCartBagUpdateInfo> m_updateInfo;
};

// "kgw.trade.updateBagCount": one line's quantity.
class ZMCartBagUpdateModel : public ZMCartBagGroupChangeModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.updateBagCount";
    static rt::Ref<ZMCartBagUpdateModel> create() { return ui::makeRef<ZMCartBagUpdateModel>(); }

    void updateCartItemWithCartId(const std::string& cartId, std::uint32_t count, const ZMCartBagValidGroupItem& group);
    // Nothing without a cart id, a group id, related ids or a count.
    void updateCartItemWithCartId(const std::string& cartId, const std::string& groupId,
                                  const std::vector<std::string>& relatedCartIds, std::uint32_t count);

protected:
    ZMCartBagUpdateModel() = default;
};

// "kgw.trade.deleteBag": one line.
class ZMCartBagDeleteModel : public ZMCartBagGroupChangeModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.deleteBag";
    static rt::Ref<ZMCartBagDeleteModel> create() { return ui::makeRef<ZMCartBagDeleteModel>(); }

    void deleteCartItemWithCartId(const std::string& cartId, const ZMCartBagValidGroupItem& group);
    // A group without id is sent as "0"; nothing without a cart id or related ids.
    void deleteCartItemWithCartId(const std::string& cartId, const std::string& groupId,
                                  const std::vector<std::string>& relatedCartIds);

protected:
    ZMCartBagDeleteModel() = default;
};

// The batch changes (POST, "v" "1.0"): entries of the valid groups first, then those of the invalid group.
class ZMCartBagBatchModel : public ZMSDKActionModel {
public:
    friend struct ui::Access;
    // The changed groups; set only while the finished selector and the model delegates run.
    const std::optional<ZMCartBagUpdateInfos>& updateInfoArray() const { return m_updateInfoArray; }
    void setUpdateInfoArray(std::optional<ZMCartBagUpdateInfos> infos) { m_updateInfoArray = std::move(infos); }
    // The cart ids sent; set from sending until the answer has been handed on.
    const std::optional<std::vector<std::string>>& deletingCartIds() const { return m_deletingCartIds; }
    void setDeletingCartIds(std::optional<std::vector<std::string>> ids) { m_deletingCartIds = std::move(ids); }

    void requestDidLoadFailed(rt::Ref<rt::Object> request) override;

protected:
    ZMCartBagBatchModel() = default;
    // Sends "[entry,entry,...]" under the key; nothing for no entries.
    void sendEntries(const char* api, const char* key, const std::vector<std::string>& entries);
    // After the base handling of a finished answer.
    void handOn(rt::Ref<rt::Object> request);

private:
    std::optional<ZMCartBagUpdateInfos> m_updateInfoArray;
    std::optional<std::vector<std::string>> m_deletingCartIds;
};

// "kgw.trade.batchDelBag": several lines.
class ZMCartBagBatchDeleteModel : public ZMCartBagBatchModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.batchDelBag";
    static rt::Ref<ZMCartBagBatchDeleteModel> create() { return ui::makeRef<ZMCartBagBatchDeleteModel>(); }

    // Lines of the invalid group go out with group id "0".
    void deleteItems(const std::vector<rt::Ref<ZMCartBagListItem>>& lines, const ZMCartBagList& list);
    // Lines of the invalid group go out with that group's own id (none when it has none).
    void deleteItemsWithCartIds(const std::vector<std::string>& cartIds, const ZMCartBagList& list);
    void deleteItemsWithItemInfo(const std::vector<std::string>& entries);

    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;

protected:
    ZMCartBagBatchDeleteModel() = default;
};

// "kgw.trade.bagToFavor": valid lines into the favourites.
class ZMCartBagMoveToFavModel : public ZMCartBagBatchModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.bagToFavor";
    static rt::Ref<ZMCartBagMoveToFavModel> create() { return ui::makeRef<ZMCartBagMoveToFavModel>(); }

    // Only lines of valid groups; lines of the invalid group and unknown lines are left out.
    void moveItemsToFavoriteList(const std::vector<rt::Ref<ZMCartBagListItem>>& lines, const ZMCartBagList& list);
    void moveItemsToFavListWithItemInfo(const std::vector<std::string>& entries);
    // One outcome per moved line; kept until the next answer.
    const std::vector<rt::Ref<ZMCartBagMoveToFavRetInfo>>& moveToFavRetInfo() const { return m_moveToFavRetInfo; }

    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;

protected:
    ZMCartBagMoveToFavModel() = default;

private:
    std::vector<rt::Ref<ZMCartBagMoveToFavRetInfo>> m_moveToFavRetInfo;
};

// "kgw.trade.addBag": an item into the cart; the answer is only handed on.
class ZMCartBagAddModel : public ZMSDKActionModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.trade.addBag";
    static rt::Ref<ZMCartBagAddModel> create() { return ui::makeRef<ZMCartBagAddModel>(); }

    void addItemToCartBagWithItemId(const std::string& itemId, const std::string& skuId, const std::string& divisionId,
                                    const std::string& serviceId, const std::string& campaignId);
    // Nothing without an item id, a quantity or a division id; empty optional ids are left out.
    void addItemToCartBagWithItemId(const std::string& itemId, std::uint32_t quantity, const std::string& skuId,
                                    const std::string& divisionId, const std::string& serviceId,
                                    const std::string& campaignId);

protected:
    ZMCartBagAddModel() = default;
};

}  // namespace zm
