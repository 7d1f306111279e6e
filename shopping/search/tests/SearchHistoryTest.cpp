/*
 * Checks the saved search words of LocalSearchListHelper, which are plain strings kept newest
 * first. The search history moves a repeat to the front and holds 99 entries, while a helper made
 * for another key does neither. A helper reads the store once and then works from memory, writing
 * its changes back, so the tests compare its list with the stored array and use restart() to force
 * a new read.
 */
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/tests/SearchTestSupport.h"

namespace {

using zm::LocalSearchListHelper;
using Entries = std::vector<std::string>;

class SearchHistoryTest : public searchtest::SearchTest {
protected:
    // Reads the defaults directly, so the result shows what was written and not what a helper
    // holds in memory.
    static Entries storedEntries(const std::string& key) {
        Entries entries;
        for (const fnd::Value& entry : stored(key).arrayValue())
            entries.push_back(entry.stringValue());
        return entries;
    }
};

TEST_F(SearchHistoryTest, ARepeatedSearchLeavesOneEntryAtTheFrontAndItemAndShopEntriesDiffer) {
    auto history = LocalSearchListHelper::searchHistoryHelper();
    EXPECT_EQ(history, LocalSearchListHelper::searchHistoryHelper());
    history->add(LocalSearchListHelper::itemEntry("茶壶"));
    history->add(LocalSearchListHelper::shopEntry("茶壶"));
    history->add(LocalSearchListHelper::itemEntry("cup"));
    // The item entry moves from the back to the front. The shop entry for the same word stays,
    // because the prefix makes it a different string.
    history->add(LocalSearchListHelper::itemEntry("茶壶"));
    const Entries expected{"宝贝:茶壶", "宝贝:cup", "店铺:茶壶"};
    EXPECT_EQ(history->list(), expected);
    EXPECT_EQ(storedEntries(LocalSearchListHelper::kSearchHistoryKey), expected) << "written on every change";
}

TEST_F(SearchHistoryTest, TheHundredthDistinctSearchDropsTheOldest) {
    auto history = LocalSearchListHelper::searchHistoryHelper();
    for (int n = 1; n <= 100; ++n)
        history->add(LocalSearchListHelper::itemEntry("k" + std::to_string(n)));
    ASSERT_EQ(history->list().size(), 99u);
    EXPECT_EQ(history->list().front(), "宝贝:k100");
    EXPECT_EQ(history->list().back(), "宝贝:k2");
    history->add(LocalSearchListHelper::itemEntry("k50"));
    EXPECT_EQ(history->list().size(), 99u) << "a repeat drops nothing";
    EXPECT_EQ(history->list().front(), "宝贝:k50");
}

TEST_F(SearchHistoryTest, WithoutMoveToFrontARepeatChangesNothingAndThereIsNoLimit) {
    auto list = LocalSearchListHelper::helperWithDefaultsKey("PlainList");
    // The second "a" is ignored and does not move, so the order is c, b, a.
    for (const char* entry : {"a", "b", "a", "c"})
        list->add(entry);
    EXPECT_EQ(list->list(), (Entries{"c", "b", "a"}));
    // 120 new entries on top of the 3 above make 123, well past the history's 99.
    for (int n = 0; n < 120; ++n)
        list->add("n" + std::to_string(n));
    EXPECT_EQ(list->list().size(), 123u);
}

TEST_F(SearchHistoryTest, TheStoreIsReadOnceAndRemovalsAreWrittenBack) {
    auto history = LocalSearchListHelper::searchHistoryHelper();
    for (const char* entry : {"宝贝:a", "店铺:b", "宝贝:c"})
        history->add(entry);
    // Another writer of the same key is not seen until the next process.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value::array(), LocalSearchListHelper::kSearchHistoryKey);
    EXPECT_EQ(history->list().size(), 3u);

    // Writes the three entries in memory over the empty array set above. Without this the restart
    // would load an empty list.
    history->save();
    restart();
    auto again = LocalSearchListHelper::searchHistoryHelper();
    EXPECT_NE(again, history);
    EXPECT_EQ(again->list(), (Entries{"宝贝:c", "店铺:b", "宝贝:a"}));
    again->remove("店铺:b");
    // Removing an entry that is not listed leaves the others alone.
    again->remove("absent");
    EXPECT_EQ(storedEntries(LocalSearchListHelper::kSearchHistoryKey), (Entries{"宝贝:c", "宝贝:a"}));
    again->removeAll();
    EXPECT_TRUE(again->list().empty());
    EXPECT_TRUE(storedEntries(LocalSearchListHelper::kSearchHistoryKey).empty());
}

TEST_F(SearchHistoryTest, StoredElementsThatAreNotTextAreSkipped) {
    // Must be stored before the helper is first fetched in this test, since the list is read only
    // once. The number 42 is dropped and not turned into the text "42".
    fnd::Value stored = fnd::Value::array();
    stored.append(fnd::Value("宝贝:ok"));
    stored.append(fnd::Value(42));
    stored.append(fnd::Value::dictionary());
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(stored, LocalSearchListHelper::kSearchHistoryKey);
    EXPECT_EQ(LocalSearchListHelper::searchHistoryHelper()->list(), (Entries{"宝贝:ok"}));
}

}  // namespace
