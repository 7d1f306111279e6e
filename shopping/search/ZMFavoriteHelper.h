#pragma once
// The favourites id stores: the items (key "AuctionFavoriteIdMap", service type "1") and the shops
// ("ZMShopFavoriteIdMap", type "0") the user marked, kept on the phone so any screen can show the mark
// without asking the server. The map goes from favourite id (an item's number, a shop's seller nick) to
// the server's collect id ("" for an entry made on this phone) and is written through to the standard user
// defaults after every change. Each local change is mirrored to the favourites service; a failed add or
// removal rolls its entry back. A finished change posts "NOTIFICATION_FAVORITES_NEED_RELOAD" (sender: the
// store; userInfo {"type": "1" or "0"} after an add, none after a removal) and reports a location event.
// A logout empties every store made in this process. Main thread only.

#include "shopping/search/AuctionLocalListHelper.h"

#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}
namespace ui {
class ViewController;
}

namespace zm {

class KGWRequest;

class ZMFavoriteHelper : public AuctionLocalListHelper {
public:
    static constexpr const char* kItemDefaultsKey = "AuctionFavoriteIdMap";
    static constexpr const char* kShopDefaultsKey = "ZMShopFavoriteIdMap";
    static constexpr const char* kNeedReloadNotification = "NOTIFICATION_FAVORITES_NEED_RELOAD";
    static constexpr const char* kAddApi = "com.zumaro.favorite.api.addCollect";
    static constexpr const char* kDeleteApi = "com.zumaro.favorite.api.deleteCollect";
    // Location events of a new favourite.
    static constexpr int kItemFavoriteEvent = 1;
    static constexpr int kShopFavoriteEvent = 4;

    explicit ZMFavoriteHelper(std::string defaultsKey) : AuctionLocalListHelper(std::move(defaultsKey)) {}
    // Made on first call: the older local list imported, logouts observed.
    static rt::Ref<ZMFavoriteHelper> sharedHelper();
    static rt::Ref<ZMFavoriteHelper> sharedShopHelper();
    // Forgets both stores (AuctionLocalListHelper::resetSharedHelpers calls it).
    static void resetSharedHelpers();

    // Models are favourite records (ZMFavoriteItem), item models (ZMItem) or shop models (ZMShop); any
    // other model, or one without its number or nick, has no id and is ignored by every operation.
    std::optional<std::string> favIdForItem(const rt::Ref<rt::Object>& model) const;
    // "0" for the shop store, else "1".
    std::string favTypeOfHelper() const;
    bool isExists(const rt::Ref<rt::Object>& model);
    // Marks at once and tells the server; nothing when already marked.
    void add(const rt::Ref<rt::Object>& model);
    // Unmarks at once and tells the server ("infoId": the id and "1", or a shop's id and "0").
    void remove(const rt::Ref<rt::Object>& model);
    // Adds or removes with answer overlays in the controller's view; answers the new state.
    bool togglerFavoriteInViewController(const rt::Ref<rt::Object>& model, const rt::Ref<ui::ViewController>& controller);
    // Merges a list: records enter with their collect id and send nothing; item and shop models enter
    // with "" and send an add of their own kind (not rolled back: the answer is not looked at). One save.
    void addFromArray(const std::vector<rt::Ref<rt::Object>>& models);
    void removeAll() override;
    void save() override;
    // The map, loaded on first use.
    fnd::Dictionary& favIdMap();
    // Moves the older local favourites list in, then empties it.
    void importFromLocalFavoriteList();

    // Answer handlers that the next requests report to (the store's own selectors; empty: none).
    void finishAddFavorite(const rt::Ref<KGWRequest>& request);
    void finishRemoveFavorite(const rt::Ref<KGWRequest>& request);
    void failedAddFavorite(const rt::Ref<KGWRequest>& request);
    void failedRemoveFavorite(const rt::Ref<KGWRequest>& request);
    void finishUpdateFavorite(const rt::Ref<KGWRequest>& request);
    void failedUpdateFavorite(const rt::Ref<KGWRequest>& request);
    void upLoadLBSInfoForItemWithIdAndLBSEventType(const std::string& itemId, int eventType);

    const std::string& requestDidFinishSelector() const { return m_requestDidFinishSelector; }
    void setRequestDidFinishSelector(std::string selector) { m_requestDidFinishSelector = std::move(selector); }
    const std::string& requestDidFailedSelector() const { return m_requestDidFailedSelector; }
    void setRequestDidFailedSelector(std::string selector) { m_requestDidFailedSelector = std::move(selector); }
    const rt::Ref<ui::ViewController>& viewController() const { return m_viewController; }
    void setViewController(rt::Ref<ui::ViewController> controller) { m_viewController = std::move(controller); }

    static void describeClass(rt::ClassDescription<ZMFavoriteHelper>& d);

private:
    static rt::Ref<ZMFavoriteHelper> makeShared(const char* key);
    bool isShopStore() const;
    // Sends a change that reports to the answer handlers; a failure first runs `rollBack`.
    void sendChange(const char* api, const fnd::Dictionary& params, std::function<void()> rollBack);
    void showOverlay(const char* text);

    std::optional<fnd::Dictionary> m_favIdMap;
    std::string m_requestDidFinishSelector;
    std::string m_requestDidFailedSelector;
    rt::Ref<ui::ViewController> m_viewController;
};

}  // namespace zm
