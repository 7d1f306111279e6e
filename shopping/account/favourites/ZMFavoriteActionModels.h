#pragma once
// The favourite actions of the item page and the shop page: whether an item or a shop is among the
// user's favourites, adding one and removing one. Each is an action model: the caller sets an action
// delegate with finished and failed selectors, which get the finished or failed KGWRequest.
//
// Type texts: "1" an item, "0" a shop. A favourite's info id (for removal) is the item or shop id
// followed by its type digit. The models keep no list. Main thread only.

#include "core/ZMSDKRequestModel.h"

#include <string>

namespace zm {

// "kgw.favorite.checkUserCollect" with "v" "1.0": sent on every call, also while an earlier check runs.
class ZMCollectionCheckModel : public ZMSDKActionModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.favorite.checkUserCollect";

    // The last successful check's answer, set before the finished selector runs; a failure keeps it.
    bool isCollected() const { return m_isCollected; }

    void requestDidFinishLoad(rt::Ref<rt::Object> request) override;

protected:
    ZMCollectionCheckModel() = default;
    void check(const std::string& id, const char* type);

private:
    bool m_isCollected = false;
};

class ZMItemCollectionCheckModel : public ZMCollectionCheckModel {
public:
    friend struct ui::Access;
    static rt::Ref<ZMItemCollectionCheckModel> create() { return ui::makeRef<ZMItemCollectionCheckModel>(); }
    void checkoutItemIsCollected(const std::string& itemId) { check(itemId, "1"); }

protected:
    ZMItemCollectionCheckModel() = default;
};

class ZMShopCollectionCheckModel : public ZMCollectionCheckModel {
public:
    friend struct ui::Access;
    static rt::Ref<ZMShopCollectionCheckModel> create() { return ui::makeRef<ZMShopCollectionCheckModel>(); }
    // The shop's id goes out under "itemId" as well.
    void checkoutShopIsCollected(const std::string& shopId) { check(shopId, "0"); }

protected:
    ZMShopCollectionCheckModel() = default;
};

// "com.zumaro.favorite.api.addCollect": a call while the last one is under way is dropped without a callback.
class ZMFavoriteAddItemModel : public ZMSDKActionModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "com.zumaro.favorite.api.addCollect";
    static rt::Ref<ZMFavoriteAddItemModel> create() { return ui::makeRef<ZMFavoriteAddItemModel>(); }

    void addFavoriteItem(const std::string& id, const std::string& type);

protected:
    ZMFavoriteAddItemModel() = default;
};

// "com.zumaro.favorite.api.deleteCollect": dropped like the add while one is under way.
class ZMFavoriteDeleteItemModel : public ZMSDKActionModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "com.zumaro.favorite.api.deleteCollect";
    static rt::Ref<ZMFavoriteDeleteItemModel> create() { return ui::makeRef<ZMFavoriteDeleteItemModel>(); }

    void deleteFavoriteItem(const std::string& infoId, const std::string& type);

protected:
    ZMFavoriteDeleteItemModel() = default;
};

namespace favourites {
// Registers the classes above (and the core's).
void registerClasses();
}  // namespace favourites

}  // namespace zm
