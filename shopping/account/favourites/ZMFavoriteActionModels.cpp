/*
 * Turns favourite checks, additions and removals into gateway requests and registers the classes
 * used by the favourites screens. Each action puts the id and the type text into a KGWRequest and
 * hands it to sendModelRequest. Answers take the base class's path; only a check steps in first,
 * to store its result.
 */
#include "shopping/account/favourites/ZMFavoriteActionModels.h"

#include "shopping/account/favourites/ZMFavoriteItemListModel.h"
#include "shopping/account/favourites/ZMFavoriteListController.h"
#include "shopping/search/screens/SearchScreensClasses.h"

#include "core/CoreClasses.h"
#include "core/KGWRequest.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

void ZMCollectionCheckModel::check(const std::string& id, const char* type) {
    auto request = KGWRequest::requestWithMethod(kApi);
    // The present "v" is taken out first, so that "1.0" replaces it.
    request->removeTopParam("v");
    request->addTopParamForKey("1.0", "v");
    request->addParamForKey(id, "itemId");
    request->addParamForKey(type, "type");
    sendModelRequest(request);
}

void ZMCollectionCheckModel::requestDidFinishLoad(rt::Ref<rt::Object> request) {
    // An answer that is not a KGWRequest counts as not collected.
    const auto* gateway = dynamic_cast<const KGWRequest*>(request.get());
    m_isCollected = gateway && gateway->responseJSON()["isCollect"].boolValue();
    // The request is moved away here, so everything read through gateway has to come before.
    ZMSDKActionModel::requestDidFinishLoad(std::move(request));
}

void ZMFavoriteAddItemModel::addFavoriteItem(const std::string& id, const std::string& type) {
    if (isLoading() || hasRequestInFlight())
        return;
    auto request = KGWRequest::requestWithMethod(kApi);
    request->addParamForKey(id, "itemId");
    request->addParamForKey(type, "type");
    sendModelRequest(request);
}

void ZMFavoriteDeleteItemModel::deleteFavoriteItem(const std::string& infoId, const std::string& type) {
    if (isLoading() || hasRequestInFlight())
        return;
    auto request = KGWRequest::requestWithMethod(kApi);
    // The id is sent as given; the caller has already added the type digit, so item "52" arrives
    // as "521".
    request->addParamForKey(infoId, "infoId");
    request->addParamForKey(type, "type");
    sendModelRequest(request);
}

namespace favourites {

// Superclasses come before the classes built on them: ZMCollectionCheckModel, for example,
// precedes its item and shop variants.
void registerClasses() {
    core::registerClasses();
    rt::registerClass<ZMCollectionCheckModel, ZMSDKActionModel>("ZMCollectionCheckModel");
    rt::registerClass<ZMItemCollectionCheckModel, ZMCollectionCheckModel>("ZMItemCollectionCheckModel");
    rt::registerClass<ZMShopCollectionCheckModel, ZMCollectionCheckModel>("ZMShopCollectionCheckModel");
    rt::registerClass<ZMFavoriteAddItemModel, ZMSDKActionModel>("ZMFavoriteAddItemModel");
    rt::registerClass<ZMFavoriteDeleteItemModel, ZMSDKActionModel>("ZMFavoriteDeleteItemModel");
    searchscreens::registerClasses();
    rt::registerClass<ZMFavoriteItemListModel, ZMItemListModel>("ZMFavoriteItemListModel");
    rt::registerClass<ZMFavoriteListController, ZMItemListViewController>("ZMFavoriteListController");
}

}  // namespace favourites
}  // namespace zm
