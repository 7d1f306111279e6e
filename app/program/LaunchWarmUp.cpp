#include "app/program/LaunchWarmUp.h"

#include "app/MainTabs.h"
#include "shopping/home/ZMHomeSearchBar.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/RasterContext.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"

namespace zm::app {

namespace {

// The first frame's largest picture, the home page's search bar's background, decoded here rather than
// on the main thread as the home page makes its bar (the launch reaches it last).
void warmUpPictures() {
    ZMHomeSearchBar::decodeBackgroundPicture();
}

// The bundle's description, the first file the launch reads (its property list loads that library),
// and the PNG library, which the tab bar's background needs before the fonts are ready.
void warmUpFirstFiles() {
    (void)fnd::Bundle::main().infoDictionary();
    (void)gfx::codecs::preparePng();
}

// A formatter of the default zone and the current locale writing a timestamp loads what every later
// one needs: the detected host zone, ICU's zone rules and the locale's numbering system.
void warmUpDates() {
    (void)fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date(0));
}

// Drawing the first frame's titles once off-screen (the tabs' on the tab bar, the first tab's on its
// navigation bar) opens their faces, fontconfig's configuration first, and leaves their glyphs rendered
// in the font caches at the screen's scale (glyphs are cached per size and scale). The raster libraries
// are the last the warm-up loads: once the context exists, the loads held back may go.
void warmUpFonts(fnd::FirstLoads& loads) {
    (void)gfx::renderImage({64, 24}, ui::Screen::scale(), false, [&loads](gfx::GraphicsContext& context) {
        loads.release();
        for (const TabSpec& tab : mainTabs())
            (void)context.drawText(tab.title, gfx::Point{0, 0}, ui::TabBar::titleFont());
        (void)context.drawText(mainTabs().front().title, gfx::Point{0, 0}, ui::NavigationBar::titleFont());
    });
}

}  // namespace

std::jthread startLaunchWarmUp() {
    return std::jthread([loads = fnd::FirstLoads()]() mutable {
        warmUpFirstFiles();
        warmUpFonts(loads);
        loads.release();
        warmUpPictures();
        // The first frame writes no date: ICU waits for it.
        fnd::awaitFirstLoads();
        warmUpDates();
    });
}

}  // namespace zm::app
