#pragma once
// The tracking window base: a plain window class that the main window's class derives from.

#include "platform/ui/Window.h"

namespace zm {

class ZMUserTrackableWindow : public ui::Window {
public:
    friend struct ui::Access;
    static ui::Ref<ZMUserTrackableWindow> create();
    std::string className() const override { return "ZMUserTrackableWindow"; }

protected:
    using ui::Window::Window;
};

}  // namespace zm
