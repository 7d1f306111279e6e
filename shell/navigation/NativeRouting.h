#pragma once
// How the browser turns an address into a native screen: the URL router (its tables, then the route
// registry), unless another router is installed (tests install fakes). Main thread only.

#include "platform/runtime/Ref.h"

#include <functional>
#include <string>

namespace ui {
class ViewController;
}

namespace zm {

using NativeRouter = std::function<rt::Ref<ui::ViewController>(const std::string& url)>;

// An empty router brings back the URL router.
void setNativeRouter(NativeRouter router);
// The native screen for the address; none when nothing knows it.
rt::Ref<ui::ViewController> nativeControllerForUrl(const std::string& url);

}  // namespace zm
