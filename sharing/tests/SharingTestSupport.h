/*
 * Puts the process-wide state that sharing touches into a known condition for each test and offers
 * ways to observe the result. SharingTest resets the kit, cookies, alerts and network status, then
 * builds a window whose root screen carries what the kit presents. A test that needs the services
 * calls startSandbox(), which starts a server and rewrites the settings file to point at it.
 * RecordingPanel and NotificationLog keep what the kit reported, and settle() runs the main loop
 * until a condition holds. TearDown drains the loop before the server goes away.
 */
#pragma once
// Shared pieces of the sharing kit's tests: a screen test with the kit reset, Wi-Fi, a keychain of its own,
// a window with a root screen for the presenter, the registry file the test names, recording stand-ins of
// the activity panel and of the form screens, and (on demand) the sandbox's stand-ins of the services.

#include "core/RYX.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Reachability.h"
#include "platform/security/Keychain.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/SharingServices.h"
#include "sharing/PXW.h"
#include "sharing/PXWPresenter.h"
#include "sharing/PXWShareUi.h"
#include "sharing/PXWSharer.h"
#include "sharing/SharingClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sharingtest {

using namespace zm::sharing;

// What the kit showed on its activity panel, one line per call ("activity:<text>", "completed:<text>",
// "hide", "hideAfterDelay").
class RecordingPanel final : public PXWActivityPanel {
  public:
    // The prefix keeps the kind of call and its text in one string, so a test can compare both at
    // once and also check the order.
    void displayActivity(const std::string& text) override { events.push_back("activity:" + text); }
    void displayCompleted(const std::string& text) override { events.push_back("completed:" + text); }
    void hide() override { events.push_back("hide"); }
    void hideAfterDelay() override { events.push_back("hideAfterDelay"); }
    std::vector<std::string> events;
};

// Shows each form as an empty screen and keeps the forms.
class RecordingFormScreens final : public PXWFormScreens {
  public:
    rt::Ref<ui::ViewController> formControllerForForm(const std::shared_ptr<PXWForm>& form) override {
        // The log shares ownership of the form, so a test can still inspect it after the kit has
        // let go. The returned screen is new on each call.
        forms.push_back(form);
        return ui::ViewController::create();
    }
    std::vector<std::shared_ptr<PXWForm>> forms;
};

// Counts the kit's notifications by name, and keeps the payloads of "SharedNotification".
class NotificationLog {
  public:
    NotificationLog() {
        // The callbacks capture this, so a log must stay where it was built: a copy would get no
        // notifications of its own, and the observers would keep writing to the original.
        for (const char* name : {kPXWSendDidStartNotification, kPXWSendDidFinish, kPXWSendDidFailed,
                                 kPXWSendDidFailWithError, kPXWSendDidQueue, kSharedNotification,
                                 "SERVICE_AUTHORIZED"}) {
            fnd::NotificationCenter::defaultCenter().addObserver(m_owner, name, nullptr,
                                                                 [this](const fnd::Notification& n) {
                                                                     ++counts[n.name];
                                                                     if (n.name == kSharedNotification)
                                                                         shared.push_back(n.payload);
                                                                 });
        }
    }
    int count(const std::string& name) const {
        // Looks up without inserting. Indexing would add a zero entry and spoil the tests that
        // expect counts to be empty.
        auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }
    std::map<std::string, int> counts;
    std::vector<fnd::Value> shared;

  private:
    // Passed as the owner of the observers. Being the last member, it is destroyed before the map
    // and the list that the callbacks write to.
    std::shared_ptr<int> m_owner = std::make_shared<int>(0);
};

// Builds the registry file's text. The names {"PXWSina", "PXWDouban"} become a "services" array in
// that order, next to an empty "actions" array.
inline std::string registryPlist(const std::vector<std::string>& services) {
    fnd::Array names;
    for (const auto& name : services)
        names.push_back(name);
    return fnd::PropertyList::write(fnd::Value::dictionary({{"services", names}, {"actions", fnd::Array{}}}),
                                    fnd::PropertyList::Format::Xml)
        .value();
}

class SharingTest : public ui::testing::ScreenTest {
  protected:
    void SetUp() override {
        // Has to come first, because the temporary folder and the bundle files used below belong
        // to the base fixture.
        ScreenTest::SetUp();
        zm::sharing::registerClasses();
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        net::CookieStore::shared()->removeAllCookies();
        ui::AlertView::resetForTesting();
        ui::PhotoAlbum::resetForTesting();
        zm::sandbox::resetSharingServices();
        // The reset precedes the registry and the panel, so nothing installed below can be lost to
        // it.
        PXW::resetForTesting();
        useRegistry({"PXWSina", "PXWDouban"});
        panel = std::make_shared<RecordingPanel>();
        PXW::setActivityPanel(panel);
        window = makeWindow();
        root = ui::ViewController::create();
        window->setRootViewController(root);
    }

    void TearDown() override {
        // Lets queued work finish while the server, the panel and the window still exist; the
        // resets below then act on an idle kit.
        loop().runUntilIdle();
        PXW::resetForTesting();
        // Does nothing in a test that never started the sandbox, as the pointer is then null.
        sandbox.reset();
        zm::RYX::clearSession();
        net::CookieStore::shared()->removeAllCookies();
        ui::AlertView::resetForTesting();
        // Drops the Wi-Fi status forced in SetUp, so that it does not leak into tests of other
        // fixtures.
        net::Reachability::setStatusForTesting(std::nullopt);
        ScreenTest::TearDown();
    }

    void useRegistry(const std::vector<std::string>& services) {
        writeBundleFile("PXWSharers.plist", registryPlist(services));
    }

    // The sandbox's services on a port of this test, with the settings pointing there.
    void startSandbox() {
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        // Port 0 lets the system choose a free one, so the base address can be read only after the
        // start.
        config->port = 0;
        auto started = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        sandbox = std::move(*started);
        const std::string base = sandbox->baseUrl();
        // Starts from the whole current settings, so values not replaced here, such as the
        // callback address that tests read, stay in the file.
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value sharing = settings["sharing"];
        fnd::Value sina = sharing["sina"];
        sina.set("apiBase", base + "/sina");
        fnd::Value douban = sharing["douban"];
        douban.set("siteBase", base + "/douban");
        douban.set("apiBase", base + "/douban-api");
        // Each changed part is set back into its parent, innermost first, before the whole is
        // written. Left out, the file would keep the old service addresses.
        sharing.set("sina", sina);
        sharing.set("douban", douban);
        sharing.set("shareBindUrl", base + "/share_bind");
        settings.set("sharing", sharing);
        writeBundleFile("settings.json", fnd::Json::write(settings));
    }

    // Stores an access token as a finished sign-in does.
    static void bindStored(const std::string& sharerId, const std::string& account = {}) {
        PXW::setAuthValueForKeyForSharer("stored-key", "accessKey", sharerId);
        PXW::setAuthValueForKeyForSharer("stored-secret", "accessSecret", sharerId);
        // An omitted account is not stored at all, so the sharer looks signed in but has no
        // account name.
        if (!account.empty())
            PXW::setAuthValueForKeyForSharer(account, "account", sharerId);
    }

    bool settle(const std::function<bool()>& done) {
        // The answer is taken before the loop is drained. Late work, such as a second failure
        // callback, has therefore run by the time the caller checks, and the state may have moved
        // on since the condition held.
        const bool reached = runUntil(done);
        loop().runUntilIdle();
        return reached;
    }

    std::string alertText() const {
        auto alert = ui::testing::currentAlert();
        // Joins title and message with a slash, as in "错误/…", and gives an empty string when no
        // alert is up.
        return alert ? alert->title() + "/" + alert->message() : std::string();
    }

    // Null until startSandbox() succeeds.
    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
    // The kit holds the same object, so tests read its events while the kit writes them.
    std::shared_ptr<RecordingPanel> panel;
    rt::Ref<ui::Window> window;
    rt::Ref<ui::ViewController> root;
};

}  // namespace sharingtest
