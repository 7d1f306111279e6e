#pragma once
// What a screen that starts the camera shows when it was opened from outside (another program, a page, a
// push): the camera starts on the person's tap on it, never because a link named the screen.

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace zm {

class CameraStartPrompt {
public:
    static constexpr const char* kTitle = "轻触开启相机";

    // From now on the next start waits for a tap.
    void hold() { *m_held = true; }
    bool isHeld() const { return *m_held; }
    // Held: shows the prompt over that area of the view (one at a time), below `below` when given (a subview
    // of it: the screen's own buttons, so that the person may also leave), and answers true; its tap takes
    // the prompt away and runs start. Not held: answers false, start is the caller's to run.
    bool deferStart(ui::View& over, const gfx::Rect& area, std::function<void()> start,
                    const ui::Ref<ui::View>& below = nullptr);
    // The prompt while it shows.
    const ui::Ref<ui::Button>& button() const { return m_button; }

private:
    std::shared_ptr<bool> m_held = std::make_shared<bool>(false);
    ui::Ref<ui::Button> m_button;
};

}  // namespace zm
