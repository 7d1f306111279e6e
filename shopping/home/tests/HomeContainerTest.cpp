/*
 * Checks how the home container's configuration is read, applied and cached. Most tests pass JSON
 * text straight to the reader and look at the resulting item; the later ones load through a model
 * from the sandbox server, the URL cache or the bundle. An item that was read changes nothing by
 * itself: the settings class writes it to the preferences and decides about the update alert and
 * the notice. App version, channel, login and clock are shared state that the tests set before
 * they read a document, because the outcome depends on them.
 */
#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMHomeContainerModel.h"

#include "core/SystemHelper.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/URLCache.h"

namespace {

using zm::ZMHomeContainerModel;
using zm::ZMHomeContainerSettings;
using zm::ZMHomePageConfigItem;
using zm::ZMPrefsHelper;

// The helpers keep the tests short: configuration() reads a text without any model or network, and
// pageIds() reduces an item to the ids of its pages in order.
class HomeContainerTest : public hometest::PageSandboxTest {
protected:
    static rt::Ref<ZMHomePageConfigItem> configuration(std::string_view text) {
        // The result is null when the text is not a JSON object, so tests assert on it before
        // using it.
        return ZMHomeContainerModel::readConfiguration(std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    static std::vector<std::string> pageIds(const ZMHomePageConfigItem& item) {
        std::vector<std::string> ids;
        for (const auto& page : item.pageDetails())
            ids.push_back(page->itemId());
        return ids;
    }
    // Writes a date in the form the configuration uses, so a date can be compared as text or put
    // into a document: 20121231235959 is the last second of 2012.
    static std::string dateText(fnd::Date date) { return fnd::DateFormatter("yyyyMMddHHmmss").stringFromDate(date); }
    std::string sandboxURL(const std::string& query = {}) const { return sandboxBase() + zm::kHomeContainerConfigPath + query; }
};

TEST_F(HomeContainerTest, PagesAreFilteredForThisInstallation) {
    setAppVersion("2.4.0");
    // For version 2.4.0, logged out: "old" ends at 2.3, "channel" wants channel 0001, "guests"
    // bars the empty nick of a logged-out user, "framework" ends at 0.9 and "device" lists this
    // device's id. The bare text at the end is not an object and is skipped.
    const char* document = R"({"pageDetails": [
        {"itemId": "plain"}, {"itemId": "old", "maximumAppVersion": "2.3"}, {"itemId": "new", "minimumAppVersion": "9.0"},
        {"itemId": "channel", "channelWhiteList": ["0001"]}, {"itemId": "guests", "userNickBlackList": [""]},
        {"itemId": "framework", "maximumVersion": "0.9"}, {"itemId": "phone", "_deviceModelWhiteList": ["Phone", "Pad"]},
        {"itemId": "device", "deviceIdBlackList": ["0123456789abcdef0123456789abcdef01234567"]}, "not a page"]})";
    auto item = configuration(document);
    ASSERT_TRUE(item);
    ASSERT_EQ(pageIds(*item), (std::vector<std::string>{"plain", "new", "phone"}));
    // Index 1 is "new", which needs 9.0. A maximum version removes a page, but an unmet minimum
    // only marks it.
    EXPECT_FALSE(item->pageDetails()[1]->minimumVersionsSatisfied()) << "kept, and asks for an update";
    EXPECT_TRUE(item->pageDetails()[0]->minimumVersionsSatisfied());

    // With channel 0001 and a nick set, the same document read again also yields "channel" and
    // "guests", still in document order.
    zm::RYX::setWapTTID("0001");
    logIn("amy");
    EXPECT_EQ(pageIds(*configuration(document)), (std::vector<std::string>{"plain", "new", "channel", "guests", "phone"}));
}

TEST_F(HomeContainerTest, MembersAreReadByTypeAndDatesByTheCalendarYear) {
    // Each wrong type leaves its member at the default without failing the document: a text and
    // the number 1 for switches, a text for the list of versions. The unknown member is ignored.
    auto item = configuration(R"({"startPage": 2, "systemAlert": "Notice", "userBadgeEnabled": true,
        "ostrinoSecurityEnabled": "yes", "userAdviceQuilloChannelOpened": 1, "versionsOfForbiddenRunning": "2.4.0",
        "timestampString": "20121231235959", "systemAlertEndDatetimeString": "2012-12-31", "unknown": 1})");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->startPage(), 2);
    EXPECT_TRUE(item->userBadgeEnabled());
    EXPECT_FALSE(item->ostrinoSecurityEnabled()) << "a text for a switch is ignored";
    EXPECT_FALSE(item->userAdviceQuilloChannelOpened());
    EXPECT_TRUE(item->versionsOfForbiddenRunning().empty());
    EXPECT_TRUE(item->pageDetails().empty()) << "no pages: an empty strip";
    ASSERT_TRUE(item->timestamp());
    // 31 December 2012 is a Monday and belongs to week 1 of 2013, so a format with the week-based
    // year would give 2013 here.
    EXPECT_EQ(dateText(*item->timestamp()), "20121231235959") << "late December stays in its year";
    EXPECT_FALSE(item->systemAlertEndDatetime()) << "not the date form";
    EXPECT_FALSE(configuration(R"({"timestampString": ""})")->timestamp());
    // Thirteen digits, one short of the full form, give no date rather than a guessed one.
    EXPECT_FALSE(configuration(R"({"timestampString": "2012123123595"})")->timestamp());

    // Valid JSON that is not an object is refused just like text that is not JSON.
    EXPECT_FALSE(configuration("[1, 2]"));
    EXPECT_FALSE(configuration("not json"));
}

TEST_F(HomeContainerTest, ApplyingWritesThePreferencesAndAlertsOnlyOnAnExactVersion) {
    setAppVersion("2.4.0");
    auto item = configuration(R"({"userBadgeEnabled": true, "ostrinoSecurityEnabled": true, "userAdviceQuilloChannelOpened": true,
        "versionsOfForbiddenRunning": ["2.4"], "warningOfForbiddenRunning": "Please update", "timestampString": "20120601000000"})");
    // Versions are compared as whole texts, with no prefix match. The result is false, yet the
    // preferences are written all the same, as the next checks show.
    EXPECT_FALSE(ZMHomeContainerSettings::applyConfiguration(*item)) << "2.4 is not 2.4.0";
    EXPECT_TRUE(ZMPrefsHelper::userBadgeEnabled());
    EXPECT_TRUE(ZMPrefsHelper::ostrinoSecurityEnabled());
    EXPECT_TRUE(ZMPrefsHelper::isUserAdviceQuilloChannelOpened());
    EXPECT_EQ(ZMPrefsHelper::warningOfForbiddenRunning(), std::optional<std::string>("Please update"));
    EXPECT_EQ(ZMPrefsHelper::homeContainerTimestamp(), *item->timestamp());
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());

    // This document names neither the switches nor a time stamp. Applying it overwrites the
    // earlier values with defaults instead of keeping them.
    auto forbidden = configuration(R"({"versionsOfForbiddenRunning": ["1.0", "2.4.0"], "warningOfForbiddenRunning": "Stopped"})");
    EXPECT_TRUE(ZMHomeContainerSettings::applyConfiguration(*forbidden));
    EXPECT_EQ(ZMPrefsHelper::homeContainerTimestamp(), fnd::Date(0)) << "no time stamp: 0";
    EXPECT_FALSE(ZMPrefsHelper::userBadgeEnabled());
    const auto alerts = ui::AlertView::visibleAlertViews();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "");
    EXPECT_EQ(alerts[0]->message(), "Stopped");
    EXPECT_EQ(alerts[0]->buttonTitles(), (std::vector<std::string>{"立即升级"}));
    // Set before the tap, because the button opens the update address through this scheme.
    ui::Application::sharedApplication().setCanOpenScheme("itms-apps", true);
    EXPECT_TRUE(ui::testing::tapAlertButton("立即升级"));
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), (std::vector<std::string>{zm::SystemHelper::appUpdateURL()}));
}

TEST_F(HomeContainerTest, TheNoticeShowsUntilDismissedOrExpired) {
    const fnd::Date now = fnd::Date::now();
    auto notice = [&](const char* text, double endsIn) {
        // The end is given as seconds from one fixed "now", so two notices with the same offset
        // carry the same end. The text goes into the JSON unescaped and must hold no quotes.
        return configuration(std::string(R"({"systemAlert": ")") + text + R"(", "systemAlertEndDatetimeString": ")" +
                             dateText(fnd::Date(now.timeIntervalSince1970() + endsIn)) + "\"}");
    };
    auto current = notice("Maintenance", 3600);
    EXPECT_TRUE(ZMHomeContainerSettings::shouldShowSystemAlert(*current));
    EXPECT_FALSE(ZMHomeContainerSettings::shouldShowSystemAlert(*notice("", 3600))) << "no text";
    EXPECT_FALSE(ZMHomeContainerSettings::shouldShowSystemAlert(*notice("Old", -60))) << "expired";
    // A notice without an end date is not shown at all.
    EXPECT_FALSE(ZMHomeContainerSettings::shouldShowSystemAlert(*configuration(R"({"systemAlert": "No end"})")));

    ZMHomeContainerSettings::systemAlertDismissed(*current);
    EXPECT_FALSE(ZMHomeContainerSettings::shouldShowSystemAlert(*current));
    // Dismissal is remembered by the end date, not by the text: a new text with the same end stays
    // hidden, while an end one hour later shows again.
    EXPECT_FALSE(ZMHomeContainerSettings::shouldShowSystemAlert(*notice("Same end", 3600)));
    EXPECT_TRUE(ZMHomeContainerSettings::shouldShowSystemAlert(*notice("Later", 7200))) << "a later end shows again";
    advance(3601);
    EXPECT_FALSE(ZMHomeContainerSettings::shouldShowSystemAlert(*current));
}

TEST_F(HomeContainerTest, TheSandboxConfigurationLoadsAndStaysCached) {
    setAppVersion("2.6.0");
    auto model = ZMHomeContainerModel::create(sandboxURL());
    // A model that has not loaded yet does not count as outdated.
    EXPECT_FALSE(model->isOutdated());
    EXPECT_EQ(loadModel(*model, ui::ModelCachePolicyDefault), (std::vector<std::string>{"finish"}));
    ASSERT_TRUE(model->homePageConfigItem());
    EXPECT_FALSE(model->loadedFromCache());
    const auto& item = *model->homePageConfigItem();
    ASSERT_EQ(pageIds(item),
              (std::vector<std::string>{"home", "deals", "channel", "source", "mirafeo", "recharge"}));
    // Nothing in the sandbox is newer than the program.
    for (const auto& page : item.pageDetails())
        EXPECT_TRUE(page->minimumVersionsSatisfied()) << page->itemId();
    EXPECT_EQ(item.versionsOfForbiddenRunning(), (std::vector<std::string>{"1.0.0", "2.0.1"}));
    ASSERT_TRUE(item.systemAlertEndDatetime());
    // 604800 s is seven days. The comparison needs the sandbox to reckon from the same clock as
    // the test.
    EXPECT_DOUBLE_EQ(item.systemAlertEndDatetime()->timeIntervalSince1970(), fnd::now() + 604800);
    EXPECT_TRUE(ZMHomeContainerSettings::shouldShowSystemAlert(item));
    EXPECT_EQ(dateText(*item.timestamp()), "20121201120000");

    advance(400 * 86400.0);
    // A new model has no state of its own, so its configuration can only come from the URL cache
    // or the network. After 400 days it is still the cached one.
    auto again = ZMHomeContainerModel::create(sandboxURL());
    EXPECT_EQ(loadModel(*again, ui::ModelCachePolicyDefault), (std::vector<std::string>{"finish"}));
    EXPECT_TRUE(again->loadedFromCache()) << "a cached configuration never expires";
}

TEST_F(HomeContainerTest, AnUnreadableAnswerLosesItsCacheEntry) {
    const std::string url = sandboxURL();
    const std::string damaged = "{\"pageDetails\": [";
    // A cut-off document is planted under the model's address. The default policy looks in the
    // cache first and therefore meets it before the network.
    ui::URLCache::shared()->storeData(ui::URLCache::Bytes(damaged.begin(), damaged.end()), url);
    auto model = ZMHomeContainerModel::create(url);
    EXPECT_EQ(loadModel(*model, ui::ModelCachePolicyDefault), (std::vector<std::string>{"fail ZMHomeContainerError 0"}));
    // Dropping the entry is what lets the next load with the same policy reach the server; if it
    // stayed, every such load would fail on it again.
    EXPECT_FALSE(ui::URLCache::shared()->hasDataForURL(url));
    EXPECT_FALSE(model->homePageConfigItem());
    EXPECT_EQ(loadModel(*model, ui::ModelCachePolicyDefault), (std::vector<std::string>{"finish"}));
    ASSERT_TRUE(model->homePageConfigItem());

    auto broken = ZMHomeContainerModel::create(sandboxURL("?broken=1"));
    EXPECT_EQ(loadModel(*broken, ui::ModelCachePolicyNetwork), (std::vector<std::string>{"fail ZMHomeContainerError 0"}));
    // The same holds for an unreadable answer fresh from the network: it must not remain for later
    // loads.
    EXPECT_FALSE(ui::URLCache::shared()->hasDataForURL(sandboxURL("?broken=1")));
}

TEST_F(HomeContainerTest, TheBundledConfigurationBuildsWithoutNetwork) {
    useRepositoryBundle();
    auto bytes = ui::URLCache::shared()->dataForURL(std::string("bundle://") + zm::kHomeContainerBundleFile);
    ASSERT_TRUE(bytes);
    auto item = ZMHomeContainerModel::readConfiguration(*bytes);
    ASSERT_TRUE(item);
    // Asserted before the first page is used. It also shows that the bundled pages are not all
    // filtered out for this installation.
    ASSERT_FALSE(item->pageDetails().empty());
    EXPECT_EQ(item->pageDetails()[0]->controllerName(), "ZMHomeViewController");
    EXPECT_TRUE(item->timestamp());
}

}  // namespace
