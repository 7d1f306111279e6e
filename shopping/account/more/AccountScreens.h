#pragma once
// What the More tab's and the settings' screens share: the sharing-account list opened by its class name
// (the sharing screens register it), the deployment settings of the account area, the newer version the
// launch's version check found, and the way to the feedback screen.

#include "platform/graphics/Image.h"
#include "platform/ui/NavigationController.h"

#include <optional>
#include <string>

namespace zm {

// Pushes a new grouped "PXWShareController"; none (and a log line) while no such screen is registered.
ui::Ref<ui::ViewController> pushShareController(ui::NavigationController& navigation);

// A picture of the bundle by file name (".png" when the name has none), through the URL cache.
gfx::ImageRef bundlePicture(const std::string& name);

// A text of the settings' "account" group ("appStorePage", "paymentAppStorePage", "helpPage", ...); ""
// when missing.
std::string accountSetting(const std::string& key);

// The version offered by the launch's version check (the stored answer's "update_url", "version" and
// "notes"), when its address is not empty and its version is newer than the bundle's "CFBundleVersion"
// (compared as numbers: "3.10" is newer than "3.9"); none for a missing or unreadable answer.
struct NewerVersion {
    std::string updateUrl;
    std::string version;
    std::string notes;
};
std::optional<NewerVersion> storedNewerVersion();

// Pushes a new feedback screen on the screen's stack once the session's authorisation stands; else asks
// for it with the screen as delegate and "showFeedback" as success selector, which the screen declares
// and answers by calling this again.
void showFeedbackFrom(const ui::Ref<ui::ViewController>& screen);

}  // namespace zm
