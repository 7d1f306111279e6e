/*
 * Reads the configured hosts and joins them into page addresses. The settings are looked up again
 * on each call, and nothing is kept here between calls.
 */
#include "models/ModelHosts.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"

namespace zm::hosts {
namespace {

std::string setting(std::string_view name) { return fnd::Settings::shared().stringValue(name); }

std::string page(std::string_view hostSetting, std::string_view path) {
    // The path is appended as given, so it has to bring its own leading slash, as
    // "/client/search.do" does.
    return setting("gateway.pageScheme") + "://" + setting(hostSetting) + std::string(path);
}

}  // namespace

std::string webItem() { return setting("hosts.webItem"); }
std::string mobileSite() { return setting("hosts.mobileSite"); }
std::string picture() { return setting("hosts.picture"); }
std::string wirelessPictureDomain() { return setting("hosts.wirelessPictureDomain"); }
std::string shopLogo() { return setting("hosts.shopLogo"); }

std::string searchPage(std::string_view path) { return page("gateway.searchHost", path); }
std::string ratePage(std::string_view path) { return page("gateway.rateHost", path); }

std::string numberedPicture(std::string_view number) {
    // The setting itself is the format text, so its slot decides where the number lands.
    return fnd::stringWithFormat(setting("hosts.numberedPicture"), number);
}

}  // namespace zm::hosts
