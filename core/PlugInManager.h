#pragma once
// The route registry: a process-wide table from route scheme ("login", "itemDetail", ...) to a
// view-controller class registered in the runtime, and the factory that turns a route URL into a new
// controller of that class, configured with a target and the URL. Screens of different modules open one
// another this way without linking to each other's classes; the caller pushes or presents the result.
//
// Only classes registered by name can be registered, and only view-controller classes are ever created.
// Schemes compare exactly, case included; a later registration replaces an earlier one. Main thread only.

#include "platform/foundation/Url.h"
#include "platform/runtime/Ref.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Class;
class Object;
}
namespace ui {
class ViewController;
}

namespace zm {

class PlugInManager {
public:
    PlugInManager() = delete;

    // The table, scheme to class.
    static const std::map<std::string, const rt::Class*>& scheme2ControllerMap();
    // Does nothing for a null class or an empty scheme.
    static void registerPluginForScheme(const rt::Class* plugin, const std::string& scheme);
    // The class registered in the runtime under className. A name that resolves to no class registers
    // nothing: it logs one warning naming the class (per scheme and name) and is remembered for
    // missingClassForScheme.
    static void registerPluginForScheme(std::string_view className, const std::string& scheme);
    // The class name the scheme's latest registration named when no class of that name was registered;
    // none when the scheme has a class or was never named.
    static std::optional<std::string> missingClassForScheme(const std::string& scheme);
    // The registered schemes.
    static std::vector<std::string> registedPlugin();

    // A new controller of the class registered for the URL's scheme, configured (configureWithTarget)
    // when it has the plug-in hooks; null for no URL, an unknown scheme or a class that is not a view
    // controller (or cannot be created). The target is not held by the registry.
    static rt::Ref<ui::ViewController> getPluginFromURLTarget(const std::optional<fnd::Url>& url,
                                                              const rt::Ref<rt::Object>& target);

    // Empties the table (for tests: the table lives for the process).
    static void removeAllPluginsForTesting();

private:
    static std::map<std::string, const rt::Class*>& table();
    // Scheme to the class name its registration named, for names that resolved to no class.
    static std::map<std::string, std::string>& missing();
};

}  // namespace zm
