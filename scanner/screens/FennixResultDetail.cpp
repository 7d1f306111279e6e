/*
 * Decides what opening a scan record does, for the scanner and the history alike. A record's kind
 * leads to a text alert, to a question put by the parent screen, or to a route string that the
 * plug-in manager turns into a controller. Such controllers are pushed on the scanner's navigation
 * controller, whichever screen was tapped. The history cache's settings and keys and the sheet for
 * untrusted links are also kept here, so that callers share them.
 */
#include "scanner/screens/FennixResultDetail.h"

#include "scanner/screens/fennixViewController.h"
#include "scanner/screens/rlGlobalFunction.h"

#include "core/PlugInManager.h"
#include "core/ZMMemoryCache.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringFormat.h"
#include "platform/security/Digest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace zm {
namespace {

void showScannedText(const std::string& text) {
    ui::AlertView::create("扫描内容", text, {}, std::string("确定"))->show();
}

// Does nothing when the scanner has no navigation controller.
void pushOnScanner(const ui::Ref<ui::ViewController>& controller) {
    if (auto navigation = fennixViewController::sharedInst()->navController())
        navigation->pushViewController(controller, true);
}

}  // namespace

// Capacity and disk saving are set on every call, so whichever caller comes first gets a fully
// configured cache.
rt::Ref<ZMMemoryCache> fennixHistoryCache() {
    auto cache = ZMMemoryCache::cacheWithName(kFennixHistoryCacheName);
    cache->setCapacity(kFennixHistoryCapacity);
    cache->setDataSaveToDisk(true);
    return cache;
}

// Hashes the exact bytes: the same text scanned twice yields one key, while a change of case or an
// added space yields another.
std::string fennixHistoryKey(const std::string& originalString) {
    return sec::md5Hex(sec::ByteView(reinterpret_cast<const std::uint8_t*>(originalString.data()), originalString.size()));
}

void showUntrustedLinkSheet(const std::string& link, const ui::Ref<ui::View>& view,
                            ui::Weak<ui::ActionSheetDelegate> delegate) {
    auto sheet = ui::ActionSheet::create(fnd::stringWithFormat(kUntrustedLinkSheetFormat, link), std::move(delegate),
                                         std::string("取消"), std::nullopt, {"确定"});
    // The delegate recognises this sheet by its tag and must keep the link itself, since the sheet
    // passes back only an index.
    sheet->setTag(kUntrustedLinkSheetTag);
    sheet->showInView(view);
}

void openConfirmedLink(const std::string& link) {
    // Links meant for another application never reach the web view: they are opened by the system
    // if permitted, and otherwise only shown as text.
    if (rlGlobalFunction::isOtherApplicationURL(link)) {
        if (rlGlobalFunction::mayOpenOtherApplicationURL(link))
            ui::Application::sharedApplication().openURL(link);
        else
            showScannedText(link);
        return;
    }
    const auto route = fnd::Url::urlWithString(fnd::stringWithFormat("%@://%@", "zmWebView", link));
    if (auto controller = PlugInManager::getPluginFromURLTarget(route, nullptr))
        pushOnScanner(controller);
}

// Builds the internal route for a kind that has a page. An item with id 42 gives a query of
// itemId=42, and one without an id leaves the value blank.
std::optional<std::string> fennixRouteURL(const FennixResult& record) {
    switch (record.resultType) {
    case kFennixResultItem:
        return fnd::stringWithFormat("%@://xxx?itemId=%@", "itemDetail",
                                     record.itemId ? std::to_string(*record.itemId) : std::string());
    case kFennixResultShop:
        // Seller texts are escaped because a character such as & in a name would otherwise end the
        // parameter early.
        return fnd::stringWithFormat("%@://xxx?sellerId=%@&sellerNick=%@", "shop", fnd::percentEscape(record.sellerId),
                                     fnd::percentEscape(record.sellerNicker));
    case kFennixResultSafeLink:
        return fnd::stringWithFormat("%@://%@", "zmWebView", record.originalString);
    case kFennixResultBarcode:
        return fnd::stringWithFormat("%@://xxx?q=%@", "itemSearch", fnd::percentEscape(record.resultString));
    // Unsafe links, plain texts and unknown kinds have no route; fennixResultDetailParentVC()
    // deals with the first two before asking for one.
    default:
        return std::nullopt;
    }
}

void fennixResultDetailParentVC(const rt::Ref<FennixResult>& record, ui::ViewController& parent) {
    if (!record)
        return;
    switch (record->resultType) {
    case kFennixResultUnsafeLink:
        // Only a parent that can ask the user gets the link; with any other parent the tap has no
        // effect.
        if (auto* opener = dynamic_cast<FennixExternalLinkOpener*>(&parent))
            opener->openExternalURL(record->originalString);
        return;
    case kFennixResultText:
        // On the scanner a text card's tap does nothing; the history shows the text.
        if (!dynamic_cast<rlCardParent*>(&parent))
            showScannedText(record->originalString);
        return;
    default:
        break;
    }
    const auto route = fennixRouteURL(*record);
    if (!route)
        return;
    auto controller = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(*route), nullptr);
    if (!controller)
        return;
    // Reached only once there is a controller to show, so a record that leads nowhere leaves the
    // popup open. The popup is dismissed before the new page is pushed.
    QPPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(parent, kPopupFade, false);
    pushOnScanner(controller);
}

}  // namespace zm
