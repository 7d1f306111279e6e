/*
 * Checks how the bundle's property list, resources and settings are read from files on disk, and
 * how an override file changes the settings. Tests write files into the bundle folder or name an
 * override through an environment variable, then read back through the shared Bundle and Settings
 * objects. Because those objects and the environment belong to the whole process, the fixture
 * clears the variable after each test. An override written by a test is followed by reload()
 * before its effect is checked.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/AppTest.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace fnd;

class BundleSettingsTest : public zmtest::AppTest {
protected:
    // Cleared before the base class tears down, so nothing done there, nor any later test, still
    // finds the override named.
    void TearDown() override {
        ::unsetenv(Settings::kOverrideVariable);
        AppTest::TearDown();
    }

    // Only writes the file and names it; the caller reloads the settings. The file name is fixed,
    // so a second call within a test replaces the first override. setenv copies the text, so
    // `path` need not outlive the call.
    std::string writeOverride(std::string_view json) {
        const std::string path = temporaryFolder() + "/override.json";
        EXPECT_TRUE(writeFileAtomically(path, json).ok());
        ::setenv(Settings::kOverrideVariable, path.c_str(), 1);
        return path;
    }
};

TEST_F(BundleSettingsTest, InfoPlistValuesOfTheBundle) {
    Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.version(), "2.6.0");
    EXPECT_EQ(bundle.bundleIdentifier(), "com.zumaro.client");
    EXPECT_FALSE(bundle.shortVersionString().empty());
    EXPECT_TRUE(bundle.objectForInfoDictionaryKey("CFBundleName").isString());
    EXPECT_TRUE(bundle.objectForInfoDictionaryKey("NoSuchKey").isNull());

    // The new list holds the version alone. The same `bundle` reference must now answer 9.9, and
    // the identifier must be empty rather than left over from the earlier list.
    writeBundleFile("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleVersion</key><string>9.9</string></dict></plist>)");
    EXPECT_EQ(bundle.version(), "9.9");
    EXPECT_EQ(bundle.bundleIdentifier(), "");
}

TEST_F(BundleSettingsTest, ResourcesAreFoundByNameAndTypeInsideTheBundleOnly) {
    writeBundleFile("home_container.json", "{}");
    writeBundleFile("images/logo.png", "png");
    const Bundle& bundle = Bundle::main();
    // The type may be given apart, as part of the name, or with its dot; the three forms must lead
    // to one path.
    EXPECT_EQ(bundle.pathForResource("home_container", "json"), bundleFolder() + "/home_container.json");
    EXPECT_EQ(bundle.pathForResource("home_container.json", ""), bundleFolder() + "/home_container.json");
    EXPECT_EQ(bundle.pathForResource("home_container", ".json"), bundleFolder() + "/home_container.json");
    EXPECT_EQ(bundle.pathForResource("logo", "png", "images"), bundleFolder() + "/images/logo.png");
    // The file exists under images, so finding none here shows that subfolders are not searched
    // unless named.
    EXPECT_EQ(bundle.pathForResource("logo", "png"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("missing", "json"), std::nullopt);
    // The two lookups below mean something only if a file really waits outside. They name this one
    // when the bundle folder lies directly in the temporary folder.
    ASSERT_TRUE(writeFileAtomically(temporaryFolder() + "/outside.json", "{}").ok());
    EXPECT_EQ(bundle.pathForResource("../outside", "json"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("outside", "json", ".."), std::nullopt);
}

TEST_F(BundleSettingsTest, SettingsComeFromTheBundleFile) {
    const Settings& settings = Settings::shared();
    EXPECT_TRUE(settings.loadStatus().ok());
    EXPECT_EQ(settings.string("sandbox.host"), "127.0.0.1");
    EXPECT_EQ(settings.integer("sandbox.port"), 18080);
    EXPECT_TRUE(settings.value("api").isDictionary());
    EXPECT_TRUE(settings.value("gateway").isDictionary());
    EXPECT_TRUE(settings.value("sandbox.nothing").isNull());
    // A path that goes on past a text reads as null, just like a missing key.
    EXPECT_TRUE(settings.value("sandbox.host.deeper").isNull());
    EXPECT_EQ(settings.stringValue("missing.key", "fallback"), "fallback");
}

TEST_F(BundleSettingsTest, OverrideFileReplacesKeyByKey) {
    writeBundleFile("settings.json", R"({"sandbox":{"host":"127.0.0.1","port":18080},"api":{"key":"k1","list":[1,2]},"keep":true})");
    // Covers each way of merging: "port" replaces one key of a group and leaves "host", "list"
    // goes from [1,2] to [3], and "extra" is a group the bundle file lacks.
    writeOverride(R"({"sandbox":{"port":"19090"},"api":{"list":[3]},"extra":{"x":1}})");
    Settings& settings = Settings::shared();
    ASSERT_TRUE(settings.reload().ok());
    EXPECT_EQ(settings.string("sandbox.host"), "127.0.0.1");  // untouched key of an overridden group
    EXPECT_EQ(settings.integer("sandbox.port"), 19090);        // a text read as a number
    EXPECT_EQ(settings.string("api.key"), "k1");
    EXPECT_EQ(settings.value("api.list"), Value::array({3}));  // arrays replace, never merge
    EXPECT_EQ(settings.boolean("keep"), true);
    EXPECT_EQ(settings.integer("extra.x"), 1);
}

// Reloads reuse what was read from a text seen before: a rewrite of the same length must still read anew, a text
// seen again must give its own values, and a changed copy of the values must not reach the next reader.
TEST_F(BundleSettingsTest, EveryReloadReadsTheFileAsItNowIs) {
    Settings& settings = Settings::shared();
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {R"({"sandbox":{"port":11111}})", 11111},
        {R"({"sandbox":{"port":22222}})", 22222},  // same length, written at once
        {R"({"sandbox":{"port":11111}})", 11111},  // a text read before
    };
    // Each port is checked twice, right after the file is written and again after an explicit
    // reload.
    for (const auto& [text, port] : cases) {
        writeBundleFile("settings.json", text);
        ASSERT_TRUE(settings.loadStatus().ok()) << text;
        EXPECT_EQ(settings.integer("sandbox.port"), port) << text;
        Value copy = settings.all();
        // Empties the group in the copy only. If the copy shared its storage with the kept values,
        // the port would be gone at the check after the reload.
        copy.set("sandbox", Value(Dictionary()));
        ASSERT_TRUE(settings.reload().ok());
        EXPECT_EQ(settings.integer("sandbox.port"), port) << text;
    }
}

TEST_F(BundleSettingsTest, UnreadableOverrideIsReportedAndBundleValuesRemain) {
    writeOverride("{not json");
    Settings& settings = Settings::shared();
    const Status status = settings.reload();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain, "fnd.settings");
    // The failure is kept as well as returned, so code that did not call reload() itself can still
    // learn of it.
    EXPECT_FALSE(settings.loadStatus().ok());
    EXPECT_EQ(settings.integer("sandbox.port"), 18080);

    ::setenv(Settings::kOverrideVariable, (temporaryFolder() + "/missing.json").c_str(), 1);
    // Once the variable names a file, its absence is an error and not the same as having no
    // override.
    EXPECT_FALSE(settings.reload().ok());
    EXPECT_EQ(settings.string("sandbox.host"), "127.0.0.1");
}

TEST_F(BundleSettingsTest, RepositoryBundleHoldsTheTestSettings) {
    useRepositoryBundle();
    // Checked first because the version and host below are also what the other tests expect of
    // their bundle, so those two alone would not prove that the folder changed.
    EXPECT_EQ(Paths::bundleFolder(), zmtest::sourceDir() + "/resources");
    EXPECT_EQ(Bundle::main().version(), "2.6.0");
    EXPECT_EQ(Settings::shared().string("sandbox.host"), "127.0.0.1");
}

}  // namespace
