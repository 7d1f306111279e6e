/*
 * Checks dates, formatters, zones and calendars against fixed answers and, for the parsing of
 * number patterns, against ICU itself. The fixture pins what a result would otherwise take from
 * the host: the clock, the default zone and the current locale. A formatter or calendar made
 * without a zone therefore works in Shanghai time, and the expected values are worked out from the
 * test epoch plus eight hours. IcuReader supplies the expected dates where the tables list inputs
 * only. One test also changes the TZ variable of the process and has to put it back before it
 * ends.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/testing/LoopTest.h"

#include <gtest/gtest.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using fnd::Date;
using fnd::DateFormatter;
using fnd::TimeZone;
using zmtest::kTestEpoch;  // 2012-06-11 00:00:00 UTC, a Monday: 08:00 in Shanghai

// The clock at the test epoch, the default zone Asia/Shanghai and the locale zh_CN.
class DateTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        // The zone is taken straight out of an optional, so Asia/Shanghai has to be in the zone
        // database for any test here to run.
        TimeZone::setDefaultTimeZone(*TimeZone::timeZoneWithName("Asia/Shanghai"));
        fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
    }
    void TearDown() override {
        // Both values belong to the process, not to the fixture: left in place, they would leak
        // into tests that run later and expect the host's own.
        TimeZone::resetDefaultTimeZone();
        fnd::Locale::resetCurrentLocale();
        LoopTest::TearDown();
    }
};

TEST_F(DateTest, DatesComeFromTheLoopClockAndDoArithmetic) {
    const Date start = Date::now();
    EXPECT_EQ(start.timeIntervalSince1970(), kTestEpoch);
    // Only the loop's clock moves, by 90 seconds, and nothing sleeps. Later calls that ask for the
    // current time count from here, so ten seconds from now is the epoch plus 100.
    advance(90);
    EXPECT_EQ(Date::now().timeIntervalSinceDate(start), 90.0);
    EXPECT_EQ(start.timeIntervalSinceNow(), -90.0);
    EXPECT_EQ(Date::dateWithTimeIntervalSinceNow(10).timeIntervalSince1970(), kTestEpoch + 100);
    EXPECT_LT(start, start.dateByAddingTimeInterval(0.5));
    // The reference date is the start of 2001 in UTC, 978307200 seconds after 1970. The two lines
    // check the shift in both directions.
    EXPECT_EQ(Date::dateWithTimeIntervalSinceReferenceDate(0).timeIntervalSince1970(), 978307200.0);
    EXPECT_EQ(start.timeIntervalSinceReferenceDate(), kTestEpoch - 978307200.0);
}

TEST_F(DateTest, FormatsInThePinnedZoneAndLocale) {
    const Date date(kTestEpoch + 3 * 3600 + 4 * 60 + 5);  // 11:04:05 in Shanghai
    struct Case {
        std::string pattern;
        std::string expected;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2012-06-11 11:04:05"},
        {"yyyyMMddHHmmss", "20120611110405"},
        {"yyyy-MM-dd", "2012-06-11"},
        {"HH:mm", "11:04"},
        {"MM月dd日", "06月11日"},
        {"EEEE", "星期一"},
        {"yyyy-MM-dd EEEE", "2012-06-11 星期一"},
        {"c", "2"},  // Monday, counting from Sunday as 1
        {"e", "2"},
        {"yyyy-MM-dd a hh:mm", "2012-06-11 上午 11:04"},
    };
    // The formatter gets a pattern only, so the zone and the locale are the defaults that SetUp
    // put in place.
    for (const auto& c : cases) EXPECT_EQ(DateFormatter(c.pattern).stringFromDate(date), c.expected) << c.pattern;

    DateFormatter formatter("EEEE HH:mm");
    formatter.setTimeZone(TimeZone::utc());
    formatter.setLocale(fnd::Locale("en_US_POSIX"));
    EXPECT_EQ(formatter.stringFromDate(date), "Monday 03:04");
    EXPECT_EQ(formatter.dateFormat(), "EEEE HH:mm");
}

TEST_F(DateTest, TemplatesBecomeTheLocalesOwnPatterns) {
    const Date date(kTestEpoch + 3 * 3600 + 4 * 60 + 5);  // 11:04:05 in Shanghai
    // A template names the wanted fields, not their layout. The order and the two spaces of "hh:mm
    // a" are dropped: Chinese puts the day period in front and without a space, American English
    // puts it last.
    const std::string chinese = DateFormatter::dateFormatFromTemplate("hh:mm  a", fnd::Locale("zh_CN"));
    EXPECT_EQ(DateFormatter(chinese).stringFromDate(date), "上午11:04");
    const std::string american = DateFormatter::dateFormatFromTemplate("hh:mm  a", fnd::Locale("en_US"));
    DateFormatter formatter(american);
    formatter.setLocale(fnd::Locale("en_US"));
    // A narrow no-break space before the day period, as the locale data writes it.
    EXPECT_EQ(formatter.stringFromDate(date), "11:04\u202FAM");
}

TEST_F(DateTest, ShortTimesShowTheClockTodayTheWeekdayThisWeekAndTheDateBefore) {
    const auto shanghai = *TimeZone::timeZoneWithName("Asia/Shanghai");
    const fnd::Locale chinese("zh_CN");
    const Date now(kTestEpoch + 15 * 3600);  // Monday 23:00 in Shanghai
    struct Case {
        double before;  // seconds before now
        std::string text;
    };
    // Each pair of neighbours straddles a limit. 23 hours before Monday 23:00 is Monday 00:00,
    // still today, so the clock is shown; one second more is Sunday and gives the weekday. 6 days
    // and 23 hours back is Tuesday 5 June, the earliest weekday expected here; a day earlier is
    // Monday 4 June, which would read like today's name and so shows as a date.
    for (const Case& c : {Case{0, "23:00"}, Case{23 * 3600, "00:00"}, Case{23 * 3600 + 1, "星期日"},
                          Case{6 * 86400 + 23 * 3600, "星期二"}, Case{7 * 86400 + 23 * 3600, "2012/6/4"}})
        EXPECT_EQ(DateFormatter::shortTimeString(Date(now.timeIntervalSince1970() - c.before), now, chinese, shanghai),
                  c.text)
            << c.before;
    // The days are the zone's: at 23:00 in Shanghai it is already Tuesday in Tokyo.
    EXPECT_EQ(DateFormatter::shortTimeString(Date(kTestEpoch + 14 * 3600), now, chinese,
                                             *TimeZone::timeZoneWithName("Asia/Tokyo")),
              "星期一");
}

TEST_F(DateTest, NumericPatternsGiveTheSameTextInEveryZoneLocaleAndEra) {
    // Zero-padded number patterns are written without the full formatter: across daylight saving, before
    // 1970, early years and in other digits they must read as the formatter writes them.
    struct Case {
        // Fractions round down, not towards zero: 0.999 after the epoch is still second 00, and
        // -1.5 falls in second -2, which is 23:59:58 on the last day of 1969. The New York rows
        // take the offset of their own date, -4 hours in June and -5 in winter.
        double seconds;
        const char* zone;
        const char* locale;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {kTestEpoch, "Asia/Shanghai", "zh_CN", "yyyy-MM-dd HH:mm:ss", "2012-06-11 08:00:00"},
        {kTestEpoch + 0.999, "UTC", "en_US_POSIX", "yyyyMMddHHmmss", "20120611000000"},
        {kTestEpoch, "America/New_York", "en_US", "yyyy/MM/dd HH.mm", "2012/06/10 20.00"},  // summer time
        {1325376000, "America/New_York", "en_US", "yyyy-MM-dd HH", "2011-12-31 19"},          // winter time
        {-1.5, "UTC", "zh_CN", "yyyy-MM-dd HH:mm:ss", "1969-12-31 23:59:58"},
        {-11644473600.0, "UTC", "zh_CN", "yyyy-MM-dd", "1601-01-01"},
        {951782400, "GMT+05:30", "zh_CN", "yyyy年MM月dd日 HH:mm", "2000年02月29日 05:30"},
        {kTestEpoch, "Asia/Shanghai", "ar_EG", "HH:mm", "\u0660\u0668:\u0660\u0660"},  // Arabic-Indic digits
        {kTestEpoch, "Asia/Shanghai", "zh_CN", "yyyy-MM-dd 'T' HH", "2012-06-11 T 08"},
        {kTestEpoch, "Asia/Shanghai", "zh_CN", "yy-M-d", "12-6-11"},
    };
    for (const Case& c : cases) {
        DateFormatter formatter(c.pattern, fnd::Locale(c.locale), *TimeZone::timeZoneWithName(c.zone));
        EXPECT_EQ(formatter.stringFromDate(Date(c.seconds)), c.expected) << c.pattern << " " << c.zone << " " << c.locale;
    }

    // A change of zone, locale or pattern is followed.
    DateFormatter formatter("HH:mm", fnd::Locale("zh_CN"), TimeZone::utc());
    // One formatter is used throughout, and it has already written a text before each change, so
    // anything it kept from the earlier settings would show up in the next result.
    EXPECT_EQ(formatter.stringFromDate(Date(kTestEpoch)), "00:00");
    formatter.setTimeZone(*TimeZone::timeZoneWithName("Asia/Tokyo"));
    EXPECT_EQ(formatter.stringFromDate(Date(kTestEpoch)), "09:00");
    formatter.setLocale(fnd::Locale("ar_EG"));
    // The zone set before the locale is still in force: the text is 09:00, Tokyo's time, in the
    // other digits.
    EXPECT_EQ(formatter.stringFromDate(Date(kTestEpoch)), "\u0660\u0669:\u0660\u0660");
    formatter.setDateFormat("EEEE");
    // A pattern with a name in it follows one with numbers only, on the same formatter, and still
    // uses the locale set above.
    EXPECT_EQ(formatter.stringFromDate(Date(kTestEpoch)), "\u0627\u0644\u0627\u062b\u0646\u064a\u0646");
}

TEST_F(DateTest, ParsesStrictlyAndAnswersNoneForBadText) {
    DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    // A text carries no zone, so it is read in the formatter's: 08:00 in Shanghai is midnight UTC,
    // the epoch.
    EXPECT_EQ(formatter.dateFromString("2012-06-11 08:00:00"), Date(kTestEpoch));
    EXPECT_EQ(DateFormatter("yyyyMMddHHmmss").dateFromString("20120611080000"), Date(kTestEpoch));
    // Fields that the pattern lacks count as zero, so a bare day means its midnight in Shanghai,
    // eight hours before the epoch.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd").dateFromString("2012-06-11"), Date(kTestEpoch - 8 * 3600));

    // The whole text has to match. A field out of range gives no date instead of rolling over, so
    // 30 February does not become 1 March, and one trailing space is enough to refuse.
    for (const std::string bad : {"", "abc", "2012-06-11", "2012-06-11 08:00:00x", "2012-06-11 08:00:00 ",
                                  "2012-13-01 00:00:00", "2012-02-30 00:00:00", "2012-06-11 25:00:00",
                                  "2012/06/11 08:00:00"})
        EXPECT_EQ(formatter.dateFromString(bad), std::nullopt) << bad;

    // The zone applies to reading as well as writing: the epoch is now written 00:00, where it was
    // 08:00 above.
    formatter.setTimeZone(TimeZone::utc());
    EXPECT_EQ(formatter.dateFromString("2012-06-11 00:00:00"), Date(kTestEpoch));

    // A copy keeps its settings.
    const DateFormatter copy = formatter;
    EXPECT_EQ(copy.stringFromDate(Date(kTestEpoch)), "2012-06-11 00:00:00");
}

// ICU's own strict parser, set up as the formatter sets up its ICU formatter.
class IcuReader {
public:
    // The calendar is passed on by raw pointer because ICU's adopt calls take ownership: the
    // calendar owns the zone made for it and the format owns the calendar, so nothing is deleted
    // here.
    IcuReader(const char* pattern, const char* locale, const std::string& zone)
        : m_format(icu::UnicodeString::fromUTF8(pattern), icu::Locale(locale), m_status) {
        auto* calendar = new icu::GregorianCalendar(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), icu::Locale(locale), m_status);
        calendar->setFirstDayOfWeek(UCAL_SUNDAY);
        m_format.adoptCalendar(calendar);
        // Has to follow adoptCalendar: strictness is stored partly in the calendar, and a calendar
        // adopted afterwards would bring its own lenient default.
        m_format.setLenient(false);
        EXPECT_TRUE(U_SUCCESS(m_status)) << pattern;
    }

    std::optional<Date> read(const std::string& text) const {
        const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
        icu::ParsePosition position(0);
        const UDate millis = m_format.parse(input, position);
        // ICU stops at the first character it cannot use and still reports success, so leftover
        // text shows only in the end position. That position counts UTF-16 units, which is why it
        // is compared with the converted input and not with the size of the UTF-8 text.
        if (text.empty() || position.getErrorIndex() >= 0 || position.getIndex() != input.length())
            return std::nullopt;
        // ICU counts in milliseconds, Date in seconds.
        return Date(millis / 1000.0);
    }

private:
    // Has to stay declared before m_format: members are initialised in the order of declaration,
    // and the constructor of m_format both checks and writes this status.
    UErrorCode m_status = U_ZERO_ERROR;
    icu::SimpleDateFormat m_format;
};

// Texts of zero-padded number patterns are read without ICU's parser (the home page's times): every text
// must read as ICU's strict parser reads it, whether it is one the formatter writes or not, around the
// zones' changes of offset, at the calendar's edges and in other digits.
TEST_F(DateTest, NumericTextsReadAsIcusStrictParserReadsThem) {
    // There is no expected column, because ICU's answer is the expected one. A text that ICU
    // refuses must be refused as well, and for a clock time that was skipped or came twice the
    // same instant must be chosen.
    struct Case {
        const char* zone;
        const char* locale;
        const char* pattern;
        const char* text;
    } cases[] = {
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20120611080000"},
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20161231235959"},
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20160229120000"},   // a leap day
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20150229120000"},   // not one
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "21000229120000"},   // not one either
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20000229120000"},   // but this is
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20121301000000"},   // month 13
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20120600000000"},   // day 0
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20120611240000"},   // hour 24
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20120611236000"},   // minute 60
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20120611235960"},   // second 60
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "2012061108000"},    // a digit short
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "201206110800001"},  // one more
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "20120611080000 "},
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", " 20120611080000"},
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "+2012061108000"},
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss",  // in full-width digits
         "\uff12\uff10\uff11\uff12\uff10\uff16\uff11\uff11\uff10\uff18\uff10\uff10\uff10\uff10"},
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "16000101000000"},   // the first year read here
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "15991231235959"},   // Julian to ICU
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", "99991231235959"},
        {"Asia/Shanghai", "zh_CN", "yyyyMMddHHmmss", ""},
        {"Asia/Shanghai", "zh_CN", "yyyy-MM-dd HH:mm:ss", "2012-06-11 08:00:00"},
        {"Asia/Shanghai", "zh_CN", "yyyy-MM-dd HH:mm:ss", "2012-6-11 08:00:00"},
        {"Asia/Shanghai", "zh_CN", "yyyy-MM-dd HH:mm:ss", "2012-06-11  08:00:00"},
        {"Asia/Shanghai", "zh_CN", "yyyy-MM-dd HH:mm:ss", "2012/06/11 08:00:00"},
        {"Asia/Shanghai", "zh_CN", "yyyy-MM-dd", "2012-06-11"},
        {"Asia/Shanghai", "zh_CN", "yyyy年MM月dd日 HH:mm", "2012年06月11日 08:00"},
        {"Asia/Shanghai", "zh_CN", "HH:mm", "08:00"},           // no day: ICU's to read
        {"Asia/Shanghai", "zh_CN", "yyyy-MM", "2012-06"},
        {"Asia/Shanghai", "zh_CN", "dd/MM/yyyy HH", "11/06/2012 08"},
        {"UTC", "en_US_POSIX", "yyyyMMddHHmmss", "19700101000000"},
        {"GMT+05:30", "zh_CN", "yyyy-MM-dd HH:mm", "2000-02-29 05:30"},
        {"America/New_York", "en_US", "yyyy-MM-dd HH:mm:ss", "2012-03-11 02:30:00"},  // skipped
        {"America/New_York", "en_US", "yyyy-MM-dd HH:mm:ss", "2012-03-11 03:30:00"},
        {"America/New_York", "en_US", "yyyy-MM-dd HH:mm:ss", "2012-03-12 03:30:00"},  // the day after
        {"America/New_York", "en_US", "yyyy-MM-dd HH:mm:ss", "2012-11-04 01:30:00"},  // repeated
        {"America/New_York", "en_US", "yyyy-MM-dd HH:mm:ss", "2012-11-07 01:30:00"},
        {"Australia/Lord_Howe", "en_AU", "yyyyMMddHHmmss", "20121007021500"},        // a half-hour change
        {"Pacific/Apia", "en_US", "yyyyMMddHHmmss", "20111230120000"},               // a day the zone skipped
        {"Pacific/Apia", "en_US", "yyyyMMddHHmmss", "20120105120000"},
        {"Pacific/Kiritimati", "en_US", "yyyyMMddHHmmss", "20200101000000"},         // +14:00
        {"Pacific/Pago_Pago", "en_US", "yyyyMMddHHmmss", "20200101000000"},          // -11:00
        {"Europe/Moscow", "ru_RU", "yyyy-MM-dd HH:mm", "2011-03-27 02:30"},           // its last change to summer
        {"Asia/Shanghai", "ar_EG", "yyyy-MM-dd", "2012-06-11"},                       // other digits
    };
    for (const Case& c : cases) {
        const auto zone = TimeZone::timeZoneWithName(c.zone);
        // Stops the test before the zone is taken out of the optional below.
        ASSERT_TRUE(zone) << c.zone;
        const DateFormatter formatter(c.pattern, fnd::Locale(c.locale), *zone);
        // Both sides are optionals, so two refusals compare equal and a refusal never equals a
        // date.
        EXPECT_EQ(formatter.dateFromString(c.text), IcuReader(c.pattern, c.locale, c.zone).read(c.text))
            << c.zone << " " << c.pattern << " \"" << c.text << "\"";
    }

    // A day, seven hours and a few seconds apart for ten years, across the changes of two zones: the text
    // written reads back as ICU reads it.
    for (const char* zone : {"America/New_York", "Europe/London"}) {
        const DateFormatter formatter("yyyyMMddHHmmss", fnd::Locale("en_US"), *TimeZone::timeZoneWithName(zone));
        // Made once for each zone, since the loop below reads 2828 texts with it.
        const IcuReader icu("yyyyMMddHHmmss", "en_US", zone);
        // Runs from the start of 2010 to the start of 2020 in UTC. The step is not a whole number
        // of days, so the time of day moves on by 7 hours and 13 seconds each round and the
        // samples do not keep hitting the same hour.
        for (double seconds = 1262304000; seconds < 1577836800; seconds += 31 * 3600 + 13) {
            const std::string text = formatter.stringFromDate(Date(seconds));
            // The comparison is with ICU's reading, not with the seconds that were written: in the
            // hour that comes twice in autumn one text stands for two instants, and reading can
            // return only one of them. Being fatal, it also stops at the first difference instead
            // of reporting thousands.
            ASSERT_EQ(formatter.dateFromString(text), icu.read(text)) << zone << " " << text;
        }
    }
}

// ICU's zone rules, locale data and digits are loaded once per process, whichever thread asks first
// (the launch warms them up on a thread of its own): formatters made and used on several threads at
// once, with zones and locales no other test loads, write and read what one alone does.
TEST_F(DateTest, FormattersOnSeveralThreadsAtOnceAgreeWithOneAlone) {
    const Date date(kTestEpoch + 3 * 3600 + 4 * 60 + 5);
    // Builds everything afresh inside the call and shares nothing but the copied date, so what the
    // threads have in common is what the libraries load. One run gives 2 zones x 3 locales x 2
    // patterns = 12 entries in a fixed order, each with the text and the seconds it reads back to,
    // or "unread".
    const auto work = [date] {
        std::vector<std::string> out;
        for (const char* zone : {"Pacific/Chatham", "America/St_Johns"})
            for (const char* locale : {"sv_SE", "fa_IR", "hi_IN"})
                for (const char* pattern : {"yyyyMMddHHmmss", "yyyy-MM-dd EEEE HH:mm"}) {
                    const DateFormatter formatter(pattern, fnd::Locale(locale), *TimeZone::timeZoneWithName(zone));
                    const std::string text = formatter.stringFromDate(date);
                    const auto back = formatter.dateFromString(text);
                    out.push_back(text + (back ? " = " + std::to_string(back->timeIntervalSince1970()) : " unread"));
                }
        return out;
    };
    // Sized before any thread starts and not resized afterwards: each thread keeps a reference to
    // its own element, which a reallocation would leave dangling.
    std::vector<std::vector<std::string>> together(4);
    std::vector<std::thread> threads;
    for (auto& texts : together)
        threads.emplace_back([&texts, &work] { texts = work(); });
    // All threads have to end before the results are compared, and before the vectors they write
    // to go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    // The single run comes last on purpose: run first, it would load the zones and locales, and
    // the threads would no longer meet them unloaded.
    const std::vector<std::string> alone = work();
    // Guards against all runs being wrong in the same way. The first entry is Chatham, Swedish,
    // numbers only: 03:04:05 UTC plus 12:45 is 15:49:05.
    EXPECT_EQ(alone.front(), "20120611154905 = " + std::to_string(date.timeIntervalSince1970()));  // +12:45
    for (const auto& texts : together)
        EXPECT_EQ(texts, alone);
}

TEST_F(DateTest, TimeZonesByNameAndOffset) {
    const auto shanghai = TimeZone::timeZoneWithName("Asia/Shanghai");
    ASSERT_TRUE(shanghai);
    EXPECT_EQ(shanghai->name(), "Asia/Shanghai");
    EXPECT_EQ(shanghai->secondsFromGMT(), 8 * 3600);
    // An unknown name and an empty one give no zone; neither falls back to UTC or to the default.
    EXPECT_EQ(TimeZone::timeZoneWithName("Mars/Olympus"), std::nullopt);
    EXPECT_EQ(TimeZone::timeZoneWithName(""), std::nullopt);

    const auto newYork = TimeZone::timeZoneWithName("America/New_York");
    ASSERT_TRUE(newYork);
    EXPECT_EQ(newYork->secondsFromGMTForDate(Date(kTestEpoch)), -4 * 3600);                 // June: daylight time
    // 150 days before 11 June 2012 is 13 January, so the same zone has to answer with the offset
    // of the date asked about.
    EXPECT_EQ(newYork->secondsFromGMTForDate(Date(kTestEpoch - 150 * 86400)), -5 * 3600);  // January

    // Hours and minutes share the sign: -19800 seconds is written -05:30. Dividing with rounding
    // down would give -6 hours and 30 minutes instead.
    const TimeZone fixed = TimeZone::timeZoneForSecondsFromGMT(-5 * 3600 - 30 * 60);
    EXPECT_EQ(fixed.name(), "GMT-05:30");
    EXPECT_EQ(fixed.secondsFromGMT(), -5 * 3600 - 30 * 60);
    EXPECT_EQ(TimeZone::timeZoneWithName("GMT+08:00")->secondsFromGMT(), 8 * 3600);

    EXPECT_EQ(TimeZone::defaultTimeZone(), *shanghai);
    // Drops the zone that SetUp chose, after which the default is the system's again.
    TimeZone::resetDefaultTimeZone();
    EXPECT_EQ(TimeZone::defaultTimeZone(), TimeZone::systemTimeZone());
}

// The host's zone is detected once and followed again when TZ changes.
TEST_F(DateTest, SystemZoneFollowsTheEnvironment) {
    const char* before = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    // Tokyo comes back at the end, so an answer kept from New York would be noticed. Each name is
    // asked for twice: right after the change and again with nothing changed.
    for (const char* name : {"Asia/Tokyo", "America/New_York", "Asia/Tokyo"}) {
        ASSERT_EQ(setenv("TZ", name, 1), 0);
        EXPECT_EQ(TimeZone::systemTimeZone().name(), name);
        EXPECT_EQ(TimeZone::systemTimeZone().name(), name);
    }
    // An unset variable is not the same as an empty one, so it is removed again if it was not
    // there at the start.
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
}

TEST_F(DateTest, CalendarComponentsInAZone) {
    const fnd::Calendar calendar;  // the default zone, Shanghai
    // The last field is the weekday, counted from Sunday as 1, so 2 is Monday. The fraction of a
    // second is dropped.
    EXPECT_EQ(calendar.components(Date(kTestEpoch + 0.75)), (fnd::DateComponents{2012, 6, 11, 8, 0, 0, 2}));
    const fnd::Calendar utc(TimeZone::utc());
    EXPECT_EQ(utc.components(Date(kTestEpoch)), (fnd::DateComponents{2012, 6, 11, 0, 0, 0, 2}));
    // Half a second before 1970 belongs to the second before it, 23:59:59 on a Wednesday, and not
    // to second 0.
    EXPECT_EQ(utc.components(Date(-0.5)), (fnd::DateComponents{1969, 12, 31, 23, 59, 59, 4}));

    // The weekday can be left out when a date is built. Values out of range give no date: hour 24
    // is not taken as the next midnight.
    EXPECT_EQ(calendar.dateFromComponents({2012, 6, 11, 8, 0, 0}), Date(kTestEpoch));
    EXPECT_EQ(calendar.dateFromComponents({2012, 2, 30, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(calendar.dateFromComponents({2012, 13, 1, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(calendar.dateFromComponents({2012, 6, 11, 24, 0, 0}), std::nullopt);
}

TEST_F(DateTest, CalendarArithmetic) {
    const fnd::Calendar calendar;
    const Date endOfJanuary = *calendar.dateFromComponents({2012, 1, 31, 10, 0, 0});
    // Adding months keeps the day where it exists and otherwise takes the last day of the month:
    // 31 January plus a month is 29 February in 2012, and 28 February when a year is added too.
    EXPECT_EQ(calendar.components(calendar.dateByAddingComponents({0, 1}, endOfJanuary)),
              (fnd::DateComponents{2012, 2, 29, 10, 0, 0, 4}));
    EXPECT_EQ(calendar.components(calendar.dateByAddingComponents({1, 1}, endOfJanuary)),
              (fnd::DateComponents{2013, 2, 28, 10, 0, 0, 5}));
    // Amounts may have mixed signs: a day forward and 30 minutes back.
    EXPECT_EQ(calendar.dateByAddingComponents({0, 0, 1, 0, -30}, endOfJanuary),
              endOfJanuary.dateByAddingTimeInterval(86400 - 1800));

    const Date morning(kTestEpoch + 3 * 3600);  // 11:00 in Shanghai
    // Midnight in Shanghai is 16:00 UTC of the day before, eight hours before the epoch.
    EXPECT_EQ(calendar.startOfDay(morning), Date(kTestEpoch - 8 * 3600));
    EXPECT_TRUE(calendar.isSameDay(morning, Date(kTestEpoch + 16 * 3600 - 1)));  // 23:59:59
    EXPECT_FALSE(calendar.isSameDay(morning, Date(kTestEpoch + 16 * 3600)));     // next midnight
    // The same two instants are 07:59:59 and 08:00:00 of one day in Shanghai; only in UTC does
    // midnight lie between them.
    EXPECT_FALSE(fnd::Calendar(TimeZone::utc()).isSameDay(Date(kTestEpoch - 1), Date(kTestEpoch)));
}

}  // namespace
