/*
 * Checks the binary detector format in both directions. Bytes of a trained detector are compared
 * with the detector's fields at hand-computed offsets, and both file kinds are parsed back and
 * compared with the original classifier. A small file built by `SmallFile` is then damaged field
 * by field to see that the parser refuses it. The offsets are spelled out here independently of
 * the serializer, so a change of layout has to be made in both places.
 */
#include "ar/engine/DetectorFile.h"

#include "ar/engine/ARRandom.h"
#include "ar/engine/tests/ArTestImages.h"
#include "ar/engine/tests/TrainedPattern.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zm::ar {
namespace {

using namespace zm::ar::testing;

// Copies the bytes because an offset need not be aligned for an int32. There is no bounds check:
// offset + 4 must lie within the vector.
int32_t readI32(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4); // the tests run on little-endian machines
    return v;
}
float readF32(const std::vector<uint8_t>& bytes, size_t offset) {
    float v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}
// Overwrites four bytes in place and never grows the vector, so the file length stays as it was.
void writeI32(std::vector<uint8_t>& bytes, size_t offset, int32_t v) {
    std::memcpy(bytes.data() + offset, &v, 4);
}

// Walks the file front to back, each section's offset being derived from the one before: a 48-byte
// header, the model points, the fern sizes, six test arrays, the class counts, the table's entry
// count and the table.
TEST(DetectorFileTest, TheTrainedDetectorIsWrittenInTheExactLayout) {
    const TrainedPattern& t = trainedPattern();
    const PlanarDetector& d = *t.detector;
    const std::vector<uint8_t>& l = t.ldat;
    const size_t n = static_cast<size_t>(d.numberOfModelPoints);
    // Classes, ferns, tests per fern and leaves per fern. L is 2^T, here 2^8 = 256, as each test
    // supplies one bit of the leaf number.
    const size_t K = 60, F = 8, T = 8, L = 256;
    EXPECT_EQ(readF32(l, 4), 200.0f);  // corner u top-right
    EXPECT_EQ(readF32(l, 24), 160.0f); // corner v bottom-right
    EXPECT_EQ(readI32(l, 32), 32);     // patchSize
    EXPECT_EQ(readI32(l, 36), 7);      // yapeRadius
    EXPECT_EQ(readI32(l, 40), 3);      // numberOfOctaves
    EXPECT_EQ(readI32(l, 44), static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        // Records are 56 bytes long, so point 2 starts at 48 + 112 = 160. Bytes 24 to 55 of a
        // record are written as zero.
        const size_t record = 48 + 56 * i;
        EXPECT_EQ(readF32(l, record), d.modelPoints[i].u);
        EXPECT_EQ(readF32(l, record + 8), d.modelPoints[i].scale);
        EXPECT_EQ(readI32(l, record + 16), static_cast<int32_t>(i));
        for (size_t b = 24; b < 56; ++b)
            ASSERT_EQ(l[record + b], 0);
    }
    const size_t ferns = 48 + 56 * n;
    EXPECT_EQ(readI32(l, ferns), 60);
    EXPECT_EQ(readI32(l, ferns + 4), 8);
    EXPECT_EQ(readI32(l, ferns + 8), 8);
    const size_t tests = ferns + 12;
    EXPECT_EQ(readI32(l, tests), d.classifier->dx1[0]);
    // Each array holds F * T = 64 int32 values, 256 bytes. `dx2` is the fourth, after the reserved
    // one, so its entry 5 lies 3 * 256 + 20 = 788 bytes past `tests`.
    EXPECT_EQ(readI32(l, tests + 4 * F * T * 3 + 4 * 5), d.classifier->dx2[5]);
    EXPECT_EQ(readI32(l, tests + 4 * F * T * 2), 0); // reserved
    const size_t classCounts = tests + 6 * 4 * F * T;
    EXPECT_EQ(readI32(l, classCounts + 4 * 7), d.classifier->classCounts[7]);
    const size_t bufferSize = classCounts + 4 * K;
    // The stored size counts entries, not bytes: 60 * 8 * 256 = 122880 for both kinds. The table
    // then takes 491520 bytes as floats or 245760 as int16 counts, which is why the two files can
    // share everything before it.
    EXPECT_EQ(readI32(l, bufferSize), static_cast<int32_t>(K * F * L));
    EXPECT_EQ(l.size(), bufferSize + 4 + 4 * K * F * L);
    EXPECT_EQ(readF32(l, bufferSize + 4 + 4 * d.classifier->entry(3, 200, 17)),
              d.classifier->logProbabilities[d.classifier->entry(3, 200, 17)]);
    // The ".cdat" differs only in its table: int16 leaf counts.
    EXPECT_EQ(t.cdat.size(), bufferSize + 4 + 2 * K * F * L);
    EXPECT_TRUE(
        std::equal(t.cdat.begin(), t.cdat.begin() + static_cast<std::ptrdiff_t>(bufferSize + 4), l.begin()));
}

// A counts file holds no probabilities, so the parser has to compute them. The vectors are
// compared exactly, which requires that computation to repeat the trained detector's floats bit
// for bit. Leaf counts are checked for the counts file alone, since the other kind does not store
// them.
TEST(DetectorFileTest, CountsAndLogProbabilityFilesLoadToTheSameClassifier) {
    const TrainedPattern& t = trainedPattern();
    auto fromCounts = DetectorFile::parse(t.cdat, DetectorFileKind::Counts);
    auto fromTable = DetectorFile::parse(t.ldat, DetectorFileKind::LogProbabilities);
    ASSERT_TRUE(fromCounts && fromTable);
    EXPECT_EQ(fromCounts->classifier->logProbabilities, t.detector->classifier->logProbabilities);
    EXPECT_EQ(fromTable->classifier->logProbabilities, t.detector->classifier->logProbabilities);
    EXPECT_EQ(fromCounts->classifier->leafCounts, t.detector->classifier->leafCounts);
    EXPECT_EQ(fromCounts->classifier->largestOffset, t.detector->classifier->largestOffset);
    ASSERT_EQ(fromCounts->modelPoints.size(), t.detector->modelPoints.size());
    EXPECT_EQ(fromCounts->modelPoints[9].v, t.detector->modelPoints[9].v);
}

// A small valid detector file: 2 model points, K = 3, F = 2, T = 2.
struct SmallFile {
    // The constants come to 48, 160, 172, 268, 280 and 284. Those from `kBufferSize` on hold for
    // the default three classes, because the class counts before them grow with K. The table has 3
    // * 2 * 4 = 24 entries, so a whole file is 332 bytes with counts and 380 with log
    // probabilities.
    static constexpr size_t kModelPoints = 48;
    static constexpr size_t kClasses = 48 + 2 * 56; // K, then F and T
    static constexpr size_t kTests = kClasses + 12; // six arrays of 4 entries
    static constexpr size_t kClassCounts = kTests + 6 * 16;
    static constexpr size_t kBufferSize = kClassCounts + 3 * 4;
    static constexpr size_t kTable = kBufferSize + 4;

    static std::vector<uint8_t> bytes(DetectorFileKind kind, int32_t classes = 3) {
        auto d = plaCreate();
        d->patchSize = 8;
        d->yapeRadius = kARPyramid1357;
        d->numberOfOctaves = 2;
        d->modelPoints.resize(2);
        // With two octaves, scale 1 is accepted and 2 is refused, so this point sits on the upper
        // side of the range.
        d->modelPoints[1].scale = 1;
        d->numberOfModelPoints = 2;
        ARSeededRandom random(2);
        // Offsets reach 4, half the patch size of 8. The refused cases use 5 as the first value
        // outside.
        d->classifier = createFernsClassifier(classes, 2, 2, -4, 4, -4, 4, random);
        d->classifier->classCounts.assign(static_cast<size_t>(classes), 1);
        // Leaves the last class without samples, so a loaded file also exercises the probabilities
        // of an untrained class.
        d->classifier->classCounts.back() = 0;
        fernsClassifierComputeProbabilities(*d->classifier);
        auto bytes = DetectorFile::serialize(*d, kind);
        EXPECT_TRUE(bytes);
        return std::move(bytes).value();
    }
};

// Each case edits a fresh copy of a file that was just shown to parse, so a refusal comes from
// that edit. Every edit runs for both kinds because their tables differ in length.
TEST(DetectorFileTest, ShortOversizedAndInconsistentFilesAreRefused) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* name;
        Edit edit;
    };
    // Bare offsets 32, 36, 40 and 44 are the patch size, detector type, octave count and model
    // point count. Changing a size leaves the rest of the file as it was: K = 4 calls for 4 * 2 *
    // 4 = 32 entries while 24 are stored. INT32_MIN is a case of its own because its absolute
    // value does not fit an int32.
    const Case cases[] = {
        {"one byte short", [](auto& b) { b.pop_back(); }},
        {"one byte over", [](auto& b) { b.push_back(0); }},
        {"empty", [](auto& b) { b.clear(); }},
        {"header only", [](auto& b) { b.resize(40); }},
        {"buffer size not K*F*L", [](auto& b) { writeI32(b, SmallFile::kBufferSize, 23); }},
        {"more classes than the file holds", [](auto& b) { writeI32(b, SmallFile::kClasses, 4); }},
        {"more tests per fern", [](auto& b) { writeI32(b, SmallFile::kClasses + 8, 3); }},
        {"a type without a detection level", [](auto& b) { writeI32(b, 36, 5); }},
        {"an unknown type", [](auto& b) { writeI32(b, 36, 1000); }},
        {"more octaves than slots", [](auto& b) { writeI32(b, 40, 11); }},
        {"no octaves", [](auto& b) { writeI32(b, 40, 0); }},
        {"patch size 0", [](auto& b) { writeI32(b, 32, 0); }},
        {"huge model point count", [](auto& b) { writeI32(b, 44, 0x7fffffff); }},
        {"negative model point count", [](auto& b) { writeI32(b, 44, -1); }},
        {"model point beyond the octaves",
         [](auto& b) { writeI32(b, SmallFile::kModelPoints + 56 + 8, 0x40000000); }}, // 2.0f
        {"model point not a number", [](auto& b) { writeI32(b, SmallFile::kModelPoints, 0x7fc00000); }},
        {"test offset beyond the patch", [](auto& b) { writeI32(b, SmallFile::kTests + 4, 5); }},
        {"test offset at int minimum", [](auto& b) { writeI32(b, SmallFile::kTests + 16 * 3, INT32_MIN); }},
        {"negative class count", [](auto& b) { writeI32(b, SmallFile::kClassCounts, -1); }},
        {"2^31 tests", [](auto& b) { writeI32(b, SmallFile::kClasses + 8, 31); }},
        {"K*F*L beyond 64 bits",
         [](auto& b) {
             // The product is about 2^31 * 2^31 * 2^20 = 2^82. In 64-bit arithmetic it would wrap,
             // so the sizes have to be bounded before they are multiplied.
             writeI32(b, SmallFile::kClasses, 0x7fffffff);
             writeI32(b, SmallFile::kClasses + 4, 0x7fffffff);
             writeI32(b, SmallFile::kClasses + 8, 20);
         }},
        {"the 60-byte file whose K*F*L overflowed",
         [](auto& b) {
             // With no model points the fern sizes follow the header directly, at 48, 52 and 56,
             // and the file ends right after them.
             writeI32(b, 44, 0);
             b.resize(60);
             writeI32(b, 48, 0x7fffffff);
             writeI32(b, 52, 0x7fffffff);
             writeI32(b, 56, 20);
         }},
    };
    for (auto kind : {DetectorFileKind::Counts, DetectorFileKind::LogProbabilities}) {
        const std::vector<uint8_t> valid = SmallFile::bytes(kind);
        ASSERT_TRUE(DetectorFile::parse(valid, kind));
        for (const Case& c : cases) {
            std::vector<uint8_t> bytes = valid;
            c.edit(bytes);
            EXPECT_FALSE(DetectorFile::parse(bytes, kind)) << c.name;
        }
    }
    // Here the serializer itself writes K = 1, so all lengths agree and the mismatch is between
    // the two model points and the single class.
    EXPECT_FALSE(DetectorFile::parse(SmallFile::bytes(DetectorFileKind::Counts, 1), DetectorFileKind::Counts))
        << "more model points than classes";
    std::vector<uint8_t> counts = SmallFile::bytes(DetectorFileKind::Counts);
    EXPECT_FALSE(DetectorFile::parse(counts, DetectorFileKind::LogProbabilities)); // wrong kind: wrong length
    std::vector<uint8_t> negativeLeaf = counts;
    // Sets the high byte of the first little-endian int16, which makes the count negative whatever
    // its low byte is.
    negativeLeaf[SmallFile::kTable + 1] = 0xFF;
    EXPECT_FALSE(DetectorFile::parse(negativeLeaf, DetectorFileKind::Counts));
}

// The stored index 77 must be replaced by the point's position in the file, 1. The finite check
// covers the class that `SmallFile` leaves without samples.
TEST(DetectorFileTest, LoadedCountsKeepUntrainedClassesFiniteAndIgnoreStoredIndexes) {
    std::vector<uint8_t> bytes = SmallFile::bytes(DetectorFileKind::Counts);
    writeI32(bytes, SmallFile::kModelPoints + 56 + 16, 77); // stored index of model point 1
    auto model = DetectorFile::parse(bytes, DetectorFileKind::Counts);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->modelPoints[1].index, 1);
    EXPECT_EQ(model->yapeRadius, kARPyramid1357);
    for (float v : model->classifier->logProbabilities)
        EXPECT_TRUE(std::isfinite(v));
}

} // namespace
} // namespace zm::ar
