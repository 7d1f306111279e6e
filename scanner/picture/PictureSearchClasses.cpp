/*
 * Makes the picture search's five screens known to the runtime under their class names, each with
 * its toolkit base class.
 */
#include "scanner/picture/PictureSearchClasses.h"

#include "scanner/picture/ZMCameraSeachImagePickerController.h"
#include "scanner/picture/ZMCameraSearchBookInfoViewController.h"
#include "scanner/picture/ZMCameraSearchHistoryViewController.h"
#include "scanner/picture/ZMCameraSearchIntroductionViewController.h"
#include "scanner/picture/ZMCameraSearchShowPictureToSearchViewController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::picturesearch {

// Has to run before a screen is asked for by one of these names. The strings must match the names
// used in such lookups exactly.
void registerClasses() {
    // The toolkit's classes come first because the registrations below name them as bases.
    ui::registerClasses();
    rt::registerClass<ZMCameraSeachImagePickerController, ui::ImagePickerController>("ZMCameraSeachImagePickerController");
    rt::registerClass<ZMCameraSearchIntroductionViewController, ui::ViewController>("ZMCameraSearchIntroductionViewController");
    rt::registerClass<ZMCameraSearchShowPictureToSearchViewController, ui::ViewController>(
        "ZMCameraSearchShowPictureToSearchViewController");
    rt::registerClass<ZMCameraSearchBookInfoViewController, ui::ViewController>("ZMCameraSearchBookInfoViewController");
    rt::registerClass<ZMCameraSearchHistoryViewController, ui::ViewController>("ZMCameraSearchHistoryViewController");
}

}  // namespace zm::picturesearch
