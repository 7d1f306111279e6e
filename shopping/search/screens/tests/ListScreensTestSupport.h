#pragma once
// The fixture of the item list screens' tests: the toolkit's screen test on the repository's bundle (for the
// pictures), the screens' classes registered, the shared lists forgotten around each test, small items made
// in code, and pictures served by the loopback server.

#include "core/CoreClasses.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "core/ZMUserTrack.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/RasterContext.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "sandbox/testing/SandboxFixture.h"
#include "shopping/search/screens/SearchScreensClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace listtest {

class ListScreenTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        zm::searchscreens::registerClasses();
        zm::AuctionLocalListHelper::resetSharedHelpers();
    }
    void TearDown() override {
        // Requests a test left running (the favourites' changes) end before the stores they answer to go.
        runUntil([] { return zm::RYXRequest::queue()->runningCount() + zm::RYXRequest::queue()->waitingCount() == 0; });
        runUntilIdle();
        zm::AuctionLocalListHelper::resetSharedHelpers();
        zm::ZMUserTrack::shutdown();
        ScreenTest::TearDown();
    }

    // The control the tracker last recorded a click on: a probe click's previous control.
    static std::string lastTrackedControl() {
        return zm::ZMUserTrack::trackPageControlClicked(zm::ZMTrackPage("probe"), "probe")["arg2"].stringValue();
    }

    struct ItemSpec {
        std::int64_t id = 1;
        std::string price = "88.00";
        std::string postFee;
        std::string freightPayer;
        std::string sold;
        std::string isB2c = "0";
        std::string limitPromotion;  // isInLimitPromotion
        std::string priceWithRate;
        std::string picture;
    };
    static rt::Ref<zm::ZMWapItem> makeItem(const ItemSpec& fields) {
        auto item = zm::ZMModel::model<zm::ZMWapItem>();
        item->setNum_iid(fnd::Value(fields.id));
        item->setTitle("Teapot " + std::to_string(fields.id));
        item->setPrice(fields.price);
        item->setPost_fee(fields.postFee);
        item->setFreight_payer(fields.freightPayer);
        item->setSold(fields.sold);
        item->setIsB2c(fields.isB2c);
        item->setIsInLimitPromotion(fields.limitPromotion);
        item->setPriceWithRate(fields.priceWithRate);
        item->setPic_url(fields.picture);
        return item;
    }
    static rt::Ref<zm::ZMWapItem> itemWithId(std::int64_t id) {
        ItemSpec fields;
        fields.id = id;
        return makeItem(fields);
    }

    // A PNG of one colour, w x h pixels.
    static std::string pngOf(int w, int h, const gfx::Color& colour = gfx::Color::rgb255(40, 120, 200)) {
        auto ctx = gfx::RasterContext::create({static_cast<double>(w), static_cast<double>(h)}, 1, true);
        EXPECT_TRUE(ctx.ok());
        (*ctx)->setFillColor(colour);
        (*ctx)->fillRect({0, 0, static_cast<double>(w), static_cast<double>(h)});
        auto png = (*ctx)->makeImage()->pngRepresentation();
        return std::string(png->begin(), png->end());
    }
    // Serves a picture at path and answers its address.
    std::string servePicture(const std::string& path, int w = 40, int h = 40) {
        zmtest::ScriptedAnswer answer;
        answer.body = pngOf(w, h);
        answer.contentType = "image/png";
        server().route(path, answer);
        return server().url(path);
    }
};

// The list screens against the sandbox, whose addresses come in as the settings override (the repository's
// bundle stays read-only).
class SandboxListScreenTest : public zm::sandboxtest::SandboxFixture<ListScreenTest> {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        zm::core::registerClasses();
    }
    void TearDown() override {
        // Requests still running end against the sandbox, which answers them, before it stops.
        runUntil([] { return zm::RYXRequest::queue()->runningCount() + zm::RYXRequest::queue()->waitingCount() == 0; });
        runUntilIdle();
        SandboxFixture::TearDown();
    }
    void useSandboxSettings(const std::string& text) override {
        const auto settings = fnd::Json::parse(text);
        ASSERT_TRUE(settings.ok());
        sandboxSettings = settings.value();
        useSettings(sandboxSettings);
    }
    void useSettings(const fnd::Value& settings) {
        const std::string path = fnd::Paths::join(temporaryFolder(), "list-screens-settings.json");
        ASSERT_TRUE(fnd::writeFileAtomically(path, fnd::Json::write(settings)).ok());
        zmtest::setProcessEnvironment(fnd::Settings::kOverrideVariable, path);
        ASSERT_TRUE(fnd::Settings::shared().reload().ok());
    }
    // The sandbox's settings with one value of a group changed.
    void changeSetting(const std::string& group, const std::string& key, const fnd::Value& value) {
        fnd::Value settings = sandboxSettings;
        fnd::Value section = settings[group];
        section.set(key, value);
        settings.set(group, section);
        useSettings(settings);
    }
    // A screenshot kept where failing screens go when that folder is named; it must decode.
    void shoot(const std::string& name) {
        const char* kept = std::getenv(ui::testing::kFailureScreenshotFolderVariable);
        const std::string png = fnd::Paths::join(kept && *kept ? kept : temporaryFolder(), name);
        ASSERT_TRUE(ui::testing::screenshot(png).ok());
        const auto bytes = fnd::readFile(png);
        ASSERT_TRUE(bytes.ok());
        EXPECT_TRUE(gfx::codecs::decodePng(std::vector<std::uint8_t>(bytes->begin(), bytes->end())).ok());
    }

    fnd::Value sandboxSettings;
};

// The sandbox fixture on a reachable network with the gateway set up, a window holding a navigation stack,
// and a wait for every gateway request under way.
class SandboxStackScreenTest : public SandboxListScreenTest {
protected:
    void SetUp() override {
        SandboxListScreenTest::SetUp();
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        zm::RYX::clearSession();
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
        window = makeWindow();
        root = ui::ViewController::create();
        stack = ui::NavigationController::createWithRootViewController(root);
        window->setRootViewController(stack);
        runUntilIdle();
    }
    void TearDown() override {
        stack.reset();
        root.reset();
        window.reset();
        runUntilIdle();
        net::Reachability::setStatusForTesting(std::nullopt);
        SandboxListScreenTest::TearDown();
    }
    void push(const ui::Ref<ui::ViewController>& screen) {
        stack->pushViewController(screen, false);
        runUntilIdle();
    }
    void settle() {
        ASSERT_TRUE(runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; }));
        runUntilIdle();
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> root;
    ui::Ref<ui::NavigationController> stack;
};

}  // namespace listtest
