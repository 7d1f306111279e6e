#include "messaging/chat/ChatPictures.h"

#include "platform/ui/URLCache.h"

namespace zm::msg {

gfx::ImageRef quilloPicture(const std::string& name) {
    return ui::URLCache::shared()->imageForURL(kQuilloBundleURL + name);
}

gfx::ImageRef zmqxResizableImageWithCapInsets(const gfx::ImageRef& image, double top, double left, double bottom,
                                              double right) {
    // Every picture of the toolkit takes cap insets.
    return image ? image->resizableImage({top, left, bottom, right}) : nullptr;
}

}  // namespace zm::msg
