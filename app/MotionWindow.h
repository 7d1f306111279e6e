#pragma once
// The main window: a shake that reaches it (no first responder took it) becomes the "DeviceShaken"
// notification, with the window as object; the account area's about screen listens for it.

#include "platform/ui/Window.h"

namespace zm::app {

inline constexpr const char* kDeviceShakenNotification = "DeviceShaken";

class MotionWindow : public ui::Window {
public:
    friend struct ui::Access;
    static ui::Ref<MotionWindow> create();
    std::string className() const override { return "MotionWindow"; }
    void motionEnded(ui::EventSubtype motion, const ui::Event& event) override;

protected:
    explicit MotionWindow(gfx::Rect frame) : ui::Window(frame) {}
};

}  // namespace zm::app
