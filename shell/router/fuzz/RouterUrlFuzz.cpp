// Links reach the router from pages, chats and other programs: resolving one, however long or nested,
// must answer a screen or none, within the router's bounds.
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "shell/router/QueryString.h"
#include "shell/router/ZMURLRecognizeHelper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The router's host table, as a deployment's settings give it.
    const std::string path = (std::filesystem::temp_directory_path() / "zm-router-fuzz-settings.json").string();
    const bool written = fnd::writeFileAtomically(path, R"({"router": {
        "groupBuyTrackingHost": "ju.fuzz.test", "itemHosts": ["item.fuzz.test"], "searchHost": "s.fuzz.test",
        "wapAuctionHost": "auction.fuzz.test", "mobileItemHost": "h5.fuzz.test", "shopHost": "shop.fuzz.test",
        "shopSearchHost": "ss.fuzz.test", "clientRedirectHost": "go.fuzz.test", "tradeHost": "trade.fuzz.test",
        "shopMainDomain": "fuzz.test", "imageCdnSuffixes": [".img.fuzz.test"]}})").ok();
    if (!written)
        std::abort();
    ::setenv(fnd::Settings::kOverrideVariable, path.c_str(), 1);
    (void)fnd::Settings::shared().reload();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    (void)zm::ZMURLRecognizeHelper::controllerForUrl(url);
    (void)zm::ZMURLRecognizeHelper::handleOpenURL(url);
    (void)zm::ZMURLRecognizeHelper::vexpanelController(url);
    (void)zm::ZMURLRecognizeHelper::shopControllerWithIdURL(url);
    (void)zm::ZMURLRecognizeHelper::isZumaroCdnURL(url);
    (void)zm::queryParamsFromString(url);
    return 0;
}
