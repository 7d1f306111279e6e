#pragma once
// What the search and browsing code needs of the application shell: the picture address for the screen's
// density, whether high-density pictures are shown, location events, and the short answer overlay. The
// shell installs its own at start-up; until it does, the plain stand-in below serves: a normal-density
// screen, no location events and no overlay. Tests install fakes.

#include "platform/runtime/Object.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

namespace zm {

class ShoppingShell {
public:
    virtual ~ShoppingShell() = default;

    // High-density pictures are shown: a high-density screen, and Wi-Fi or the preference that allows
    // them elsewhere. The stand-in answers NO.
    virtual bool isShowRetinaImage() const;
    // A picture of the picture host gets the square size suffix "_<n>x<n>.jpg" (the retina size when
    // high-density pictures are shown); any other address stays as it is.
    virtual std::string fullPathForPicUrl(const std::string& url, int normalSize, int retinaSize) const;
    // Reports a location event (1 an item became a favourite, 4 a shop did) with the phone's position.
    // The stand-in knows no position and reports nothing.
    virtual void uploadLBSInfomationForEvent(int event, const std::string& itemId);
    // Shows a short overlay with a picture and a text over the controller's view, hidden after `seconds`.
    // The stand-in shows nothing.
    virtual void showActionOverlay(const rt::Ref<ui::ViewController>& controller, const std::string& imageName,
                                   const std::string& text, double seconds);

    // The installed shell, else the stand-in.
    static ShoppingShell& current();
    // Installs a shell; null brings the stand-in back.
    static void install(std::shared_ptr<ShoppingShell> shell);
};

}  // namespace zm
