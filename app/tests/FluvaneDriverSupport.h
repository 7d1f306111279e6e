#pragma once
// What the butterfly game's driver walks share: the sandbox's places, the settings' recognition switch, the
// tutorial seen on an earlier start and the camera pictures.

#include "DriverTestSupport.h"

#include "ar/game/data/FVDALHelper.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zmtest {

// Places of the sandbox's game (sandbox/fixtures/butterfly/game.json), as driver commands.
inline constexpr const char* kMembersLawn = "location 30.2600 120.260";
inline constexpr const char* kWestLake = "location 30.2592 120.1303";
inline constexpr const char* kEmptySquare = "location 31.2304 121.474";
inline constexpr const char* kGiftGarden = "location 30.2200 120.220";
inline constexpr const char* kRedPacketGarden = "location 30.2400 120.240";
inline constexpr const char* kCouponCorner = "location 30.2700 120.270";
inline constexpr const char* kItemCorner = "location 30.2800 120.280";
inline constexpr const char* kFadedCorner = "location 30.3000 120.300";
inline constexpr const char* kActivitySquare = "location 30.3000 120.100";

// Shakes the device through the screen until a butterfly that comes into the aiming box is caught (the
// shake catches whichever flies into the box meanwhile); a later motion command ends the shaking. The flight
// is random and its frames slow on a loaded machine: the wait allows the driver's longest.
inline constexpr const char* kShakeToCatch = "motion shake z 40\nwaitfor 蝴蝶挣扎中 60";
// A game screen's way back to the game: the picture button at the left of the navigation bar.
inline constexpr const char* kBackToTheGame = "tap 30 42";
// The device held still again, ending a shake.
inline constexpr const char* kHoldStill = "motion tilt 0 -1 0";

class FluvaneDriverTestBase : public DriverTest {
protected:
    // The rewards' dates run on the program's own clock, so that a won reward is valid today.
    bool sandboxOnRealClock() const override { return true; }
    // The shipped settings with recognition on from the start.
    void turnRecognitionOn() {
        const std::string path = temporaryFolder() + "/sandbox-settings.json";
        std::string settings = readFile(path);
        const std::string off = "\"recognition\": false";
        const auto at = settings.find(off);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, off.size(), "\"recognition\": true");
        std::ofstream(path) << settings;
    }
    // The tutorial seen on an earlier start: the game goes straight to its hunt.
    void tutorialSeen() {
        auto museum = fnd::readFile(sourceDir() + "/resources/fvSqliteTemplate.sqlite");
        ASSERT_TRUE(museum.ok()) << "the build makes resources/fvSqliteTemplate.sqlite";
        writeBundleFile("fvSqliteTemplate.sqlite", *museum);
        auto museumFile = zm::ar::FVDALHelper::create();
        ASSERT_EQ(museumFile->markTutorialHasBeenRead(), 0);
        museumFile->closeSqlite();
    }
    static std::string generated(const std::string& name) {
        return sourceDir() + "/sandbox/fixtures/butterfly/generated/" + name;
    }
};

}  // namespace zmtest
