#pragma once
// The hooks that the route registry (PlugInManager) and its callers use on a screen opened by route.
// A registered view-controller class derives from this interface as well and overrides what it needs;
// a controller without it gets the do-nothing defaults.

#include "platform/foundation/Url.h"
#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {
class Object;
}

namespace zm {

class PluginCategory {
public:
    virtual ~PluginCategory() = default;

    // The only call the registry makes after creating the controller: take the target (may be null;
    // keep it weakly) and read the parameters from the route URL's query.
    virtual void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url);
    // Clears the state of a reused controller.
    virtual void reset() {}

    // Informative only: the schemes this plug-in needs, its own scheme, and an example of its route.
    virtual std::vector<std::string> dependedPlugIns() const { return {}; }
    virtual std::optional<std::string> plugInScheme() const { return std::nullopt; }
    // By default an example route of the login screen.
    virtual std::string sampleURL() const;
    // The screen starts the camera (or the microphone) when it shows: from a page it opens only on a step
    // the user took himself, and opened from outside it holds the camera until tapped.
    virtual bool startsCamera() const { return false; }
    // Opened from outside (another program, a page outside the program, a push): the camera stays off, the
    // screen shows what would start it, and it starts on the person's tap.
    virtual void holdCameraUntilTapped() {}
};

}  // namespace zm
