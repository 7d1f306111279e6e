/*
 * Enters the sharing kit's classes in the runtime under their names, each with its parent, so that
 * a service can be made from a class name.
 */
#include "sharing/SharingClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"
#include "sharing/PXWDouban.h"
#include "sharing/PXWLocalSharers.h"
#include "sharing/PXWSina.h"

namespace zm::sharing {

void registerClasses() {
    ui::registerClasses();
    rt::registerClass<ui::NavigationController, ui::ViewController>("NavigationController");
    // Parents come before their children, as PXWSharer, PXWOAuthSharer, PXWSina; a new service
    // belongs below its base.
    rt::registerClass<PXWSharer, ui::NavigationController>("PXWSharer");
    rt::registerClass<PXWOAuthSharer, PXWSharer>("PXWOAuthSharer");
    rt::registerClass<PXWSina, PXWOAuthSharer>("PXWSina");
    rt::registerClass<PXWDouban, PXWOAuthSharer>("PXWDouban");
    rt::registerClass<PXWLocalSharer, PXWSharer>("PXWLocalSharer");
    rt::registerClass<PXWCopy, PXWLocalSharer>("PXWCopy");
    rt::registerClass<PXWSafari, PXWLocalSharer>("PXWSafari");
    rt::registerClass<PXWPhotoAlbum, PXWLocalSharer>("PXWPhotoAlbum");
}

}  // namespace zm::sharing
