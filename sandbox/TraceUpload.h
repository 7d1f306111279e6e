#pragma once
// The gateway API "kgw.common.uploadResourceConfig": the client's tracking upload, whose binary top-level
// parameter "resources" is a trace-store package. The sandbox checks the package (its CRC-16/ARC header
// and every block, inflated with the preset dictionary of the settings, "tracking.presetDictionary") and
// answers success; a package that does not read is refused with "FAIL", which makes the client drop it.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace zm::sandbox {

inline constexpr const char* kTraceUploadApi = "kgw.common.uploadResourceConfig";
inline constexpr const char* kTraceUploadParameter = "resources";

// The whole answer ("ret" and "data") for the upload API; none for any other API.
std::optional<fnd::Value> answerTraceUpload(const std::string& api, const std::string& resources);

}  // namespace zm::sandbox
