#pragma once
// The shell's way to turn an address into a native screen without linking the router: the URL router
// installs itself here at launch; until then (and in tests without it) the route registry answers for the
// address's scheme alone. Main thread only.

#include "platform/runtime/Ref.h"

#include <functional>
#include <string>

namespace ui {
class ViewController;
}

namespace zm {

using NativeRouter = std::function<rt::Ref<ui::ViewController>(const std::string& url)>;

// An empty router brings back the route registry.
void setNativeRouter(NativeRouter router);
// The native screen for the address; none when nothing knows it.
rt::Ref<ui::ViewController> nativeControllerForUrl(const std::string& url);

}  // namespace zm
