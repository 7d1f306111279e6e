/*
 * Builds the surroundings an application test runs in and takes them down again. SetUp starts the
 * manual-clock loop, points the data and bundle paths into a new temporary root, copies in the
 * repository's Info.plist and settings, then reloads the caches and pins the device. These are
 * process-wide objects, so whatever changes the bundle's path or files must be followed by a
 * reload.
 */
#include "platform/testing/AppTest.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <filesystem>

namespace zmtest {
namespace {

// The reset comes first so that a device value not set here cannot carry over from an earlier
// test.
void pinDevice() {
    fnd::Device& device = fnd::Device::current();
    device.reset();
    device.setSystemName(kTestSystemName);
    device.setSystemVersion(kTestSystemVersion);
    device.setModel(kTestModel);
    device.setMachine(kTestMachine);
    device.setUserInterfaceIdiom(fnd::Device::Idiom::Phone);
    device.setScreen({320, 480}, 2.0);
    device.setIdentifierForVendor(kTestIdentifierForVendor);
    device.setUniqueIdentifier(kTestUniqueIdentifier);
    device.setNetworkInterface("en0");
    device.setHardwareAddress(fnd::Bytes{0x02, 0x00, 0x00, 0x00, 0x00, 0x01});
    device.setCarrier(kTestCarrierName, kTestCarrierCountry);
}

void reloadBundleAndSettings() {
    fnd::Bundle::main().reload();
    (void)fnd::Settings::shared().reload();
}

}  // namespace

// The checkout's root (platform/testing/CMakeLists.txt).
extern const char kDefaultSourceDir[];

std::string sourceDir() {
    // A variable that is set but empty counts as unset and gives the built-in folder.
    const char* dir = std::getenv("ZM_SOURCE_DIR");
    return dir && *dir ? std::string(dir) : std::string(kDefaultSourceDir);
}

// Comparing first avoids a setenv call when the value is already right, which is the case from the
// second AppTest on.
void setProcessEnvironment(const char* name, const std::string& value) {
    const char* current = std::getenv(name);
    if (!current || value != current) ::setenv(name, value.c_str(), 1);
}

void AppTest::SetUp() {
    LoopTest::SetUp();
    fnd::UserDefaults::resetStandardUserDefaults();

    std::string pattern = (std::filesystem::temp_directory_path() / "zmtest-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Set only after mkdtemp succeeded, so an empty m_root tells TearDown that there is no folder
    // to remove.
    m_root = pattern;
    fnd::Paths::setApplicationDataFolder(dataFolder());
    ASSERT_TRUE(fnd::createDirectory(bundleFolder()).ok());
    fnd::Paths::setBundleFolder(bundleFolder());
    const std::string resources = fnd::Paths::join(sourceDir(), "resources");
    for (const char* name : {"Info.plist", "settings.json"}) {
        ASSERT_TRUE(fnd::copyItem(fnd::Paths::join(resources, name), fnd::Paths::join(bundleFolder(), name)).ok())
            << "missing " << name << " in " << resources;
    }

    // The developer's own override must not reach tests; the tests' own values (cheaper key derivation)
    // take its place for the whole process.
    setProcessEnvironment(fnd::Settings::kOverrideVariable,
                          fnd::Paths::join(sourceDir(), "platform/testing/test-settings.json"));
    // Comes after the copies and the override variable, since the settings are read from both.
    reloadBundleAndSettings();
    pinDevice();
}

void AppTest::TearDown() {
    // The loop goes first: it runs the work still pending, which may need the folders, defaults
    // and device that are cleared below.
    LoopTest::TearDown();
    fnd::UserDefaults::resetStandardUserDefaults();
    fnd::Device::current().reset();
    if (!m_root.empty()) {
        // With an error code, remove_all reports a failure there and does not throw out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    reloadBundleAndSettings();
}

std::string AppTest::dataFolder() const {
    return fnd::Paths::join(m_root, "data");
}

std::string AppTest::bundleFolder() const {
    return fnd::Paths::join(m_root, "bundle");
}

// The name may contain folders: "a/b.json" first creates "a" in the bundle. A failed assertion
// leaves only this method, and the calling test goes on.
void AppTest::writeBundleFile(const std::string& name, std::string_view bytes) {
    const std::string path = fnd::Paths::join(bundleFolder(), name);
    ASSERT_TRUE(fnd::createDirectory(std::filesystem::path(path).parent_path().string()).ok());
    ASSERT_TRUE(fnd::writeFileAtomically(path, bytes).ok());
    reloadBundleAndSettings();
}

// bundleFolder() still names the temporary folder after this, so writeBundleFile then writes to a
// folder that is not the current bundle.
void AppTest::useRepositoryBundle() {
    fnd::Paths::setBundleFolder(fnd::Paths::join(sourceDir(), "resources"));
    reloadBundleAndSettings();
}

}  // namespace zmtest
