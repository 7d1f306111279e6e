// Page and event tracking: record lines as they reach the trace files, page names, page enter and leave
// with durations, control events, page data, the facades, the buffer, oversized records, the system
// line, masking of secrets, the navigation hook, application notifications and the crash recorder.
#include "core/tests/TrackTestSupport.h"

#include "core/DeviceIdentifier.h"
#include "core/FindUIViewController.h"
#include "core/StringHashes.h"
#include "core/TraceFormat.h"
#include "core/ZMSExt.h"
#include "core/ZMSNetwork.h"
#include "core/ZMSPage.h"
#include "core/ZMUserTrackableWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UiClasses.h"

#include <csignal>
#include <optional>

namespace {

using coretest::TrackTest;
using zm::ZMUserTrack;
using Lines = std::vector<std::string>;

// A screen that names its page data.
class TestScreen : public ui::ViewController, public zm::ZMUserTrackData {
public:
    // The constructor is protected, so ui::Access needs friendship to build a screen; tests get
    // theirs from create, which hands back a counted Ref.
    friend struct ui::Access;
    static ui::Ref<TestScreen> create(fnd::Value data = {}) {
        auto screen = ui::makeRef<TestScreen>();
        screen->m_data = std::move(data);
        return screen;
    }
    // With the default empty value the screen names no page, and its page name falls back to the
    // registered class name, as in Page_ZMTestScreen.
    fnd::Value dataForUserTrack() const override { return m_data; }

protected:
    TestScreen() = default;

private:
    fnd::Value m_data;
};

// This screen does not implement ZMUserTrackData, so the tracker has no page data to ask it for. A
// title set on it stays out of the records.
class OtherScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<OtherScreen> create() { return ui::makeRef<OtherScreen>(); }

protected:
    OtherScreen() = default;
};

class UserTrackTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        ui::registerClasses();
        // The string given here is the class name the tracker reports and looks up in the page
        // map, not the C++ type name. Changing it breaks the expected Page_ZMTestScreen lines.
        rt::registerClass<TestScreen, ui::ViewController>("ZMTestScreen");
        rt::registerClass<OtherScreen, ui::ViewController>("ZMOtherScreen");
    }
};

TEST_F(UserTrackTest, PageNamesComeFromTextsClassesDataAndTheMap) {
    // Keys may be class names or plain page texts, and values may come with or without the Page_
    // prefix. The two entries cover one of each kind.
    ZMUserTrack::registerClassNameToPageMap(fnd::Value::dictionary({{"ZMTestScreen", "Home"}, {"Search", "Page_Find"}}));
    ZMUserTrack::registerClassNameToPage("ZMOtherScreen", "Page_Cart");
    const auto plain = TestScreen::create();
    const auto named = TestScreen::create(fnd::Value::dictionary({{"_pageName_", "Detail"}}));
    const auto other = OtherScreen::create();
    const auto unregistered = ui::ViewController::create();

    // Each case pairs a page argument (controller, text or null) with its final name. The data's
    // _pageName_ must win over the map: the named screen has class ZMTestScreen, mapped to Home,
    // and still yields Page_Detail.
    const std::vector<std::pair<zm::ZMTrackPage, std::string>> cases = {
        {plain, "Page_Home"},                       // registered page name without the prefix gets it
        {other, "Page_Cart"},                       // a registered name with the prefix stays
        {named, "Page_Detail"},                     // the page's data names it
        {unregistered, "Page_ViewController"},      // unregistered in the map: its class name
        {"Page_Given", "Page_Given"},               // a text with the prefix stays
        {"Search", "Page_Find"},                    // texts go through the map too
        {"Basket", "Page_Basket"},
        {nullptr, ""},
    };
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(ZMUserTrack::getPageName(page), expected) << expected;
    // SYSTEM is exempt from the prefix; records that belong to no screen are filed under it
    // unchanged.
    EXPECT_EQ(ZMUserTrack::convertPageName("SYSTEM"), "SYSTEM");
}

TEST_F(UserTrackTest, RecordLinesReachTheStoreInFieldOrder) {
    const auto record = ZMUserTrack::addTraceRecordEventIdArg1Arg2Arg3Args("SYSTEM", 1003, "", "b", "", "k=v");
    // The returned record holds the fields as given, so an empty argument stays empty and args is
    // just k=v. The "-" placeholders and the dep number appear only in the stored line.
    EXPECT_EQ(record, (ZMUserTrack::Record{{"page", "SYSTEM"}, {"event", "1003"}, {"arg1", ""}, {"arg2", "b"},
                                           {"arg3", ""}, {"args", "k=v"}}));
    // 1.5 seconds separate the two stamps: the millisecond field grows from 1339372800000 to
    // 1339372801500, while the readable time drops the fraction and shows 08:00:01. That readable
    // time is UTC+8, since 1339372800 is midnight UTC.
    advance(1.5);
    ZMUserTrack::addTraceRecordEventId("SYSTEM", 1009);
    EXPECT_EQ(storedRecords(), (Lines{"2012-06-11 08:00:00||1339372800000||SYSTEM||1003||-||b||-||dep=1,k=v",
                                      "2012-06-11 08:00:01||1339372801500||SYSTEM||1009||-||-||-||dep=2"}));
}

TEST_F(UserTrackTest, EnteringAPageLeavesThePreviousOneWithItsDuration) {
    const auto a = TestScreen::create(fnd::Value::dictionary({{"_pageName_", "A"}, {"id", "7"}}));
    ASSERT_TRUE(ZMUserTrack::trackPageEnter(a));
    EXPECT_EQ(ZMUserTrack::currentPage(), "Page_A");
    advance(3.5);
    // Entering B first records the leave of A, then returns B's own enter record, whose arg1 is
    // the page just left.
    const auto b = ZMUserTrack::trackPageEnter("B");
    ASSERT_TRUE(b);
    EXPECT_EQ((*b)["arg1"].string(), "Page_A");
    advance(1);
    // A null page still leaves B but enters nothing, so no record is returned and the current page
    // becomes empty. That is why C's enter below shows "-" as its previous page.
    EXPECT_FALSE(ZMUserTrack::trackPageEnter(nullptr));
    EXPECT_EQ(ZMUserTrack::currentPage(), "");
    ZMUserTrack::trackPageEnter("C");
    // The leave (2002) carries the time on the page in milliseconds, 3.5 s giving 3500, and its
    // third argument repeats the record's own dep number. A's data goes out with both enter and
    // leave, without the _pageName_ entry that has already served as the name.
    EXPECT_EQ(withoutTimes(storedRecords()), (Lines{"Page_A||2001||-||-||-||dep=1,id=7",
                                                    "Page_A||2002||3500||-||2||dep=2,id=7",
                                                    "Page_B||2001||Page_A||-||-||dep=3",
                                                    "Page_B||2002||1000||-||4||dep=4",
                                                    "Page_C||2001||-||-||-||dep=5"}));
}

TEST_F(UserTrackTest, ControlEventsCarryThePreviousControlAndARecentClickReachesTheNextEnter) {
    ZMUserTrack::trackPageEnter("A");
    // The control is stored as page name plus control name, Page_A_buy. A name that already starts
    // with the page, like the row below, must not be prefixed twice.
    ZMUserTrack::trackPageControlClicked("A", "buy");
    ZMUserTrack::trackPageItemSelected("A", "Page_A_row");  // already prefixed
    // Half a second after the row was selected still counts as recent, so B's enter carries
    // Page_A_row in arg2. C's enter comes 1.5 s after the last control event and carries none.
    advance(0.5);
    ZMUserTrack::trackPageEnter("B");
    ZMUserTrack::trackPageControlLongClicked("B", "hold");
    ZMUserTrack::trackPageControlSlide("B", "banner");
    advance(1.5);
    ZMUserTrack::trackPageEnter("C");
    const Lines lines = withoutTimes(storedRecords());
    // Each control record has its own control in arg1 and the one before it in arg2. That memory
    // outlives the page change: Page_B_hold still names Page_A_row.
    EXPECT_EQ(lines, (Lines{"Page_A||2001||-||-||-||dep=1",
                            "Page_A||2101||Page_A_buy||-||-||dep=2",
                            "Page_A||2102||Page_A_row||Page_A_buy||-||dep=3",
                            "Page_A||2002||500||-||4||dep=4",
                            "Page_B||2001||Page_A||Page_A_row||-||dep=5",
                            "Page_B||2103||Page_B_hold||Page_A_row||-||dep=6",
                            "Page_B||2104||Page_B_banner||Page_B_hold||-||dep=7",
                            "Page_B||2002||1500||-||8||dep=8",
                            "Page_C||2001||Page_B||-||-||dep=9"}));
}

TEST_F(UserTrackTest, PageDataBecomesExtraArgumentsWithTheTitle) {
    // The newline in the url must become a space, because a record has to stay on a single line.
    auto withDictionary = TestScreen::create(fnd::Value::dictionary({{"_pageName_", "Web"}, {"url", "http://x/a\nb"}}));
    withDictionary->setTitle("首页");
    // A title in the page data takes precedence over the controller's title, so "ignored" must not
    // show up.
    auto titleOverride = TestScreen::create(fnd::Value::dictionary({{"title", "mine"}}));
    titleOverride->setTitle("ignored");
    // Page data may also be plain text. It is appended as it stands, after the title: title=T,k=v.
    auto withText = TestScreen::create(fnd::Value("k=v"));
    withText->setTitle("T");
    auto titleOnly = OtherScreen::create();
    titleOnly->setTitle("alone");

    ZMUserTrack::trackPageEventIdArg1(withDictionary, 20003, "c");
    ZMUserTrack::trackPageEventIdArg1(titleOverride, 20003, "c");
    ZMUserTrack::trackPageContentChange(withText, "new");
    ZMUserTrack::trackPageEventIdArg1(titleOnly, 20003, "c");
    // Arguments passed by the caller replace the page data altogether: the line ends in given=1,
    // with neither the title nor k=v from the screen.
    ZMUserTrack::trackPageEventIdArg1Arg2Arg3Args(withText, 20004, "", "", "", "given=1");
    EXPECT_EQ(withoutTimes(storedRecords()), (Lines{"Page_Web||20003||c||-||-||dep=1,url=http://x/a b,title=首页",
                                                    "Page_ZMTestScreen||20003||c||-||-||dep=2,title=mine",
                                                    "Page_ZMTestScreen||20003||new||-||-||dep=3,title=T,k=v",
                                                    "Page_ZMOtherScreen||20003||c||-||-||dep=4",
                                                    "Page_ZMTestScreen||20004||-||-||-||dep=5,given=1"}));
}

TEST_F(UserTrackTest, ManualPageLeaveWhenAutomaticLeaveIsOff) {
    // With automatic leave off, entering a page no longer closes the previous one, so each page
    // keeps its own enter time until it is left by name.
    ZMUserTrack::setAutoPageLeaveDisabled(true);
    zm::ZMSPage::enter("A");
    advance(2);
    zm::ZMSPage::enter("B");  // no automatic leave of A
    // A page that was never entered has no enter time to measure from, so nothing is recorded.
    EXPECT_FALSE(zm::ZMSPage::leave("Z"));
    // A can be left although B is now current. The 2000 ms run from A's enter to this call.
    const auto leave = zm::ZMSPage::leave("A");
    ASSERT_TRUE(leave);
    // The first leave used up A's enter time, so a second one finds nothing. Refused leaves take
    // no dep number either: the numbers below run from 1 to 3 without a gap.
    EXPECT_FALSE(zm::ZMSPage::leave("A"));
    EXPECT_EQ(withoutTimes(storedRecords()), (Lines{"Page_A||2001||-||-||-||dep=1",
                                                    "Page_B||2001||Page_A||-||-||dep=2",
                                                    "Page_A||2002||2000||-||3||dep=3"}));
}

TEST_F(UserTrackTest, FacadesRecordOnTheCurrentPage) {
    zm::ZMSPage::enter("Home");
    zm::ZMSPage::ctrlClicked("go");
    // The category goes to arg1 and the keyword to arg2, the reverse of the call's order: digital,
    // then phone.
    zm::ZMSNetwork::searchKeywordCategory("phone", "digital");
    zm::ZMSNetwork::weiboShareWithContent("weibo", "look");
    zm::ZMSNetwork::pushArrive("hello");
    // 20000 is refused while 20001 is accepted, which pins the lower bound for custom events. The
    // dropped call uses no dep number; the next record follows 5 with 6.
    EXPECT_FALSE(zm::ZMSExt::commitEvent(20000, "dropped"));
    // The dictionary is flattened into args as key=value pairs joined by commas, with numbers
    // written as text: k=v,n=3.
    EXPECT_TRUE(zm::ZMSExt::commitEvent(20001, "a", "", "", fnd::Dictionary{{"k", "v"}, {"n", 3}}));
    // Naming a page here files a single record under it without making it current; the exception
    // logged next is back on Page_Home.
    EXPECT_TRUE(zm::ZMSExt::commitOnPageEventId("Other", 20002));
    zm::ZMSCrashHandler::logException("bad thing");
    EXPECT_EQ(withoutTimes(storedRecords()), (Lines{"Page_Home||2001||-||-||-||dep=1",
                                                    "Page_Home||2101||Page_Home_go||-||-||dep=2",
                                                    "Page_Home||4005||digital||phone||-||dep=3",
                                                    "Page_Home||5000||weibo||look||-||dep=4",
                                                    "Page_Home||4002||hello||-||-||dep=5",
                                                    "Page_Home||20001||a||-||-||dep=6,k=v,n=3",
                                                    "Page_Other||20002||-||-||-||dep=7",
                                                    "Page_Home||1||Page_Home||-||bad thing||dep=8"}));
}

TEST_F(UserTrackTest, SmallRecordsWaitInTheBufferUntilItPasses1024BytesOrIsFlushed) {
    // Each of these lines is 64 characters long, so four of them come to about 256 bytes, well
    // short of the 1024 limit.
    for (int i = 0; i < 4; ++i)
        ZMUserTrack::addTraceRecordEventId("SYSTEM", 1009);
    // The store file is read directly here. storedRecords would not do, as it also returns records
    // too few to fill the buffer, as the two short ones in the field order test show.
    EXPECT_TRUE(blocksOf(ZMUserTrack::storePath()).empty());
    ZMUserTrack::addTraceRecordEventIdArg1("SYSTEM", 1009, std::string(1000, 'x'));
    const auto blocks = blocksOf(ZMUserTrack::storePath());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].records.size(), 5u);
    EXPECT_EQ(blocks[0].systemInformation, ZMUserTrack::systemInformation());
}

TEST_F(UserTrackTest, OversizedRecordsAreCutToFitABlockAndNeverOverrunIt) {
    // The line comes to 963 characters, so it stays in the buffer and the oversized record arrives
    // while the buffer is not empty.
    ZMUserTrack::addTraceRecordEventIdArg1("SYSTEM", 1009, std::string(900, 'a'));  // buffer just under 1024
    const std::string huge(200000, 'h');
    const auto record = ZMUserTrack::addTraceRecordEventIdArg1Arg2Arg3Args("SYSTEM", 20001, huge, huge, huge, huge);
    EXPECT_LE(record["arg1"].string().size(), huge.size());
    ZMUserTrack::addTraceRecordEventId("SYSTEM", 1009);
    const Lines lines = storedRecords();
    ASSERT_EQ(lines.size(), 3u);
    // A batch counts each line as its text plus 4 bytes, so a cut line has to leave room for those
    // as well.
    EXPECT_LE(lines[1].size() + 4, zm::trace::kMaxRecordBatch);
    // Cutting shortens the fields but must not lose the tail of the line: the dep number and the
    // start of args are still there.
    EXPECT_NE(lines[1].find("||dep=2,hhh"), std::string::npos);
    for (const auto& block : blocksOf(ZMUserTrack::storePath())) {
        std::size_t batch = 0;
        for (const auto& line : block.records)
            batch += line.size() + 4;
        // The bound applies to the sum over a block, so records that fit singly must still be
        // split over blocks when together they do not.
        EXPECT_LE(batch, zm::trace::kMaxRecordBatch);
    }
    // A line that no block can hold is refused whole.
    ZMUserTrack::addTraceFlushCache(std::string(zm::trace::kMaxRecordBatch, 'x'), true);
    // The refused line was exactly kMaxRecordBatch long, over the bound once its 4 extra bytes are
    // counted. The count stays at 3, so no shortened piece of it was stored.
    EXPECT_EQ(storedRecords().size(), 3u);
}

TEST_F(UserTrackTest, SystemLineCarriesTheDeviceTheAccountAndTheRunsSessionValue) {
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
    // The channel code is the part before the "@", 700145 in the expected line.
    zm::RYX::setWapTTID("700145@zumaro_zezevo_3.0.0");  // the tracker hears the channel code
    ZMUserTrack::updateUserAccount("buyer");
    const fnd::Device& device = fnd::Device::current();
    const std::string globalId = *zm::uniqueGlobalDeviceIdentifier();
    const double scale = device.screenScale();
    // Sizes are in pixels, points times scale. The larger side is written first, so the field does
    // not depend on how the device is held.
    const auto w = static_cast<int>(device.screenSize().width * scale), h = static_cast<int>(device.screenSize().height * scale);
    // The session value is the MD5 of the global device id followed by the test clock's starting
    // time in milliseconds, the same stamp the first record of the field order test carries.
    const std::string session = *zm::stringFromMD5(globalId + "1339372800000");
    const std::string expected = "3.0.0||" + std::string(zmtest::kTestUniqueIdentifier) + "||-||Apple||-||" + globalId +
                                 "||" + zmtest::kTestMachine + "||" + std::to_string(std::max(w, h)) + "*" +
                                 std::to_string(std::min(w, h)) + "||Test Carrier||2G/3G||-||700145||12000042||" +
                                 fnd::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").stringValue() +
                                 "||-||buyer||-||cn||-||zOS||6.1||-||1.1.8||" + session + "||-||-||-||-||-||";
    EXPECT_EQ(ZMUserTrack::systemInformation(), expected);
    EXPECT_EQ(ZMUserTrack::platform(), zmtest::kTestMachine);
    // The system line is built anew on each call, so a changed network shows at once instead of
    // the 2G/3G seen before.
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    EXPECT_NE(ZMUserTrack::systemInformation().find("||WiFi||"), std::string::npos);
}

TEST_F(UserTrackTest, RecordsNeverCarrySessionIdsTokensOrPasswords) {
    // The live session id must be masked even as a bare word in free text, where no key gives it
    // away: arg3 becomes "cookie *** end".
    zm::RYX::setWapSID("live-sid-4711");
    ZMUserTrack::trackPageEventIdArg1Arg2Arg3Args(
        "Web", 6000, "OutApplication", "zumaro://open?url=x&sid=abc123&access_token=t0k&Password=pw&name=n",
        "cookie live-sid-4711 end", "session=s1,title=ok");
    // Masking by key replaces just the value and keeps the key, also when it is capitalised as in
    // Password. Neighbours such as url, name and title pass through unchanged.
    EXPECT_EQ(withoutTimes(storedRecords()),
              Lines{"Page_Web||6000||OutApplication||zumaro://open?url=x&sid=***&access_token=***&Password=***&name=n||"
                    "cookie *** end||dep=1,session=***,title=ok"});
}

TEST_F(UserTrackTest, LoginAndLogoutRecordTheAccountOnTheCurrentPage) {
    zm::ZMSPage::enter("Login");
    zm::RYX::setUserNick("buyer");  // through RYX's tracker hook
    ZMUserTrack::userRegister("newbie");
    // No account means a logout: event 1008 with empty arguments, so the stored line does not say
    // who left.
    ZMUserTrack::updateUserAccount(std::nullopt);
    const Lines lines = withoutTimes(storedRecords());
    // The first line is the enter of Login and is skipped, so the numbers start at dep=2.
    EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), (Lines{"Page_Login||1007||-||buyer||-||dep=2",
                                                            "Page_Login||1006||-||newbie||-||dep=3",
                                                            "Page_Login||1008||-||-||-||dep=4"}));
}

TEST_F(UserTrackTest, ApplicationNotificationsRecordLaunchFirstActivationAndActiveTime) {
    ZMUserTrack::initialize();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.postNotificationName(ui::kApplicationDidFinishLaunchingNotification);
    center.postNotificationName(ui::kApplicationDidBecomeActiveNotification);
    // This flag is kept in the user defaults and outlives a restart of the tracker. The first
    // activation records 1001 and 1002 ahead of 1009; the second run records 1009 alone.
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().boolForKey(ZMUserTrack::kInstalledKey));
    advance(2.25);
    // Becoming active may start an upload; the test waits for it to end before resigning, which
    // starts another one.
    EXPECT_TRUE(runUntil([] { return !ZMUserTrack::isUploadInFlight(); }));
    // This records 1010 with the active time, the 2.25 s since activation written as 2250.
    ZMUserTrack::appResignActive();
    ZMUserTrack::shutdown();  // joins the resign upload; the next run starts
    ZMUserTrack::initialize();
    center.postNotificationName(ui::kApplicationDidBecomeActiveNotification);
    const Lines lines = withoutTimes(storedRecords());
    // The dep numbers count within one run, so the last line starts again at 1 although it sits in
    // the same store.
    EXPECT_EQ(lines, (Lines{"SYSTEM||1003||-||-||-||dep=1", "SYSTEM||1001||-||-||-||dep=2",
                            "SYSTEM||1002||-||-||-||dep=3", "SYSTEM||1009||-||-||-||dep=4",
                            "SYSTEM||1010||2250||-||-||dep=5", "SYSTEM||1009||-||-||-||dep=1"}));
}

TEST_F(UserTrackTest, NavigationHookEntersEveryShownController) {
    ZMUserTrack::registerClassNameToPage("ZMTestScreen", "List");
    ZMUserTrack::setGlobalNavigationTrackEnabled(true);
    auto window = zm::ZMUserTrackableWindow::create();
    auto navigation = ui::NavigationController::createWithRootViewController(OtherScreen::create());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(TestScreen::create(), true);
    advance(1);
    const Lines lines = withoutTimes(storedRecords());
    ASSERT_FALSE(lines.empty());
    // The root's enter may or may not have been recorded before the push, and both outcomes pass.
    // With it the lines are enter, leave, enter, so the last one has dep=3 and names
    // Page_ZMOtherScreen; without it the previous page is "-" and dep is 1.
    EXPECT_EQ(lines.back(), "Page_List||2001||" + std::string(lines.size() > 1 ? "Page_ZMOtherScreen" : "-") + "||-||-||dep=" +
                                std::to_string(lines.size()));

    ZMUserTrack::setGlobalNavigationTrackEnabled(false);
    navigation->popViewControllerAnimated(false);
    // The pop shows the root again, which would add a leave and an enter if the hook were still
    // on.
    EXPECT_EQ(withoutTimes(storedRecords()).size(), lines.size());
}

TEST_F(UserTrackTest, NavigationHelperPassesShowCallsToItsListenersInOrder) {
    struct Listener : ui::NavigationControllerDelegate {
        // The pointer has no initial value, so log must be set before the listener is registered
        // and must outlive the registration.
        std::vector<std::string>* log;
        std::string name;
        void navigationControllerWillShowViewControllerAnimated(ui::NavigationController&, ui::ViewController&,
                                                                bool) override {
            log->push_back(name + " will");
        }
        void navigationControllerDidShowViewControllerAnimated(ui::NavigationController&, ui::ViewController&,
                                                               bool) override {
            log->push_back(name + " did");
        }
    };
    std::vector<std::string> log;
    auto first = std::make_shared<Listener>();
    first->log = &log, first->name = "first";
    auto second = std::make_shared<Listener>();
    second->log = &log, second->name = "second";
    auto& helper = zm::ZMNavigationDelegateHelper::sharedHelper();
    helper.registerDelegate(first);
    helper.registerDelegate(second);
    // Registering the same listener twice must have no effect: "first will" appears once, and a
    // single unregister is enough to silence it.
    helper.registerDelegate(first);
    auto navigation = ui::NavigationController::create();
    auto screen = OtherScreen::create();
    helper.navigationControllerWillShowViewControllerAnimated(*navigation, *screen, false);
    // Removed between the two calls, the first listener hears the "will" but not the "did".
    helper.unregisterDelegate(first);
    helper.navigationControllerDidShowViewControllerAnimated(*navigation, *screen, false);
    // The shared helper outlives this test, so the last listener is taken out before the local log
    // it writes to goes away.
    helper.unregisterDelegate(second);
    EXPECT_EQ(log, (std::vector<std::string>{"first will", "second will", "second did"}));
}

TEST_F(UserTrackTest, ViewsFindTheirControllerThroughTheResponderChain) {
    auto screen = OtherScreen::create();
    auto inner = ui::View::create();
    auto innermost = ui::View::create();
    screen->view()->addSubview(inner);
    inner->addSubview(innermost);
    // The search climbs from view to superview until it meets a controller, here through two
    // levels.
    EXPECT_EQ(zm::firstAvailableUIViewController(*innermost), screen);
    EXPECT_EQ(zm::traverseResponderChainForUIViewController(*inner), screen);
    // A view outside any hierarchy has no controller above it, and the result is null.
    EXPECT_EQ(zm::firstAvailableUIViewController(*ui::View::create()), nullptr);
}

// --- crashes ---

class CrashRecorderTest : public UserTrackTest {
protected:
    // The next start merges what the crashed run left beside the store.
    Lines recordsAfterRestart() {
        // Shutdown puts the pending records in the store before the new run starts, and that run
        // counts dep from 1 again.
        ZMUserTrack::shutdown();
        ZMUserTrack::initialize();
        return storedRecords();
    }
};

TEST_F(CrashRecorderTest, AFatalSignalIsRecordedThroughTheSideFileAtTheNextStart) {
    // The fast style forks the test process as it is, so the child inherits the entered page and
    // the crash handler. The parent survives and plays the next start.
    GTEST_FLAG_SET(death_test_style, "fast");
    zm::ZMSPage::enter("Checkout");
    zm::ZMSCrashHandler::turnOn();
    // The handler must record the crash and still let the signal end the process; swallowing it
    // would fail this check.
    EXPECT_EXIT(raise(SIGILL), testing::KilledBySignal(SIGILL), "");
    zm::ZMSCrashHandler::turnOff();
    const Lines lines = recordsAfterRestart();
    ASSERT_EQ(lines.size(), 2u);
    // SIGILL is signal 4, hence the reason text. The number is dep=1 because the record is made by
    // the run that merges the side file, not by the one that crashed.
    EXPECT_EQ(withoutTime(lines[1]), "Page_Checkout||1||Page_Checkout||-||Signal 4 was raised.||dep=1");
    EXPECT_EQ(lines[1].substr(0, 16), "2012-06-11 08:00");  // the server-corrected clock, not the system's
    // The side file has to go once merged, or the following start would record the same crash
    // again.
    EXPECT_FALSE(fnd::fileExists(zm::ZMSCrashHandler::sideFilePath()));
}

TEST_F(CrashRecorderTest, AnUncaughtExceptionIsRecordedWithItsReason) {
    GTEST_FLAG_SET(death_test_style, "fast");
    zm::ZMSPage::enter("Cart");
    zm::ZMSCrashHandler::turnOn();
    EXPECT_EXIT(
        {
            try {
                throw std::runtime_error("cart\tbroke\nbadly");
            } catch (...) {
                // Terminating inside the catch block keeps the exception current, so the terminate
                // handler can still read its reason. An exception escaping the statement would be
                // caught by the test framework instead of ending the process.
                std::terminate();
            }
        },
        testing::KilledBySignal(SIGABRT), "");
    zm::ZMSCrashHandler::turnOff();
    const Lines lines = recordsAfterRestart();
    ASSERT_EQ(lines.size(), 2u);
    // The tab and the newline in the reason become spaces; the tab also separates the side file's
    // fields, and a newline ends its entry.
    EXPECT_EQ(withoutTime(lines[1]), "Page_Cart||1||Page_Cart||-||cart broke badly||dep=1");
}

// A launch records before its first frame while the store's thread waits for the frame: nothing reaches the
// disk meanwhile, and then everything does, in the order it was made, after the earlier run's crash.
TEST_F(CrashRecorderTest, RecordsMadeBeforeTheFirstFrameReachTheStoreInOrderAfterIt) {
    // A side file entry is the time in milliseconds, the page and the reason, separated by tabs.
    // This one is stamped 100 seconds before the test clock's start.
    ASSERT_TRUE(fnd::writeFileAtomically(zm::ZMSCrashHandler::sideFilePath(), "1339372700000\tPage_Cart\tlost it\n").ok());
    // Holding the guard in an optional lets the test end the hold midway with reset, which stands
    // in for the first frame.
    std::optional<fnd::FirstLoads> firstFrame(std::in_place);
    ZMUserTrack::shutdown();
    ZMUserTrack::initialize();
    fnd::NotificationCenter::defaultCenter().postNotificationName(ui::kApplicationDidFinishLaunchingNotification);
    zm::ZMSPage::enter("Home");
    zm::ZMSPage::ctrlClicked("go");
    advance(1);
    zm::ZMSPage::enter("Search");
    EXPECT_FALSE(fnd::fileExists(ZMUserTrack::storePath()));
    // The earlier crash is not merged yet either, so its side file must still be there; removing
    // it early would lose the crash if the launch failed.
    EXPECT_TRUE(fnd::fileExists(zm::ZMSCrashHandler::sideFilePath()));
    firstFrame.reset();
    // A quit right after: the next start finds every record.
    const Lines lines = recordsAfterRestart();
    // The crash takes dep=1 although its merge had to wait for the frame, and the launch's own
    // records follow as 2 to 6 in the order they were made.
    EXPECT_EQ(withoutTimes(lines), (Lines{"Page_Cart||1||Page_Cart||-||lost it||dep=1",
                                          "SYSTEM||1003||-||-||-||dep=2",
                                          "Page_Home||2001||-||-||-||dep=3",
                                          "Page_Home||2101||Page_Home_go||-||-||dep=4",
                                          "Page_Home||2002||1000||-||5||dep=5",
                                          "Page_Search||2001||Page_Home||-||-||dep=6"}));
    EXPECT_FALSE(fnd::fileExists(zm::ZMSCrashHandler::sideFilePath()));
}

// A wait for the store on the main thread before the first frame (a flush, an upload that cannot wait) would
// wait for ever for the frame it holds up: the launch's held loads go and the records are stored.
TEST_F(CrashRecorderTest, AWaitForTheStoreBeforeTheFirstFrameLetsTheHeldLoadsGo) {
    ZMUserTrack::shutdown();
    // No first frame arrives in this test, so the wait below can return only if it releases the
    // held loads itself.
    ui::holdLoadsUntilFirstFrame();
    ZMUserTrack::initialize();
    zm::ZMSPage::enter("Home");
    ZMUserTrack::waitUntilStored();
    // An empty line with the flush flag adds no record; it just forces out what is buffered, and
    // the store below holds the single enter.
    ZMUserTrack::addTraceFlushCache("", true);
    EXPECT_TRUE(fnd::fileExists(ZMUserTrack::storePath()));
    const Lines lines = recordsAfterRestart();
    EXPECT_EQ(withoutTimes(lines), (Lines{"Page_Home||2001||-||-||-||dep=1"}));
}

}  // namespace
