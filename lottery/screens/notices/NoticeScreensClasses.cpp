/*
 * Makes both notice screens creatable by class name. The platform's UI classes are registered
 * first, because each screen names ui::ViewController as its superclass.
 */
#include "lottery/screens/notices/NoticeScreensClasses.h"

#include "lottery/screens/notices/LotteryMatchDetailViewController.h"
#include "lottery/screens/notices/NoticeController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::lottery {

void registerNoticeScreenClasses() {
    ui::registerClasses();
    rt::registerClass<NoticeController, ui::ViewController>(NoticeController::kClassName);
    rt::registerClass<LotteryMatchDetailViewController, ui::ViewController>(LotteryMatchDetailViewController::kClassName);
}

}  // namespace zm::lottery
