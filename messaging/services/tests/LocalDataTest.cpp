/*
 * Checks the local helpers of the messaging services: configuration values and account defaults,
 * grey images, paths, date arithmetic and the list of safe link domains. That list is followed
 * along its whole path, from parsing the XML document and matching a link against the entries to
 * the command that downloads the document and stores the result. The tests change process-wide
 * state such as the time zone, the locale, the user defaults and the single running command, so
 * the fixture puts most of it back after each test.
 */
#include "messaging/services/DateEx.h"
#include "messaging/services/LocalDataTool.h"
#include "messaging/services/SaveLinkCommand.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppTest.h"
#include "platform/testing/TestHttpServer.h"
#include "sandbox/MessagingContacts.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

class LocalDataTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Dates are built and printed in the default time zone. With UTC the expected days and
        // hours do not depend on the machine.
        fnd::TimeZone::setDefaultTimeZone(fnd::TimeZone::utc());
    }
    void TearDown() override {
        // Ends a command that a test left behind; otherwise create() in the next test would hand
        // out the old one.
        SaveLinkCommand::destory();
        fnd::TimeZone::resetDefaultTimeZone();
        fnd::UserDefaults::resetStandardUserDefaults();
        AppTest::TearDown();
    }
    // The optional result is dereferenced unchecked, so the parts must form a real date.
    static fnd::Date at(int year, int month, int day, int hour = 0, int minute = 0) {
        return *fnd::Calendar().dateFromComponents({year, month, day, hour, minute});
    }
};

TEST_F(LocalDataTest, ConfigurationAndAccountValues) {
    EXPECT_EQ(LocalDataTool::readHistoryMessageWithPlist(), 30);
    EXPECT_EQ(LocalDataTool::readSaveLinkWithPlist(), "http://127.0.0.1:18080/im/config/safedomain.xml");
    EXPECT_TRUE(LocalDataTool::readWebServerPathWithPlist());
    EXPECT_EQ(LocalDataTool::getSafeLinks()->size(), 3u);
    EXPECT_FALSE(LocalDataTool::readPlistFile()["CFBundleIdentifier"].isNull());

    // The new bundle file is seen by the very next read. SaveLink is now missing, which makes both
    // the address and the list absent, while HistoryMessage follows the new value.
    writeBundleFile("settings.json", R"({"messaging": {"configParms": {"HistoryMessage": 5}}})");
    EXPECT_FALSE(LocalDataTool::readSaveLinkWithPlist());
    EXPECT_FALSE(LocalDataTool::getSafeLinks());
    EXPECT_EQ(LocalDataTool::readHistoryMessageWithPlist(), 5);

    LocalDataTool::setAllUserDefaults();
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.stringForKey(kDefaultStatusKey), "隐身");
    EXPECT_TRUE(defaults.boolForKey(kDefaultRememberPwdKey));
    EXPECT_FALSE(defaults.boolForKey(kDefaultAutoLoginKey));

    // User information is filed under the name in kLastUserKey. Without that name there is nowhere
    // to put it, so the call reports false and no uid can be read.
    EXPECT_FALSE(LocalDataTool::setCurrentUserInfo({{"uid", "u-1"}})) << "no last user";
    EXPECT_FALSE(LocalDataTool::getCurrentUid());
    defaults.setObjectForKey("alice", kLastUserKey);
    ASSERT_TRUE(LocalDataTool::setCurrentUserInfo({{"uid", "u-1"}, {"nick", "Alice"}}));
    EXPECT_EQ(LocalDataTool::getCurrentUid(), "u-1");
    EXPECT_EQ((*LocalDataTool::getUserDefaults("alice"))["nick"].stringValue(), "Alice");
    EXPECT_FALSE(LocalDataTool::getUserDefaults("bob"));
}

TEST_F(LocalDataTest, GreyImagesKeepAlpha) {
    EXPECT_FALSE(LocalDataTool::allocNewImageData(nullptr));
    auto image = gfx::Image::create(2, 1, {30, 60, 91, 255, 200, 10, 0, 40});
    auto grey = LocalDataTool::allocNewImageData(image);
    ASSERT_TRUE(grey);
    // The three colours become their average, rounded down, and alpha is kept: (30 + 60 + 91) / 3
    // is 60, or 0x3c, with alpha 255 as 0xff. The second pixel gives 210 / 3 = 70, or 0x46, with
    // alpha 40 as 0x28.
    EXPECT_EQ(grey->pixelAt(0, 0), 0x3c3c3cffu);
    EXPECT_EQ(grey->pixelAt(1, 0), 0x46464628u);
    EXPECT_EQ(LocalDataTool::averageInt(1, 1, 2), 1);
}

TEST_F(LocalDataTest, PathsAndRecords) {
    auto& paths = PathManager::sharedPathManager();
    EXPECT_TRUE(fnd::hasSuffix(paths.defaultDatabasePath(), "/messenger.sqlite"));
    EXPECT_TRUE(fnd::hasSuffix(paths.cacheContentPath(), "/content"));
    // The base path ends with a slash, so a file name can be appended directly.
    EXPECT_EQ(PathManager::resourceBasePath().back(), '/');
    EXPECT_EQ(PathManager::getUUID(), PathManager::getUUID());
    EXPECT_EQ(PathManager::getUUID().size(), 36u);
    const std::string file = temporaryFolder() + "/a/b/c.txt";
    EXPECT_TRUE(PathManager::buildPathForFile(file));
    // The missing folders above the file are created at every level, here both a and b.
    EXPECT_TRUE(fnd::isDirectory(temporaryFolder() + "/a/b"));

    const auto item = LocationItem::createItemWithDictionary(
        fnd::Value::dictionary({{"pk", "12"}, {"name", "杭州"}, {"children", fnd::Value::array({1, 2})}}));
    // The key arrives as text and is turned into a number; "name" ends up in the field called
    // value.
    EXPECT_EQ(item.pk, 12);
    EXPECT_EQ(item.value, "杭州");
    EXPECT_EQ(item.children.count(), 2u);
    NoticationItem notice;
    EXPECT_TRUE(notice.data.empty());
}

TEST_F(LocalDataTest, DateHelpers) {
    // Hour 0 is shown as 12 AM and hour 12 as 12 PM; a plain hour % 12 would print 0 for both.
    EXPECT_EQ(DateEx::hourMin(at(2012, 6, 11, 0, 5)), "12:05 AM");
    EXPECT_EQ(DateEx::hourMin(at(2012, 6, 11, 12, 30)), "12:30 PM");
    EXPECT_EQ(DateEx::hourMin(at(2012, 6, 11, 13, 7)), "1:07 PM");
    EXPECT_EQ(DateEx::hourMin(at(2012, 6, 11, 11, 59)), "11:59 AM");

    // The arguments are a date, a count and a repeat type, where 2 steps by weeks, 5 by months and
    // 6 by years. A day missing in the target month moves back to its last day, so January 31 plus
    // one month is February 29 in 2012, and the time of day is dropped. Types 0 and 7 lie outside
    // the range and give no date.
    EXPECT_EQ(*DateEx::dateAfterRepeats(at(2012, 1, 31, 15), 1, 5), at(2012, 2, 29));
    EXPECT_EQ(*DateEx::dateAfterRepeats(at(2011, 12, 31), 2, 5), at(2012, 2, 29));
    EXPECT_EQ(*DateEx::dateAfterRepeats(at(2012, 6, 11, 9), 2, 2), at(2012, 6, 25));
    EXPECT_EQ(*DateEx::dateAfterRepeats(at(2012, 2, 29), 1, 6), at(2013, 2, 28));
    EXPECT_FALSE(DateEx::dateAfterRepeats(at(2012, 6, 11), 1, 0));
    EXPECT_FALSE(DateEx::dateAfterRepeats(at(2012, 6, 11), 1, 7));

    // The test clock stands at 2012-06-11 00:00.
    EXPECT_EQ(DateEx::dayCountFrom(at(2012, 6, 5), at(2012, 6, 1), at(2012, 6, 20)), 1) << "end before start";
    EXPECT_EQ(DateEx::dayCountFrom(at(2012, 6, 1), at(2012, 7, 1), at(2012, 6, 3, 12)), 10) << "now is later";
    // From June 1 to June 20, 01:00 is 19 days and one hour, and the started day counts, which
    // gives 20. In the case above, June 1 to June 11, 00:00 is exactly 10 days and stays 10.
    EXPECT_EQ(DateEx::dayCountFrom(at(2012, 6, 1), at(2012, 6, 30), at(2012, 6, 20, 1)), 20);

    EXPECT_EQ(DateEx::lastDateInMonth(at(2012, 12, 5, 8)), at(2012, 12, 31));
    EXPECT_EQ(DateEx::lastDateInMonth(at(2012, 2, 1)), at(2012, 2, 29));
    EXPECT_EQ(DateEx::firstDateInMonth(), at(2012, 6, 1));
    EXPECT_EQ(DateEx::firstDateOfYear(at(2012, 6, 11)), at(2012, 1, 1));
    EXPECT_EQ(DateEx::today(), at(2012, 6, 11));
    EXPECT_EQ(DateEx::standardDate(at(2012, 6, 11, 17, 3)), at(2012, 6, 11));
    EXPECT_EQ(DateEx::monthString(at(2012, 6, 11)), "2012-6");
    EXPECT_EQ(DateEx::mmyyyyString(at(2012, 6, 11)), "06/2012");
    EXPECT_EQ(DateEx::standardDayString(at(2012, 6, 1)), "2012-6-1");
    EXPECT_EQ(DateEx::dateFromStandardDayString("2012-6-1"), at(2012, 6, 1));
    EXPECT_EQ(DateEx::standardDateTimeString(at(2012, 6, 1, 9, 5)), "2012-06-01 09:05");
    // Months carry over into the year: 6 + 7 = 13 becomes month 1 of 2013, and 6 - 6 = 0 becomes
    // month 12 of 2011. Text that is not a year and a month gives an empty string.
    EXPECT_EQ(DateEx::addMonth(7, "2012-6"), "2013-1");
    EXPECT_EQ(DateEx::addMonth(-6, "2012-6"), "2011-12");
    EXPECT_EQ(DateEx::addMonth(1, "June"), "");
    // The fraction of a second is cut off, not rounded up.
    EXPECT_EQ(DateEx::unixTime(fnd::Date(1339372800.9)), 1339372800);
    EXPECT_EQ(DateEx::dayOfWeek(at(2012, 6, 11)), 1);
    // 31 days of January plus one.
    EXPECT_EQ(DateEx::dayOfYear(at(2012, 2, 1)), 32);
    EXPECT_EQ(DateEx::nextDate(at(2012, 6, 11)), at(2012, 6, 12));

    // The month names and repeat texts below depend on the locale, so it is fixed first. The
    // checks up to the reset are EXPECTs, which do not leave the test when they fail.
    fnd::Locale::setCurrentLocale(fnd::Locale("en_US"));
    EXPECT_EQ(DateEx::displayStringForMonth("2012-6"), "Jun,2012");
    EXPECT_EQ(DateEx::dayString(at(2012, 6, 1)), "Jun 1, 2012");
    EXPECT_EQ(DateEx::dateFromDayString("Jun 1, 2012"), at(2012, 6, 1));
    EXPECT_EQ(DateEx::readableDateString(at(2012, 6, 1)), "June 1, 2012");
    // The text is mapped back to its number, and a text outside the list gives -1.
    EXPECT_EQ(DateEx::repeatTypeForString("Every 2 weeks"), 3);
    EXPECT_EQ(DateEx::repeatTypeForString("Fortnightly"), -1);
    EXPECT_EQ(DateEx::displayStringForRepeatType(6), "Yearly");
    // Only the time of day is kept. The test clock stands at midnight, so the result is zero.
    EXPECT_EQ(DateEx::getCurrentHourMiniteSecondWithoutDate(), fnd::Date(0));
    fnd::Locale::resetCurrentLocale();
}

TEST(SafeLinks, DomainsOfTheDocumentInOrder) {
    const std::string xml = R"(<?xml version="1.0"?>
<list><SafeDomain><domain> zumaro.com </domain><domain>cdn.zumaro.net</domain></SafeDomain>
<x><domain>ignored.example</domain></x><SafeDomain><domain>quillo.cn</domain><domain></domain></SafeDomain></list>)";
    // Spaces around a domain are trimmed, the empty element is dropped, and a domain outside
    // SafeDomain is ignored. Entries of several SafeDomain blocks are joined in document order.
    EXPECT_EQ(safeDomainsFromXml(xml), (std::vector<std::string>{"zumaro.com", "cdn.zumaro.net", "quillo.cn"}));
    EXPECT_TRUE(safeDomainsFromXml("no xml at all").empty());
    EXPECT_TRUE(safeDomainsFromXml("").empty());
    // A broken document gives no entries at all, not even the domain read before the error.
    EXPECT_TRUE(safeDomainsFromXml("<a><SafeDomain><domain>x.cn</domain>").empty()) << "not well formed";
    EXPECT_TRUE(safeDomainsFromXml(std::string(kMaxSafeDomainDocumentBytes + 1, ' ')).empty());
}

TEST(SafeLinks, ExternalEntitiesAreNeverFetched) {
    zmtest::TestHttpServer server;
    server.route("/secret.txt", {200, {}, "evil.example"});
    // The document declares one entity served over HTTP and one read from a file. If they were
    // loaded, their content would enter the list as domains; here both elements stay empty and
    // drop out.
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE list [<!ENTITY ext SYSTEM \"" + server.url("/secret.txt") +
                            "\"><!ENTITY local SYSTEM \"file:///etc/hostname\">]>"
                            "<list><SafeDomain><domain>&ext;</domain><domain>&local;</domain>"
                            "<domain>zumaro.com</domain></SafeDomain></list>";
    EXPECT_EQ(safeDomainsFromXml(xml), std::vector<std::string>{"zumaro.com"});
    // The request count shows that the address was never contacted, which the resulting list alone
    // could not prove.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(SafeLinks, AHostMatchesAnEntryOrASubdomainOfIt) {
    // The entries are irregular on purpose: a leading dot and upper-case letters must not change
    // the match.
    const std::vector<std::string> entries{"zumaro.com", ".quillo.cn", "CDN.Example"};
    const std::pair<const char*, bool> cases[] = {
        {"http://zumaro.com/item", true},
        {"http://m.zumaro.com/item", true},
        {"https://WWW.ZUMARO.COM", true},
        {"http://evilzumaro.com/", false},
        {"http://zumaro.com.evil.cn/", false},
        {"http://a.quillo.cn", true},
        {"http://quillo.cn", true},
        {"http://cdn.example/x", true},
        {"ftp://zumaro.com/", false},
        {"zumaro.com", false},
        {"http://", false},
    };
    // A host has to equal an entry or end with it after a dot. "evilzumaro.com" ends with the
    // right letters but has no dot before them, and "zumaro.com.evil.cn" has the entry in the
    // wrong place. Other schemes, a missing scheme and an empty host are refused.
    for (const auto& [url, safe] : cases)
        EXPECT_EQ(isSafeLink(url, entries), safe) << url;
    EXPECT_FALSE(isSafeLink("http://zumaro.com", {}));
}

// Gives these tests a suite of their own; the inherited TearDown ends the command after each one.
class SaveLinkTest : public LocalDataTest {};

TEST_F(SaveLinkTest, TheCommandStoresTheSandboxDocumentsList) {
    sandbox::SandboxConfig config;
    config.services.fixturesFolder = sandbox::defaultFixturesFolder();
    auto sandbox = sandbox::SandboxServer::start(config);
    ASSERT_TRUE(sandbox.ok());
    // Points SaveLink at the sandbox before create() is called, since the command takes the
    // address from the configuration.
    writeBundleFile("settings.json", R"({"messaging": {"configParms": {"SaveLink": ")" + (*sandbox)->baseUrl() +
                                         sandbox::kSafeDomainPath + R"("}}})");
    EXPECT_FALSE(SaveLinkCommand::getLinks());
    auto command = SaveLinkCommand::create();
    EXPECT_EQ(SaveLinkCommand::create(), command) << "one command at a time";
    // The download needs the main loop, which runUntil() keeps turning until the command is done.
    ASSERT_TRUE(runUntil([&] { return !command->isDownloading(); }));
    const std::vector<std::string> expected{"zumaro.com", "zumarocdn.net", "quillo.cn"};
    EXPECT_EQ(command->links(), expected);
    EXPECT_EQ(SaveLinkCommand::getLinks(), expected);

    // A failed download keeps the stored list.
    SaveLinkCommand::destory();
    writeBundleFile("settings.json", R"({"messaging": {"configParms": {"SaveLink": ")" + (*sandbox)->baseUrl() +
                                         "/im/config/missing.xml\"}}}");
    auto second = SaveLinkCommand::create();
    EXPECT_NE(second, command);
    ASSERT_TRUE(runUntil([&] { return !second->isDownloading(); }));
    EXPECT_EQ(SaveLinkCommand::getLinks(), expected);

    SaveLinkCommand::destory();
    writeBundleFile("settings.json", R"({"messaging": {"configParms": {}}})");
    // Without an address there is nothing to fetch, so the command is created but does not start a
    // download.
    EXPECT_FALSE(SaveLinkCommand::create()->isDownloading());
}

}  // namespace
}  // namespace zm::msg
