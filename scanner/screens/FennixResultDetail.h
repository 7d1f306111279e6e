#pragma once
// Opening a scan result: the record's page by route (item, shop, the in-app browser for a trusted link,
// the item search for a barcode), the parent's confirmation for another link, or the scanned text.

#include "scanner/screens/FennixResult.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <optional>

#include <string>

namespace zm {

// The scan history record cache: "FennixImageCache", 100 records kept on disk, keyed by the MD5 of the
// scanned text.
inline constexpr const char* kFennixHistoryCacheName = "FennixImageCache";
inline constexpr std::uint32_t kFennixHistoryCapacity = 100;
class ZMMemoryCache;
rt::Ref<ZMMemoryCache> fennixHistoryCache();
std::string fennixHistoryKey(const std::string& originalString);

// A screen that asks before an untrusted link opens.
class FennixExternalLinkOpener {
public:
    virtual ~FennixExternalLinkOpener() = default;
    virtual void openExternalURL(const std::string& link) = 0;
};

inline constexpr const char* kUntrustedLinkSheetFormat = "您将打开一个不可信任的外部链接地址\n%@";

// The sheet that asks about an untrusted link, tag 101, shown in the view.
void showUntrustedLinkSheet(const std::string& link, const ui::Ref<ui::View>& view,
                            ui::Weak<ui::ActionSheetDelegate> delegate);
// After "确定": another application's link opens only when its scheme is allowed, else it shows as
// text; any other link opens in the in-app browser on the scanner's stack.
void openConfirmedLink(const std::string& link);
// The route URL of a record's page; none for kinds without one.
std::optional<std::string> fennixRouteURL(const FennixResult& record);
// Opens the record for the parent (the scanner or the history screen).
void fennixResultDetailParentVC(const rt::Ref<FennixResult>& record, ui::ViewController& parent);

}  // namespace zm
