#pragma once
// The notice screens' tests: the toolkit reset of a screen test, the sandbox's lottery service on the
// loopback (its switches reset around each test), Shanghai time, and the notices pushed on a navigation
// stack as the hall pushes them.

#include "lottery/screens/hall/LotteryScreensClasses.h"
#include "lottery/screens/notices/NoticeController.h"
#include "lottery/screens/notices/NoticeScreensClasses.h"

#include "core/PlugInManager.h"
#include "lottery/screens/hall/tests/LotteryScreenTest.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/AttributedString.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/LotteryEndpoint.h"
#include "sandbox/SandboxServer.h"
#include "shell/screens/Colors.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace noticetest {

using ui::Ref;

// A run of a coloured label: its text and colour as 0xRRGGBB.
using ColouredRun = std::pair<std::string, std::uint32_t>;

inline std::uint32_t rgbOf(const gfx::Color& c) {
    const auto channel = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
    return channel(c.redComponent()) << 16 | channel(c.greenComponent()) << 8 | channel(c.blueComponent());
}

inline std::vector<ColouredRun> runsOf(const gfx::AttributedString& text) {
    std::vector<ColouredRun> runs;
    for (const auto& run : text.runs())
        runs.emplace_back(run.text, run.attributes.color ? rgbOf(*run.attributes.color) : 0);
    return runs;
}

// The requests of the path since the test began.
inline std::vector<zm::sandbox::LotteryRequest> requestsOf(const std::string& path) {
    std::vector<zm::sandbox::LotteryRequest> found;
    for (auto& request : zm::sandbox::lotteryRequests())
        if (request.path == path)
            found.push_back(std::move(request));
    return found;
}

inline std::string parameterOf(const zm::sandbox::LotteryRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.parameters)
        if (key == name)
            return value;
    return {};
}

// Keeps what a detail screen reports to the notices.
class RecordingNotices : public zm::lottery::NoticeDelegate {
public:
    void updateWithNewAward(const zm::lottery::Ref<zm::lottery::AwardInfo>& award) override { reported.push_back(award); }
    std::vector<zm::lottery::Ref<zm::lottery::AwardInfo>> reported;
};

class NoticesTest : public lotterytest::LotteryScreenTest {
protected:
    void SetUp() override {
        LotteryScreenTest::SetUp();
        zm::lottery::registerNoticeScreenClasses();
        showInStack(ui::ViewController::create());
    }

    // Pushes the screen and waits until its first answer has arrived.
    template <class Screen>
    Ref<Screen> show(Ref<Screen> screen) {
        m_navigation->pushViewController(screen, false);
        EXPECT_TRUE(runUntil([&] { return !screen->isRequestRunning(); }));
        settle();
        return screen;
    }
    Ref<zm::lottery::NoticeController> openNotices() { return show(zm::lottery::NoticeController::create()); }
};

}  // namespace noticetest
