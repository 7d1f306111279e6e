/*
 * Carries out a share on the device itself: each send() acts on the item directly, shows a panel
 * or opens the link, and returns true without waiting for a reply.
 */
#include "sharing/PXWLocalSharers.h"

#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PhotoAlbum.h"

namespace zm::sharing {

bool PXWCopy::send() {
    // Holds a reference until the return, so that listeners told by sendDidFinish() cannot end
    // this object's life in mid-call.
    auto keep = protector();
    auto& pasteboard = ui::Pasteboard::generalPasteboard();
    if (item()->shareType == PXWShareURL)
        pasteboard.setURL(item()->url.value_or(""));
    else
        pasteboard.setImage(item()->image);
    PXW::activityPanel().displayCompleted("已拷贝!");
    setQuiet(true);  // the finished handler must not also show "已保存!"
    sendDidFinish();
    return true;
}

bool PXWSafari::send() {
    auto keep = protector();
    setQuiet(true);
    ui::Application::sharedApplication().openURL(item()->url.value_or(""));
    sendDidFinish();
    return true;
}

bool PXWPhotoAlbum::send() {
    if (item()->shareType == PXWShareImage && item()->image)
        (void)ui::PhotoAlbum::saveImage(*item()->image);
    PXW::activityPanel().displayCompleted("Saved!");
    return true;
}

}  // namespace zm::sharing
