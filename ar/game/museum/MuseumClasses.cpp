/*
 * Lets the game screen's registration run first and then adds the museum screen as a view
 * controller creatable by class name.
 */
#include "ar/game/museum/MuseumClasses.h"

#include "ar/game/museum/FVMuseum2ViewController.h"
#include "ar/game/screen/FVButterflyDetailViewController.h"
#include "ar/game/screen/GameScreenClasses.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::ar {

void registerMuseumClasses() {
    registerGameScreenClasses();
    rt::registerClass<FVMuseum2ViewController, ui::ViewController>(kFVMuseumScreenClass);
}

}  // namespace zm::ar
