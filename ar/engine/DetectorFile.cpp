/*
 * Converts a planar detector to and from a little-endian byte layout: region corners and settings,
 * model points, the ferns shape, test offsets, class counts, and finally a table of leaf counts or
 * log probabilities. Parsing checks each count before using it to size memory or further reads,
 * and builds a separate model that is returned only when everything passed. Serializing writes the
 * same fields in the same order, so a layout change has to be made on both sides. The table kind
 * is not stored in the bytes; the reader must be told the kind that was written.
 */
#include "ar/engine/DetectorFile.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace zm::ar {

namespace {

constexpr const char* kDetectorFileDomain = "ar.detectorfile";
constexpr int32_t kLargestPatchSize = 256;
constexpr fnd::Logger kDetectorFileLog{"ar.detector"};

// The header values of a detector file read or written (a diagnostic, no part of the format).
void logHeader(const char* action, const std::filesystem::path& path, const std::array<float, 4>& u,
               const std::array<float, 4>& v, int32_t patchSize, int32_t yapeRadius, int32_t octaves,
               size_t modelPoints, const FernsClassifier& c) {
    kDetectorFileLog.debug(
        "%s %s: region (%g, %g)-(%g, %g), patchSize %d, yapeRadius %d, octaves %d, model points %d, "
        "classes %d, ferns %d, tests %d, bufferSize %d",
        action, path.string(), u[0], v[0], u[2], v[2], patchSize, yapeRadius, octaves, modelPoints,
        c.numberOfClasses, c.numberOfFerns, c.numberOfTestsPerFern, c.bufferSize);
}

fnd::Error formatError(std::string message) {
    return fnd::makeError(kDetectorFileDomain, 1, std::move(message));
}

// Reads little-endian values; after the first short read every value is 0 and ok() stays false.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    size_t remaining() const { return m_bytes.size() - m_offset; }
    // Comparing with what remains, in 64 bits, avoids adding n to the offset, which could overflow
    // for a huge count.
    bool has(uint64_t n) const { return m_ok && n <= remaining(); }

    uint32_t u32() {
        if (!has(4))
            return fail();
        const uint8_t* p = m_bytes.data() + m_offset;
        m_offset += 4;
        // Assembling by shifts makes the result independent of the host's byte order and of the
        // data's alignment.
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }
    int16_t i16() {
        if (!has(2))
            return static_cast<int16_t>(fail());
        const uint8_t* p = m_bytes.data() + m_offset;
        m_offset += 2;
        return static_cast<int16_t>(uint16_t{p[0]} | static_cast<uint16_t>(p[1] << 8));
    }
    void skip(size_t n) {
        if (!has(n)) {
            fail();
            return;
        }
        m_offset += n;
    }

  private:
    // The failure is latched and the offset stays put. Callers can therefore read several fields
    // in a row and test ok() once, before they rely on the values.
    uint32_t fail() {
        m_ok = false;
        return 0;
    }

    std::span<const uint8_t> m_bytes;
    size_t m_offset = 0;
    bool m_ok = true;
};

// The counterpart of Reader, with the low byte first. take() moves the buffer out, so it is the
// last call on a writer.
class Writer {
  public:
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void i16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        m_bytes.push_back(static_cast<uint8_t>(u));
        m_bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    void zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    void reserve(size_t n) { m_bytes.reserve(n); }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

  private:
    std::vector<uint8_t> m_bytes;
};

// Fills an array already sized by the allocator. A short read yields 0, which passes the range
// test, so the final ok() is what reports truncation.
bool readTestArray(Reader& r, std::vector<int32_t>& array, int32_t limit) {
    for (int32_t& d : array) {
        d = r.i32();
        if (d < -limit || d > limit)
            return false;
    }
    return r.ok();
}

} // namespace

fnd::Result<PlanarDetectorModel> DetectorFile::parse(std::span<const uint8_t> bytes, DetectorFileKind kind) {
    Reader r(bytes);
    PlanarDetectorModel model;
    for (float& u : model.cornerU)
        u = r.f32();
    for (float& v : model.cornerV)
        v = r.f32();
    model.patchSize = r.i32();
    model.yapeRadius = r.i32();
    model.numberOfOctaves = r.i32();
    const int32_t n = r.i32();
    // Missing fields were read as 0, so this test comes before any of them is judged.
    if (!r.ok())
        return formatError("file too short");
    if (model.patchSize < 2 || model.patchSize > kLargestPatchSize)
        return formatError("patch size out of range");
    // Despite its name, the field holds a pyramid type value; types without sub-level 3 are
    // refused because keypoints could not be detected on them.
    if (!pyrTypeHasDetectionLevel(model.yapeRadius))
        return formatError("keypoint radius is not a detection type");
    if (model.numberOfOctaves < 1 || model.numberOfOctaves > FernsClassifier::kOctaveSlots) {
        return formatError("number of octaves out of range");
    }
    // The sign is tested before the cast to unsigned, and the bytes must be present before the
    // resize, so a corrupt count cannot cause a huge allocation.
    if (n < 0 || !r.has(static_cast<uint64_t>(n) * kModelPointRecordSize))
        return formatError("model points out of range");
    model.modelPoints.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        KeyPoint& k = model.modelPoints[static_cast<size_t>(i)];
        k.u = r.f32();
        k.v = r.f32();
        k.scale = r.f32();
        k.score = r.f32();
        // Read only to move past it. Each record is six 4-byte values and 32 skipped bytes, 56
        // bytes in all.
        r.i32(); // the index is the record's position
        r.f32(); // the match score is a run-time value
        r.skip(32);
        k.index = i;
        // The form !(scale >= 0) also catches NaN, which would slip through scale < 0. The scale
        // must be a whole octave number: with 3 octaves 0, 1 and 2 pass, while 1.5 and 3 are
        // refused.
        if (!std::isfinite(k.u) || !std::isfinite(k.v) || !std::isfinite(k.score) || !(k.scale >= 0) ||
            k.scale >= static_cast<float>(model.numberOfOctaves) || k.scale != std::floor(k.scale)) {
            return formatError("model point out of range");
        }
    }
    const int32_t classes = r.i32();
    const int32_t ferns = r.i32();
    const int32_t tests = r.i32();
    if (!r.ok())
        return formatError("file too short");
    const int64_t bufferSize = fernsBufferSize(classes, ferns, tests);
    if (bufferSize < 0)
        return formatError("ferns shape out of range");
    if (n > classes)
        return formatError("more model points than classes");
    const uint64_t entryBytes = kind == DetectorFileKind::Counts ? 2 : 4;
    // Six offset arrays of ferns * tests integers, one count per class, the stored buffer size and
    // the table. With 100 classes, 30 ferns and 10 tests that is 7200 + 400 + 4 = 7604 bytes plus
    // the table. Requiring an exact match before allocating refuses truncated files, trailing
    // bytes and, as the entry sizes differ, a non-empty table of the other kind.
    const uint64_t expectedRest = static_cast<uint64_t>(ferns) * static_cast<uint64_t>(tests) * 6 * 4 +
                                  static_cast<uint64_t>(classes) * 4 + 4 +
                                  static_cast<uint64_t>(bufferSize) * entryBytes;
    if (r.remaining() != expectedRest)
        return formatError("file length does not match its counts");

    auto classifier = fernsClassifierAllocate(classes, ferns, tests);
    if (!classifier)
        return formatError("ferns shape out of range");
    // Offsets may reach half the patch size either way, so a patch size of 32 admits -16 to 16.
    const int32_t limit = model.patchSize / 2;
    if (!readTestArray(r, classifier->dx1, limit) || !readTestArray(r, classifier->dy1, limit)) {
        return formatError("test offset out of range");
    }
    // The reserved values are passed over, not loaded; the skip keeps the following arrays aligned
    // with the layout.
    r.skip(classifier->reserved1.size() * 4);
    if (!readTestArray(r, classifier->dx2, limit) || !readTestArray(r, classifier->dy2, limit)) {
        return formatError("test offset out of range");
    }
    r.skip(classifier->reserved2.size() * 4);
    fernsClassifierUpdateOffsets(*classifier);
    for (int32_t& count : classifier->classCounts) {
        count = r.i32();
        if (count < 0)
            return formatError("negative class count");
    }
    // The size is stored although it follows from the shape, and serves here as a consistency
    // check.
    if (r.i32() != bufferSize)
        return formatError("buffer size does not match K*F*L");
    // A counts file gets its probabilities computed after loading, whereas the other kind supplies
    // them directly and leaves leafCounts unfilled by the file.
    if (kind == DetectorFileKind::Counts) {
        for (int16_t& count : classifier->leafCounts) {
            count = r.i16();
            if (count < 0)
                return formatError("negative leaf count");
        }
        if (!r.ok())
            return formatError("file too short");
        fernsClassifierComputeProbabilities(*classifier);
    } else {
        for (float& value : classifier->logProbabilities)
            value = r.f32();
        if (!r.ok())
            return formatError("file too short");
    }
    model.classifier = std::move(classifier);
    return model;
}

fnd::Result<std::vector<uint8_t>> DetectorFile::serialize(const PlanarDetector& d, DetectorFileKind kind) {
    if (!d.classifier)
        return formatError("the detector has no classifier");
    const FernsClassifier& c = *d.classifier;
    Writer w;
    // Only an estimate to limit regrowth: 4 bytes per table entry covers both kinds, and the
    // buffer still grows if the rest exceeds the allowance.
    w.reserve(static_cast<size_t>(c.bufferSize) * 4 + d.modelPoints.size() * kModelPointRecordSize + 4096);
    for (float u : d.cornerU)
        w.f32(u);
    for (float v : d.cornerV)
        w.f32(v);
    w.i32(d.patchSize);
    w.i32(d.yapeRadius);
    w.i32(d.numberOfOctaves);
    w.i32(static_cast<int32_t>(d.modelPoints.size()));
    for (size_t i = 0; i < d.modelPoints.size(); ++i) {
        const KeyPoint& k = d.modelPoints[i];
        w.f32(k.u);
        w.f32(k.v);
        w.f32(k.scale);
        w.f32(k.score);
        // Writes the position rather than k.index, matching parse, which numbers the points by
        // position. The class score after it fills its slot but is ignored on reading.
        w.i32(static_cast<int32_t>(i));
        w.f32(k.classScore);
        w.zeros(32);
    }
    w.i32(c.numberOfClasses);
    w.i32(c.numberOfFerns);
    w.i32(c.numberOfTestsPerFern);
    // This order is the file layout; parse reads or skips the six arrays in the same sequence.
    for (const auto* array : {&c.dx1, &c.dy1, &c.reserved1, &c.dx2, &c.dy2, &c.reserved2}) {
        for (int32_t v : *array)
            w.i32(v);
    }
    for (int32_t count : c.classCounts)
        w.i32(count);
    w.i32(c.bufferSize);
    if (kind == DetectorFileKind::Counts) {
        for (int16_t count : c.leafCounts)
            w.i16(count);
    } else {
        for (float value : c.logProbabilities)
            w.f32(value);
    }
    return w.take();
}

fnd::Result<PlanarDetectorModel> DetectorFile::read(const std::filesystem::path& path,
                                                    DetectorFileKind kind) {
    auto bytes = fnd::readFile(path.string());
    if (!bytes)
        return bytes.error();
    auto model = parse(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), kind);
    // Only a parsed model is logged, since the log call dereferences its classifier.
    if (model) {
        logHeader("read", path, model->cornerU, model->cornerV, model->patchSize, model->yapeRadius,
                  model->numberOfOctaves, model->modelPoints.size(), *model->classifier);
    }
    return model;
}

fnd::Status DetectorFile::write(const PlanarDetector& detector, const std::filesystem::path& path,
                                DetectorFileKind kind) {
    // Serializing first means a detector without a classifier returns an error before the file is
    // touched, and makes the dereference in the log call below valid.
    auto bytes = serialize(detector, kind);
    if (!bytes)
        return bytes.error();
    logHeader("write", path, detector.cornerU, detector.cornerV, detector.patchSize, detector.yapeRadius,
              detector.numberOfOctaves, detector.modelPoints.size(), *detector.classifier);
    return fnd::writeFileAtomically(
        path.string(), std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

} // namespace zm::ar
