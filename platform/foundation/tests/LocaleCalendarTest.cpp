/*
 * Checks the first weekday, the short weekday names and the long date style for fixed locales.
 * Weekdays count from 1 for Sunday, and the list of names starts at Sunday in every locale
 * checked, so a caller laying out a week must rotate it by the first weekday.
 */
#include "platform/foundation/LocaleCalendar.h"

#include "platform/foundation/Calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleCalendarTest, WeeksStartAndAreNamedByLocale) {
    // zh_CN's first weekday moved from Sunday to Monday between editions of the locale data, so only
    // its names are pinned here.
    struct Case {
        const char* locale;
        int first;  // 0: not pinned
        const char* sunday;
        const char* monday;
    };
    const Case cases[] = {
        {"zh_CN", 0, "周日", "周一"},
        {"en_US", 1, "Sun", "Mon"},
        {"de_DE", 2, "So", "Mo"},
    };
    for (const Case& c : cases) {
        const fnd::Locale locale(c.locale);
        const int first = fnd::firstWeekday(locale);
        // Where the first day is not pinned, only the range check below applies.
        if (c.first) {
            EXPECT_EQ(first, c.first) << c.locale;
        }
        EXPECT_TRUE(first >= 1 && first <= 7) << c.locale;
        const auto names = fnd::shortWeekdaySymbols(locale);
        ASSERT_EQ(names.size(), 7u) << c.locale;
        EXPECT_EQ(names[0], c.sunday) << "Sunday first whatever the first weekday: " << c.locale;
        EXPECT_EQ(names[1], c.monday) << c.locale;
    }
}

TEST(LocaleCalendarTest, TheLongChineseDateStyle) {
    const auto zone = fnd::TimeZone::timeZoneWithName("Asia/Shanghai");
    ASSERT_TRUE(zone);
    // 23:30 in Shanghai is 15:30 UTC on the same day, so both zones below must print the 16th.
    const auto date = fnd::Calendar(*zone).dateFromComponents({2012, 12, 16, 23, 30, 0});
    ASSERT_TRUE(date);
    EXPECT_EQ(fnd::localizedDateString(*date, fnd::DateStyle::Long, fnd::Locale("zh_CN"), *zone), "2012年12月16日");
    EXPECT_EQ(fnd::localizedDateString(*date, fnd::DateStyle::Long, fnd::Locale("zh_CN"), fnd::TimeZone::utc()),
              "2012年12月16日");
    EXPECT_EQ(fnd::localizedDateString(*date, fnd::DateStyle::Long, fnd::Locale("en_US"), *zone), "December 16, 2012");
}

}  // namespace
