#include "ar/engine/QVARZipHelper.h"

#include "ar/engine/ARZipArchive.h"
#include "platform/foundation/Files.h"

#include <filesystem>
#include <system_error>

namespace zm::ar {

bool QVARZipHelper::unpackZipFromSrcPath(const std::string& path, bool cancelAllIfFailed) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    bool cancelled = false;
    const fnd::Status status = arZipForEachEntry(path, [&](const ARZipEntry& entry) {
        const bool written = arZipEntryNameIsSafe(entry.name) &&
                             fnd::writeFileAtomically((folder / entry.name).string(), entry.bytes);
        cancelled = !written && cancelAllIfFailed;
        return !cancelled;
    });
    return status && !cancelled;
}

} // namespace zm::ar
