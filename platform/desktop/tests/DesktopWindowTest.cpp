#include "platform/desktop/DesktopWindow.h"
#include "platform/foundation/CompilerQuirks.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/testing/UiDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(ZM_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The desktop window on SDL's offscreen driver: real input events, no screen needed.
class DesktopWindowTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    // Puts a mouse click at a point of the toolkit window (points) into SDL's queue.
    static void click(gfx::Point p, double scale) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(p.x * scale);
        e.button.y = static_cast<int>(p.y * scale);
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    // A mouse press at `from`, moved in four steps to `to` with the button held, and released there.
    static void drag(gfx::Point from, gfx::Point to, double scale) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = static_cast<int>(from.x * scale);
        e.button.y = static_cast<int>(from.y * scale);
        SDL_PushEvent(&e);
        for (int step = 1; step <= 4; ++step) {
            SDL_Event m{};
            m.type = SDL_MOUSEMOTION;
            m.motion.state = SDL_BUTTON_LMASK;
            m.motion.x = static_cast<int>((from.x + (to.x - from.x) * step / 4) * scale);
            m.motion.y = static_cast<int>((from.y + (to.y - from.y) * step / 4) * scale);
            SDL_PushEvent(&m);
        }
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        e.button.x = static_cast<int>(to.x * scale);
        e.button.y = static_cast<int>(to.y * scale);
        SDL_PushEvent(&e);
    }

    // One notch of the wheel (up and right are positive) with the pointer at a point (points).
    static void turnWheel(gfx::Point at, float dx, float dy, double scale) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseX = dx;
        e.wheel.preciseY = dy;
        e.wheel.mouseX = static_cast<int>(at.x * scale);
        e.wheel.mouseY = static_cast<int>(at.y * scale);
        SDL_PushEvent(&e);
    }

    static void typeText(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
        SDL_PushEvent(&e);
    }

    static void pressKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
};

struct LeakCheckPause {
#if defined(ZM_ADDRESS_SANITIZER)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#endif
};

// Whether the frame has dark ink inside a rectangle of points.
bool inkIn(const gfx::Image& frame, const gfx::Rect& r) {
    const double s = frame.scale();
    for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
        for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
            const std::uint32_t p = frame.pixelAt(x, y);
            if (((p >> 24) & 0xFF) < 100 && ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100)
                return true;
        }
    return false;
}

TEST_F(DesktopWindowTest, ClicksAndTypingReachTheViewsAndTheNextFrameShowsThem) {
    auto window = makeWindow();
    window->setBackgroundColor(gfx::Color::whiteColor());
    auto button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    button->setFrame({20, 40, 120, 40});
    button->setTitle("Buy", ui::ControlStateNormal);
    auto status = ui::Label::create({20, 100, 200, 24});
    auto field = ui::TextField::create({20, 140, 280, 31});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    int taps = 0;
    button->addAction([&](ui::Control&) {
        ++taps;
        status->setText("Bought");
    }, ui::ControlEventTouchUpInside);
    window->addSubview(button);
    window->addSubview(status);
    window->addSubview(field);

    // SDL keeps a few small blocks of its video and event machinery for the whole process: the leak
    // checker skips what is allocated while SDL is in use here.
    LeakCheckPause pause;
    auto opened = desktop::DesktopWindow::open(window, {"test", true});
    ASSERT_TRUE(opened) << opened.error().message;
    auto& desk = **opened;
    desk.renderFrame();
    const gfx::ImageRef before = desk.lastFrame();
    EXPECT_EQ(before->pixelWidth(), 640);
    EXPECT_EQ(before->pixelHeight(), 960);
    EXPECT_FALSE(inkIn(*before, status->frame()));

    click(button->frame().center(), 2);
    EXPECT_TRUE(desk.processEvents());
    EXPECT_EQ(taps, 1);

    click(field->frame().center(), 2);
    typeText("tea ");
    typeText("中文");
    pressKey(SDLK_BACKSPACE);
    EXPECT_TRUE(desk.processEvents());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "tea 中");

    desk.renderFrame();
    EXPECT_EQ(desk.frameCount(), 2);
    const gfx::ImageRef after = desk.lastFrame();
    EXPECT_TRUE(inkIn(*after, status->frame())) << "the label the click changed";
    EXPECT_TRUE(inkIn(*after, field->frame().inset(4, 4))) << "the typed text";

    // F2 shakes the device along x and y.
    pressKey(SDLK_F2);
    EXPECT_TRUE(desk.processEvents());
    const motion::Acceleration swing = motion::MotionHardware::read().userAcceleration;
    EXPECT_GT(std::abs(swing.x), 0.95);
    EXPECT_EQ(swing.y, swing.x);
    EXPECT_EQ(swing.z, 0);
    motion::MotionHardware::reset();
    // While the field edits, the space bar and the arrows are its own.
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_LEFT})
        pressKey(key);
    EXPECT_TRUE(desk.processEvents());
    EXPECT_EQ(motion::MotionHardware::sensors(), motion::SensorSet::None);
    field->resignFirstResponder();
    // Outside text the arrows turn the device and the space bar shakes it through the screen.
    const struct {
        SDL_Keycode key;
        motion::RotationRate rate;
        bool shakesZ;
    } moves[] = {{SDLK_LEFT, {0, 1, 0}, false},  {SDLK_RIGHT, {0, -1, 0}, false}, {SDLK_UP, {1, 0, 0}, false},
                 {SDLK_DOWN, {-1, 0, 0}, false}, {SDLK_SPACE, {}, true}};
    for (const auto& m : moves) {
        pressKey(m.key);
        EXPECT_TRUE(desk.processEvents());
        const motion::SensorReading reading = motion::MotionHardware::read();
        EXPECT_EQ(reading.rotationRate, m.rate) << m.key;
        EXPECT_EQ(std::abs(reading.userAcceleration.z) > 2, m.shakesZ) << m.key;
        EXPECT_EQ(reading.userAcceleration.x, 0) << m.key;
    }
    EXPECT_EQ(motion::MotionHardware::sensors(), motion::SensorSet::Gyroscope) << "the arrows gave it a gyroscope";
    motion::MotionHardware::reset();
    // An alert takes the clicks: the button behind it hears nothing, the alert's button answers it.
    int answered = -1;
    struct Answer : ui::AlertViewDelegate {
        int* index;
        void alertViewClickedButtonAtIndex(ui::AlertView&, int i) override { *index = i; }
    };
    auto answer = std::make_shared<Answer>();
    answer->index = &answered;
    auto alert = ui::AlertView::create("提示", "", answer, std::string("取消"), {"确定"});
    alert->show();
    click(button->frame().center(), 2);
    EXPECT_TRUE(desk.processEvents());
    EXPECT_EQ(taps, 1) << "behind the alert";
    auto ok = ui::testing::findViewByText(*ui::PanelWindow::shownWindow(), "确定");
    ASSERT_TRUE(ok);
    click(ok->convertPointToView(ok->bounds().center(), nullptr), 2);
    EXPECT_TRUE(desk.processEvents());
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(alert->isVisible());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(desk.processEvents()) << "closing the window ends the run";
}

// A page that scrolls up and down holds a strip that only scrolls sideways, with a button on the strip: a
// drag or a wheel moves the innermost scroll view that scrolls along it, and a drag that starts on the button
// scrolls instead of pressing it. The page swipes to the left as a table does for its rows' deletion: a drag
// to the left beside the strip is that swipe.
TEST_F(DesktopWindowTest, DragsAndTheWheelScrollWhatScrollsAlongThem) {
    auto window = makeWindow();
    auto page = ui::ScrollView::create({0, 0, 320, 480});
    page->setContentSize({320, 2000});
    auto strip = ui::ScrollView::create({0, 100, 320, 100});
    strip->setContentSize({1280, 100});
    auto button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    button->setFrame({20, 20, 120, 60});
    int taps = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    strip->addSubview(button);
    page->addSubview(strip);
    window->addSubview(page);
    auto swipe = ui::SwipeGestureRecognizer::create();
    swipe->setDirection(ui::SwipeDirectionLeft);
    int swipes = 0;
    swipe->addAction([&](ui::GestureRecognizer&) { ++swipes; });
    page->addGestureRecognizer(swipe);

    LeakCheckPause pause;
    auto opened = desktop::DesktopWindow::open(window, {"test", true});
    ASSERT_TRUE(opened) << opened.error().message;
    auto& desk = **opened;
    const auto offsets = [&] { return std::pair{page->contentOffset(), strip->contentOffset()}; };
    const auto at = [](double x, double y) { return gfx::Point{x, y}; };

    const struct {
        const char* what;
        std::function<void()> input;
        gfx::Point page, strip;  // the offsets after it
    } cases[] = {
        // Up on the button: the page follows the drag; the button is not pressed.
        {"drag up from the button", [&] { drag(at(80, 150), at(80, 50), 2); }, at(0, 100), at(0, 0)},
        {"drag left on the strip", [&] { drag(at(300, 50), at(100, 60), 2); }, at(0, 100), at(200, 0)},
        {"drag down on the strip", [&] { drag(at(200, 60), at(200, 100), 2); }, at(0, 60), at(200, 0)},
        {"drag left beside the strip: the page's swipe", [&] { drag(at(250, 300), at(120, 300), 2); }, at(0, 60),
         at(200, 0)},
        {"wheel down over the strip", [&] { turnWheel(at(200, 50), 0, -1, 2); }, at(0, 100), at(200, 0)},
        {"wheel sideways over the strip", [&] { turnWheel(at(200, 50), -1, 0, 2); }, at(0, 100), at(240, 0)},
        // Past the end of the content a wheel stops at the limit; a drag back lets go at it too.
        {"wheel far up", [&] { for (int i = 0; i < 5; ++i) turnWheel(at(200, 300), 0, 1, 2); }, at(0, 0), at(240, 0)},
        {"drag down past the top", [&] { drag(at(200, 300), at(200, 400), 2); }, at(0, 0), at(240, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.input();
        EXPECT_TRUE(desk.processEvents());
        EXPECT_EQ(offsets(), std::pair(c.page, c.strip));
        EXPECT_FALSE(page->isDragging() || strip->isDragging());
    }
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(swipes, 1) << "the one beside the strip";
    // A click still presses the button.
    strip->setContentOffset({0, 0});
    click(button->convertPointToView(button->bounds().center(), nullptr), 2);
    EXPECT_TRUE(desk.processEvents());
    EXPECT_EQ(taps, 1);
}

TEST_F(DesktopWindowTest, OpeningWithoutADisplayFailsCleanly) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    auto opened = desktop::DesktopWindow::open(makeWindow());
    EXPECT_FALSE(opened);
}

// Without a display variable and without a chosen driver the window is refused before SDL starts: no
// off-screen stand-in is taken silently.
TEST_F(DesktopWindowTest, WithoutADisplayItIsRefusedBeforeSdlStarts) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        unsetenv(name);
    }
    EXPECT_FALSE(desktop::DesktopWindow::hasDisplay());
    auto window = makeWindow();
    auto opened = desktop::DesktopWindow::open(window, {.hidden = true});
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().message.find("no display"), std::string::npos) << opened.error().message;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_TRUE(desktop::DesktopWindow::hasDisplay()) << "a driver the user chose counts";
    for (const auto& [name, value] : saved)
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
}

}  // namespace
