#include "app/program/LaunchWarmUp.h"

#include "app/MainTabs.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/RasterContext.h"

namespace zm::app {

namespace {

// The window's pixels per point: glyphs are cached per size and scale.
constexpr double kWindowScale = 2;

// A formatter of the default zone and the current locale writing a timestamp loads what every later
// one needs: the detected host zone, ICU's zone rules and the locale's numbering system.
void warmUpDates() {
    (void)fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date(0));
}

// Drawing the bar's texts once off-screen opens their faces (fontconfig's configuration first) and
// leaves their glyphs rendered in the font caches at the window's scale.
void warmUpFonts() {
    (void)gfx::renderImage({64, 16}, kWindowScale, false, [](gfx::GraphicsContext& context) {
        (void)context.drawText("Zumaro", gfx::Point{0, 0}, gfx::Font::boldSystemFont(12));
        for (const TabSpec& tab : mainTabs())
            (void)context.drawText(tab.title, gfx::Point{0, 0}, gfx::Font::boldSystemFont(10));
    });
}

}  // namespace

LaunchWarmUp::LaunchWarmUp()
    : m_thread([] {
          warmUpDates();
          warmUpFonts();
      }) {}

LaunchWarmUp::~LaunchWarmUp() { m_thread.join(); }

}  // namespace zm::app
