#pragma once
// A test with the manual-clock main loop of LoopTest, plus a fresh temporary application data folder
// and bundle folder, the repository's test deployment settings, and device information pinned to known
// values. Everything is removed after the test.

#include "platform/testing/LoopTest.h"

#include <string>
#include <string_view>

namespace zmtest {

// The device every AppTest starts with.
inline constexpr const char* kTestSystemName = "zOS";
inline constexpr const char* kTestSystemVersion = "6.1";
inline constexpr const char* kTestModel = "Phone";
inline constexpr const char* kTestMachine = "zEzevo3,1";
inline constexpr const char* kTestIdentifierForVendor = "6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8";
inline constexpr const char* kTestUniqueIdentifier = "0123456789abcdef0123456789abcdef01234567";
inline constexpr const char* kTestCarrierName = "Test Carrier";
inline constexpr const char* kTestCarrierCountry = "cn";
// Hardware address 02:00:00:00:00:01 (a locally administered one).

// The repository root: ZM_SOURCE_DIR, else the folder the fixtures were built from.
std::string sourceDir();

// Sets an environment variable for the rest of the test process; nothing when it already holds `value`.
// Network and picture workers outlive a test and read the environment (the HTTP library asks for proxy
// and start-up variables), and adding or removing a variable may move the environment under them: tests
// set what they need at their start and never unset or restore it while workers may run.
void setProcessEnvironment(const char* name, const std::string& value);

class AppTest : public LoopTest {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& temporaryFolder() const { return m_root; }
    std::string dataFolder() const;
    std::string bundleFolder() const;

    // Adds or replaces a file of the bundle folder (name relative to it; folders are created) and drops
    // the cached Info.plist and settings so that they are read again.
    void writeBundleFile(const std::string& name, std::string_view bytes);
    // Points the bundle at the repository's resources folder (read only: write nothing there).
    void useRepositoryBundle();

private:
    std::string m_root;
};

}  // namespace zmtest
