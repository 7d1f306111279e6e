#include "platform/graphics/internal/FontFaces.h"

#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

struct ConfigurationDeleter {
    void operator()(FcConfig* config) const { gfx::fontconfigApi().FcConfigDestroy(config); }
};
using Configuration = std::unique_ptr<FcConfig, ConfigurationDeleter>;

// The bundle's configuration leaves out the host's rules: every face the client draws must still come from
// the very file the host's full configuration picks, or text would measure and look otherwise.
TEST(FontConfiguration, TheBundlesConfigurationPicksTheFilesTheHostsWould) {
    ASSERT_TRUE(gfx::loadFontConfig());
    const Configuration bundle(gfx::loadFontConfiguration(zmtest::sourceDir() + "/resources/fonts.conf"));
    ASSERT_NE(bundle, nullptr);
    const Configuration host(gfx::fontconfigApi().FcInitLoadConfigAndFonts());
    ASSERT_NE(host, nullptr);
    for (const gfx::FaceRole role : {gfx::FaceRole::System, gfx::FaceRole::Cjk, gfx::FaceRole::Emoji}) {
        for (const bool bold : {false, true}) {
            const std::string family = gfx::familyOf(role);
            const auto hosts = gfx::fontFileOf(host.get(), family, bold);
            ASSERT_TRUE(hosts) << family << (bold ? " bold" : "") << " is not installed";
            EXPECT_EQ(gfx::fontFileOf(bundle.get(), family, bold), hosts) << family << (bold ? " bold" : "");
        }
    }
}

// A configuration that cannot be read is refused whole (the faces then come through the host's).
TEST(FontConfiguration, AnUnreadableConfigurationIsRefused) {
    ASSERT_TRUE(gfx::loadFontConfig());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zm-font-configuration-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path broken = folder / "broken.conf";
    std::ofstream(broken) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir>";
    for (const std::filesystem::path& path : {folder / "missing.conf", broken})
        EXPECT_EQ(Configuration(gfx::loadFontConfiguration(path.string())), nullptr) << path;
    std::filesystem::remove_all(folder);
}

}  // namespace
