/*
 * Extracts an archive entry by entry: a name is checked first, an accepted entry is written as a
 * whole file next to the archive, and a failure is logged and then either stops the walk or is
 * passed over. The result joins the walk's own status with whether it was cancelled.
 */
#include "ar/engine/QVARZipHelper.h"

#include "platform/foundation/ZipArchive.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <filesystem>
#include <system_error>

namespace zm::ar {

namespace {

constexpr fnd::Logger kQVARZipHelperLog{"ar.zip"};

} // namespace

bool QVARZipHelper::unpackZipFromSrcPath(const std::string& path, bool cancelAllIfFailed) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    bool cancelled = false;
    const fnd::Status status = fnd::zipForEachEntry(path, [&](const fnd::ZipEntry& entry) {
        std::string failure;
        if (!fnd::zipEntryNameIsSafe(entry.name)) {
            failure = "unsafe entry name";
        } else if (fnd::Status written = fnd::writeFileAtomically((folder / entry.name).string(), entry.bytes);
                   !written) {
            failure = written.error().describe();
        }
        if (!failure.empty())
            kQVARZipHelperLog.warning("%s: could not write entry %s: %s", path,
                                      fnd::zipPrintableName(entry.name), failure);
        // Returning false ends the walk, and the flag outlives the lambda so that the final result
        // can tell a cancelled run from a complete one.
        cancelled = !failure.empty() && cancelAllIfFailed;
        return !cancelled;
    });
    if (!status)
        kQVARZipHelperLog.warning("%s: %s", path, status.error().describe());
    return status && !cancelled;
}

} // namespace zm::ar
