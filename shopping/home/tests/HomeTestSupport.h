/*
 * Gives a test a known start and a record of what its taps asked for. SetUp() registers the
 * classes, installs a new recorder as the shared page actions and clears the session, the TTID and
 * the click tracker, which outlive a single test. A test then acts on controls and compares the
 * strings in actions->calls, in the order they were added. TearDown() clears the same shared state
 * again, so the next test does not inherit it.
 */
#pragma once
// Shared set-up of the page framework's tests: the classes registered, a recording stand-in for what
// taps reach outside the framework, the application version and the logged-in shopper.

#include "shopping/home/HomeClasses.h"
#include "shopping/home/ZMPageActions.h"

#include "shopping/search/ZMCategoryItem.h"

#include "core/RYX.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Model.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hometest {

class RecordingPageActions : public zm::ZMPageActions {
public:
    void presentLogin(std::function<void()> onSuccess) override {
        calls.push_back("login");
        // Held and not run: a test calls pendingLogin() to play a successful login, or sets it to
        // null to play a cancelled one. A second request overwrites the first.
        pendingLogin = std::move(onSuccess);
    }
    bool isMessagingLoggingIn() const override { return messagingLoggingIn; }
    void startChat(const std::string& nick) override { calls.push_back("chat " + nick); }
    void showCameraSearch() override { calls.push_back("camera"); }
    bool isCameraAvailable() const override { return cameraAvailable; }
    void openURL(const std::string& url) override { calls.push_back("open " + url); }

    std::vector<std::string> calls;
    std::function<void()> pendingLogin;
    bool messagingLoggingIn = false;
    bool cameraAvailable = false;
};

// The outcomes a model reports: "finish" or "fail <domain> <code>".
class RecordingModelDelegate : public ui::ModelDelegate {
public:
    void modelDidFinishLoad(ui::Model&) override { events.push_back("finish"); }
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) override {
        events.push_back("fail " + error.error.domain + " " + std::to_string(error.error.code));
    }
    std::vector<std::string> events;
};

// Stands in for the category browser, which another module registers: keeps the URL it was given and
// answers an item with a plain screen titled "item <title>".
class BrowserStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<BrowserStandIn> create() { return ui::makeRef<BrowserStandIn>(); }
    static void describeClass(rt::ClassDescription<BrowserStandIn>& d) {
        // These are looked up by name, so arguments and results travel as fnd::Value.
        d.method("setSourceURL:", &BrowserStandIn::setSourceURL).method("controllerForItem:", &BrowserStandIn::controllerForItem);
    }
    // A value that is not a string leaves the URL empty.
    void setSourceURL(const fnd::Value& value) { url = value.asString().value_or(""); }
    fnd::Value controllerForItem(const fnd::Value& item) {
        // An item of another class makes the cast null, and the screen is then titled "none".
        auto entry = std::dynamic_pointer_cast<zm::ZMCategoryItem>(item.objectValue());
        auto screen = ui::ViewController::create();
        screen->setTitle(entry ? "item " + entry->title() : "none");
        return fnd::Value(std::static_pointer_cast<rt::Object>(screen));
    }
    std::string url;

protected:
    BrowserStandIn() = default;
};

class HomeTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        zm::home::registerClasses();
        // A new recorder for each test, so calls starts empty and both flags start false.
        actions = std::make_shared<RecordingPageActions>();
        zm::setSharedPageActions(actions);
        logOut();
        zm::RYX::setWapTTID(std::nullopt);
        zm::ZMUserTrack::shutdown();
    }
    void TearDown() override {
        zm::ZMUserTrack::shutdown();
        // Released before the base class tears down, so the shared slot no longer holds this
        // test's recorder.
        zm::setSharedPageActions(nullptr);
        logOut();
        zm::RYX::setWapTTID(std::nullopt);
        ScreenTest::TearDown();
    }

    // The bundle's "CFBundleVersion".
    void setAppVersion(const std::string& version) {
        // The version goes into the XML unescaped, so it must not hold characters that XML
        // reserves.
        writeBundleFile("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.zumaro.test</string>
<key>CFBundleVersion</key><string>)" + version + R"(</string></dict></plist>)");
    }
    static void logIn(const std::string& nick) {
        zm::RYX::setSession("session");
        zm::RYX::setWapSID("sid");
        zm::RYX::setUserNick(nick);
    }
    static void logOut() {
        zm::RYX::setSession("");
        zm::RYX::setWapSID("");
        zm::RYX::setUserNick("");
    }
    // Text that does not parse is reported as a failure but does not stop the test, which goes on
    // with an empty value.
    static fnd::Value json(std::string_view text) {
        auto parsed = fnd::Json::parse(text);
        EXPECT_TRUE(parsed.ok()) << text;
        return parsed.ok() ? parsed.value() : fnd::Value();
    }

    std::shared_ptr<RecordingPageActions> actions;
};

}  // namespace hometest
