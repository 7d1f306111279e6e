/*
 * Checks the system version and fetches skin pictures from the shared URL cache.
 */
#include "shell/navigation/BarSkin.h"

#include "platform/foundation/Device.h"
#include "platform/ui/URLCache.h"

namespace zm {

bool hasBarButtonAppearance() { return fnd::Device::current().compareSystemVersion("5.0") >= 0; }

gfx::ImageRef skinPicture(const std::string& url, int leftCapWidth) {
    auto picture = ui::URLCache::shared()->imageForURL(url);
    // The null test comes first, so a missing picture is never dereferenced.
    if (!picture || leftCapWidth <= 0)
        return picture;
    return picture->stretchableImage(leftCapWidth, 0);
}

}  // namespace zm
