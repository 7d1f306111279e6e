/*
 * Opens screens for the account area and looks up its pictures, texts and update offer. These are
 * free functions that keep no state: each call asks the named screens, the URL cache, the settings
 * or the preferences afresh. The two that open screens push onto a navigation stack the caller
 * supplies, directly or through its screen.
 */
#include "shopping/account/more/AccountScreens.h"

#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/more/ZMFeedbackViewController.h"

#include "core/ZMPrefsHelper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/URLCache.h"
#include "shell/tabs/NamedScreens.h"

namespace zm {

namespace {

constexpr const char* kShareControllerClass = "PXWShareController";
constexpr int kGroupedTableStyle = 1;

}  // namespace

ui::Ref<ui::ViewController> pushShareController(ui::NavigationController& navigation) {
    auto share = makeNamedController(kShareControllerClass, "initWithStyle:", {fnd::Value(kGroupedTableStyle)});
    // The plain start is a second try, for a class that yields no screen from "initWithStyle:";
    // the grouped style is not passed then.
    if (!share)
        share = makeNamedController(kShareControllerClass);
    if (!share) {
        fnd::logText(fnd::LogLevel::Warning, "account.settings", "no sharing-account screen in this program");
        return nullptr;
    }
    navigation.pushViewController(share, true);
    return share;
}

gfx::ImageRef bundlePicture(const std::string& name) {
    const bool hasExtension = name.find('.') != std::string::npos;
    return ui::URLCache::shared()->imageForURL("bundle://" + name + (hasExtension ? "" : ".png"));
}

std::string accountSetting(const std::string& key) {
    return fnd::Settings::shared().string("account." + key).value_or("");
}

std::optional<NewerVersion> storedNewerVersion() {
    const auto stored = ZMPrefsHelper::lastAppVersionJsonInfo();
    if (!stored)
        return std::nullopt;
    const fnd::Value answer = fnd::Json::read(*stored);
    NewerVersion newer{answer["update_url"].stringValue(), answer["version"].stringValue(),
                       answer["notes"].stringValue()};
    // An equal version is no offer: with 3.9 installed, a stored 3.9 gives none.
    if (newer.updateUrl.empty() || fnd::Device::compareVersions(newer.version, fnd::Bundle::main().version()) <= 0)
        return std::nullopt;
    return newer;
}

void showFeedbackFrom(const ui::Ref<ui::ViewController>& screen) {
    // This call ends after asking; the push happens in the later call made from the screen's
    // "showFeedback".
    if (!UserAuthorizeUtility::isUserAuthorizedInSession()) {
        UserAuthorizeUtility::userSessionAuthorize(screen, "showFeedback");
        return;
    }
    if (auto* navigation = screen->navigationController())
        navigation->pushViewController(ZMFeedbackViewController::create(), true);
}

}  // namespace zm
