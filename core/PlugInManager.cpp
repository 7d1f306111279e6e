/*
 * Maps route schemes to view-controller classes and builds a screen from a route URL. Registration
 * fills one table with resolved classes and a second with names that resolved to none.
 * getPluginFromURLTarget reads only the first, creates an instance and passes it the target and
 * URL if it has the plug-in hooks.
 */
#include "core/PlugInManager.h"

#include "core/PluginCategory.h"

#include "platform/foundation/Log.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"
#include "platform/ui/ViewController.h"

namespace zm {

namespace {
constexpr const char* kPlugInLog = "zm.routes";
}  // namespace

std::map<std::string, const rt::Class*>& PlugInManager::table() {
    // Classes live for the process, so the table may too.
    static std::map<std::string, const rt::Class*> schemes;
    return schemes;
}

std::map<std::string, std::string>& PlugInManager::missing() {
    static std::map<std::string, std::string> names;
    return names;
}

const std::map<std::string, const rt::Class*>& PlugInManager::scheme2ControllerMap() { return table(); }

// A class clears the scheme's missing name, so a module registered late removes the earlier
// complaint.
void PlugInManager::registerPluginForScheme(const rt::Class* plugin, const std::string& scheme) {
    if (!plugin || scheme.empty())
        return;
    table()[scheme] = plugin;
    missing().erase(scheme);
}

void PlugInManager::registerPluginForScheme(std::string_view className, const std::string& scheme) {
    // Empty names also take this path: the overload ignores a null class or an empty scheme, so
    // they end without a warning.
    if (const rt::Class* plugin = rt::classNamed(className); plugin || scheme.empty() || className.empty()) {
        registerPluginForScheme(plugin, scheme);
        return;
    }
    // try_emplace leaves an existing entry alone, which lets the old name be compared. Naming
    // class A twice for "login" warns once; naming B afterwards overwrites the entry and warns
    // again.
    auto [entry, added] = missing().try_emplace(scheme, className);
    if (!added && entry->second == className)
        return;  // warned already
    entry->second = std::string(className);
    fnd::logText(fnd::LogLevel::Warning, kPlugInLog,
                 "route \"" + scheme + "\" names class " + entry->second + ", which is not registered");
}

std::optional<std::string> PlugInManager::missingClassForScheme(const std::string& scheme) {
    // The table is asked first because a scheme can be in both: a failed registration by name does
    // not remove an earlier class.
    if (table().contains(scheme))
        return std::nullopt;
    auto found = missing().find(scheme);
    return found == missing().end() ? std::nullopt : std::optional(found->second);
}

// The schemes come out sorted, as the map orders its keys.
std::vector<std::string> PlugInManager::registedPlugin() {
    std::vector<std::string> schemes;
    for (const auto& entry : table())
        schemes.push_back(entry.first);
    return schemes;
}

rt::Ref<ui::ViewController> PlugInManager::getPluginFromURLTarget(const std::optional<fnd::Url>& url,
                                                                  const rt::Ref<rt::Object>& target) {
    if (!url)
        return nullptr;
    auto found = table().find(url->scheme());
    if (found == table().end())
        return nullptr;
    const rt::Class* controllerClass = rt::ClassRegistry::classOf<ui::ViewController>();
    // Tested before creation, so a class of another kind is not instantiated at all.
    if (!found->second->isSubclassOfClass(controllerClass))
        return nullptr;
    auto controller = std::dynamic_pointer_cast<ui::ViewController>(found->second->createInstance());
    if (!controller)
        return nullptr;
    // The hooks are a separate base class, hence the cast at run time; a controller without them
    // is returned unconfigured.
    if (auto* hooks = dynamic_cast<PluginCategory*>(controller.get()))
        hooks->configureWithTarget(target, *url);
    return controller;
}

// Clears the missing names too, so a repeated bad registration warns again.
void PlugInManager::removeAllPluginsForTesting() {
    table().clear();
    missing().clear();
}

}  // namespace zm
