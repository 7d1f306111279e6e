#include "shell/navigation/NativeRouting.h"

#include "core/PlugInManager.h"

#include "platform/ui/ViewController.h"

namespace zm {

namespace {

NativeRouter& installedRouter() {
    static NativeRouter router;
    return router;
}

}  // namespace

void setNativeRouter(NativeRouter router) { installedRouter() = std::move(router); }

rt::Ref<ui::ViewController> nativeControllerForUrl(const std::string& url) {
    if (const auto& router = installedRouter())
        return router(url);
    return PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(url), nullptr);
}

}  // namespace zm
