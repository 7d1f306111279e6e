#include "core/PlugInManager.h"

#include "core/PluginCategory.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"
#include "platform/ui/ViewController.h"

namespace zm {

std::map<std::string, const rt::Class*>& PlugInManager::table() {
    // Classes live for the process, so the table may too.
    static std::map<std::string, const rt::Class*> schemes;
    return schemes;
}

const std::map<std::string, const rt::Class*>& PlugInManager::scheme2ControllerMap() { return table(); }

void PlugInManager::registerPluginForScheme(const rt::Class* plugin, const std::string& scheme) {
    if (!plugin || scheme.empty())
        return;
    table()[scheme] = plugin;
}

void PlugInManager::registerPluginForScheme(std::string_view className, const std::string& scheme) {
    registerPluginForScheme(rt::classNamed(className), scheme);
}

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
    if (!found->second->isSubclassOfClass(controllerClass))
        return nullptr;
    auto controller = std::dynamic_pointer_cast<ui::ViewController>(found->second->createInstance());
    if (!controller)
        return nullptr;
    if (auto* hooks = dynamic_cast<PluginCategory*>(controller.get()))
        hooks->configureWithTarget(target, *url);
    return controller;
}

void PlugInManager::removeAllPluginsForTesting() { table().clear(); }

}  // namespace zm
