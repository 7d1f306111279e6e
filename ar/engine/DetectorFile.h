#pragma once
// The detector files: ".cdat" carries int16 leaf counts (log-probabilities are computed on loading),
// ".ldat" carries the float32 log-probabilities. Little-endian, no header, no padding:
//   region corner u[4], v[4] (float32); patchSize, yapeRadius, numberOfOctaves, N (int32);
//   N model points of 56 bytes; K, F, T (int32); dx1, dy1, reserved, dx2, dy2, reserved (int32 x F*T
//   each); class counts (int32 x K); bufferSize = K*F*2^T (int32); bufferSize table entries.
// A file is checked whole before anything is built from it: every count, the buffer size and the file
// length must agree.

#include "ar/engine/PlanarDetector.h"
#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace zm::ar {

enum class DetectorFileKind {
    Counts,           // ".cdat"
    LogProbabilities, // ".ldat"
};

class DetectorFile {
  public:
    static constexpr int32_t kModelPointRecordSize = 56;

    static fnd::Result<PlanarDetectorModel> parse(std::span<const uint8_t> bytes, DetectorFileKind kind);
    // The file of a trained or loaded detector; an error when it has no classifier.
    static fnd::Result<std::vector<uint8_t>> serialize(const PlanarDetector& detector, DetectorFileKind kind);

    static fnd::Result<PlanarDetectorModel> read(const std::filesystem::path& path, DetectorFileKind kind);
    static fnd::Status write(const PlanarDetector& detector, const std::filesystem::path& path,
                             DetectorFileKind kind);
};

} // namespace zm::ar
