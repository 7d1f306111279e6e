/*
 * Keeps one replaceable router for the whole process and asks it first for a native screen.
 */
#include "shell/navigation/NativeRouting.h"

#include "shell/router/ZMURLRecognizeHelper.h"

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
    // An empty std::function tests false, so control falls through to the URL router.
    if (const auto& router = installedRouter())
        return router(url);
    return ZMURLRecognizeHelper::controllerForUrl(url);
}

}  // namespace zm
