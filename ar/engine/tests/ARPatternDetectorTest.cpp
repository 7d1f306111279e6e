/*
 * Runs the pattern detector through its file handling: unpacking an archive, loading the extracted
 * ".cdat", writing the ".ldat" copy to the documents folder, reading that copy back and training
 * from a bitmap. Detection on a frame with the pattern and on an unrelated one shows that what was
 * loaded really works. The fixture keeps packs in a folder of their own, so that files written
 * beside or outside a pack can be told apart.
 */
#include "ar/engine/ARPatternDetector.h"

#include "ar/engine/ARRandom.h"
#include "ar/engine/tests/ArTestImages.h"
#include "ar/engine/tests/TestZip.h"
#include "ar/engine/tests/TrainedPattern.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/media/FrameView.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zm::ar {
namespace {

using namespace zm::ar::testing;
using media::FrameView;
using media::PixelFormat;

// The zip and file helpers are given their contents as strings. Building from the iterator range
// keeps zero bytes, where a C string would end at the first one.
std::string asString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class ARPatternDetectorTest : public zmtest::AppTest {
  protected:
    std::string packFolder() const { return fnd::Paths::join(temporaryFolder(), "packs"); }
    std::string pack(const std::string& name) const { return fnd::Paths::join(packFolder(), name); }
    void SetUp() override {
        AppTest::SetUp();
        // Made before each test body, because the tests write their packs straight into this
        // folder.
        ASSERT_TRUE(fnd::createDirectory(packFolder()).ok());
    }
    std::string documentsFile(const std::string& name) const {
        return fnd::Paths::join(fnd::Paths::documentsFolder(), name);
    }

    // A fixed seed makes the detector's random draws repeat from run to run.
    ARPatternDetector detector{std::make_shared<ARSeededRandom>(5)};
};

TEST_F(ARPatternDetectorTest, APackIsExtractedBesideItselfLoadedAndCopiedToDocuments) {
    const std::string zdat = pack("butterfly.zdat");
    ASSERT_TRUE(writeZip(zdat, {{"butterfly.cdat", asString(trainedPattern().cdat)}}));
    EXPECT_EQ(detector.unpackZFileFromSrcPath(zdat), ARPatternDetector::kUnpackLoaded);
    EXPECT_TRUE(fnd::fileExists(pack("butterfly.cdat")));
    // The copy takes its base name from the pack and must equal the trained ".ldat" byte for byte,
    // although only a ".cdat" was in the archive.
    auto ldat = fnd::readFile(documentsFile("butterfly.ldat"));
    ASSERT_TRUE(ldat);
    EXPECT_EQ(*ldat, asString(trainedPattern().ldat));
    EXPECT_EQ(detector.detector()->numberOfModelPoints, kPatternModelPoints);
    EXPECT_TRUE(detector.detectCurrentFrame(*frameWithPattern()));
    EXPECT_TRUE(detector.isDetected());

    // A second load finds the ".cdat" and does not need the archive.
    ASSERT_TRUE(fnd::removeItem(zdat).ok());
    ARPatternDetector again{std::make_shared<ARSeededRandom>(5)};
    EXPECT_EQ(again.unpackZFileFromSrcPath(zdat), ARPatternDetector::kUnpackLoaded);
    // And the ".ldat" written on loading gives the same answers.
    ARPatternDetector fromCopy{std::make_shared<ARSeededRandom>(5)};
    ASSERT_EQ(fromCopy.loadFromLFile(documentsFile("butterfly.ldat")), 0);
    EXPECT_TRUE(fromCopy.detectCurrentFrame(*frameWithPattern()));
    // Run after a successful detection, so it also proves that a miss clears the detected state.
    EXPECT_FALSE(fromCopy.detectCurrentFrame(*unrelatedFrame()));
    EXPECT_FALSE(fromCopy.isDetected());
}

TEST_F(ARPatternDetectorTest, LoadingAPackLogsTheUnpackingAndBothFilesHeaders) {
    const std::string zdat = pack("butterfly.zdat");
    ASSERT_TRUE(writeZip(zdat, {{"butterfly.cdat", asString(trainedPattern().cdat)}}));
    std::vector<std::string> lines;
    {
        // Keeps only debug lines of the detector's own category, so messages from other parts
        // cannot disturb the count. The block ends the capture before the lines are examined.
        fnd::ScopedLogSink capture([&](fnd::LogLevel level, std::string_view category, std::string_view text) {
            if (level == fnd::LogLevel::Debug && category == "ar.detector")
                lines.emplace_back(text);
        });
        ASSERT_EQ(detector.unpackZFileFromSrcPath(zdat), ARPatternDetector::kUnpackLoaded);
    }
    // Counts lines with the given start that also contain the given part; an empty part is found
    // in any line, which leaves just the start to match.
    const auto logged = [&](const std::string& start, const std::string& part) {
        return std::ranges::count_if(lines, [&](const std::string& line) {
            return line.starts_with(start) && line.find(part) != std::string::npos;
        });
    };
    const std::string header = "model points " + std::to_string(kPatternModelPoints) + ",";
    EXPECT_EQ(logged("loadFromZFile: unpacked " + zdat + " to " + pack("butterfly.cdat"), ""), 1);
    EXPECT_EQ(logged("read " + pack("butterfly.cdat") + ": ", header), 1);
    EXPECT_EQ(logged("write " + documentsFile("butterfly.ldat") + ": ", header), 1);
    // With the three matches above this proves there is no further debug line, such as a second
    // read of the same file.
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(ARPatternDetectorTest, UnpackCodes) {
    EXPECT_EQ(detector.unpackZFileFromSrcPath(""), ARPatternDetector::kUnpackNoPath);
    EXPECT_EQ(detector.unpackZFileFromSrcPath(pack("missing.zdat")), ARPatternDetector::kUnpackMissing);
    // The file exists but cannot be read as an archive, which gives a different code from a
    // missing file.
    ASSERT_TRUE(fnd::writeFileAtomically(pack("notzip.zdat"), "not a zip archive").ok());
    EXPECT_EQ(detector.unpackZFileFromSrcPath(pack("notzip.zdat")), ARPatternDetector::kUnpackExtractFailed);
    EXPECT_FALSE(fnd::fileExists(pack("notzip.cdat")));
    // The entry is refused for its "..", so no ".cdat" appears beside the pack and extraction
    // counts as failed. Both places are checked below: the pack's own folder and the one above it,
    // where the name points.
    ASSERT_TRUE(writeZip(pack("escape.zdat"), {{"../escape.cdat", asString(trainedPattern().cdat)}}));
    EXPECT_EQ(detector.unpackZFileFromSrcPath(pack("escape.zdat")), ARPatternDetector::kUnpackExtractFailed);
    EXPECT_FALSE(fnd::fileExists(pack("escape.cdat")));
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(temporaryFolder(), "escape.cdat")));
    ASSERT_TRUE(writeZip(pack("absolute.zdat"), {{"/tmp/absolute.cdat", "x"}}));
    // The direct loader reports only 0 for success and 1 for failure, without the finer unpack
    // codes.
    EXPECT_EQ(detector.loadFromZFile(pack("absolute.zdat")), 1);
    // A path without ".zdat" names its own ".cdat": an existing file there is loaded as one.
    ASSERT_TRUE(fnd::writeFileAtomically(pack("plain"), asString(trainedPattern().cdat)).ok());
    EXPECT_EQ(detector.unpackZFileFromSrcPath(pack("plain")), ARPatternDetector::kUnpackLoaded);
    EXPECT_EQ(detector.loadFromZFile(pack("plain")), 1); // would extract onto itself
    // Each ".zdat" in the path is replaced, also one in a folder name, so a pack inside such a
    // folder is looked up in a different folder.
    EXPECT_EQ(ARPatternDetector::cdatPathForPack("/a.zdat/b.zdat"), "/a.cdat/b.cdat");
}

TEST_F(ARPatternDetectorTest, ARefusedFileLeavesThePreviousDetectorInPlace) {
    ASSERT_TRUE(fnd::writeFileAtomically(pack("good.cdat"), asString(trainedPattern().cdat)).ok());
    ASSERT_EQ(detector.loadFromCFile(pack("good.cdat")), 0);
    // Kept as a bare address for comparison: if a failed load replaced the classifier, even by an
    // equal one, the pointer would change.
    const FernsClassifier* loaded = detector.detector()->classifier.get();

    std::vector<uint8_t> truncated = trainedPattern().cdat;
    // Two bytes short, so the archive unpacks well and the parser is what refuses the file. That
    // is why the code is kUnpackRefused and not kUnpackExtractFailed.
    truncated.resize(truncated.size() - 2);
    ASSERT_TRUE(writeZip(pack("bad.zdat"), {{"bad.cdat", asString(truncated)}}));
    EXPECT_EQ(detector.unpackZFileFromSrcPath(pack("bad.zdat")), ARPatternDetector::kUnpackRefused);
    EXPECT_EQ(detector.loadFromLFile(pack("good.cdat")), 1); // a ".cdat" read as ".ldat" has the wrong length
    EXPECT_EQ(detector.loadFromCFile(pack("missing.cdat")), 1);
    EXPECT_EQ(detector.detector()->classifier.get(), loaded);
    // The copy is not written for a refused file, so an unusable ".ldat" cannot be picked up
    // later.
    EXPECT_FALSE(fnd::fileExists(documentsFile("bad.ldat")));
    EXPECT_TRUE(detector.detectCurrentFrame(*frameWithPattern()));
}

TEST_F(ARPatternDetectorTest, SavingStaysInsideDocuments) {
    // The failed load leaves the detector empty, which the next line needs.
    ASSERT_EQ(detector.loadFromLFile(pack("none.ldat")), 1);
    EXPECT_FALSE(detector.saveDetetcorToFile("nothing")); // no classifier yet
    ASSERT_TRUE(fnd::writeFileAtomically(pack("good.cdat"), asString(trainedPattern().cdat)).ok());
    ASSERT_EQ(detector.loadFromCFile(pack("good.cdat")), 0);
    // The name must be a plain file name: a parent step, a sub-folder and an empty name are all
    // refused, and the ".ldat" ending is added by the save itself.
    EXPECT_FALSE(detector.saveDetetcorToFile("../outside"));
    EXPECT_FALSE(detector.saveDetetcorToFile("sub/inside"));
    EXPECT_FALSE(detector.saveDetetcorToFile(""));
    EXPECT_TRUE(detector.saveDetetcorToFile("copy"));
    EXPECT_TRUE(fnd::fileExists(documentsFile("copy.ldat")));
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(fnd::Paths::applicationDataFolder(), "outside.ldat")));
}

TEST_F(ARPatternDetectorTest, TheTrainingEntrySavesAFullSizeDetector) {
    // The program's settings: 100 classes, 10 ferns of 11 tests, 32-pixel patches, 4 octaves.
    auto pattern = makeTexturedPattern(120, 96, 3);
    // Each row is 120 pixels and 8 filler bytes, matching the stride of 128 passed below. The
    // model image must later equal the pattern exactly, so no filler may reach it.
    const std::vector<uint8_t> rows = [&] {
        std::vector<uint8_t> bytes;
        for (int32_t y = 0; y < pattern->height; ++y) {
            bytes.insert(bytes.end(), pattern->row(y), pattern->row(y) + pattern->width);
            bytes.insert(bytes.end(), 8, 0xEE); // padded bitmap rows
        }
        return bytes;
    }();
    ASSERT_TRUE(
        detector.learnFromPatternWithUIImage(FrameView{rows.data(), 120, 96, 128, PixelFormat::Gray8}));
    auto saved = fnd::readFile(documentsFile("trainedPattern.ldat"));
    ASSERT_TRUE(saved);
    const PlanarDetector& d = *detector.detector();
    EXPECT_EQ(d.patchSize, 32);
    EXPECT_EQ(d.yapeRadius, 7);
    EXPECT_EQ(d.numberOfOctaves, 4);
    EXPECT_EQ(d.cornerU[1], 120.0f);
    // 100 classes * 10 ferns * 2^11 outcomes of 11 tests = 2048000 table entries.
    EXPECT_EQ(d.classifier->bufferSize, 2048000);
    EXPECT_EQ(d.modelImage->data, pattern->data);
    const size_t n = static_cast<size_t>(d.numberOfModelPoints);
    // The size follows from the settings: 56 bytes for each model point, 24 for each of the 10 *
    // 11 = 110 tests, 4 for each of the 100 classes and 4 for each of the 2048000 table entries,
    // plus fixed parts. A change to the file layout has to change this sum too.
    EXPECT_EQ(saved->size(), 48 + 56 * n + 12 + 6 * 4 * 110 + 4 * 100 + 4 + 4 * 2048000u);

    // An empty view has no pixels to learn from and is refused.
    EXPECT_FALSE(detector.learnFromPatternWithUIImage(FrameView{}));
}

} // namespace
} // namespace zm::ar
