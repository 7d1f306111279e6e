#include "platform/desktop/DesktopWindow.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/MainLoop.h"
#include "platform/graphics/RasterContext.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchTracker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace desktop {

namespace {

// SDL is loaded when the first desktop window opens, so a program that never shows one maps neither it nor
// the display and sound libraries it brings. These are the functions the window uses.
#define ZM_SDL_FUNCTIONS(X) \
    X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_WasInit) X(SDL_Quit) X(SDL_SetHint) \
    X(SDL_GetError) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowSize) X(SDL_CreateRenderer) \
    X(SDL_DestroyRenderer) X(SDL_CreateTexture) X(SDL_DestroyTexture) X(SDL_UpdateTexture) X(SDL_RenderClear) \
    X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_PollEvent) X(SDL_WaitEventTimeout) \
    X(SDL_GetTicks) X(SDL_IsTextInputActive) X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_SetTextInputRect)

ZM_LAZY_LIBRARY(Sdl, "libSDL2-2.0.so.0", ZM_SDL_FUNCTIONS)

// The loaded functions; only used once a window opened, which loads them.
const Sdl& sdl() {
    return **loadSdl();
}

constexpr double kWheelStep = 40;       // points scrolled by one wheel notch
constexpr Uint32 kFrameMillis = 16;     // about 60 frames a second while animating
constexpr SDL_Keycode kShakeKey = SDLK_F2;
constexpr double kShakeSeconds = 0.6;
// An arrow key turns the device for a moment (held, its repeats keep it turning); the space bar shakes it
// through the screen. Neither while text is being edited.
constexpr double kTurnRate = 1.0;  // radians per second
constexpr double kTurnSeconds = 0.2;

bool variableSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// SDL's own choice probes every driver it knows (and libwayland complains where no session is); the
// display named by the environment decides instead, unless the user chose a driver.
void chooseVideoDriver() {
    if (variableSet("SDL_VIDEODRIVER"))
        return;
    const bool wayland = variableSet("WAYLAND_DISPLAY"), x11 = variableSet("DISPLAY");
    sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && x11 ? "wayland,x11" : wayland ? "wayland" : "x11");
}

bool animating() {
    const auto& records = ui::Animation::recorded();
    return std::any_of(records.begin(), records.end(), [](const ui::AnimationRecord& r) { return !r.finished; });
}

// The SDL video subsystem, shared by the windows of the process.
struct Video {
    bool ok = false;
    Video() { ok = sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    ~Video() {
        if (ok)
            sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (sdl().SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            sdl().SDL_Quit();  // the last user frees SDL's own state too
    }
};

}  // namespace

struct DesktopWindow::Impl {
    ui::Ref<ui::Window> window;
    std::unique_ptr<Video> video;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::unique_ptr<gfx::RasterContext> canvas;
    double scale = ui::Screen::scale();
    int frames = 0;
    bool inputSeen = false;  // since the last frame

    // The mouse's press, drag and release, as a finger's touch.
    std::unique_ptr<ui::TouchTracker> touch;

    ~Impl() {
        if (texture)
            sdl().SDL_DestroyTexture(texture);
        if (renderer)
            sdl().SDL_DestroyRenderer(renderer);
        if (sdlWindow)
            sdl().SDL_DestroyWindow(sdlWindow);
    }

    gfx::Point toPoints(int x, int y) const {
        int w = 0, h = 0;
        sdl().SDL_GetWindowSize(sdlWindow, &w, &h);
        const gfx::Rect b = window->bounds();
        return {w > 0 ? x * b.width() / w : 0, h > 0 ? y * b.height() / h : 0};
    }

    void wheel(gfx::Point at, double dx, double dy) {
        ui::Event event;
        auto target = ui::Application::sharedApplication().windowAtPoint(at);
        if (!target)
            target = window;
        const gfx::Point inTarget{at.x - target->frame().x(), at.y - target->frame().y()};
        // The wheel moves what a finger's drag the same way would (a strip that only scrolls sideways leaves
        // an up or down turn to the page around it), within the content's limits.
        const gfx::Point translation{dx * kWheelStep, dy * kWheelStep};
        const auto hit = target->hitTest(inTarget, &event);
        ui::ScrollView* scroll = hit ? ui::ScrollView::takingMovement(*hit, translation) : nullptr;
        if (!scroll)
            return;
        const gfx::Point offset = scroll->contentOffset();
        const gfx::Point min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
        scroll->setContentOffset({std::clamp(offset.x - translation.x, min.x, max.x),
                                  std::clamp(offset.y - translation.y, min.y, max.y)});
    }

    ui::Ref<ui::View> firstResponder() const {
        auto responder = ui::Application::sharedApplication().frontmostFirstResponder();
        return responder ? responder : window->firstResponderView();
    }

    void typeText(const std::string& text) {
        auto responder = firstResponder();
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder))
            field->insertText(text);
        else if (auto view = std::dynamic_pointer_cast<ui::TextView>(responder))
            view->insertText(text);
    }

    void key(SDL_Keycode code) {
        auto responder = firstResponder();
        auto field = std::dynamic_pointer_cast<ui::TextField>(responder);
        auto textView = std::dynamic_pointer_cast<ui::TextView>(responder);
        switch (code) {
        case SDLK_BACKSPACE:
            if (field)
                field->deleteBackward();
            else if (textView)
                textView->deleteBackward();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (field)
                field->returnKey();
            else if (textView)
                textView->insertText("\n");
            break;
        case kShakeKey:
            // What reads the accelerometer feels a shake along x and y; the window gets its shake at once.
            motion::MotionFeed::shake(kShakeSeconds, motion::ShakeAxes::XY);
            window->sendShake();
            break;
        default:
            if (!field && !textView)
                move(code);
            break;
        }
    }

    // The arrows turn the device (left and right about its upright axis, up and down about its cross axis);
    // the space bar shakes it along z, which only readers of that axis feel.
    static void move(SDL_Keycode code) {
        switch (code) {
        case SDLK_LEFT: motion::MotionFeed::turn({0, kTurnRate, 0}, kTurnSeconds); break;
        case SDLK_RIGHT: motion::MotionFeed::turn({0, -kTurnRate, 0}, kTurnSeconds); break;
        case SDLK_UP: motion::MotionFeed::turn({kTurnRate, 0, 0}, kTurnSeconds); break;
        case SDLK_DOWN: motion::MotionFeed::turn({-kTurnRate, 0, 0}, kTurnSeconds); break;
        case SDLK_SPACE: motion::MotionFeed::shake(kShakeSeconds, motion::ShakeAxes::Z); break;
        default: break;
        }
    }

    // Text input (and the input method's window) follows the first responder.
    void followFirstResponder() {
        auto responder = firstResponder();
        const bool editing = std::dynamic_pointer_cast<ui::TextField>(responder) ||
                             std::dynamic_pointer_cast<ui::TextView>(responder);
        if (editing && !sdl().SDL_IsTextInputActive()) {
            const gfx::Rect r = responder->convertRectToView(responder->bounds(), nullptr);
            SDL_Rect area{int(r.x() * scale), int(r.y() * scale), int(r.width() * scale), int(r.height() * scale)};
            sdl().SDL_SetTextInputRect(&area);
            sdl().SDL_StartTextInput();
        } else if (!editing && sdl().SDL_IsTextInputActive()) {
            sdl().SDL_StopTextInput();
        }
    }
};

bool DesktopWindow::hasDisplay() {
    return variableSet("DISPLAY") || variableSet("WAYLAND_DISPLAY") || variableSet("SDL_VIDEODRIVER");
}

fnd::Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(const ui::Ref<ui::Window>& window, Options options) {
    if (!window)
        return fnd::makeError("desktop", 1, "no window to show");
    if (!hasDisplay())
        return fnd::makeError("desktop", 2, "no display (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset)");
    if (auto loaded = loadSdl(); !loaded)
        return loaded.error();
    chooseVideoDriver();
    sdl().SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    impl->touch = std::make_unique<ui::TouchTracker>(window);
    impl->video = std::make_unique<Video>();
    if (!impl->video->ok)
        return fnd::makeError("desktop", 2, std::string("no display: ") + sdl().SDL_GetError());
    const gfx::Size size = window->bounds().size;
    const int pw = static_cast<int>(std::lround(size.width * impl->scale));
    const int ph = static_cast<int>(std::lround(size.height * impl->scale));
    impl->sdlWindow = sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pw, ph,
                                       options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (!impl->sdlWindow)
        return fnd::makeError("desktop", 3, std::string("no window: ") + sdl().SDL_GetError());
    impl->renderer = sdl().SDL_CreateRenderer(impl->sdlWindow, -1, 0);
    if (!impl->renderer)
        impl->renderer = sdl().SDL_CreateRenderer(impl->sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer)
        return fnd::makeError("desktop", 3, std::string("no renderer: ") + sdl().SDL_GetError());
    // Cairo's pixels are 32-bit ARGB words in native order, which SDL calls ARGB8888.
    impl->texture = sdl().SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    auto canvas = gfx::RasterContext::create(size, impl->scale, true);
    if (!impl->texture || !canvas)
        return fnd::makeError("desktop", 3, "no canvas for the window");
    impl->canvas = std::move(*canvas);
    sdl().SDL_StopTextInput();
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

DesktopWindow::~DesktopWindow() {
    if (sdl().SDL_IsTextInputActive())
        sdl().SDL_StopTextInput();
}

bool DesktopWindow::processEvents() {
    Impl& d = *m_impl;
    SDL_Event e;
    bool open = true;
    while (sdl().SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                d.touch->press(d.toPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK)
                d.touch->move(d.toPoints(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                d.touch->release(d.toPoints(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL:
            // The event carries where the pointer was when the wheel turned.
            d.wheel(d.toPoints(e.wheel.mouseX, e.wheel.mouseY), e.wheel.preciseX, e.wheel.preciseY);
            break;
        case SDL_TEXTINPUT: d.typeText(e.text.text); break;
        case SDL_KEYDOWN: d.key(e.key.keysym.sym); break;
        default: break;
        }
        d.followFirstResponder();
        d.inputSeen = true;
    }
    return open;
}

void DesktopWindow::renderFrame() {
    Impl& d = *m_impl;
    gfx::RasterContext& canvas = *d.canvas;
    ui::renderFrame(*d.window, canvas);
    sdl().SDL_UpdateTexture(d.texture, nullptr, canvas.pixelData(), canvas.stride());
    sdl().SDL_RenderClear(d.renderer);
    sdl().SDL_RenderCopy(d.renderer, d.texture, nullptr, nullptr);
    sdl().SDL_RenderPresent(d.renderer);
    ++d.frames;
    ui::releaseLoadsHeldForFirstFrame();  // shown: what the launch held back for its first frame goes
}

int DesktopWindow::frameCount() const { return m_impl->frames; }

gfx::ImageRef DesktopWindow::lastFrame() const { return m_impl->canvas->makeImage(); }

void DesktopWindow::run() {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    if (loop.clock().isManual())
        loop.reset(std::make_shared<fnd::SystemClock>());
    std::uint64_t drawnPass = ~0ull;
    Uint32 lastFrame = 0;
    while (processEvents()) {
        loop.runUntilIdle();
        ui::View::flushPendingUpdates();
        const Uint32 now = sdl().SDL_GetTicks();
        const bool due = ui::View::displayPassCount() != drawnPass || m_impl->inputSeen ||
                         (animating() && now - lastFrame >= kFrameMillis);
        if (due) {
            m_impl->inputSeen = false;
            renderFrame();
            drawnPass = ui::View::displayPassCount();
            lastFrame = now;
        }
        sdl().SDL_WaitEventTimeout(nullptr, static_cast<int>(kFrameMillis));
    }
}

}  // namespace desktop
