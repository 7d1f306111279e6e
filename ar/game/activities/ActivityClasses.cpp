/*
 * Registers the toolkit's classes and the game data classes, then adds FVActivityViewController,
 * paired with ui::ViewController, under the name given as a string.
 */
#include "ar/game/activities/ActivityClasses.h"

#include "ar/game/activities/FVActivityViewController.h"
#include "ar/game/data/GameDataClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::ar {

void registerActivityClasses() {
    ui::registerClasses();
    registerGameDataClasses();
    rt::registerClass<FVActivityViewController, ui::ViewController>("FVActivityViewController");
}

}  // namespace zm::ar
