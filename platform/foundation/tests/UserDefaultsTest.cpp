/*
 * Checks a key-value store that keeps each domain in its own property list file. Changes live in
 * the open store until synchronize() or the destructor hands them to a background writer, so a
 * test that looks at the file itself first calls waitForPendingWrites(). A store opened in the
 * meantime must read the state already handed over and not an older file. The other tests cover
 * missing keys, refused values, registered defaults, damaged files and the cleanup of leftovers.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/testing/AppTest.h"

namespace {

using namespace fnd;

class UserDefaultsTest : public zmtest::AppTest {};

// Pairs with expectFilled(), which must read back the same values from this store or a reopened
// one. The count is 2^53 + 1, which a double cannot hold: a detour through floating point would
// return 9007199254740992. The .5 in the date shows whether its fraction is kept.
void fill(UserDefaults& store) {
    store.setBoolForKey(true, "flag");
    store.setIntegerForKey(9007199254740993LL, "count");
    store.setDoubleForKey(2.5, "ratio");
    EXPECT_TRUE(store.setObjectForKey("杭州", "city"));
    EXPECT_TRUE(store.setObjectForKey(Value::data("\x01\x02"), "blob"));
    EXPECT_TRUE(store.setObjectForKey(Value::date(1339372800.5), "when"));
    EXPECT_TRUE(store.setObjectForKey(Value::array({"a", 1}), "list"));
    EXPECT_TRUE(store.setObjectForKey(Value::dictionary({{"k", "v"}}), "map"));
}

void expectFilled(const UserDefaults& store) {
    EXPECT_TRUE(store.boolForKey("flag"));
    EXPECT_EQ(store.integerForKey("count"), 9007199254740993LL);
    EXPECT_EQ(store.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(store.stringForKey("city"), "杭州");
    EXPECT_EQ(store.dataForKey("blob"), (Bytes{1, 2}));
    EXPECT_EQ(store.dateForKey("when"), 1339372800.5);
    EXPECT_EQ(store.arrayForKey("list"), (Array{"a", 1}));
    EXPECT_EQ(store.dictionaryForKey("map").value()["k"].stringValue(), "v");
    EXPECT_EQ(store.objectForKey("map"), Value::dictionary({{"k", "v"}}));
}

// A write that a kill cut short leaves its temporary file beside the store: the next start removes it and
// leaves everything else of the folder alone.
TEST_F(UserDefaultsTest, TemporaryFilesOfAKilledWriteAreGoneAfterAStart) {
    const std::string folder = Paths::preferencesFolder();
    ASSERT_TRUE(createDirectory(folder));
    // A temporary name is a dot, the file's name, another dot and six letters or digits. The
    // second name belongs to a domain other than the one opened below, so the cleanup covers the
    // whole folder.
    const std::vector<std::string> stale{".com.zumaro.test.plist.a1B2c3", ".standard.plist.XyZ012"};
    // Near misses: no leading dot, no second dot, or a last part of only three characters.
    const std::vector<std::string> kept{"other.plist", ".hidden", "com.zumaro.test.plist.ABCDEF", ".x.abc"};
    for (const auto& name : stale)
        ASSERT_TRUE(writeFileAtomically(Paths::join(folder, name), "half a plist"));
    for (const auto& name : kept)
        ASSERT_TRUE(writeFileAtomically(Paths::join(folder, name), "kept"));
    // This name fits the pattern, but a folder must stay.
    ASSERT_TRUE(createDirectory(Paths::join(folder, ".folder.ABCDEF")));

    // Opening a store triggers the cleanup; nothing else runs between creating the files and
    // checking them.
    UserDefaults store("com.zumaro.test");
    for (const auto& name : stale)
        EXPECT_FALSE(fileExists(Paths::join(folder, name))) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fileExists(Paths::join(folder, name))) << name;
    EXPECT_TRUE(fileExists(Paths::join(folder, ".folder.ABCDEF")));
}

TEST_F(UserDefaultsTest, ValuesSurviveClosingAndReopening) {
    {
        UserDefaults store("com.zumaro.test");
        fill(store);
        expectFilled(store);
        ASSERT_TRUE(store.synchronize().ok());
    }
    // synchronize() does not wait for the disk, so the file can be expected only after this call.
    UserDefaults::waitForPendingWrites();
    EXPECT_TRUE(fileExists(dataFolder() + "/Library/Preferences/com.zumaro.test.plist"));
    UserDefaults reopened("com.zumaro.test");
    expectFilled(reopened);
}

TEST_F(UserDefaultsTest, ClosingAChangedStoreWritesIt) {
    {
        UserDefaults store("closing");
        store.setIntegerForKey(7, "n");
    }
    // Nothing called synchronize(): the destructor handed the change over, and the new store finds
    // it without any wait.
    EXPECT_EQ(UserDefaults("closing").integerForKey("n"), 7);
}

TEST_F(UserDefaultsTest, AStoreOpenedWhileItsChangesWaitForTheDiskReadsTheNewest) {
    // Each hand-over races the writer: a store opened at any point reads the newest state, whether it is
    // still waiting, being written or on disk.
    UserDefaults writing("racing");
    for (int i = 1; i <= 40; ++i) {
        writing.setIntegerForKey(i, "n");
        ASSERT_TRUE(writing.synchronize().ok());
        // A separate store is opened for this one check while the writing one stays open. Reading
        // i - 1 would mean that it took the file and missed the pending state.
        EXPECT_EQ(UserDefaults("racing").integerForKey("n"), i);
    }
}

TEST_F(UserDefaultsTest, MissingKeysReadAsNoZeroAndNone) {
    UserDefaults store("empty");
    // Flags and numbers fall back to false and zero, the optional getters to nullopt, and
    // objectForKey() to a null value.
    EXPECT_FALSE(store.boolForKey("missing"));
    EXPECT_EQ(store.integerForKey("missing"), 0);
    EXPECT_EQ(store.doubleForKey("missing"), 0.0);
    EXPECT_EQ(store.stringForKey("missing"), std::nullopt);
    EXPECT_EQ(store.dataForKey("missing"), std::nullopt);
    EXPECT_EQ(store.dateForKey("missing"), std::nullopt);
    EXPECT_EQ(store.arrayForKey("missing"), std::nullopt);
    EXPECT_EQ(store.dictionaryForKey("missing"), std::nullopt);
    EXPECT_TRUE(store.objectForKey("missing").isNull());
    // A value of another kind reads as none for the typed getters, and texts convert for numbers.
    store.setObjectForKey("12", "text");
    EXPECT_EQ(store.integerForKey("text"), 12);
    EXPECT_EQ(store.arrayForKey("text"), std::nullopt);
    store.setBoolForKey(true, "flag");
    EXPECT_EQ(store.stringForKey("flag"), "1");
}

TEST_F(UserDefaultsTest, SecondDomainStaysApart) {
    // Both domains use the key who with different values, so a mix-up would show.
    UserDefaults::standardUserDefaults().setObjectForKey("standard", "who");
    UserDefaults::named("other").setObjectForKey("other", "who");
    UserDefaults::named("other").setBoolForKey(true, "onlyHere");
    ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize().ok());
    ASSERT_TRUE(UserDefaults::named("other").synchronize().ok());
    EXPECT_EQ(UserDefaults::standardUserDefaults().domain(), "com.zumaro.client");

    // The standard store is fetched anew after this and must still find what was synchronized
    // before.
    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("who"), "standard");
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey("onlyHere"));
    EXPECT_EQ(UserDefaults::named("other").stringForKey("who"), "other");
    EXPECT_TRUE(UserDefaults::named("other").boolForKey("onlyHere"));
}

TEST_F(UserDefaultsTest, RemoveAndSetNullForgetTheKeyOnDisk) {
    {
        UserDefaults store("removal");
        store.setIntegerForKey(1, "a");
        store.setIntegerForKey(2, "b");
        ASSERT_TRUE(store.synchronize().ok());
        // Both ways of forgetting a key act on values already handed over, so the second
        // synchronize() has to replace the earlier state and not merely add to it.
        store.removeObjectForKey("a");
        store.setObjectForKey(Value(), "b");
        ASSERT_TRUE(store.synchronize().ok());
    }
    UserDefaults reopened("removal");
    EXPECT_TRUE(reopened.dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, ValuesWithoutPropertyListFormAreRefused) {
    UserDefaults store("refusal");
    store.setIntegerForKey(1, "kept");
    // A null has no property list form, even inside an array. The refusal leaves the key unset and
    // the store still able to synchronize.
    EXPECT_FALSE(store.setObjectForKey(Value::array({Value()}), "bad"));
    EXPECT_TRUE(store.objectForKey("bad").isNull());
    EXPECT_TRUE(store.synchronize().ok());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilSetAndAreNotStored) {
    UserDefaults store("registered");
    // Registered values lie beneath the stored ones: volume reads 5, then 9 once set, then 5 again
    // after its removal. Since name is never set, dictionaryRepresentation() does not list it.
    store.registerDefaults(Dictionary{{"volume", 5}, {"name", "x"}});
    EXPECT_EQ(store.integerForKey("volume"), 5);
    store.setIntegerForKey(9, "volume");
    EXPECT_EQ(store.integerForKey("volume"), 9);
    store.removeObjectForKey("volume");
    EXPECT_EQ(store.integerForKey("volume"), 5);
    EXPECT_FALSE(store.dictionaryRepresentation().contains("name"));
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsReplacedOnWrite) {
    const std::string file = dataFolder() + "/Library/Preferences/damaged.plist";
    // The text starts like a binary property list, so a check of the header alone would not notice
    // the damage.
    ASSERT_TRUE(writeFileAtomically(file, "bplist00 garbage").ok());
    UserDefaults store("damaged");
    EXPECT_TRUE(store.dictionaryRepresentation().empty());
    store.setBoolForKey(true, "ok");
    ASSERT_TRUE(store.synchronize().ok());
    UserDefaults::waitForPendingWrites();
    EXPECT_TRUE(PropertyList::read(readFile(file).value())["ok"].boolValue());
}

// Each synchronisation hands the whole store over and returns at once; the file ends with the newest
// state, and a store opened meanwhile reads what was handed over.
TEST_F(UserDefaultsTest, HandedOverChangesReachTheFileNewestLast) {
    const std::string file = dataFolder() + "/Library/Preferences/burst.plist";
    UserDefaults store("burst");
    for (int i = 1; i <= 20; ++i) {
        store.setIntegerForKey(i, "count");
        store.setObjectForKey(Value("step " + std::to_string(i)), "label");
        ASSERT_TRUE(store.synchronize().ok());
    }
    UserDefaults reader("burst");
    EXPECT_EQ(reader.integerForKey("count"), 20);
    // Were an older state written last, label would be back in the file as step 20.
    store.removeObjectForKey("label");
    ASSERT_TRUE(store.synchronize().ok());
    UserDefaults::waitForPendingWrites();
    const Value written = PropertyList::read(readFile(file).value());
    EXPECT_EQ(written["count"].intValue(), 20);
    EXPECT_TRUE(written["label"].isNull());
}

TEST_F(UserDefaultsTest, DomainThatIsNotAFileNameIsNeverWritten) {
    // Joined to the preferences folder, this domain would name Library/escape.plist, outside
    // Preferences. Setting a value reports nothing; the failure comes from synchronize().
    UserDefaults store("../escape");
    store.setBoolForKey(true, "x");
    EXPECT_FALSE(store.synchronize().ok());
    EXPECT_FALSE(fileExists(dataFolder() + "/Library/escape.plist"));
}

}  // namespace
